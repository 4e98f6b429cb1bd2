#include "game/menus.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <string>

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
const int CreditsLineCount = static_cast<int>(sizeof CreditsLines / sizeof CreditsLines[0]);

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
  const float f = static_cast<float>(h / 100.0 * 65.0 * designWidth / designHeight);
  s.Width = RoundHalfEven(f);
  s.Height = (h / 100) * 65;
  s.StripHeight = RoundHalfEven(static_cast<double>(f) * 90.0 / 1030.0);
  return s;
}

PanelDisplaySize SquarePanelDisplaySize(int mainPanelWidth) {
  PanelDisplaySize s;
  s.Width = mainPanelWidth;
  s.Height = mainPanelWidth;
  s.StripHeight = RoundHalfEven(mainPanelWidth * 90.0 / 1030.0);
  return s;
}

PanelDisplaySize PagePanelDisplaySize(int h, int designWidth, int designHeight) {
  PanelDisplaySize s = {0, 0, 0};
  if (designHeight <= 0) return s;
  s.Height = (h / 100) * 75;
  s.Width = static_cast<int>(static_cast<int64_t>(s.Height) * designWidth / designHeight);
  s.StripHeight = static_cast<int>(static_cast<int64_t>(s.Width) * 65 / 1272);
  return s;
}

// --- The scheme shared by every builder ---

namespace {

enum SizeRule { RuleMain, RuleSquare, RulePage };
enum LabelAlign { Centred, LeftEdgeAt, RightEdgeAt };

constexpr int MaxItems = 6;

struct ItemLayout {
  const char* Key;  // the label's text key
  int Row;          // design row of the strip and of the box's top
  int Align = Centred;
  int Edge = 0;     // design x of the label's left or right edge when not centred
};

// How one panel looks. Its sprite, its template, its item list, its position and its item pictures
// (item i's normal one ItemSprites + 2i, its highlighted one the next) are the screen records' of
// States; a panel shown on two screens (the yes/no questions) is built once for both, and each
// screen's item list keeps its own records, so a highlight in one never shows in the other.
struct PanelRecipe {
  int States[2];
  int StateCount;
  int Rule;
  const char* TitleKey;
  int TitleFont;
  ItemLayout Items[MaxItems];  // the screen record's ItemCount of them
  int Strip;
  int ItemFont;     // the font the labels are drawn in
  int MeasureFont;  // the font their boxes are measured in (same face and size)
  // The screen's own texts, drawn on the panel after the title from what the builder hands it.
  void (*Further)(int designWidth, const void* texts) = nullptr;
};

}  // namespace

// Design x of a label's left edge.
static int LabelLeft(const ItemLayout& item, int designWidth, int width) {
  switch (item.Align) {
    case LeftEdgeAt: return item.Edge;
    case RightEdgeAt: return item.Edge - width;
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

// Builds one panel by the common scheme; its own texts are drawn from `texts`. withItems 0 leaves
// the item sprites and records as they are. Returns 1 when the panel could be drawn on.
static int BuildScreen(const PanelRecipe& r, const void* texts, int withItems) {
  const MenuScreen& s = MenuScreenOf(r.States[0]);
  // A fresh copy of the template, at the template's pixel size.
  int wd = 0, hd = 0;
  const int drawn = BeginFreshPanel(s.Panel, s.Template, wd, hd);

  PanelDisplaySize size = {0, 0, 0};
  int left[MaxItems] = {};
  int measured = 0;
  if (drawn) {
    // The title.
    DrawPanelTitle(wd, r.TitleFont, r.TitleKey);

    // The screen's own texts.
    if (r.Further) r.Further(wd, texts);

    // Display size and position.
    if (r.Rule == RuleMain)
      size = MainPanelDisplaySize(ScreenHeight, wd, hd);
    else if (r.Rule == RuleSquare)
      size = SquarePanelDisplaySize(GetSpriteWidth(SpriteMainPanel));
    else
      size = PagePanelDisplaySize(GetScreenHeight(), wd, hd);
    SetSpriteDisplaySize(s.Panel, size.Width, size.Height);
    // A panel over the board stands at the screen's centre, one over the menu background on the
    // logo's bottom line.
    for (int p = 0; p < r.StateCount; p++) {
      const MenuScreen& place = MenuScreenOf(r.States[p]);
      const int middle = place.Layer == LayerBoard ? ScreenHeight / 2 : LogoBottom;
      *place.PanelAt = {ScreenWidth / 2 - size.Width / 2, middle - size.Height / 2, size.Width, size.Height};
    }

    // Each box spans the label's extent, not the strip's.
    if (withItems) {
      SetDrawingFont(GetFontHandle(r.MeasureFont));
      for (int i = 0; i < s.ItemCount; i++) {
        const int w = MeasureTextWidth(GetText(r.Items[i].Key));
        left[i] = LabelLeft(r.Items[i], wd, w);
        for (int p = 0; p < r.StateCount; p++) {
          const MenuScreen& place = MenuScreenOf(r.States[p]);
          MenuItem& m = place.Items[i + 1];
          m.X1 = place.PanelAt->X + ScaleDesign(size.Width, wd, left[i]);
          m.X2 = place.PanelAt->X + ScaleDesign(size.Width, wd, left[i] + w);
          m.Y1 = place.PanelAt->Y + ScaleDesign(size.Height, hd, r.Items[i].Row);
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
    const std::string& label = GetText(r.Items[i].Key);
    for (int lit = 0; lit <= 1; lit++) {
      const int sprite = s.ItemSprites + 2 * i + lit;
      FreeSpriteSlot(sprite);
      CopySpriteTo(r.Strip, sprite, SpriteAlphaBlending);
      if (BeginDrawing(GetSpriteDrawTarget(sprite)) != 0) {
        SetDrawingMode(DrawingModeTransparent | DrawingModeAlphaBlend);
        if (!measured) {
          // The panel could not be measured on; the label still stands where it belongs.
          SetDrawingFont(GetFontHandle(r.MeasureFont));
          left[i] = LabelLeft(r.Items[i], GetSpriteWidth(sprite), MeasureTextWidth(label));
        }
        // A label fitted at a smaller size stays centred on (or aligned to) its measured extent.
        SetDrawingFont(GetFontHandle(r.ItemFont));
        const int fullWidth = MeasureTextWidth(label);
        const StripText at = PlaceStripText(r.ItemFont, GetSpriteHeight(sprite), label);
        const int shrunk = fullWidth - MeasureTextWidth(label);
        const int x = left[i] + (r.Items[i].Align == Centred ? shrunk / 2 : r.Items[i].Align == RightEdgeAt ? shrunk : 0);
        SetDrawingFont(GetFontHandle(at.Font));
        DrawTextColors(x, at.Y, label, lit ? ColourBlue : ColourWhite, ColourBackground);
        EndDrawing();
      }
      SetSpriteDisplaySize(sprite, size.Width, size.StripHeight);
    }
  }

  // The records: every item shows its normal sprite after a build.
  for (int p = 0; p < r.StateCount; p++) {
    const MenuScreen& place = MenuScreenOf(r.States[p]);
    for (int i = 0; i < s.ItemCount; i++) {
      MenuItem& m = place.Items[i + 1];
      m.Sprite = s.ItemSprites + 2 * i;
      m.X = place.PanelAt->X;
      m.Y = place.PanelAt->Y + ScaleDesign(size.Height, hd, r.Items[i].Row);
      m.Y2 = m.Y1 + GetSpriteHeight(m.Sprite);
    }
  }
  return drawn;
}

// --- The screens ---

static void DrawQuestion(int designWidth, const void*) {
  SetDrawingFont(GetFontHandle(FontQuestion));
  const std::string& question = GetText("tQuitQUESTION");
  DrawTextColors(CentredDesignX(designWidth, question), 276, question, ColourWhite, ColourBackground);
}

// The pages' lines are drawn without their cells: on the flat panel a cell shows nothing, and
// without it no line can cover a neighbour's accents or descenders, whatever the size.
static void DrawHelpText(int, const void*) {
  SetDrawingFont(GetFontHandle(FontHelpText));
  SetBackColor(ColourBackground);
  SetDrawingMode(DrawingModeTransparent);
  const TextArea& a = HelpTextArea;
  DrawMarkupText(a.Left, a.Top, a.Right, a.LineHeight, GetText("tHelpTEXT"), ColourWhite, ColourBlue);
}

static void DrawCreditLines(int designWidth, const void*) {
  SetDrawingFont(GetFontHandle(FontCreditsText));
  SetBackColor(ColourBackground);
  SetDrawingMode(DrawingModeTransparent);
  for (int i = 0; i < CreditsLineCount; i++) {
    const CreditsLine& line = CreditsLines[i];
    const std::string text = line.Text ? std::string(line.Text) : GetText(line.TextKey);
    DrawTextColor(CentredDesignX(designWidth, text), line.Row, text, ColourWhite);
  }
}

// What the game-over panel says: the final score, and whether it is a new best.
struct GameOverTexts {
  int Score;
  int NewBest;
};

static void DrawScoreLines(int designWidth, const void* texts) {
  const GameOverTexts& t = *static_cast<const GameOverTexts*>(texts);
  SetDrawingFont(GetFontHandle(FontGameOverLines));
  const std::string& label = GetText("tGameOverSCORE");
  DrawTextColors(CentredDesignX(designWidth, label), 280, label, ColourWhite, ColourBackground);
  const std::string score = IntToString(t.Score);
  DrawTextColors(CentredDesignX(designWidth, score), 390, score, ColourWhite, ColourBackground);
  if (t.NewBest) {
    const std::string& high = GetText("tGameOverNEWHIGH");
    DrawTextColors(CentredDesignX(designWidth, high), 500, high, ColourWhite, ColourBackground);
  }
}

namespace {
enum PanelName { MainPanel, SizePanel, ModePanel, PausePanel, QuestionPanel, HelpPanel, CreditsPanel, GameOverPanel };
}  // namespace

// Every builder's panel, its title, its labels (all centred unless told) and their design rows.
static const PanelRecipe Recipes[] = {
    {.States = {StateMainMenu}, .StateCount = 1, .Rule = RuleMain, .TitleKey = "tMenuTITLE",
     .TitleFont = FontMainTitle,
     .Items = {{"tMenuSTART", 300}, {"tMenuQUICKGAME", 460}, {"tMenuSETTINGS", 620}, {"tMenuHELP", 780},
               {"tMenuCREDITS", 940}, {"tMenuQUIT", 1100}},
     .Strip = SpriteMenuStrip, .ItemFont = FontMenuItems, .MeasureFont = FontMenuItems},
    {.States = {StateSizeMenu}, .StateCount = 1, .Rule = RuleSquare, .TitleKey = "tBoardsizeTITLE",
     .TitleFont = FontSizeTitle,
     .Items = {{"tBoardsizeSMALL", 280}, {"tBoardsizeMEDIUM", 440}, {"tBoardsizeLARGE", 600},
               {"tBoardsizeBACK", 840}},
     .Strip = SpriteMenuStrip, .ItemFont = FontSizeItems, .MeasureFont = FontSizeItems},
    {.States = {StateModeMenu}, .StateCount = 1, .Rule = RuleSquare, .TitleKey = "tGamemodeTITLE",
     .TitleFont = FontModeTitle,
     .Items = {{"tGamemodeEASY", 280}, {"tGamemodeNORMAL", 440}, {"tGamemodeUNPREDICTABLE", 600},
               {"tGamemodeBACK", 840}},
     .Strip = SpriteMenuStrip, .ItemFont = FontModeItems, .MeasureFont = FontModeItems},
    {.States = {StatePauseMenu}, .StateCount = 1, .Rule = RuleSquare, .TitleKey = "tInGameTITLE",
     .TitleFont = FontPauseTitle,
     .Items = {{"tInGameRESUME", 360}, {"tInGameRESTART", 520}, {"tInGameQUIT", 680}},
     .Strip = SpriteMenuStrip, .ItemFont = FontMenuItems, .MeasureFont = FontPauseMeasure},
    // One panel, the quit question over the logo line and the abandon question over the board. YES
    // stands at the left and NO at the right of two full-width strips at one row.
    {.States = {StateQuitMenu, StateAbandonMenu}, .StateCount = 2, .Rule = RuleSquare, .TitleKey = "tQuitTITLE",
     .TitleFont = FontYesNoTitle, .Items = {{"tQuitYES", 860, LeftEdgeAt, 120}, {"tQuitNO", 860, RightEdgeAt, 910}},
     .Strip = SpriteMenuStrip, .ItemFont = FontYesNo, .MeasureFont = FontYesNo, .Further = DrawQuestion},
    {.States = {StateHelp}, .StateCount = 1, .Rule = RulePage, .TitleKey = "tHelpTITLE", .TitleFont = FontHelpTitle,
     .Items = {{"tHelpBACK", 1360}}, .Strip = SpriteCreditsStrip, .ItemFont = FontHelpBack,
     .MeasureFont = FontHelpBack, .Further = DrawHelpText},
    {.States = {StateCredits}, .StateCount = 1, .Rule = RulePage, .TitleKey = "tCreditsTITLE",
     .TitleFont = FontCreditsTitle, .Items = {{"tCreditsBACK", 1360}}, .Strip = SpriteCreditsStrip,
     .ItemFont = FontCreditsBack, .MeasureFont = FontCreditsBack, .Further = DrawCreditLines},
    {.States = {StateGameOver}, .StateCount = 1, .Rule = RuleSquare, .TitleKey = "tGameOverTITLE",
     .TitleFont = FontGameOverTitle, .Items = {{"tGameOverRETRY", 680}, {"tGameOverMENU", 840}},
     .Strip = SpriteMenuStrip, .ItemFont = FontMenuItems, .MeasureFont = FontGameOverLines,
     .Further = DrawScoreLines},
};

void BuildMainMenu() { BuildScreen(Recipes[MainPanel], nullptr, 1); }
void BuildSizeMenu() { BuildScreen(Recipes[SizePanel], nullptr, 1); }
void BuildModeMenu() { BuildScreen(Recipes[ModePanel], nullptr, 1); }
void BuildPauseMenu() { BuildScreen(Recipes[PausePanel], nullptr, 1); }
void BuildQuitMenu() { BuildScreen(Recipes[QuestionPanel], nullptr, 1); }
void BuildHelpPage() { BuildScreen(Recipes[HelpPanel], nullptr, 1); }
void BuildCreditsPage() { BuildScreen(Recipes[CreditsPanel], nullptr, 1); }

void BuildGameOverScreen(int score, int withButtons) {
  // The best is raised only once the panel that announces it could be drawn, so the line and
  // the new best always go together; an equal score is no new best.
  const GameOverTexts texts = {score, IsNewBestScore(score)};
  if (BuildScreen(Recipes[GameOverPanel], &texts, withButtons != 0 ? 1 : 0) && texts.NewBest) RaiseBestScore(score);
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
    for (int n = s.ItemSprites; n < s.ItemSprites + s.ItemSpriteCount; n++) KeepSpriteAtDisplaySize(n);
  }
  KeepSpriteAtDisplaySize(SpriteLogo);  // shown at the one size the screen gives it
}
