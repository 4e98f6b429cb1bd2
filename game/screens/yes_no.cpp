// The quit question and the abandon question: one panel with the question and YES and NO, shown
// over the logo line and over the board; each question's items, actions, hover value and record.
#include <iterator>
#include <string>

#include "game/audio.h"
#include "game/colours.h"
#include "game/fonts.h"
#include "game/languages.h"
#include "game/menu_screens.h"
#include "game/menus.h"
#include "game/play.h"
#include "game/screens/screens.h"
#include "game/settings.h"
#include "game/sounds.h"
#include "game/sprites.h"
#include "game/state.h"
#include "platform/screen/draw.h"
#include "platform/screen/font.h"

int32_t QuitMenuHover = 0;
int32_t AbandonMenuHover = 0;

static void AbandonGame(int) {
  GameRunning = 0;
  if (MusicOn != 0) MusicSwitch(MusicGame, MusicMenu);
  ShowMenuAfresh(StateMainMenu);
}

static void BackToPauseMenu() { ShowMenuAfresh(StatePauseMenu); }
static void BackToPauseMenuItem(int) { BackToPauseMenu(); }

// YES stands at the left and NO at the right of two full-width strips at one row; both questions
// show the same labels at the same places. YES ends the game after this pass (the normal end
// saves); NO goes back where the question was asked from.
static const ItemRecipe QuitItems[] = {
    {"tQuitYES", 860, RequestQuit, ItemLeftEdgeAt, 120},
    {"tQuitNO", 860, BackToMainMenuItem, ItemRightEdgeAt, 910},
};
static const ItemRecipe AbandonItems[] = {
    {"tQuitYES", 860, AbandonGame, ItemLeftEdgeAt, 120},
    {"tQuitNO", 860, BackToPauseMenuItem, ItemRightEdgeAt, 910},
};
static_assert(std::size(QuitItems) == std::size(AbandonItems), "one panel: the same items");
const int YesNoItemCount = static_cast<int>(std::size(QuitItems));
MenuItem QuitMenuItems[std::size(QuitItems) + 1];
MenuItem AbandonMenuItems[std::size(QuitItems) + 1];

static void DrawQuestion(int designWidth, const PanelTexts&) {
  SetDrawingFont(GetFontHandle(FontQuestion));
  const std::string& question = GetText("tQuitQUESTION");
  DrawTextColors(CentredDesignX(designWidth, question), 276, question, ColourWhite, ColourBackground);
}

static const PanelRecipe Look = {.SizeRule = SizeRuleSquare, .TitleKey = "tQuitTITLE", .TitleFont = FontYesNoTitle,
                                 .Strip = SpriteMenuStrip, .ItemFont = FontYesNo, .MeasureFont = FontYesNo,
                                 .DrawOwnTexts = DrawQuestion};

// Both questions use the same YES and NO sprites; each list keeps its own Sprite fields, so a
// highlight in one never shows in the other.
void HoverQuitMenu(int n) { ShowScreenItems(StateQuitMenu, n); }
void HoverAbandonMenu(int n) { ShowScreenItems(StateAbandonMenu, n); }

void BuildQuitMenu() {
  const int states[] = {StateQuitMenu, StateAbandonMenu};
  BuildMenuPanel(states, static_cast<int>(std::size(states)), PanelTexts{}, 1);
}

const MenuScreen QuitMenuScreen = {
    .Layer = LayerMenu, .Items = QuitMenuItems, .ItemCount = YesNoItemCount, .ItemTable = QuitItems,
    .Panel = SpriteYesNoPanel, .PanelAt = &Panels.Quit, .Hover = &QuitMenuHover, .ShowHover = HoverQuitMenu,
    .Click = ClickHoveredItem, .Escape = BackToMainMenu, .Build = BuildQuitMenu, .Look = &Look,
    .Template = SpriteSquareTemplate, .ItemSpriteCount = 2 * YesNoItemCount, .KeepAtDisplaySize = 1,
    .Music = MusicMenu};

// The quit question's panel, shown over the board.
const MenuScreen AbandonMenuScreen = {
    .Layer = LayerBoard, .Items = AbandonMenuItems, .ItemCount = YesNoItemCount, .ItemTable = AbandonItems,
    .Panel = SpriteYesNoPanel, .PanelAt = &Panels.Abandon, .Hover = &AbandonMenuHover,
    .ShowHover = HoverAbandonMenu, .Click = ClickHoveredItem, .Escape = BackToPauseMenu, .Build = BuildQuitMenu,
    .Look = &Look, .Template = SpriteSquareTemplate, .ItemSpriteCount = 2 * YesNoItemCount,
    .KeepAtDisplaySize = 1, .Music = MusicGame};
