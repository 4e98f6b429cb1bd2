// Menu clicks: what a left click does on each screen, every screen change a click makes, and
// showing a menu screen afresh.
#pragma once
#include <cstdint>

#include "game/menus.h"

// --- The settings screen's items (its rows are not built yet, so every box is empty) ---
constexpr int SettingsItemCount = 7;       // LANGUAGE, MUSIC, SOUND FX, SCREEN MODE, RESOLUTION, OK, CANCEL
constexpr int SettingsResolutionItem = 5;  // hoverable only while the edited mode is the window mode
constexpr int SettingsCancelItem = 7;
extern MenuItem SettingsItems[SettingsItemCount + 1];

// --- Procedures ---
// The click of the left button with the pointer at (x, y). The main loop calls it once per click:
// in the window modes at the button's release (EventLeftClick, x and y the window position, -1
// outside), in full screen at the press (the frame's mouse poll). On a menu screen it acts on the
// item the hover step last recorded; in play it tests (x, y) against the pause button.
void MenuClick(int x, int y);

// Shows menu state `state` afresh: its hover value 0, its hover procedure called with 0, then
// GameState = state, so the screen appears with no item highlighted. Also used by Escape.
void ShowMenuAfresh(int state);

// The main menu's SETTINGS item: the working copies take the live settings and the settings screen
// is shown with no item highlighted.
void EnterSettings();
// Shows the settings rows for the edited values with item n highlighted (0: none).
void HoverSettingsMenu(int n);
