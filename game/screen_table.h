// The screen table as its readers see it: the record of each GameState (the MenuScreen of
// game/menu_items.h, defined in its screen's own file) and the numbers of its item pictures. The
// hover step, the click, the keys, the drawing, the loop, the music choice, the builders and the
// display-size step read it; the table itself is game/menu_screens.cpp's.
#pragma once

#include "game/menu_items.h"

// One record per GameState, StateSplash to StateGameOver.
constexpr int MenuScreenCount = 13;

// The record of `state`; a state outside the table gets an empty record drawn as the board screen.
const MenuScreen& MenuScreenOf(int state);

// The first of `state`'s item pictures (item i's normal one is that + 2(i - 1), its highlighted
// one the next), 0 for a state without any. They are given out from SpriteFirstItem on, in the
// table's order, ItemSpriteCount to each screen with a builder of its own; a screen that names an
// earlier screen's builder (the abandon question) shares that screen's pictures.
int FirstItemSprite(int state);
