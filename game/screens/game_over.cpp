// The game-over panel over the board: the final score and a new best, RETRY and MENU, its hover
// value and its record.
#include <iterator>
#include <string>

#include "game/colours.h"
#include "game/fonts.h"
#include "game/languages.h"
#include "game/menu_screens.h"
#include "game/menus.h"
#include "game/scores.h"
#include "game/screens/screens.h"
#include "game/sounds.h"
#include "game/sprites.h"
#include "game/state.h"
#include "platform/screen/draw.h"
#include "platform/screen/font.h"
#include "platform/core/system.h"

int32_t GameOverHover = 0;

static void RetryItem(int) { RestartGame(); }
static void LeaveGameOverItem(int) { LeaveGameOver(); }

static const ItemRecipe Items[] = {
    {"tGameOverRETRY", 680, RetryItem},
    {"tGameOverMENU", 840, LeaveGameOverItem},
};
const int GameOverItemCount = static_cast<int>(std::size(Items));
MenuItem GameOverItems[std::size(Items) + 1];

// What the panel says: the final score, and whether it is a new best.
static void DrawScoreLines(int designWidth, const PanelTexts& texts) {
  SetDrawingFont(GetFontHandle(FontGameOverLines));
  const std::string& label = GetText("tGameOverSCORE");
  DrawTextColors(CentredDesignX(designWidth, label), 280, label, ColourWhite, ColourBackground);
  const std::string score = IntToString(texts.Score);
  DrawTextColors(CentredDesignX(designWidth, score), 390, score, ColourWhite, ColourBackground);
  if (texts.NewBest) {
    const std::string& high = GetText("tGameOverNEWHIGH");
    DrawTextColors(CentredDesignX(designWidth, high), 500, high, ColourWhite, ColourBackground);
  }
}

static const PanelRecipe Look = {.SizeRule = SizeRuleSquare, .TitleKey = "tGameOverTITLE",
                                 .TitleFont = FontGameOverTitle, .Strip = SpriteMenuStrip,
                                 .ItemFont = FontMenuItems, .MeasureFont = FontGameOverLines,
                                 .DrawOwnTexts = DrawScoreLines};

void HoverGameOverMenu(int n) { ShowScreenItems(StateGameOver, n); }

void BuildGameOverScreen(int score, int withButtons) {
  // The best is raised only once the panel that announces it could be drawn, so the line and
  // the new best always go together; an equal score is no new best.
  const PanelTexts texts = {score, IsNewBestScore(score)};
  const int state = StateGameOver;
  if (BuildMenuPanel(&state, 1, texts, withButtons != 0 ? 1 : 0) && texts.NewBest) RaiseBestScore(score);
}

static void BuildWithItems() { BuildGameOverScreen(0, 1); }

const MenuScreen GameOverScreen = {
    .Layer = LayerBoard, .Items = GameOverItems, .ItemCount = GameOverItemCount, .ItemTable = Items,
    .Panel = SpriteGameOverPanel, .PanelAt = &Panels.GameOver, .Hover = &GameOverHover,
    .ShowHover = HoverGameOverMenu, .Click = ClickHoveredItem, .Escape = LeaveGameOver, .Build = BuildWithItems,
    .Look = &Look, .Template = SpriteSquareTemplate, .ItemSpriteCount = 2 * GameOverItemCount,
    .Music = MusicGame};
