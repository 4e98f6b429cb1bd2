// The pause menu over the board: RESUME, RESTART and QUIT (to the abandon question), its panel, its
// hover value and its record.
#include <iterator>

#include "game/fonts.h"
#include "game/menu_screens.h"
#include "game/menus.h"
#include "game/screens/screens.h"
#include "game/sounds.h"
#include "game/sprites.h"
#include "game/state.h"

int32_t PauseMenuHover = 0;

// The game goes on where it was, a fade in progress included.
static void ResumeGame(int) {
  PauseMenuHover = 0;
  GameState = StatePlay;
}

static void RestartItem(int) { RestartGame(); }
static void OpenAbandonQuestion(int) { ShowMenuAfresh(StateAbandonMenu); }

// Escape resumes as RESUME does, and shows the menu's items plain for its next visit.
static void PauseMenuEscape() {
  PauseMenuHover = 0;
  HoverPauseMenu(0);
  GameState = StatePlay;
}

static const ItemRecipe Items[] = {
    {"tInGameRESUME", 360, ResumeGame},
    {"tInGameRESTART", 520, RestartItem},
    {"tInGameQUIT", 680, OpenAbandonQuestion},
};
const int PauseMenuItemCount = static_cast<int>(std::size(Items));
MenuItem PauseMenuItems[std::size(Items) + 1];

static const PanelRecipe Look = {.SizeRule = SizeRuleSquare, .TitleKey = "tInGameTITLE", .TitleFont = FontPauseTitle,
                                 .Strip = SpriteMenuStrip, .ItemFont = FontMenuItems, .MeasureFont = FontPauseMeasure};

void HoverPauseMenu(int n) { ShowScreenItems(StatePauseMenu, n); }

void BuildPauseMenu() { BuildScreenPanel(StatePauseMenu); }

const MenuScreen PauseMenuScreen = {
    .Layer = LayerBoard, .Items = PauseMenuItems, .ItemCount = PauseMenuItemCount, .ItemTable = Items,
    .Panel = SpritePausePanel, .PanelAt = &Panels.Pause, .Hover = &PauseMenuHover, .ShowHover = HoverPauseMenu,
    .Click = ClickHoveredItem, .Escape = PauseMenuEscape, .Build = BuildPauseMenu, .Look = &Look,
    .Template = SpriteSquareTemplate, .ItemSpriteCount = 2 * PauseMenuItemCount, .KeepAtDisplaySize = 1,
    .Music = MusicGame};
