// Menu hover: the screens' hover values, the procedures that show a screen's items with one of them
// highlighted, which item of a list lies under the pointer, the pause button's box and the
// per-frame hover step on one screen's record (the screen table, game/menu_screens.h, gives it the
// current state's).
#pragma once
#include <cstdint>

#include "game/menu_items.h"

// --- Hover values: 0 for no item, else the number of the highlighted item of that screen ---
// They keep their value while the game is in other states; entering a screen afresh clears it.
extern int32_t MainMenuHover;     // 0 to 6
extern int32_t SizeMenuHover;     // 0 to 4
extern int32_t ModeMenuHover;     // 0 to 4
extern int32_t HelpBackHover;     // 0 or 1
extern int32_t CreditsBackHover;  // 0 or 1
extern int32_t SettingsHover;     // 0 to 7
extern int32_t QuitMenuHover;     // 0 to 2
extern int32_t PauseMenuHover;    // 0 to 3
extern int32_t AbandonMenuHover;  // 0 to 2
extern int32_t GameOverHover;     // 0 to 2; cleared at every new game and at its end

// --- Hover procedures ---
// Each shows every item of its screen with its normal sprite and item n with the highlighted one
// (normal + 1); an n outside the screen's items (0 in particular) highlights nothing.
void HoverMainMenu(int n);
void HoverSizeMenu(int n);
void HoverModeMenu(int n);
void HoverPauseMenu(int n);
void HoverGameOverMenu(int n);
void HoverQuitMenu(int n);
void HoverAbandonMenu(int n);
void HoverHelpBack(int n);
void HoverCreditsBack(int n);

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
