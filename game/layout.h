// The fixed layout: the screen size, its aspect class and every position that PlaceLayout sets:
// TileSize, the board top, the bottom bar, the shape slots and the tray.
#pragma once

// A box on the screen: its top-left corner (X, Y) and its size W x H, in pixels.
struct Box {
  int X, Y, W, H;
};

// --- Aspect classes (AspectCode) ---
constexpr int Aspect3x2 = 0;
constexpr int Aspect4x3 = 1;
constexpr int Aspect5x4 = 2;
constexpr int Aspect16x9 = 3;
constexpr int Aspect16x10 = 4;
constexpr int Aspect17x9 = 5;
constexpr int Aspect21x9 = 6;
constexpr int AspectOther = 7;

// --- Placing ---
// The aspect class of a size, from width/height printed with two decimals.
int AspectRatioCode(int width, int height);
// AspectCode, TileSize, BoardTop, ButtonSize and every position of the layout below, from
// ScreenWidth and ScreenHeight (ComputeLayout, game/screen.cpp, places and logs).
void PlaceLayout();

// --- The screen ---
// Size of the screen that is opened (W and H of the layout).
extern int ScreenWidth;
extern int ScreenHeight;
// Aspect class of the screen, Aspect3x2 .. AspectOther.
extern int AspectCode;

// --- The layout (set by ComputeLayout) ---
// The unit of the board, bar, gems and background; always even.
extern int TileSize;
// y of the board's first row.
extern int BoardTop;
// Edge of one shape slot: 3*TileSize/2.
extern int ButtonSize;

// Bottom bar, four boxes: content, top edge, bottom edge, left cap, right cap (x and y each).
extern int PauseButtonX, PauseButtonY;
extern int PauseButtonTopEdgeX, PauseButtonTopEdgeY;
extern int PauseButtonBottomEdgeX, PauseButtonBottomEdgeY;
extern int PauseButtonLeftCapX, PauseButtonLeftCapY;
extern int PauseButtonRightCapX, PauseButtonRightCapY;
extern int ModeBoxX, ModeBoxY;
extern int ModeBoxTopEdgeX, ModeBoxTopEdgeY;
extern int ModeBoxBottomEdgeX, ModeBoxBottomEdgeY;
extern int ModeBoxLeftCapX, ModeBoxLeftCapY;
extern int ModeBoxRightCapX, ModeBoxRightCapY;
extern int ScoreBoxX, ScoreBoxY;
extern int ScoreBoxTopEdgeX, ScoreBoxTopEdgeY;
extern int ScoreBoxBottomEdgeX, ScoreBoxBottomEdgeY;
extern int ScoreBoxLeftCapX, ScoreBoxLeftCapY;
extern int ScoreBoxRightCapX, ScoreBoxRightCapY;
extern int BestBoxX, BestBoxY;
extern int BestBoxTopEdgeX, BestBoxTopEdgeY;
extern int BestBoxBottomEdgeX, BestBoxBottomEdgeY;
extern int BestBoxLeftCapX, BestBoxLeftCapY;
extern int BestBoxRightCapX, BestBoxRightCapY;
// The pause button's hit box: strictly inside (PauseButtonX, PauseButtonX2) x (.., PauseButtonY2).
extern int PauseButtonX2, PauseButtonY2;

// The three shape slots, 0 left, 1 centre, 2 right. The layout sets the boxes; Shape belongs to
// play.
struct SlotRect {
  int X1, Y1, X2, Y2;
  int Shape;  // shape offered, 0 for none
};
extern SlotRect Slots[3];

// The tray around the slots.
extern int TrayTopEdgeX, TrayTopEdgeY;
extern int TrayLeftEdgeX, TrayLeftEdgeY;
extern int TrayRightEdgeX, TrayRightEdgeY;
extern int TrayCornerLeftX, TrayCornerLeftY;
extern int TrayCornerRightX, TrayCornerRightY;
