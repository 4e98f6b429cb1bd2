// The screen table: one record per GameState (its items and each item's click action, panel,
// template, builder, hover value and hover procedure, what Escape does there, how it is drawn and
// which music plays; the record's type is game/menu_items.h's, its reading side
// game/screen_table.h), the actions those records name, showing a menu afresh and the per-frame
// hover step on the current state's record. Adding a screen means adding its record here.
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

// --- The settings screen's actions (its pictures and rows are game/settings_screen.cpp's) ---
// The main menu's SETTINGS item: the working copies take the live settings and the screen is shown
// with no item highlighted.
void EnterSettings();
// A click in StateSettings (both input paths): SettingsHover's action, unless it is the grey
// resolution row.
void SettingsClick();
// OK: the music and sound switches, the language, then a re-open or the way back to the main menu.
void ApplySettings();
