// The pictures of the data pack: the one list of them, which the game loads them by (in the order
// written, each into its sprite) and the build packs them by; the picture maker
// (tools/assets/pictures_main.cpp) holds a recipe for each and stops when the two differ. The
// build (cmake/data.cmake) reads this file as text: every quoted name ending in the picture
// extension is one entry of the pack, in the order written, so no line holds two and no comment
// holds one.
#pragma once

#include "game/shapes.h"
#include "game/sprites.h"

// Where a picture goes: a fixed sprite, or an element of one of the gem tables of game/sprites.h.
enum PictureTable {
  PictureFixed,       // the sprite numbered Sprite
  PictureGems,        // GemSprites[Sprite]: 0 the empty board cell, k the gem of shape k
  PictureGemsFx,      // GemFxSprites[Sprite]: the fading gem of shape k
  PictureShapes,      // ShapeSprites[Sprite]: the picture of shape k while it is dragged
  PictureShapeIcons,  // ShapeIconSprites[Sprite]: the icon of shape k in its slot
};

struct PictureEntry {
  const char* Name;    // the pack entry
  PictureTable Table;
  int Sprite;          // the sprite number, or the index into the table
};

// Every picture the game loads after the splash, in the order it loads them.
inline constexpr PictureEntry Pictures[] = {
    {"shadow.png", PictureFixed, SpriteShadow},
    {"pointer.png", PictureFixed, SpritePointer},
    {"logo.png", PictureFixed, SpriteLogo},
    {"credits.png", PictureFixed, SpriteCreditsTemplate},
    {"quit.png", PictureFixed, SpriteSquareTemplate},
    {"mainmenu.png", PictureFixed, SpriteMainTemplate},
    {"settings.png", PictureFixed, SpriteSettingsTemplate},
    {"s00.png", PictureGems, 0},
    {"s01.png", PictureGems, 1},
    {"s02.png", PictureGems, 2},
    {"s03.png", PictureGems, 3},
    {"s04.png", PictureGems, 4},
    {"s05.png", PictureGems, 5},
    {"s06.png", PictureGems, 6},
    {"s07.png", PictureGems, 7},
    {"s08.png", PictureGems, 8},
    {"s09.png", PictureGems, 9},
    {"s10.png", PictureGems, 10},
    {"s11.png", PictureGems, 11},
    {"01.png", PictureGemsFx, 1},
    {"02.png", PictureGemsFx, 2},
    {"03.png", PictureGemsFx, 3},
    {"04.png", PictureGemsFx, 4},
    {"05.png", PictureGemsFx, 5},
    {"06.png", PictureGemsFx, 6},
    {"07.png", PictureGemsFx, 7},
    {"08.png", PictureGemsFx, 8},
    {"09.png", PictureGemsFx, 9},
    {"10.png", PictureGemsFx, 10},
    {"11.png", PictureGemsFx, 11},
    {"shape01.png", PictureShapes, 1},
    {"shape02.png", PictureShapes, 2},
    {"shape03.png", PictureShapes, 3},
    {"shape04.png", PictureShapes, 4},
    {"shape05.png", PictureShapes, 5},
    {"shape06.png", PictureShapes, 6},
    {"shape07.png", PictureShapes, 7},
    {"shape08.png", PictureShapes, 8},
    {"shape09.png", PictureShapes, 9},
    {"shape10.png", PictureShapes, 10},
    {"shape11.png", PictureShapes, 11},
    {"gui_shape 01.png", PictureShapeIcons, 1},
    {"gui_shape 02.png", PictureShapeIcons, 2},
    {"gui_shape 03.png", PictureShapeIcons, 3},
    {"gui_shape 04.png", PictureShapeIcons, 4},
    {"gui_shape 05.png", PictureShapeIcons, 5},
    {"gui_shape 06.png", PictureShapeIcons, 6},
    {"gui_shape 07.png", PictureShapeIcons, 7},
    {"gui_shape 08.png", PictureShapeIcons, 8},
    {"gui_shape 09.png", PictureShapeIcons, 9},
    {"gui_shape 10.png", PictureShapeIcons, 10},
    {"gui_shape 11.png", PictureShapeIcons, 11},
    {"menu_template.png", PictureFixed, SpriteMenuStrip},
    {"settings_template.png", PictureFixed, SpriteSettingsStrip},
    {"credits_template.png", PictureFixed, SpriteCreditsStrip},
    {"frame_left.png", PictureFixed, SpriteFrameLeft},
    {"frame_right.png", PictureFixed, SpriteFrameRight},
    {"frame_top.png", PictureFixed, SpriteFrameTop},
    {"frame_bottom.png", PictureFixed, SpriteFrameBottom},
    {"decor_top_left.png", PictureFixed, SpriteDecorTopLeft},
    {"decor_top_right.png", PictureFixed, SpriteDecorTopRight},
    {"decor_bottom_left.png", PictureFixed, SpriteDecorBottomLeft},
    {"decor_bottom_right.png", PictureFixed, SpriteDecorBottomRight},
    {"gui_complex_left.png", PictureFixed, SpriteCapLeft},
    {"gui_complex_right.png", PictureFixed, SpriteCapRight},
    {"gui_quit.png", PictureFixed, SpritePauseButton},
    {"gui_quit_active.png", PictureFixed, SpritePauseButtonLit},
};
inline constexpr int PictureCount = static_cast<int>(sizeof Pictures / sizeof Pictures[0]);

// Each gem table gets one picture per element it uses, once.
constexpr bool EveryTablePictureOnce(PictureTable table, int first) {
  for (int index = first; index <= ShapeCount; index++) {
    int found = 0;
    for (const PictureEntry& p : Pictures) found += p.Table == table && p.Sprite == index ? 1 : 0;
    if (found != 1) return false;
  }
  return true;
}
static_assert(EveryTablePictureOnce(PictureGems, 0) && EveryTablePictureOnce(PictureGemsFx, 1) &&
                  EveryTablePictureOnce(PictureShapes, 1) && EveryTablePictureOnce(PictureShapeIcons, 1),
              "a picture per shape and kind");

// The splash pictures, one per aspect class that has one of its own: Aspect3x2 to Aspect17x9 in
// that order. The game loads only the one of the screen's class, before every other picture.
inline constexpr const char* SplashNames[] = {
    "vdr_3x2.png",
    "vdr_4x3.png",
    "vdr_5x4.png",
    "vdr_16x9.png",
    "vdr_16x10.png",
    "vdr_17x9.png",
};
