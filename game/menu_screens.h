// The screen table: one record per GameState, each defined in its screen's own file (game/screens/,
// the settings screen's game/settings_screen.cpp; the reading side is game/screen_table.h), the
// numbers of the item pictures given out from it, the actions several screens share, showing a
// screen afresh and the per-frame hover step on the current state's record. A new screen is a new
// file with its record and a line in the table.
#pragma once
#include <cstdint>

#include "game/menus.h"
#include "game/screen_table.h"

// --- Procedures ---
// Shows menu state `state` afresh: its hover value 0, its hover procedure called with 0, then
// GameState = state, so the screen appears with no item highlighted. A state without a hover value
// (the splash, the intro, play) is left alone. Used by the menu clicks, Escape and the settings.
void ShowMenuAfresh(int state);

// The per-frame hover step for the pointer (x, y): HoverStep (game/hover.h) on the current state's
// record. The main loop calls it once per active frame, after the update step: in the window modes with
// the window's pointer position (-1 outside the window), in full screen with the frame's mouse
// poll, before that poll's buttons are handled.
void MenuHoverTest(int x, int y);

// --- Shared by the screens' records ---
// The click sound, at MusicVolume (the one volume of the music and the effects).
void PlayClickSound();
// A click on item `item` of `screen`: nothing for no item or an item without an action; else the
// click sound, the item's action, and the hover value 0 where the record says so.
void ClickItem(const MenuScreen& screen, int item);
// A menu screen's click: the hovered item of the screen the click came to acts.
void ClickHoveredItem(int x, int y);
// RESTART and RETRY: the same mode and size again while the game music goes on.
void RestartGame();
// A game from the menus, which switches from the menu music to the game music.
void StartGameFromMenu();
// Back to the main menu, shown afresh: as an Escape, and as an item's action.
void BackToMainMenu();
void BackToMainMenuItem(int item);
// Leaving a finished game for the main menu (MENU and Escape on the game-over panel).
void LeaveGameOver();
// The normal end follows this pass: preferences and best scores are saved, nothing is asked.
void RequestQuit(int item);
