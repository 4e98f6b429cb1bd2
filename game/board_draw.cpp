// The board screen: background, frame, cells, slots, tray, bottom bar, dragged shape, fading gems.
#include "game/board_draw.h"

#include "game/play.h"
#include "game/play_front.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/shapes.h"
#include "game/sprites.h"
#include "platform/system/input.h"
#include "platform/screen/sprite.h"

// A picture blended in at the top-left corner of its box.
static void DrawAlphaAt(int sprite, const Box& at) { DrawSpriteAlpha(sprite, at.X, at.Y); }

// One bottom-bar box: its content is drawn opaque, then the edges and caps blend over its rim.
// The content is one pixel short of the edges on every side; the panel colour is laid under
// it first, in half tiles from the top edge's left end, so no background shows in that rim.
static void DrawBarBox(const BarBox& box, int content, int topEdge, int bottomEdge) {
  const int half = TileSize / 2;
  if (half > 0)
    for (int at = box.TopEdge.X; at <= box.RightCap.X; at += half)
      DrawSpriteOpaque(SpriteBarBack, at, box.TopEdge.Y + half);
  DrawSpriteOpaque(content, box.Content.X, box.Content.Y);
  DrawAlphaAt(topEdge, box.TopEdge);
  DrawAlphaAt(bottomEdge, box.BottomEdge);
  DrawAlphaAt(SpriteCapLeft, box.LeftCap);
  DrawAlphaAt(SpriteCapRight, box.RightCap);
}

void DrawBoardScreen() {
  // The gradient covers the whole screen, so nothing is cleared first.
  DrawSpriteOpaque(SpriteGradient, 0, 0);

  const BoardBorderLayout& border = BoardBorder;
  DrawAlphaAt(SpriteFrameTop, border.Top);
  DrawAlphaAt(SpriteFrameBottom, border.Bottom);
  DrawAlphaAt(SpriteFrameRight, border.Left);
  DrawAlphaAt(SpriteFrameLeft, border.Right);

  for (int column = 0; column <= BoardLastColumn && column < static_cast<int>(Board.size()); column++)
    for (int row = 0; row < BoardRows; row++)
      DrawSpriteAlpha(CellSprite(Board[column][row]), CellX(column), CellY(row));

  DrawAlphaAt(SpriteDecorTopLeft, border.TopLeft);
  DrawAlphaAt(SpriteDecorTopRight, border.TopRight);
  DrawAlphaAt(SpriteDecorBottomLeft, border.BottomLeft);
  DrawAlphaAt(SpriteDecorBottomRight, border.BottomRight);

  // Slot icons have no alpha; drawn opaque, their keyed parts show the picture's own colour.
  for (int s = 0; s < SlotCount; s++) DrawSpriteOpaque(SlotSprite(s), SlotBoxes[s].X1, SlotBoxes[s].Y1);

  const Layout& L = BoardLayout;
  DrawAlphaAt(SpriteTrayTop, L.TrayTop);
  DrawAlphaAt(SpriteTrayLeft, L.TrayLeft);
  DrawAlphaAt(SpriteTrayRight, L.TrayRight);
  DrawAlphaAt(SpriteDecorTopLeft, L.TrayCornerLeft);
  DrawAlphaAt(SpriteDecorTopRight, L.TrayCornerRight);

  DrawBarBox(L.PauseButton, PauseButtonSprite, SpritePauseTopEdge, SpritePauseBottomEdge);
  DrawBarBox(L.ModeBox, SpriteModeLabel, SpriteModeTopEdge, SpriteModeBottomEdge);
  DrawBarBox(L.ScoreBox, SpriteScoreBox, SpriteScoreTopEdge, SpriteScoreBottomEdge);
  DrawBarBox(L.BestBox, SpriteBestBox, SpriteScoreTopEdge, SpriteScoreBottomEdge);

  // The dragged shape lies above the bar and below the fading gems. Outside the window's inner
  // area both window coordinates read -1, and the shape is drawn there all the same.
  if (Dragging == 1 && DragShape >= 1 && DragShape <= ShapeCount) {
    int mouseX, mouseY;
    if (GameScreen == ScreenFullscreen) {
      mouseX = GetMouseX();
      mouseY = GetMouseY();
    } else {
      mouseX = GetWindowMouseX(GameWindow);
      mouseY = GetWindowMouseY(GameWindow);
    }
    DrawSpriteAlpha(ShapeSprites[DragShape], mouseX - DragOffsetX, mouseY - DragOffsetY);
  }

  if (ClearEffectActive == 1)
    for (const ClearEffect& e : ClearEffects) DrawSpriteFaded(FadeSprite(e), CellX(e.Column), CellY(e.Row), FadeAlpha());
}
