// The board-size menu: the first three items choose the size and start the game, the fourth goes
// back; its panel, its hover value and its record.
#include <iterator>

#include "game/fonts.h"
#include "game/menu_screens.h"
#include "game/menus.h"
#include "game/play.h"
#include "game/screens/screens.h"
#include "game/sounds.h"
#include "game/sprites.h"
#include "game/state.h"

int32_t SizeMenuHover = 0;

// Item n chooses board size n.
static void ChooseSize(int item) {
  // Items 1 to 3 pass their number, so SMALL sets BoardSize 1, MEDIUM 2 and LARGE 3; BoardSize is
  // set before StartGameFromMenu runs, so the game it starts sees the new size.
  BoardSize = item;
  StartGameFromMenu();
}

static void SizeMenuBack(int) {
  // BACK clears BoardSize and goes back one menu, to the mode menu rather than the main menu.
  BoardSize = 0;
  ShowMenuAfresh(StateModeMenu);
}

// Escape does just what BACK does; the item number it passes is ignored.
static void SizeMenuEscape() { SizeMenuBack(0); }

static const ItemRecipe Items[] = {
    {"tBoardsizeSMALL", 280, ChooseSize},
    {"tBoardsizeMEDIUM", 440, ChooseSize},
    {"tBoardsizeLARGE", 600, ChooseSize},
    {"tBoardsizeBACK", 840, SizeMenuBack},
};
const int SizeMenuItemCount = static_cast<int>(std::size(Items));
MenuItem SizeMenuItems[std::size(Items) + 1];

static const PanelRecipe Look = {.SizeRule = SizeRuleSquare, .TitleKey = "tBoardsizeTITLE", .TitleFont = FontSizeTitle,
                                 .Strip = SpriteMenuStrip, .ItemFont = FontSizeItems, .MeasureFont = FontSizeItems};

void HoverSizeMenu(int n) { ShowScreenItems(StateSizeMenu, n); }

void BuildSizeMenu() { BuildScreenPanel(StateSizeMenu); }

// As on the mode menu, a click clears SizeMenuHover, and Escape uses the same path as BACK instead
// of the shared BackToMainMenu.
const MenuScreen SizeMenuScreen = {
    .Layer = LayerMenu, .Items = SizeMenuItems, .ItemCount = SizeMenuItemCount, .ItemTable = Items,
    .Panel = SpriteSizePanel, .PanelAt = &Panels.Size, .Hover = &SizeMenuHover, .ShowHover = HoverSizeMenu,
    .Click = ClickHoveredItem, .Escape = SizeMenuEscape, .ClickClearsHover = 1, .Build = BuildSizeMenu,
    .Look = &Look, .Template = SpriteSquareTemplate, .ItemSpriteCount = 2 * SizeMenuItemCount,
    .KeepAtDisplaySize = 1, .Music = MusicMenu};
