// The help page: the help text over its panel, its BACK item, its hover value and its record.
#include <iterator>

#include "game/colours.h"
#include "game/fonts.h"
#include "game/languages.h"
#include "game/menu_screens.h"
#include "game/menus.h"
#include "game/screens/screens.h"
#include "game/sounds.h"
#include "game/sprites.h"
#include "game/state.h"
#include "platform/screen/draw.h"
#include "platform/screen/font.h"

int32_t HelpBackHover = 0;

static const ItemRecipe Items[] = {
    {"tHelpBACK", 1360, BackToMainMenuItem},
};
const int HelpItemCount = static_cast<int>(std::size(Items));
MenuItem HelpItems[std::size(Items) + 1];

// The page's lines are drawn without their cells: on the flat panel a cell shows nothing, and
// without it no line can cover a neighbour's accents or descenders, whatever the size.
static void DrawHelpText(int, const PanelTexts&) {
  SetDrawingFont(GetFontHandle(FontHelpText));
  SetBackColor(ColourBackground);
  SetDrawingMode(DrawingModeTransparent);
  const TextArea& a = HelpTextArea;
  DrawMarkupText(a.Left, a.Top, a.Right, a.LineHeight, GetText("tHelpTEXT"), ColourWhite, ColourBlue);
}

static const PanelRecipe Look = {.SizeRule = SizeRulePage, .TitleKey = "tHelpTITLE", .TitleFont = FontHelpTitle,
                                 .Strip = SpriteCreditsStrip, .ItemFont = FontHelpBack, .MeasureFont = FontHelpBack,
                                 .DrawOwnTexts = DrawHelpText};

void HoverHelpBack(int n) { ShowScreenItems(StateHelp, n); }

void BuildHelpPage() { BuildScreenPanel(StateHelp); }

const MenuScreen HelpScreen = {
    .Layer = LayerMenu, .Items = HelpItems, .ItemCount = HelpItemCount, .ItemTable = Items,
    .Panel = SpriteHelpPanel, .PanelAt = &Panels.Help, .Hover = &HelpBackHover, .ShowHover = HoverHelpBack,
    .Click = ClickHoveredItem, .Escape = BackToMainMenu, .Build = BuildHelpPage, .Look = &Look,
    .Template = SpriteCreditsTemplate, .ItemSpriteCount = 2 * HelpItemCount, .KeepAtDisplaySize = 1,
    .Music = MusicMenu};
