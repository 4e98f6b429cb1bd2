// The main menu: its items and what each does, its panel, its hover value and its record.
#include <iterator>

#include "game/fonts.h"
#include "game/menu_screens.h"
#include "game/menus.h"
#include "game/play.h"
#include "game/screens/screens.h"
#include "game/settings_screen.h"
#include "game/sounds.h"
#include "game/sprites.h"
#include "game/state.h"

int32_t MainMenuHover = 0;

static void OpenModeMenu(int) { ShowMenuAfresh(StateModeMenu); }
static void OpenSettings(int) { EnterSettings(); }
static void OpenHelp(int) { ShowMenuAfresh(StateHelp); }
static void OpenCredits(int) { ShowMenuAfresh(StateCredits); }
static void OpenQuitQuestion(int) { ShowMenuAfresh(StateQuitMenu); }

static void QuickGame(int) {
  DrawQuickGame();
  StartGameFromMenu();
}

// Escape on the main menu ends the game without asking.
static void MainMenuEscape() { RequestQuit(0); }

static const ItemRecipe Items[] = {
    {"tMenuSTART", 300, OpenModeMenu},       {"tMenuQUICKGAME", 460, QuickGame},
    {"tMenuSETTINGS", 620, OpenSettings},    {"tMenuHELP", 780, OpenHelp},
    {"tMenuCREDITS", 940, OpenCredits},      {"tMenuQUIT", 1100, OpenQuitQuestion},
};
const int MainMenuItemCount = static_cast<int>(std::size(Items));
MenuItem MainMenuItems[std::size(Items) + 1];

static const PanelRecipe Look = {.SizeRule = SizeRuleMain, .TitleKey = "tMenuTITLE", .TitleFont = FontMainTitle,
                                 .Strip = SpriteMenuStrip, .ItemFont = FontMenuItems, .MeasureFont = FontMenuItems};

void HoverMainMenu(int n) { ShowScreenItems(StateMainMenu, n); }

void BuildMainMenu() { BuildScreenPanel(StateMainMenu); }

// The intro's end shows the main menu without showing it afresh: its click clears the hover value,
// as the two menus on the way to a game do.
const MenuScreen MainMenuScreen = {
    .Layer = LayerMenu, .Items = MainMenuItems, .ItemCount = MainMenuItemCount, .ItemTable = Items,
    .Panel = SpriteMainPanel, .PanelAt = &Panels.Main, .Hover = &MainMenuHover, .ShowHover = HoverMainMenu,
    .Click = ClickHoveredItem, .Escape = MainMenuEscape, .ClickClearsHover = 1, .Build = BuildMainMenu,
    .Look = &Look, .Template = SpriteMainTemplate, .ItemSpriteCount = 2 * MainMenuItemCount,
    .KeepAtDisplaySize = 1, .Music = MusicMenu};
