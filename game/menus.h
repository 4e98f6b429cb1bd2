// Menu pictures: the scheme every menu's pre-rendered panel and item sprites are built by, where
// the panels lie, their display sizes, and building every screen's pictures; each screen's own
// items, texts and look are its file's (game/screens/).
#pragma once
#include <cstdint>
#include <string>

#include "game/fonts.h"
#include "game/layout.h"
#include "game/menu_items.h"
#include "game/screens/screens.h"

// --- Where the panels lie: each panel sprite's top-left corner and display size on the screen,
// set when the panel is built; the menu panels are centred over LogoBottom, the overlay panels on
// the screen's middle ---
struct PanelLayout {
  Box Main, Size, Mode, Help, Credits, Settings;
  Box Quit;     // the yes-or-no panel as the quit question, over LogoBottom
  Box Pause, GameOver;
  Box Abandon;  // the yes-or-no panel as the abandon question, on the screen's middle
};
extern PanelLayout Panels;

// --- Design sizes of the templates: every position inside a panel is given in these pixels ---
constexpr int MainDesignWidth = 1030, MainDesignHeight = 1404;          // SpriteMainTemplate
constexpr int SquareDesignWidth = 1030, SquareDesignHeight = 1118;      // SpriteSquareTemplate
constexpr int PageDesignWidth = 1272, PageDesignHeight = 1601;          // SpriteCreditsTemplate
constexpr int StripDesignWidth = 1030, StripDesignHeight = 90;          // SpriteMenuStrip
constexpr int BackStripDesignWidth = 1272, BackStripDesignHeight = 65;  // SpriteCreditsStrip
// The help page's text: from (Left, Top), wrapping at Right, one line every LineHeight.
struct TextArea {
  int Left, Top, Right, LineHeight;
};
// The line pitch grows with the help text's size (game/fonts.h).
constexpr TextArea HelpTextArea = {125, 284, 1022, HelpLinePitch};

// --- Display-size rules (pure arithmetic, shared by the builders and their tests) ---
// The main panel is 65 hundredths of the screen's height high, the pages 75.
constexpr int MainPanelHeightPercent = 65;
constexpr int PagePanelHeightPercent = 75;
// A panel's display size and the display height of its item strips (their width is the panel's).
struct PanelDisplaySize {
  int Width;
  int Height;
  int StripHeight;
};
// Main menu at screen height h, from the panel copy's pixel size: the width from the unrounded
// hundredths of h, the height from the truncated ones.
PanelDisplaySize MainPanelDisplaySize(int h, int designWidth, int designHeight);
// The panels made from SpriteSquareTemplate: square at the main panel's display width.
PanelDisplaySize SquarePanelDisplaySize(int mainPanelWidth);
// Help and credits pages at screen height h, in integers.
PanelDisplaySize PagePanelDisplaySize(int h, int designWidth, int designHeight);

// --- Shared by the builders (here and on the settings screen) ---
// A design length scaled to the display: the product first, then the truncating division; 0 for a
// design size of 0.
int ScaleDesign(int display, int design, int value);
// Design x that centres text (in the drawing font) on a panel designWidth wide.
int CentredDesignX(int designWidth, const std::string& text);
// Frees `panel`, makes it again as a copy of `templateSprite` keeping its alpha, reads its pixel size
// into designWidth x designHeight and begins drawing on it; 1 when drawing began, else 0.
int BeginFreshPanel(int panel, int templateSprite, int& designWidth, int& designHeight);
// Draws marked-up `text` (game/markup.h) on the current drawing target from (left, top), wrapping
// at `right`, one line per lineHeight, in `colour` with c{...} in `highlight`; returns the top y of
// the last line. Called by the help page's builder inside its panel drawing.
int DrawMarkupText(int left, int top, int right, int lineHeight, const std::string& text, int colour,
                   int highlight);
// Where a strip's text stands and in which font (strip labels, settings rows): see PlaceStripText.
struct StripText {
  int Y;     // design y of the text's cell top on the strip
  int Font;  // the font it is drawn in: the one asked for, or FontFitted
};
// Places the texts (one line: a label, or a settings row's label and value) drawn in `font` on a
// strip `stripHeight` design pixels high by their ink. Drawing must have begun.
StripText PlaceStripText(int font, int stripHeight, const std::string& text, const std::string& more = "");
// The panel's title: the text of `key` in `font`, centred at design row 110, in ColourHighlight on
// ColourBackground (default drawing mode, so the template's alpha stays). Drawing must have begun.
void DrawPanelTitle(int designWidth, int font, const char* key);

// --- Builders (start-up's PrerenderScreens, the screen re-open and a language change) ---
// Builds the panel of the screen of states[0] by its record's Look: a fresh copy of its template
// with its title and its own texts (drawn from `texts`), its display size, and its position on
// each of the `count` screens it is shown on. withItems nonzero also makes the item pictures
// (normal and highlighted, from the record's item table) and every such screen's MenuItem
// records; 0 leaves them as they are. The hover values are left alone. Returns 1 when the panel
// could be drawn on. The square panels take their size from the main panel, built first.
int BuildMenuPanel(const int* states, int count, const PanelTexts& texts, int withItems);
// The panel and items of a screen shown on its own, whose texts are all from Texts.
void BuildScreenPanel(int state);
// The hover procedures' one scheme: every item of `state`'s screen shows its normal picture, item
// n (when it is one of them) its highlighted one.
void ShowScreenItems(int state, int n);
// Runs every screen's builder once (the yes/no panel's once for both questions), as the screen
// table's records name them, in the start-up's order (PrerenderScreens, also at a re-open) or in a
// language change's (RenderScreensAgain).
constexpr int ScreensAtStartUp = 0;
constexpr int ScreensAfterLanguageChange = 1;
void BuildMenuScreens(int order);
// Every menu screen's builder in the start-up's order, the display-size step, then the menu
// background's tiles: at start-up once the screen is open, and again at every screen re-open.
void PrerenderScreens();
// What a screen shows once it is open and laid out: the pictures from the pack, the generated
// sprites, the fonts and every menu screen (start-up, and the screen re-open).
void BuildScreenContents();
// The display-size step: the logo and the panels and item pictures of every screen whose record
// says so (the settings rows of the window sizes and languages: BuildSettingsMenu), which a rebuild
// makes anew and nothing draws on once they are built, are kept at their display size alone. Run
// after every build of the menus.
void KeepMenusAtDisplaySize();
// The settings screen's panel, every row picture (the fixed ones, one per window size and one per
// language), its position and its items' boxes (game/settings_screen.cpp).
void BuildSettingsMenu();
