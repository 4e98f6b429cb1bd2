// The game-mode menu: the first three items choose the mode, the fourth goes back; its panel, its
// hover value and its record.
#include <iterator>

#include "game/fonts.h"
#include "game/menu_screens.h"
#include "game/menus.h"
#include "game/play.h"
#include "game/screens/screens.h"
#include "game/sounds.h"
#include "game/sprites.h"
#include "game/state.h"

int32_t ModeMenuHover = 0;

// Item n chooses game mode n.
static void ChooseMode(int item) {
  // Items 1 to 3 share this action and pass their own number, so EASY sets GameMode 1, NORMAL 2
  // and UNPREDICTABLE 3; reordering the table changes which mode each label picks.
  GameMode = item;
  ShowMenuAfresh(StateSizeMenu);
}

static void ModeMenuBack(int) {
  // BACK resets GameMode to 0, so the main menu is reached with no mode chosen.
  GameMode = 0;
  ShowMenuAfresh(StateMainMenu);
}

// The second field is each item's design row: the mode items are 160 apart, and BACK stands 240
// below the last of them.
static const ItemRecipe Items[] = {
    {"tGamemodeEASY", 280, ChooseMode},
    {"tGamemodeNORMAL", 440, ChooseMode},
    {"tGamemodeUNPREDICTABLE", 600, ChooseMode},
    {"tGamemodeBACK", 840, ModeMenuBack},
};
const int ModeMenuItemCount = static_cast<int>(std::size(Items));
MenuItem ModeMenuItems[std::size(Items) + 1];

static const PanelRecipe Look = {.SizeRule = SizeRuleSquare, .TitleKey = "tGamemodeTITLE", .TitleFont = FontModeTitle,
                                 .Strip = SpriteMenuStrip, .ItemFont = FontModeItems, .MeasureFont = FontModeItems};

void HoverModeMenu(int n) { ShowScreenItems(StateModeMenu, n); }

void BuildModeMenu() { BuildScreenPanel(StateModeMenu); }

// ClickClearsHover is set, so a click clears ModeMenuHover and the next visit starts with nothing
// highlighted.
const MenuScreen ModeMenuScreen = {
    .Layer = LayerMenu, .Items = ModeMenuItems, .ItemCount = ModeMenuItemCount, .ItemTable = Items,
    .Panel = SpriteModePanel, .PanelAt = &Panels.Mode, .Hover = &ModeMenuHover, .ShowHover = HoverModeMenu,
    .Click = ClickHoveredItem, .Escape = BackToMainMenu, .ClickClearsHover = 1, .Build = BuildModeMenu,
    .Look = &Look, .Template = SpriteSquareTemplate, .ItemSpriteCount = 2 * ModeMenuItemCount,
    .KeepAtDisplaySize = 1, .Music = MusicMenu};
