// The bottom bar's number boxes: the score and the best score written into their sprites.
#include "game/score_boxes.h"

#include <string>

#include "game/colours.h"
#include "game/fonts.h"
#include "game/sprites.h"
#include "platform/core/text.h"
#include "platform/screen/draw.h"
#include "platform/screen/font.h"
#include "platform/screen/sprite.h"

// The number stays in the sprite until the next call; the frame only shows the sprite.
static int DrawNumberBox(int sprite, int value) {
  if (BeginDrawing(GetSpriteDrawTarget(sprite)) == 0) return 0;
  SetDrawingFont(GetFontHandle(FontHud));
  int w = GetSpriteWidth(sprite), h = GetSpriteHeight(sprite);
  FillBoxColor(0, 0, w, h, ColourBackground);
  std::string text = IntToString(value);
  DrawTextColors(w / 2 - MeasureTextWidth(text) / 2, h / 2 - MeasureTextHeight(text) / 2, text,
                 ColourWhite, ColourBackground);
  EndDrawing();
  return 0;
}

int DrawScoreBox(int value) { return DrawNumberBox(SpriteScoreBox, value); }

int DrawBestBox(int value) { return DrawNumberBox(SpriteBestBox, value); }
