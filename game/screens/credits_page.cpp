// The credits page: its fixed lines and headings over its panel, its BACK item, its hover value
// and its record.
#include <iterator>
#include <string>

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

int32_t CreditsBackHover = 0;

// The credit lines. The pictures and sounds are made at build time by the project's own tools
// (drawn with Cairo, encoded with libvorbis); the font is Comfortaa under another family name, as
// its licence asks of a modified copy, so the page names its real author.
const CreditsLine CreditsLines[] = {
    {284, "Lumivex 1.0.0.0", nullptr},
    {394, nullptr, "tCreditsCODEDESIGN"},
    {449, "The Lumivex project", nullptr},
    {559, "\xC2\xA9 2026 The Lumivex project", nullptr},
    {614, "quiltmoor game studio", nullptr},
    {669, "Tessolar Interactive Ltd.", nullptr},
    {724, "Built on SDL2, FreeType and fontconfig", nullptr},
    {834, nullptr, "tCreditsGFX"},
    {889, "Drawn with Cairo, cairographics.org", nullptr},
    {999, nullptr, "tCreditsMUSICNSFX"},
    {1054, "Encoded with libvorbis, xiph.org", nullptr},
    {1164, nullptr, "tCreditsFONT"},
    {1219, "Comfortaa by Johan Aakerlund", nullptr},
};
const int CreditsLineCount = static_cast<int>(std::size(CreditsLines));

static const ItemRecipe Items[] = {
    {"tCreditsBACK", 1360, BackToMainMenuItem},
};
const int CreditsItemCount = static_cast<int>(std::size(Items));
MenuItem CreditsItems[std::size(Items) + 1];

static void DrawCreditLines(int designWidth, const PanelTexts&) {
  SetDrawingFont(GetFontHandle(FontCreditsText));
  SetBackColor(ColourBackground);
  SetDrawingMode(DrawingModeTransparent);
  for (const CreditsLine& line : CreditsLines) {
    const std::string text = line.Text ? std::string(line.Text) : GetText(line.TextKey);
    DrawTextColor(CentredDesignX(designWidth, text), line.Row, text, ColourWhite);
  }
}

static const PanelRecipe Look = {.SizeRule = SizeRulePage, .TitleKey = "tCreditsTITLE",
                                 .TitleFont = FontCreditsTitle, .Strip = SpriteCreditsStrip,
                                 .ItemFont = FontCreditsBack, .MeasureFont = FontCreditsBack,
                                 .DrawOwnTexts = DrawCreditLines};

void HoverCreditsBack(int n) { ShowScreenItems(StateCredits, n); }

void BuildCreditsPage() { BuildScreenPanel(StateCredits); }

const MenuScreen CreditsScreen = {
    .Layer = LayerMenu, .Items = CreditsItems, .ItemCount = CreditsItemCount, .ItemTable = Items,
    .Panel = SpriteCreditsPanel, .PanelAt = &Panels.Credits, .Hover = &CreditsBackHover,
    .ShowHover = HoverCreditsBack, .Click = ClickHoveredItem, .Escape = BackToMainMenu,
    .Build = BuildCreditsPage, .Look = &Look, .Template = SpriteCreditsTemplate,
    .ItemSpriteCount = 2 * CreditsItemCount, .KeepAtDisplaySize = 1, .Music = MusicMenu};
