// The screen table as its readers see it: the record of each GameState (the MenuScreen of
// game/menu_items.h). The hover step, the click, the keys, the drawing, the loop, the music
// choice, the builders and the display-size step read it; the table itself and the actions its
// records name are game/menu_screens.cpp's.
#pragma once

#include "game/menu_items.h"

// One record per GameState, StateSplash to StateGameOver.
constexpr int MenuScreenCount = 13;

// The record of `state`; a state outside the table gets an empty record drawn as the board screen.
const MenuScreen& MenuScreenOf(int state);
