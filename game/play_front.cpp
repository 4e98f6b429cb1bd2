// The front end of the rules of play: what the player sees and hears of each rules report.
#include "game/play_front.h"

#include "game/audio.h"
#include "game/colours.h"
#include "game/fonts.h"
#include "game/hover.h"
#include "game/screens/screens.h"
#include "game/languages.h"
#include "game/layout.h"
#include "game/play.h"
#include "game/score_boxes.h"
#include "game/scores.h"
#include "game/settings.h"
#include "game/sounds.h"
#include "game/sprites.h"
#include "game/state.h"
#include "platform/screen/draw.h"
#include "platform/screen/font.h"
#include "platform/screen/sprite.h"

uint8_t SwitchMusicOnStart = 0;
int32_t PauseButtonSprite = SpritePauseButton;
int32_t DragOffsetX = 0, DragOffsetY = 0;
BoardBorderLayout BoardBorder;

// The edges lie along the board's sides, one tile out; each corner covers an edge's end and the
// board's corner cell.
static void PlaceBorder() {
  const int T = TileSize, columns = BoardLastColumn + 1;
  const int left = CellX(0) - T, right = CellX(BoardLastColumn);
  const int top = CellY(0) - T, bottom = CellY(BoardRows - 1);
  BoardBorderLayout& b = BoardBorder;
  b.Top = {CellX(0), top, columns * T, T};
  b.Bottom = {CellX(0), CellY(BoardRows), columns * T, T};
  b.Left = {left, CellY(0), T, BoardRows * T};
  b.Right = {CellX(columns), CellY(0), T, BoardRows * T};
  b.TopLeft = {left, top, 2 * T, 2 * T};
  b.TopRight = {right, top, 2 * T, 2 * T};
  b.BottomLeft = {left, bottom, 2 * T, 2 * T};
  b.BottomRight = {right, bottom, 2 * T, 2 * T};
}

// The border's edges are stretched along the board of the new game.
static void SizeBorderPictures() {
  const BoardBorderLayout& b = BoardBorder;
  SetSpriteDisplaySize(SpriteFrameTop, b.Top.W, b.Top.H);
  SetSpriteDisplaySize(SpriteFrameBottom, b.Bottom.W, b.Bottom.H);
  SetSpriteDisplaySize(SpriteFrameLeft, b.Right.W, b.Right.H);
  SetSpriteDisplaySize(SpriteFrameRight, b.Left.W, b.Left.H);
}

// When the label cannot be drawn on it keeps its previous picture; the game starts all the same.
static void DrawModeLabel() {
  if (BeginDrawing(GetSpriteDrawTarget(SpriteModeLabel)) == 0) return;
  SetDrawingFont(GetFontHandle(FontHud));
  int w = GetSpriteWidth(SpriteModeLabel), h = GetSpriteHeight(SpriteModeLabel);
  FillBoxColor(0, 0, w, h, ColourBackground);
  const char* key = GameMode == ModeEasy     ? "tGuiEASY"
                    : GameMode == ModeNormal ? "tGuiNORMAL"
                    : GameMode == ModeUnpredictable ? "tGuiUNPREDICTABLE"
                                                    : nullptr;
  std::string text = key ? GetText(key) : std::string();
  DrawTextColors(w / 2 - MeasureTextWidth(text) / 2, h / 2 - MeasureTextHeight(text) / 2, text,
                 ColourWhite, ColourBackground);
  EndDrawing();
}

void ShowPlayReport(const PlayReport& report) {
  switch (report.Event) {
    case PlayGameStarted:
      PlaceBoard(BoardLastColumn + 1);
      PlaceBorder();
      SizeBorderPictures();
      DrawModeLabel();
      DrawBestBox(BestOfCurrentGame());
      DrawScoreBox(0);
      if (SwitchMusicOnStart == 1) MusicSwitch(MusicMenu, MusicGame);
      GameOverHover = 0;
      PauseButtonSprite = SpritePauseButton;
      GameState = StatePlay;
      break;
    case PlayShapePickedUp:
      // The pointer holds the dragged picture by its middle.
      DragOffsetX = GetSpriteWidth(ShapeSprites[DragShape]) / 2;
      DragOffsetY = GetSpriteHeight(ShapeSprites[DragShape]) / 2;
      break;
    case PlayShapeRejected: PlaySfx(SfxReject, MusicVolume); break;
    case PlayShapePlaced: PlaySfx(SfxPlace, MusicVolume); break;
    case PlayLinesCleared: PlaySfx(SfxLinesCleared, MusicVolume); break;
    case PlayScoreChanged: DrawScoreBox(Score); break;
    case PlayGameOver:
      PlaySfx(report.NewBest ? SfxNewBest : SfxGameOver, MusicVolume);
      GameOverHover = 0;
      HoverGameOverMenu(0);
      // The panel for the final score also raises the best when the score beats it.
      BuildGameOverScreen(Score, 0);
      GameState = StateGameOver;
      break;
    default: break;
  }
}

int CellSprite(const Cell& cell) { return GemSprites[cell.Kind]; }

// A kind outside the shapes has no fading picture.
int FadeSprite(const ClearEffect& effect) {
  return effect.Kind >= 1 && effect.Kind <= ShapeCount ? GemFxSprites[effect.Kind] : 0;
}

int FadeAlpha() { return 255 - 16 * ClearEffectFrame; }

int SlotSprite(int s) {
  const Slot& slot = Slots[s];
  if (slot.Shape == 0 || (Dragging == 1 && DragSlot == s)) return SpriteEmptySlot;
  return ShapeIconSprites[slot.Shape];
}

void PauseButtonHover(int x, int y) {
  if (GameRunning != 1 || Dragging != 0) return;
  PauseButtonSprite = InsidePauseButton(x, y) ? SpritePauseButtonLit : SpritePauseButton;
}

void PickUpShape(int x, int y) {
  if (GameState != StatePlay) return;
  const int slot = SlotAt(x, y);
  if (slot != NoSlot) PickUpSlot(slot);
}

// A release outside the window reads -1 on both axes, where no snap box lies.
void DropDraggedShape(int x, int y) {
  if (GameState != StatePlay) return;
  int column = 0, row = 0;
  if (CellAtCorner(x - DragOffsetX, y - DragOffsetY, BoardLastColumn + 1, column, row))
    DropShapeOnCell(column, row);
  else
    DropShapeOffBoard();
}
