#include "game/menus.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/background.h"
#include "game/colours.h"
#include "game/fonts.h"
#include "game/languages.h"
#include "game/markup.h"
#include "game/screen_table.h"
#include "game/scores.h"
#include "game/screen.h"
#include "game/sprites.h"
#include "game/state.h"
#include "platform/screen/draw.h"
#include "platform/screen/font.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprite.h"
#include "platform/core/system.h"

PanelLayout Panels;

// --- Display-size rules ---

static int RoundHalfEven(double v) {
  // The default rounding mode rounds ties to the even integer.
  double r = std::nearbyint(v);
  if (!(r >= INT_MIN && r <= INT_MAX)) return 0;
  return static_cast<int>(r);
}

PanelDisplaySize MainPanelDisplaySize(int h, int designWidth, int designHeight) {
  PanelDisplaySize s = {0, 0, 0};
  if (designWidth <= 0 || designHeight <= 0) return s;
  // The width comes from the unrounded hundredths of the height, held in single precision; the
  // height from the truncated hundredths. So the panel is not exactly in its template's proportion.
  const float f = static_cast<float>(h / 100.0 * MainPanelHeightPercent * designWidth / designHeight);
  s.Width = RoundHalfEven(f);
  s.Height = (h / 100) * MainPanelHeightPercent;
  s.StripHeight = RoundHalfEven(static_cast<double>(f) * StripDesignHeight / StripDesignWidth);
  return s;
}

PanelDisplaySize SquarePanelDisplaySize(int mainPanelWidth) {
  PanelDisplaySize s;
  s.Width = mainPanelWidth;
  s.Height = mainPanelWidth;
  s.StripHeight = RoundHalfEven(mainPanelWidth * static_cast<double>(StripDesignHeight) / StripDesignWidth);
  return s;
}

PanelDisplaySize PagePanelDisplaySize(int h, int designWidth, int designHeight) {
  PanelDisplaySize s = {0, 0, 0};
  if (designHeight <= 0) return s;
  s.Height = (h / 100) * PagePanelHeightPercent;
  s.Width = static_cast<int>(static_cast<int64_t>(s.Height) * designWidth / designHeight);
  s.StripHeight = static_cast<int>(static_cast<int64_t>(s.Width) * BackStripDesignHeight / BackStripDesignWidth);
  return s;
}

// --- The scheme shared by every builder ---

// Design x of a label's left edge.
static int LabelLeft(const ItemRecipe& item, int designWidth, int width) {
  switch (item.Align) {
    case ItemLeftEdgeAt: return item.Edge;
    case ItemRightEdgeAt: return item.Edge - width;
    default: return designWidth / 2 - width / 2;
  }
}

// Scales a design length to the display: the product first, then the truncating division.
int ScaleDesign(int display, int design, int value) {
  if (design <= 0) return 0;
  int64_t v = static_cast<int64_t>(display) * value / design;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

int CentredDesignX(int designWidth, const std::string& text) { return designWidth / 2 - MeasureTextWidth(text) / 2; }

int BeginFreshPanel(int panel, int templateSprite, int& designWidth, int& designHeight) {
  FreeSpriteSlot(panel);
  CopySpriteTo(templateSprite, panel, SpriteAlphaBlending);
  designWidth = GetSpriteWidth(panel);
  designHeight = GetSpriteHeight(panel);
  return designWidth > 0 && designHeight > 0 && BeginDrawing(GetSpriteDrawTarget(panel)) != 0 ? 1 : 0;
}

static int PlatformDraw(int x, int y, const std::string& text) { return DrawTextPlain(x, y, text); }

int DrawMarkupText(int left, int top, int right, int lineHeight, const std::string& text, int colour,
                   int highlight) {
  static const MarkupPainter platformPainter = {MeasureTextWidth, PlatformDraw, SetFrontColor};
  return WalkMarkupText(platformPainter, left, top, right, lineHeight, text, colour, highlight);
}

// The rule for a text on a strip. A label stands where the layout puts it (its cell's top on the
// strip's top) when its letters, accents and descenders included, stay clear of the strip's top
// and bottom rows by StripAir(strip height); a label whose own letters come too close to an edge
// there is moved down or up, alone, by the least that clears it; and one whose letters are taller
// than the strip leaves them is drawn alone in the largest smaller size of its face that fits
// (FontFitted), placed by the same rule. Every other label keeps its font's size and place, so
// plain capitals line up on every strip of a menu.
static int StripAir(int stripHeight) { return stripHeight / 20; }

// The rows the texts' ink covers together in the drawing font; false when none has ink.
static bool InkOf(const std::string& text, const std::string& more, int& top, int& bottom) {
  int t = 0, b = 0, t2 = 0, b2 = 0;
  const bool one = !text.empty() && MeasureTextInk(text, t, b) != 0;
  const bool two = !more.empty() && MeasureTextInk(more, t2, b2) != 0;
  if (!one && !two) return false;
  top = one && two ? std::min(t, t2) : one ? t : t2;
  bottom = one && two ? std::max(b, b2) : one ? b : b2;
  return true;
}

static const FontSpec* SpecOf(int font) {
  for (const FontSpec& f : FontSpecs)
    if (f.Font == font) return &f;
  return nullptr;
}

StripText PlaceStripText(int font, int stripHeight, const std::string& text, const std::string& more) {
  SetDrawingFont(GetFontHandle(font));
  const int air = StripAir(stripHeight);
  const int room = stripHeight - 2 * air;  // rows the letters may cover
  int top = 0, bottom = 0;
  if (!InkOf(text, more, top, bottom)) return {0, font};
  const FontSpec* spec = SpecOf(font);
  int used = font;
  if (bottom - top + 1 > room && spec && spec->Points > 1) {
    // The largest smaller size whose letters fit; the smallest tried when none does.
    const int style = FontHighQuality | (spec->Bold ? FontBold : 0);
    for (int points = spec->Points - 1; points >= spec->Points / 2; points--) {
      if (CreateFontSlot(FontFitted, GameFontFace, points, style) == 0) break;
      used = FontFitted;
      SetDrawingFont(GetFontHandle(FontFitted));
      if (!InkOf(text, more, top, bottom)) return {0, used};
      if (bottom - top + 1 <= room) break;
    }
  }
  // The least move that clears the top edge, then the bottom one; centred when neither can be kept.
  int y = 0;
  if (top < air) y = air - top;
  if (bottom + y > stripHeight - 1 - air) y = stripHeight - 1 - air - bottom;
  if (top + y < air) y = (stripHeight - 1 - top - bottom) / 2;
  return {y, used};
}

// In the default mode the text's cell takes the back colour and the template's alpha stays as it is.
void DrawPanelTitle(int designWidth, int font, const char* key) {
  SetDrawingFont(GetFontHandle(font));
  const std::string& title = GetText(key);
  DrawTextColors(CentredDesignX(designWidth, title), 110, title, ColourHighlight, ColourBackground);
}

int BuildMenuPanel(const int* states, int count, const PanelTexts& texts, int withItems) {
  const MenuScreen& s = MenuScreenOf(states[0]);
  const PanelRecipe& r = *s.Look;
  const int firstSprite = FirstItemSprite(states[0]);
  // A fresh copy of the template, at the template's pixel size.
  int wd = 0, hd = 0;
  const int drawn = BeginFreshPanel(s.Panel, s.Template, wd, hd);

  PanelDisplaySize size = {0, 0, 0};
  std::vector<int> left(static_cast<size_t>(s.ItemCount), 0);
  int measured = 0;
  if (drawn) {
    // The title.
    DrawPanelTitle(wd, r.TitleFont, r.TitleKey);

    // The screen's own texts.
    if (r.DrawOwnTexts) r.DrawOwnTexts(wd, texts);

    // Display size and position.
    if (r.SizeRule == SizeRuleMain)
      size = MainPanelDisplaySize(ScreenHeight, wd, hd);
    else if (r.SizeRule == SizeRuleSquare)
      size = SquarePanelDisplaySize(GetSpriteWidth(SpriteMainPanel));
    else
      size = PagePanelDisplaySize(GetScreenHeight(), wd, hd);
    SetSpriteDisplaySize(s.Panel, size.Width, size.Height);
    // A panel over the board stands at the screen's centre, one over the menu background on the
    // logo's bottom line.
    for (int p = 0; p < count; p++) {
      const MenuScreen& place = MenuScreenOf(states[p]);
      const int middle = place.Layer == LayerBoard ? ScreenHeight / 2 : LogoBottom;
      *place.PanelAt = {ScreenWidth / 2 - size.Width / 2, middle - size.Height / 2, size.Width, size.Height};
    }

    // Each box spans the label's extent, not the strip's.
    if (withItems) {
      SetDrawingFont(GetFontHandle(r.MeasureFont));
      for (int i = 0; i < s.ItemCount; i++) {
        const int w = MeasureTextWidth(GetText(s.ItemTable[i].Key));
        left[i] = LabelLeft(s.ItemTable[i], wd, w);
        for (int p = 0; p < count; p++) {
          const MenuScreen& place = MenuScreenOf(states[p]);
          MenuItem& m = place.Items[i + 1];
          m.X1 = place.PanelAt->X + ScaleDesign(size.Width, wd, left[i]);
          m.X2 = place.PanelAt->X + ScaleDesign(size.Width, wd, left[i] + w);
          m.Y1 = place.PanelAt->Y + ScaleDesign(size.Height, hd, s.ItemTable[i].Row);
        }
      }
      measured = 1;
    }
    // The panel is done: drawing goes back to the screen.
    EndDrawing();
  }
  if (!withItems) return drawn;

  // Normal and highlighted sprites: only the letters are blended onto the strip.
  for (int i = 0; i < s.ItemCount; i++) {
    const ItemRecipe& item = s.ItemTable[i];
    const std::string& label = GetText(item.Key);
    for (int lit = 0; lit <= 1; lit++) {
      const int sprite = firstSprite + 2 * i + lit;
      FreeSpriteSlot(sprite);
      CopySpriteTo(r.Strip, sprite, SpriteAlphaBlending);
      if (BeginDrawing(GetSpriteDrawTarget(sprite)) != 0) {
        SetDrawingMode(DrawingModeTransparent | DrawingModeAlphaBlend);
        if (!measured) {
          // The panel could not be measured on; the label still stands where it belongs.
          SetDrawingFont(GetFontHandle(r.MeasureFont));
          left[i] = LabelLeft(item, GetSpriteWidth(sprite), MeasureTextWidth(label));
        }
        // A label fitted at a smaller size stays centred on (or aligned to) its measured extent.
        SetDrawingFont(GetFontHandle(r.ItemFont));
        const int fullWidth = MeasureTextWidth(label);
        const StripText at = PlaceStripText(r.ItemFont, GetSpriteHeight(sprite), label);
        const int shrunk = fullWidth - MeasureTextWidth(label);
        const int x = left[i] + (item.Align == ItemCentred ? shrunk / 2 : item.Align == ItemRightEdgeAt ? shrunk : 0);
        SetDrawingFont(GetFontHandle(at.Font));
        DrawTextColors(x, at.Y, label, lit ? ColourBlue : ColourWhite, ColourBackground);
        EndDrawing();
      }
      SetSpriteDisplaySize(sprite, size.Width, size.StripHeight);
    }
  }

  // The records: every item shows its normal sprite after a build.
  for (int p = 0; p < count; p++) {
    const MenuScreen& place = MenuScreenOf(states[p]);
    for (int i = 0; i < s.ItemCount; i++) {
      MenuItem& m = place.Items[i + 1];
      m.Sprite = firstSprite + 2 * i;
      m.X = place.PanelAt->X;
      m.Y = place.PanelAt->Y + ScaleDesign(size.Height, hd, s.ItemTable[i].Row);
      m.Y2 = m.Y1 + GetSpriteHeight(m.Sprite);
    }
  }
  return drawn;
}

void BuildScreenPanel(int state) { BuildMenuPanel(&state, 1, PanelTexts{}, 1); }

void ShowScreenItems(int state, int n) {
  const MenuScreen& s = MenuScreenOf(state);
  const int first = FirstItemSprite(state);
  for (int i = 1; i <= s.ItemCount; i++) s.Items[i].Sprite = first + 2 * (i - 1);
  if (n >= 1 && n <= s.ItemCount) s.Items[n].Sprite += 1;
}

// --- Every screen's pictures ---

// The start-up builds the settings screen third; a language change without a re-open builds it
// after the menus. The main menu comes first in both: the square panels take their size from it.
// The yes/no panel is built once, under the quit question, for both questions.
static const int StartUpOrder[] = {StateMainMenu, StatePauseMenu, StateSettings, StateCredits, StateHelp,
                                   StateQuitMenu, StateSizeMenu,  StateModeMenu, StateGameOver};
static const int LanguageChangeOrder[] = {StateMainMenu, StatePauseMenu, StateCredits,  StateHelp,    StateQuitMenu,
                                          StateSizeMenu, StateModeMenu, StateSettings, StateGameOver};
static_assert(std::size(StartUpOrder) == std::size(LanguageChangeOrder), "the same builders in both orders");

void BuildMenuScreens(int order) {
  const int* states = order == ScreensAtStartUp ? StartUpOrder : LanguageChangeOrder;
  for (size_t i = 0; i < std::size(StartUpOrder); i++) MenuScreenOf(states[i]).Build();
}

void PrerenderScreens() {
  BuildMenuScreens(ScreensAtStartUp);
  KeepMenusAtDisplaySize();
  BackgroundColumns = BuildBackgroundTiles(ScreenWidth, ScreenHeight, TileSize);
}

void BuildScreenContents() {
  LoadPictures();
  MakeGeneratedSprites();
  CreateFonts();
  PrerenderScreens();
}

void KeepMenusAtDisplaySize() {
  for (int state = 0; state < MenuScreenCount; state++) {
    const MenuScreen& s = MenuScreenOf(state);
    if (s.KeepAtDisplaySize == 0) continue;
    KeepSpriteAtDisplaySize(s.Panel);
    const int first = FirstItemSprite(state);
    for (int n = first; n < first + s.ItemSpriteCount; n++) KeepSpriteAtDisplaySize(n);
  }
  KeepSpriteAtDisplaySize(SpriteLogo);  // shown at the one size the screen gives it
}
