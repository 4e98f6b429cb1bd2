// Settings screen: its pre-rendered panel and rows, its seven items, what a click on each does and
// the pictures they show, its hover value and record, and re-opening the screen in a new mode or
// window size.
#pragma once
#include <cstdint>
#include <vector>

#include "game/menus.h"

// --- Items: numbered from 1, element 0 is never used ---
constexpr int SettingsItemCount = 7;       // LANGUAGE, MUSIC, SOUND FX, SCREEN MODE, RESOLUTION, OK, CANCEL
constexpr int SettingsLanguageItem = 1;
constexpr int SettingsMusicItem = 2;
constexpr int SettingsSoundsItem = 3;
constexpr int SettingsScreenModeItem = 4;
constexpr int SettingsResolutionItem = 5;  // hoverable only while the edited mode is the window mode
constexpr int SettingsOkItem = 6;
constexpr int SettingsCancelItem = 7;
extern MenuItem SettingsItems[SettingsItemCount + 1];
// The hover value: 0 for none, else the highlighted item.
extern int32_t SettingsHover;

// --- The panel (SpriteSettingsPanel, placed in Panels.Settings) ---
// Design sizes: positions inside the panel are pixels of "settings.png", inside a row pixels of
// "settings_template.png".
constexpr int SettingsDesignWidth = 1262, SettingsDesignHeight = 1120;          // SpriteSettingsTemplate
constexpr int SettingsStripDesignWidth = 1262, SettingsStripDesignHeight = 65;  // SpriteSettingsStrip
// Design x where every row's label starts and where its value ends.
constexpr int SettingsLabelLeft = 120;
constexpr int SettingsValueRight = 1142;

// The panel's display size at screen height h, from the panel picture's pixel size, and the
// display height of its rows (their width is the panel's).
PanelDisplaySize SettingsPanelDisplaySize(int h, int designWidth, int designHeight);
// The design row of item n (1 to 7): where its strip is drawn and its box starts.
int SettingsItemRow(int n);

// --- Row pictures whose numbers the sprite service chooses ---
// One language's row: label and the language's name in upper case, white and blue. Built in
// LanguageList's order, one row per element (a single row with an empty value for an empty list).
struct LanguageRow {
  int NormalSprite;
  int HoverSprite;
};
extern std::vector<LanguageRow> LanguageRows;
// The resolution rows live in ResolutionTable (NormalSprite, HoverSprite, DisabledSprite).

// --- Procedures ---
// BuildSettingsMenu, the screen's builder, is declared with the other builders (game/menus.h).
// Every item shows its picture for the edited value, item n (1 to 7) its highlighted one; the
// resolution row shows its grey picture unless the edited mode is the window mode.
void HoverSettingsMenu(int n);
// The settings item under the pointer (x, y), 0 for none; the grey resolution row is none, and
// nothing behind it is tried. The screen table's hover step calls it.
int SettingsItemUnderPointer(int x, int y);
// The main menu's SETTINGS item: the working copies take the live settings and the screen is shown
// with no item highlighted.
void EnterSettings();
// A click in StateSettings (both input paths): SettingsHover's action, unless it is the grey
// resolution row.
void SettingsClick();
// OK: the music and sound switches, the language, then a re-open or the way back to the main menu.
void ApplySettings();
// Every screen in the new language (OK after a language change without a re-open); the menu
// background stays as it is.
void RenderScreensAgain();
// Closes the screen (every sprite freed) and opens it in EditGameScreen at its size, runs the asset
// steps again and goes on at the intro. A screen that does not open ends the program (fatal box).
void ReopenScreen();
// 1 when OK must re-open the screen: another mode, or another resolution in window mode.
int SettingsNeedReopen();
