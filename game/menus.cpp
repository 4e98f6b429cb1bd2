#include "game/menus.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "game/assets.h"
#include "game/background.h"
#include "game/colours.h"
#include "game/fonts.h"
#include "game/languages.h"
#include "game/markup.h"
#include "game/scores.h"
#include "game/screen.h"
#include "game/sprites.h"
#include "game/state.h"
#include "platform/screen/draw.h"
#include "platform/screen/font.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprite.h"
#include "platform/system/system.h"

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
enum Placement { OverLogo, ScreenCentre };
enum LabelAlign { Centred, LeftEdgeAt, RightEdgeAt };

struct ItemLayout {
  const char* Key;  // the label's text key
  int Sprite;       // the normal sprite; the highlighted one is Sprite + 1
  int Row;          // design row of the strip and of the box's top
  int Align;
  int Edge;         // design x of the label's left or right edge when not centred
};

struct ScreenLayout {
  int Panel;
  int Template;
  int Rule;
  const char* TitleKey;
  int TitleFont;
  const ItemLayout* Items;
  int ItemCount;
  int Strip;
  int ItemFont;     // the font the labels are drawn in
  int MeasureFont;  // the font their boxes are measured in (same face and size)
};

// One place the panel is shown at, with the item list that belongs to it there.
struct PanelPlace {
  MenuItem* Items;
  Box* At;
  int Where;
};

constexpr int MaxItems = 6;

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

// Builds one screen by the common scheme. further(designWidth, texts) draws the screen's own texts
// on the panel, from what the builder hands it in texts; withItems 0 leaves the item sprites and
// records as they are. Returns 1 when the panel could be drawn on.
static int BuildScreen(const ScreenLayout& s, const PanelPlace* places, int placeCount,
                       void (*further)(int, const void*), const void* texts, int withItems) {
  // A fresh copy of the template, at the template's pixel size.
  int wd = 0, hd = 0;
  const int drawn = BeginFreshPanel(s.Panel, s.Template, wd, hd);

  PanelDisplaySize size = {0, 0, 0};
  int left[MaxItems] = {};
  int measured = 0;
  if (drawn) {
    // The title.
    DrawPanelTitle(wd, s.TitleFont, s.TitleKey);

    // The screen's own texts.
    if (further) further(wd, texts);

    // Display size and position.
    if (s.Rule == RuleMain)
      size = MainPanelDisplaySize(ScreenHeight, wd, hd);
    else if (s.Rule == RuleSquare)
      size = SquarePanelDisplaySize(GetSpriteWidth(SpriteMainPanel));
    else
      size = PagePanelDisplaySize(GetScreenHeight(), wd, hd);
    SetSpriteDisplaySize(s.Panel, size.Width, size.Height);
    for (int p = 0; p < placeCount; p++) {
      const int middle = places[p].Where == OverLogo ? LogoBottom : ScreenHeight / 2;
      *places[p].At = {ScreenWidth / 2 - size.Width / 2, middle - size.Height / 2, size.Width, size.Height};
    }

    // Each box spans the label's extent, not the strip's.
    if (withItems) {
      SetDrawingFont(GetFontHandle(s.MeasureFont));
      for (int i = 0; i < s.ItemCount; i++) {
        const int w = MeasureTextWidth(GetText(s.Items[i].Key));
        left[i] = LabelLeft(s.Items[i], wd, w);
        for (int p = 0; p < placeCount; p++) {
          MenuItem& m = places[p].Items[i + 1];
          m.X1 = places[p].At->X + ScaleDesign(size.Width, wd, left[i]);
          m.X2 = places[p].At->X + ScaleDesign(size.Width, wd, left[i] + w);
          m.Y1 = places[p].At->Y + ScaleDesign(size.Height, hd, s.Items[i].Row);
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
    const std::string& label = GetText(s.Items[i].Key);
    for (int lit = 0; lit <= 1; lit++) {
      const int sprite = s.Items[i].Sprite + lit;
      FreeSpriteSlot(sprite);
      CopySpriteTo(s.Strip, sprite, SpriteAlphaBlending);
      if (BeginDrawing(GetSpriteDrawTarget(sprite)) != 0) {
        SetDrawingMode(DrawingModeTransparent | DrawingModeAlphaBlend);
        if (!measured) {
          // The panel could not be measured on; the label still stands where it belongs.
          SetDrawingFont(GetFontHandle(s.MeasureFont));
          left[i] = LabelLeft(s.Items[i], GetSpriteWidth(sprite), MeasureTextWidth(label));
        }
        // A label fitted at a smaller size stays centred on (or aligned to) its measured extent.
        SetDrawingFont(GetFontHandle(s.ItemFont));
        const int fullWidth = MeasureTextWidth(label);
        const StripText at = PlaceStripText(s.ItemFont, GetSpriteHeight(sprite), label);
        const int shrunk = fullWidth - MeasureTextWidth(label);
        const int x = left[i] + (s.Items[i].Align == Centred ? shrunk / 2 : s.Items[i].Align == RightEdgeAt ? shrunk : 0);
        SetDrawingFont(GetFontHandle(at.Font));
        DrawTextColors(x, at.Y, label, lit ? ColourBlue : ColourWhite, ColourBackground);
        EndDrawing();
      }
      SetSpriteDisplaySize(sprite, size.Width, size.StripHeight);
    }
  }

  // The records: every item shows its normal sprite after a build.
  for (int p = 0; p < placeCount; p++) {
    for (int i = 0; i < s.ItemCount; i++) {
      MenuItem& m = places[p].Items[i + 1];
      m.Sprite = s.Items[i].Sprite;
      m.X = places[p].At->X;
      m.Y = places[p].At->Y + ScaleDesign(size.Height, hd, s.Items[i].Row);
      m.Y2 = m.Y1 + GetSpriteHeight(s.Items[i].Sprite);
    }
  }
  return drawn;
}

// --- The screens ---

void BuildMainMenu() {
  static const ItemLayout items[] = {
      {"tMenuSTART", SpriteMainItems + 0, 300, Centred, 0},
      {"tMenuQUICKGAME", SpriteMainItems + 2, 460, Centred, 0},
      {"tMenuSETTINGS", SpriteMainItems + 4, 620, Centred, 0},
      {"tMenuHELP", SpriteMainItems + 6, 780, Centred, 0},
      {"tMenuCREDITS", SpriteMainItems + 8, 940, Centred, 0},
      {"tMenuQUIT", SpriteMainItems + 10, 1100, Centred, 0},
  };
  static const ScreenLayout screen = {SpriteMainPanel, SpriteMainTemplate, RuleMain, "tMenuTITLE", FontMainTitle,
                                  items, MainMenuItemCount, SpriteMenuStrip, FontMenuItems, FontMenuItems};
  const PanelPlace place = {MainMenuItems, &Panels.Main, OverLogo};
  BuildScreen(screen, &place, 1, nullptr, nullptr, 1);
}

void BuildSizeMenu() {
  static const ItemLayout items[] = {
      {"tBoardsizeSMALL", SpriteSizeItems + 0, 280, Centred, 0},
      {"tBoardsizeMEDIUM", SpriteSizeItems + 2, 440, Centred, 0},
      {"tBoardsizeLARGE", SpriteSizeItems + 4, 600, Centred, 0},
      {"tBoardsizeBACK", SpriteSizeItems + 6, 840, Centred, 0},
  };
  static const ScreenLayout screen = {SpriteSizePanel, SpriteSquareTemplate, RuleSquare, "tBoardsizeTITLE",
                                  FontSizeTitle, items, SizeMenuItemCount, SpriteMenuStrip, FontSizeItems,
                                  FontSizeItems};
  const PanelPlace place = {SizeMenuItems, &Panels.Size, OverLogo};
  BuildScreen(screen, &place, 1, nullptr, nullptr, 1);
}

void BuildModeMenu() {
  static const ItemLayout items[] = {
      {"tGamemodeEASY", SpriteModeItems + 0, 280, Centred, 0},
      {"tGamemodeNORMAL", SpriteModeItems + 2, 440, Centred, 0},
      {"tGamemodeUNPREDICTABLE", SpriteModeItems + 4, 600, Centred, 0},
      {"tGamemodeBACK", SpriteModeItems + 6, 840, Centred, 0},
  };
  static const ScreenLayout screen = {SpriteModePanel, SpriteSquareTemplate, RuleSquare, "tGamemodeTITLE",
                                  FontModeTitle, items, ModeMenuItemCount, SpriteMenuStrip, FontModeItems,
                                  FontModeItems};
  const PanelPlace place = {ModeMenuItems, &Panels.Mode, OverLogo};
  BuildScreen(screen, &place, 1, nullptr, nullptr, 1);
}

void BuildPauseMenu() {
  static const ItemLayout items[] = {
      {"tInGameRESUME", SpritePauseItems + 0, 360, Centred, 0},
      {"tInGameRESTART", SpritePauseItems + 2, 520, Centred, 0},
      {"tInGameQUIT", SpritePauseItems + 4, 680, Centred, 0},
  };
  static const ScreenLayout screen = {SpritePausePanel, SpriteSquareTemplate, RuleSquare, "tInGameTITLE",
                                  FontPauseTitle, items, PauseMenuItemCount, SpriteMenuStrip, FontMenuItems,
                                  FontPauseMeasure};
  const PanelPlace place = {PauseMenuItems, &Panels.Pause, ScreenCentre};
  BuildScreen(screen, &place, 1, nullptr, nullptr, 1);
}

static void DrawQuestion(int designWidth, const void*) {
  SetDrawingFont(GetFontHandle(FontQuestion));
  const std::string& question = GetText("tQuitQUESTION");
  DrawTextColors(CentredDesignX(designWidth, question), 276, question, ColourWhite, ColourBackground);
}

void BuildQuitMenu() {
  // YES stands at the left and NO at the right of two full-width strips at one row.
  static const ItemLayout items[] = {
      {"tQuitYES", SpriteYes, 860, LeftEdgeAt, 120},
      {"tQuitNO", SpriteNo, 860, RightEdgeAt, 910},
  };
  static const ScreenLayout screen = {SpriteYesNoPanel, SpriteSquareTemplate, RuleSquare, "tQuitTITLE",
                                  FontYesNoTitle, items, YesNoItemCount, SpriteMenuStrip, FontYesNo, FontYesNo};
  // One panel, shown as the quit question over the logo line and as the abandon question over the
  // board; each list keeps its own records, so a highlight in one never shows in the other.
  const PanelPlace places[] = {{QuitMenuItems, &Panels.Quit, OverLogo},
                               {AbandonMenuItems, &Panels.Abandon, ScreenCentre}};
  BuildScreen(screen, places, 2, DrawQuestion, nullptr, 1);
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

void BuildHelpPage() {
  static const ItemLayout items[] = {{"tHelpBACK", SpriteHelpBack, 1360, Centred, 0}};
  static const ScreenLayout screen = {SpriteHelpPanel, SpriteCreditsTemplate, RulePage, "tHelpTITLE", FontHelpTitle,
                                  items, BackItemCount, SpriteCreditsStrip, FontHelpBack, FontHelpBack};
  const PanelPlace place = {HelpItems, &Panels.Help, OverLogo};
  BuildScreen(screen, &place, 1, DrawHelpText, nullptr, 1);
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

void BuildCreditsPage() {
  static const ItemLayout items[] = {{"tCreditsBACK", SpriteCreditsBack, 1360, Centred, 0}};
  static const ScreenLayout screen = {SpriteCreditsPanel, SpriteCreditsTemplate, RulePage, "tCreditsTITLE",
                                  FontCreditsTitle, items, BackItemCount, SpriteCreditsStrip, FontCreditsBack,
                                  FontCreditsBack};
  const PanelPlace place = {CreditsItems, &Panels.Credits, OverLogo};
  BuildScreen(screen, &place, 1, DrawCreditLines, nullptr, 1);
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

void BuildGameOverScreen(int score, int withButtons) {
  static const ItemLayout items[] = {
      {"tGameOverRETRY", SpriteGameOverItems + 0, 680, Centred, 0},
      {"tGameOverMENU", SpriteGameOverItems + 2, 840, Centred, 0},
  };
  static const ScreenLayout screen = {SpriteGameOverPanel, SpriteSquareTemplate, RuleSquare, "tGameOverTITLE",
                                  FontGameOverTitle, items, GameOverItemCount, SpriteMenuStrip, FontMenuItems,
                                  FontGameOverLines};
  const PanelPlace place = {GameOverItems, &Panels.GameOver, ScreenCentre};
  // The best is raised only once the panel that announces it could be drawn, so the line and
  // the new best always go together; an equal score is no new best.
  const GameOverTexts texts = {score, IsNewBestScore(score)};
  if (BuildScreen(screen, &place, 1, DrawScoreLines, &texts, withButtons != 0 ? 1 : 0) && texts.NewBest)
    RaiseBestScore(score);
}

void PrerenderScreens() {
  // The main menu comes first: the square panels take their size from it.
  BuildMainMenu();
  BuildPauseMenu();
  BuildSettingsMenu();
  BuildCreditsPage();
  BuildHelpPage();
  BuildQuitMenu();
  BuildSizeMenu();
  BuildModeMenu();
  BuildGameOverScreen(0, 1);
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
  const int panels[] = {SpriteMainPanel,  SpriteSettingsPanel, SpriteCreditsPanel, SpriteHelpPanel,
                        SpriteYesNoPanel, SpritePausePanel,    SpriteSizePanel,    SpriteModePanel};
  for (int n : panels) KeepSpriteAtDisplaySize(n);
  KeepSpriteAtDisplaySize(SpriteLogo);   // shown at the one size the screen gives it
  for (int n = SpriteMainItems; n < SpriteGameOverItems; n++) KeepSpriteAtDisplaySize(n);
  for (int n = SpriteSizeItems; n <= SpriteNo + 1; n++) KeepSpriteAtDisplaySize(n);
}
