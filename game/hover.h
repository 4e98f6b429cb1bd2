// Menu hover: which item of a list lies under the pointer, the pause button's box and the
// per-frame hover step on one screen's record (the screen table, game/menu_screens.h, gives it the
// current state's). Each screen's hover value and hover procedure are its own file's
// (game/screens/screens.h).
#pragma once
#include <cstdint>

#include "game/menu_items.h"

// --- Item boxes ---
// 1 when (x, y) lies inside the item's box, its four bounds excluded.
bool InsideItem(const MenuItem& item, int x, int y);
// The first of items 1..count whose box holds (x, y), or 0 for none.
int ItemUnderPointer(const MenuItem* items, int count, int x, int y);

// --- The pause button ---
// 1 when (x, y) lies inside the pause button's box, its four bounds excluded. Play's hover step
// lights the button from it (PauseButtonHover, game/play_front.h).
bool InsidePauseButton(int x, int y);

// --- The hover step ---
// The per-frame hover step of `screen` for the pointer (x, y): afterwards the screen's hover value
// names the item under the pointer (0 for none), and that item alone shows its highlighted sprite;
// the hover procedure runs only when the value changes. A screen without a hover value runs its
// PointerStep instead (play lights its pause button); the other screens' values stay as they are.
void HoverStep(const MenuScreen& screen, int x, int y);
