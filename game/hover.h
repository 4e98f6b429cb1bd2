// Menu hover: which item of the current menu lies under the pointer, the screens' hover values, the
// procedures that show a screen's items with one of them highlighted, and showing a menu afresh.
#pragma once
#include <cstdint>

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
// GameOverHover (0 to 2) is declared with the play state, which clears it at every new game.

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

// Shows menu state `state` afresh: its hover value 0, its hover procedure called with 0, then
// GameState = state, so the screen appears with no item highlighted. Used by the menu clicks,
// Escape and the settings screen.
void ShowMenuAfresh(int state);

// The per-frame hover step for the pointer (x, y): afterwards the current state's hover value names
// the item under the pointer (0 for none), and that item alone shows its highlighted sprite; the
// hover procedure runs only when the value changes. In play it lights the pause button instead.
// The main loop calls it once per active frame, after the update step: in the window modes with
// the window's pointer position (-1 outside the window), in full screen with the frame's mouse
// poll, before that poll's buttons are handled.
void MenuHoverTest(int x, int y);
