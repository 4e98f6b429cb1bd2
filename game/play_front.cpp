// The front end of the rules of play: what the player sees and hears of each rules report.
#include "game/play_front.h"

#include "game/audio.h"
#include "game/board_draw.h"
#include "game/colours.h"
#include "game/fonts.h"
#include "game/hover.h"
#include "game/languages.h"
#include "game/layout.h"
#include "game/menus.h"
#include "game/play.h"
#include "game/scores.h"
#include "game/settings.h"
#include "game/sounds.h"
#include "game/sprites.h"
#include "platform/screen/draw.h"
#include "platform/screen/font.h"
#include "platform/screen/sprite.h"

// The frame's edges are stretched along the board of the new game.
static void SizeFramePictures() {
  const int T = TileSize, columns = BoardLastColumn + 1;
  SetSpriteDisplaySize(SpriteFrameTop, columns * T, T);
  SetSpriteDisplaySize(SpriteFrameBottom, columns * T, T);
  SetSpriteDisplaySize(SpriteFrameLeft, T, 8 * T);
  SetSpriteDisplaySize(SpriteFrameRight, T, 8 * T);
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
      SizeFramePictures();
      DrawModeLabel();
      DrawBestBox(BestOfCurrentGame());
      DrawScoreBox(0);
      if (SwitchMusicOnStart == 1) MusicSwitch(MusicMenu, MusicGame);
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
      HoverGameOverMenu(0);
      // The panel for the final score also raises the best when the score beats it.
      BuildGameOverScreen(Score, 0);
      break;
    default: break;
  }
}
