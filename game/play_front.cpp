// The front end of the rules of play: what the player sees and hears of each rules report.
#include "game/play_front.h"

#include "game/audio.h"
#include "game/colours.h"
#include "game/fonts.h"
#include "game/hover.h"
#include "game/languages.h"
#include "game/layout.h"
#include "game/menus.h"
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
BoardFrame Frame;

// The edges lie along the board's sides, one tile out; each corner covers an edge's end and the
// board's corner cell.
static void PlaceFrame() {
  const int T = TileSize, columns = BoardLastColumn + 1;
  const int left = BoardLeft - T, right = BoardLeft + BoardLastColumn * T;
  const int top = BoardTop - T, bottom = BoardTop + 7 * T;
  Frame.Top = {BoardLeft, top, columns * T, T};
  Frame.Bottom = {BoardLeft, BoardTop + BoardRows * T, columns * T, T};
  Frame.Left = {left, BoardTop, T, BoardRows * T};
  Frame.Right = {BoardLeft + columns * T, BoardTop, T, BoardRows * T};
  Frame.TopLeft = {left, top, 2 * T, 2 * T};
  Frame.TopRight = {right, top, 2 * T, 2 * T};
  Frame.BottomLeft = {left, bottom, 2 * T, 2 * T};
  Frame.BottomRight = {right, bottom, 2 * T, 2 * T};
}

// The frame's edges are stretched along the board of the new game.
static void SizeFramePictures() {
  SetSpriteDisplaySize(SpriteFrameTop, Frame.Top.W, Frame.Top.H);
  SetSpriteDisplaySize(SpriteFrameBottom, Frame.Bottom.W, Frame.Bottom.H);
  SetSpriteDisplaySize(SpriteFrameLeft, Frame.Right.W, Frame.Right.H);
  SetSpriteDisplaySize(SpriteFrameRight, Frame.Left.W, Frame.Left.H);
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
      PlaceFrame();
      SizeFramePictures();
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
  const SlotRect& slot = Slots[s];
  if (slot.Shape == 0 || (Dragging == 1 && DragSlot == s)) return SpriteEmptySlot;
  return ShapeIconSprites[slot.Shape];
}

void PauseButtonHover(int x, int y) {
  if (GameRunning != 1 || Dragging != 0) return;
  PauseButtonSprite = InsidePauseButton(x, y) ? SpritePauseButtonLit : SpritePauseButton;
}

void DropShapeAtPointer(int x, int y) { DropDraggedShape(x, y, DragOffsetX, DragOffsetY); }
