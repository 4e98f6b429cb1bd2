// The screen table: one record per GameState (its items, panel, hover value and hover procedure,
// what a click and Escape do there, how it is drawn), the actions those records name, showing a
// menu afresh and the per-frame hover step. Adding a screen means adding its record here.
#pragma once
#include <cstdint>

#include "game/menus.h"

// --- How a state's screen is drawn ---
// The splash alone; the menu background with the logo; the same with the state's panel over them
// (the menu background scrolls under these two); the board, with the state's panel over a shadow.
constexpr int LayerSplash = 0;
constexpr int LayerIntro = 1;
constexpr int LayerMenu = 2;
constexpr int LayerBoard = 3;

// --- The record of one screen state ---
// Every pointer may be null: a state without items has no hover value, no hover procedure and no
// panel; a null Click or Escape does nothing.
struct MenuScreen {
  int Layer = 0;
  // Items numbered from 1 (element 0 unused), drawn over Panel at (*PanelX, *PanelY).
  MenuItem* Items = nullptr;
  int ItemCount = 0;
  int Panel = 0;
  const int* PanelX = nullptr;
  const int* PanelY = nullptr;
  // The hover value and the hover procedure that shows the items with item n highlighted.
  int32_t* Hover = nullptr;
  void (*ShowHover)(int n) = nullptr;
  // The item under the pointer when it is not simply the first item whose box holds it.
  int (*ItemAt)(int x, int y) = nullptr;
  // The hover step of a state without items: play lights its pause button.
  void (*PointerStep)(int x, int y) = nullptr;
  // A left click with the pointer at (x, y), and the Escape key.
  void (*Click)(int x, int y) = nullptr;
  void (*Escape)() = nullptr;
  // 0 on a screen where M and N are no commands (the settings screen has its own switches).
  int SoundKeys = 1;
};

// The record of `state`; a state outside the table gets an empty record drawn as the board screen.
const MenuScreen& MenuScreenOf(int state);

// --- Procedures ---
// Shows menu state `state` afresh: its hover value 0, its hover procedure called with 0, then
// GameState = state, so the screen appears with no item highlighted. A state without a hover value
// (the splash, the intro, play) is left alone. Used by the menu clicks, Escape and the settings.
void ShowMenuAfresh(int state);

// The per-frame hover step for the pointer (x, y): afterwards the current state's hover value names
// the item under the pointer (0 for none), and that item alone shows its highlighted sprite; the
// hover procedure runs only when the value changes. In play it lights the pause button instead.
// The main loop calls it once per active frame, after the update step: in the window modes with
// the window's pointer position (-1 outside the window), in full screen with the frame's mouse
// poll, before that poll's buttons are handled.
void MenuHoverTest(int x, int y);

// --- The settings screen's actions (its pictures and rows are game/settings_screen.cpp's) ---
// The main menu's SETTINGS item: the working copies take the live settings and the screen is shown
// with no item highlighted.
void EnterSettings();
// A click in StateSettings (both input paths): acts on SettingsHover.
void SettingsClick();
// OK: the music and sound switches, the language, then a re-open or the way back to the main menu.
void ApplySettings();
