// Menu clicks: the click of the left button, passed to the current screen's action.
#pragma once
#include <cstdint>

#include "game/menu_screens.h"
#include "game/menus.h"
#include "game/settings_screen.h"

// --- Procedures ---
// The click of the left button with the pointer at (x, y). The main loop calls it once per click:
// in the window modes at the button's release (EventLeftClick, x and y the window position, -1
// outside), in full screen at the press (the frame's mouse poll). On a menu screen it acts on the
// item the hover step last recorded; in play it tests (x, y) against the pause button.
void MenuClick(int x, int y);
