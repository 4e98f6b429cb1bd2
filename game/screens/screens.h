// The menu screens, one file each in game/screens/ (the settings screen's is
// game/settings_screen.cpp): what the rest of the game reads of each screen, its hover value, its
// hover procedure, its item list with the count its item table gives, its builder and its record.
// A screen's item table, its actions and its panel's look stay in its own file.
#pragma once
#include <cstdint>

#include "game/menu_items.h"

// Each screen below has a hover value (0 for no item, else the number of the highlighted item;
// it keeps its value while the game is in other states, and entering the screen afresh clears
// it), a hover procedure (it shows every item with its normal sprite and item n with the
// highlighted one, normal + 1; an n outside the items, 0 in particular, highlights nothing) and an
// item list numbered from 1 (element 0 is never used) as long as its item table.

// --- The main menu (game/screens/main_menu.cpp): START, QUICKGAME, SETTINGS, HELP, CREDITS, QUIT ---
extern int32_t MainMenuHover;
void HoverMainMenu(int n);
extern MenuItem MainMenuItems[];
extern const int MainMenuItemCount;
void BuildMainMenu();
extern const MenuScreen MainMenuScreen;

// --- The board-size menu (game/screens/size_menu.cpp): SMALL, MEDIUM, LARGE, BACK ---
extern int32_t SizeMenuHover;
void HoverSizeMenu(int n);
extern MenuItem SizeMenuItems[];
extern const int SizeMenuItemCount;
void BuildSizeMenu();
extern const MenuScreen SizeMenuScreen;

// --- The game-mode menu (game/screens/mode_menu.cpp): EASY, NORMAL, UNPREDICTABLE, BACK ---
extern int32_t ModeMenuHover;
void HoverModeMenu(int n);
extern MenuItem ModeMenuItems[];
extern const int ModeMenuItemCount;
void BuildModeMenu();
extern const MenuScreen ModeMenuScreen;

// --- The help page (game/screens/help_page.cpp): BACK ---
extern int32_t HelpBackHover;
void HoverHelpBack(int n);
extern MenuItem HelpItems[];
extern const int HelpItemCount;
void BuildHelpPage();
extern const MenuScreen HelpScreen;

// --- The credits page (game/screens/credits_page.cpp): BACK ---
extern int32_t CreditsBackHover;
void HoverCreditsBack(int n);
extern MenuItem CreditsItems[];
extern const int CreditsItemCount;
void BuildCreditsPage();
extern const MenuScreen CreditsScreen;
// The fixed lines of the credits page, centred at these design rows; the text keys among them
// are read from Texts. Exposed for the page's own test.
struct CreditsLine {
  int Row;
  const char* Text;  // a fixed line, or nullptr when TextKey names the line
  const char* TextKey;
};
extern const CreditsLine CreditsLines[];
extern const int CreditsLineCount;

// --- The quit and the abandon question (game/screens/yes_no.cpp): YES, NO on one panel ---
// The builder makes the one panel of both and fills both item lists; the question over the logo
// line, the abandon question over the board.
extern int32_t QuitMenuHover;
extern int32_t AbandonMenuHover;
void HoverQuitMenu(int n);
void HoverAbandonMenu(int n);
extern MenuItem QuitMenuItems[];
extern MenuItem AbandonMenuItems[];
extern const int YesNoItemCount;
void BuildQuitMenu();
extern const MenuScreen QuitMenuScreen;
extern const MenuScreen AbandonMenuScreen;

// --- The pause menu (game/screens/pause_menu.cpp): RESUME, RESTART, QUIT ---
extern int32_t PauseMenuHover;
void HoverPauseMenu(int n);
extern MenuItem PauseMenuItems[];
extern const int PauseMenuItemCount;
void BuildPauseMenu();
extern const MenuScreen PauseMenuScreen;

// --- The game-over panel (game/screens/game_over.cpp): RETRY, MENU ---
extern int32_t GameOverHover;  // also cleared at every new game and at its end
void HoverGameOverMenu(int n);
extern MenuItem GameOverItems[];
extern const int GameOverItemCount;
// The game-over panel for `score`. When the score beats the best of the current mode and size the
// panel says so and the best is raised. withButtons nonzero also makes the RETRY and MENU sprites
// and GameOverItems; the game's end calls it with 0, since the items depend only on the screen.
void BuildGameOverScreen(int score, int withButtons);
extern const MenuScreen GameOverScreen;

// --- The settings screen (game/settings_screen.cpp, which declares the rest of it) ---
extern const MenuScreen SettingsScreen;

// --- The screens without items (game/screens/play.cpp): the splash, the intro and play ---
extern const MenuScreen SplashScreen;
extern const MenuScreen IntroScreen;
extern const MenuScreen PlayScreen;
