// The screen: the service start, the screen size and mode, opening the screen, the aspect class,
// and ComputeLayout, which sets the fixed layout's positions (game/layout.h).
#pragma once

#include "game/layout.h"
#include "game/settings.h"

// Window styles of the two window modes: created hidden and centred on the desktop, so nothing
// shows before the screen set-up is complete.
extern const int WindowFlagsWindowed;    // title bar, system menu and minimise box
extern const int WindowFlagsBorderless;  // no border, no title bar

// The window title of all three modes.
extern const char* const GameWindowTitle;

// --- The screen ---
// Result of opening the screen; 0 when it failed.
extern int ScreenOpened;
// Cursor loaded from "Lumivex.pointer" in the window modes; 0 when missing or unreadable.
extern int PointerCursor;

// --- Start-up steps (also run again by the screen re-open where it says so) ---
// Starts the sprite, keyboard, mouse and sound services in that order; a failure is fatal.
void StartServices();
// ScreenWidth/ScreenHeight = the desktop, or the ResolutionTable size in ScreenWindowed.
void ChooseScreenSize();
// ScreenWidth/ScreenHeight = the window size of ResolutionTable[resolution], the index clamped
// into the table first (start-up and the screen re-open; nothing is logged).
void TakeWindowSize(int resolution);
// Opens the screen in the GameScreen mode (window hidden); sets ScreenOpened and PointerCursor.
void OpenGameScreen();
// The layout (PlaceLayout, game/layout.h) with its log line: the aspect class.
void ComputeLayout();
