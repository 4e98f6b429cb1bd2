// The layout: the screen size, its aspect class and every position that PlaceLayout sets (TileSize,
// the board top, the bottom bar's boxes, the shape slots and the tray), the board's cells of the
// game being played, and the pointer turned into the slot or the cell it means.
#pragma once

#include "game/shapes.h"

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

// --- The board screen's fixed pieces (set by ComputeLayout) ---
// One box of the bottom bar, around an inside w wide from x0: its content, drawn opaque one pixel
// inside its frame ((w - 2) x (T/2 - 2)); the top and bottom edges (w x T/2); the caps at either
// end, overlapping the edges' ends (T x 3T/2).
struct BarBox {
  Box Content, TopEdge, BottomEdge, LeftCap, RightCap;
};
// Where the bottom bar and the tray lie, all from the screen's size.
struct Layout {
  // The bar's boxes, left to right: the pause button (inside T/2 wide), the mode label (5T/2),
  // the score and the best score (3T/2 each).
  BarBox PauseButton, ModeBox, ScoreBox, BestBox;
  // The pause button's hit box, T/2 square from its content's corner, all four bounds excluded.
  Box PauseButtonHit;
  // The tray around the slots: the top edge over all three (3R x T), the side edges beside them
  // (T x R) and the two top corners (2T square).
  Box TrayTop, TrayLeft, TrayRight, TrayCornerLeft, TrayCornerRight;
};
extern Layout BoardLayout;

// The shape slots' boxes, 0 left, 1 centre, 2 right, all four bounds excluded; what each slot
// offers is the rules' (Slots, game/play.h).
struct SlotRect {
  int X1, Y1, X2, Y2;
};
extern SlotRect SlotBoxes[SlotCount];

// --- The board on the screen (set by PlaceBoard at every new game) ---
// x of the board's first column: the board of the game being played, centred on the screen.
extern int BoardLeft;
// Centres a board of `columns` columns; the front end calls it when a game starts.
void PlaceBoard(int columns);
// The top-left corner of a cell on the screen.
int CellX(int column);
int CellY(int row);

// --- The pointer in terms of play ---
// The slot whose box holds (x, y), or NoSlot.
constexpr int NoSlot = -1;
int SlotAt(int x, int y);
// The cell where a dropped shape whose box has its top-left corner at (x, y) anchors, on a board
// of `columns` columns: the first cell, rows from the top and columns from the left, whose snap
// box holds the corner. A snap box runs from a quarter tile above and left of the cell's corner to
// half a tile inside it, bounds excluded. False when no snap box holds it.
bool CellAtCorner(int x, int y, int columns, int& column, int& row);
