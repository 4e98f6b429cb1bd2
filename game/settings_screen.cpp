// Settings screen: its pre-rendered panel and rows, its seven items, what a click on each does and
// the pictures they show, its hover value and its record, and re-opening the screen in a new mode
// or window size.
#include "game/settings_screen.h"

#include <iterator>
#include <string>

#include "game/assets.h"
#include "game/audio.h"
#include "game/colours.h"
#include "game/fonts.h"
#include "game/hover.h"
#include "game/languages.h"
#include "game/log.h"
#include "game/menu_screens.h"
#include "game/menus.h"
#include "game/program_end.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/sounds.h"
#include "game/sprites.h"
#include "game/state.h"
#include "game/window_sizes.h"
#include "platform/screen/draw.h"
#include "platform/screen/font.h"
#include "platform/system/input.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprite.h"
#include "platform/core/system.h"

int32_t SettingsHover = 0;
MenuItem SettingsItems[SettingsItemCount + 1] = {};
std::vector<LanguageRow> LanguageRows;

// A number no sprite ever has: drawing it draws nothing and freeing it frees nothing. A row whose
// picture could not be made holds it, so that neither SpriteScreenshot (0) nor "every sprite"
// (-1) is ever named by mistake.
static constexpr int NoRowSprite = -2;

PanelDisplaySize SettingsPanelDisplaySize(int h, int designWidth, int designHeight) {
  PanelDisplaySize s = {0, 0, 0};
  if (designWidth <= 0 || designHeight <= 0) return s;
  s.Height = (h / 100) * 56;
  s.Width = ScaleDesign(designWidth, designHeight, s.Height);
  s.StripHeight = ScaleDesign(s.Width, SettingsStripDesignWidth, SettingsStripDesignHeight);
  return s;
}

// --- The builder ---

namespace {

enum ValueAlign { ValueRight, TextLeft };

// One row picture: a copy of the strip with the label at the left and the value ending at the right
// (OK and CANCEL have no label: OK's text stands at the left, CANCEL's at the right). `sprite` -1
// asks for a new number; the result is the row's number, NoRowSprite when no copy could be made.
// The row is shown `width` wide (the panel's display width), its height scaled with it.
int MakeRow(int sprite, int width, const std::string& label, const std::string& value, int colour, int align) {
  const int made = CopySpriteTo(SpriteSettingsStrip, sprite, SpriteAlphaBlending);
  if (made == 0) return NoRowSprite;
  const int n = sprite == -1 ? made : sprite;
  if (BeginDrawing(GetSpriteDrawTarget(n)) != 0) {
    // Only the letters are drawn, blended over the strip, which shows around them.
    SetDrawingMode(DrawingModeTransparent | DrawingModeAlphaBlend);
    // Label and value share one line: placed (and, when too tall, fitted) together by their ink.
    const StripText at = PlaceStripText(FontSettingsRows, GetSpriteHeight(n), label, value);
    if (!label.empty()) DrawTextColors(SettingsLabelLeft, at.Y, label, colour, ColourBackground);
    const int x = align == TextLeft ? SettingsLabelLeft : SettingsValueRight - MeasureTextWidth(value);
    DrawTextColors(x, at.Y, value, colour, ColourBackground);
    EndDrawing();
  }
  SetSpriteDisplaySize(n, width, ScaleDesign(width, SettingsStripDesignWidth, SettingsStripDesignHeight));
  return n;
}

void FreeRow(int& sprite) {
  if (sprite > 0) FreeSpriteSlot(sprite);
  sprite = NoRowSprite;
}

// The fixed rows, in the order of their pictures: row r's normal one is the screen's item
// pictures' first + 2r, its highlighted one the next.
enum FixedRowName { RowMusicOn, RowMusicOff, RowSoundsOn, RowSoundsOff, RowWindowed, RowFullscreen, RowBorderless, RowOk, RowCancel };
struct FixedRow {
  const char* LabelKey;  // nullptr: OK and CANCEL
  const char* ValueKey;
  int Align;
};
constexpr FixedRow FixedRows[] = {
    {"tSettingsMUSIC", "tSettingsON", ValueRight},
    {"tSettingsMUSIC", "tSettingsOFF", ValueRight},
    {"tSettingsSOUNDFX", "tSettingsON", ValueRight},
    {"tSettingsSOUNDFX", "tSettingsOFF", ValueRight},
    {"tSettingsSCREENMODE", "tSettingsWINDOWED", ValueRight},
    {"tSettingsSCREENMODE", "tSettingsFULLSCREEN", ValueRight},
    {"tSettingsSCREENMODE", "tSettingsBORDERLESS", ValueRight},
    {nullptr, "tSettingsOK", TextLeft},
    {nullptr, "tSettingsCANCEL", ValueRight},
};
constexpr int FixedRowCount = static_cast<int>(std::size(FixedRows));

int RowSprite(int row) { return FirstItemSprite(StateSettings) + 2 * row; }

std::string TextOrEmpty(const char* key) { return key ? GetText(key) : std::string(); }

// Sets the boxes (X1, Y1, X2) of the seven items while the panel is drawn on: rows 1 to 5 span the
// whole row, OK and CANCEL only their text's extent at the left and right end.
void SetItemBoxes(const PanelDisplaySize& size, int designWidth, int designHeight) {
  const int left = Panels.Settings.X + ScaleDesign(size.Width, designWidth, SettingsLabelLeft);
  const int right = Panels.Settings.X + ScaleDesign(size.Width, designWidth, SettingsValueRight);
  for (int i = 1; i <= SettingsItemCount; i++) {
    MenuItem& m = SettingsItems[i];
    m.Y1 = Panels.Settings.Y + ScaleDesign(size.Height, designHeight, SettingsItemRow(i));
    m.X1 = left;
    m.X2 = right;
  }
  const int wOk = MeasureTextWidth(GetText("tSettingsOK"));
  const int wCancel = MeasureTextWidth(GetText("tSettingsCANCEL"));
  SettingsItems[SettingsOkItem].X2 =
      Panels.Settings.X + ScaleDesign(size.Width, designWidth, SettingsLabelLeft + wOk);
  SettingsItems[SettingsCancelItem].X1 =
      Panels.Settings.X + ScaleDesign(size.Width, designWidth, SettingsValueRight - wCancel);
}

}  // namespace

void BuildSettingsMenu() {
  // The panel with its title, its size and position, and the items' boxes. When the panel
  // cannot be drawn on, its position and the boxes stay as they were and the rows get no size.
  int wd = 0, hd = 0, w = 0;
  if (BeginFreshPanel(SpriteSettingsPanel, SpriteSettingsTemplate, wd, hd) != 0) {
    DrawPanelTitle(wd, FontSettingsTitle, "tSettingsTITLE");
    SetDrawingFont(GetFontHandle(FontSettingsRows));
    const PanelDisplaySize size = SettingsPanelDisplaySize(GetScreenHeight(), wd, hd);
    SetSpriteDisplaySize(SpriteSettingsPanel, size.Width, size.Height);
    Panels.Settings = {ScreenWidth / 2 - size.Width / 2, LogoBottom - size.Height / 2, size.Width, size.Height};
    SetItemBoxes(size, wd, hd);
    EndDrawing();
    w = size.Width;
  }

  // The fixed rows, white and blue.
  for (int row = 0; row < FixedRowCount; row++) {
    const FixedRow& r = FixedRows[row];
    const std::string label = TextOrEmpty(r.LabelKey);
    const std::string value = GetText(r.ValueKey);
    MakeRow(RowSprite(row), w, label, value, ColourWhite, r.Align);
    MakeRow(RowSprite(row) + 1, w, label, value, ColourBlue, r.Align);
  }

  // The resolution rows: every white one, then every blue one, then every grey one.
  for (ResolutionEntry& e : ResolutionTable) {
    FreeRow(e.NormalSprite);
    FreeRow(e.HoverSprite);
    FreeRow(e.DisabledSprite);
  }
  // A row with a number of the service's choosing, label left and value right.
  auto newRow = [w](const std::string& label, const std::string& value, int colour) {
    return MakeRow(-1, w, label, value, colour, ValueRight);
  };
  const std::string resolutionLabel = GetText("tSettingsRESOLUTION");
  for (ResolutionEntry& e : ResolutionTable) e.NormalSprite = newRow(resolutionLabel, e.Text, ColourWhite);
  for (ResolutionEntry& e : ResolutionTable) e.HoverSprite = newRow(resolutionLabel, e.Text, ColourBlue);
  for (ResolutionEntry& e : ResolutionTable) e.DisabledSprite = newRow(resolutionLabel, e.Text, ColourGrey);

  // The language rows, in LanguageList's order: the white ones, then the blue ones.
  for (LanguageRow& row : LanguageRows) {
    FreeRow(row.NormalSprite);
    FreeRow(row.HoverSprite);
  }
  LanguageRows.clear();
  const std::string languageLabel = GetText("tSettingsLANGUAGE");
  if (LanguageList.empty()) {
    const int normal = newRow(languageLabel, "", ColourWhite);
    LanguageRows.push_back(LanguageRow{normal, newRow(languageLabel, "", ColourBlue)});
  } else {
    for (const LanguageListEntry& l : LanguageList)
      LanguageRows.push_back(LanguageRow{newRow(languageLabel, ToUpperCase(l.Name), ColourWhite), NoRowSprite});
    for (size_t i = 0; i < LanguageList.size(); i++)
      LanguageRows[i].HoverSprite = newRow(languageLabel, ToUpperCase(LanguageList[i].Name), ColourBlue);
  }

  // Every item's strip is drawn at the panel's left edge at its row; its box is the strip's height.
  const int rowHeight = ScaleDesign(w, SettingsStripDesignWidth, SettingsStripDesignHeight);
  for (int i = 1; i <= SettingsItemCount; i++) {
    MenuItem& m = SettingsItems[i];
    m.X = Panels.Settings.X;
    m.Y = m.Y1;
    m.Y2 = m.Y1 + rowHeight;
  }

  // Nothing draws on the rows once they are built: they are kept at their display size alone.
  for (const ResolutionEntry& e : ResolutionTable)
    for (int n : {e.NormalSprite, e.HoverSprite, e.DisabledSprite})
      if (n > 0) KeepSpriteAtDisplaySize(n);
  for (const LanguageRow& row : LanguageRows)
    for (int n : {row.NormalSprite, row.HoverSprite})
      if (n > 0) KeepSpriteAtDisplaySize(n);
}

// --- Showing the edited values ---

// The language row of LanguageList's current element; the single row of an empty list.
static const LanguageRow* CurrentLanguageRow() {
  if (LanguageRows.empty()) return nullptr;
  const int current = LanguageListCurrent;
  if (current < 0 || current >= static_cast<int>(LanguageRows.size())) return &LanguageRows.back();
  return &LanguageRows[static_cast<size_t>(current)];
}

// Any value but 0 counts as on, as it does for the music and the effects themselves.
static int SwitchSprite(int value, int onSprite, int offSprite) { return value != 0 ? onSprite : offSprite; }

static int ScreenModeSprite(int mode) {
  switch (mode) {
    case ScreenFullscreen: return RowSprite(RowFullscreen);
    case ScreenWindowed: return RowSprite(RowWindowed);
    default: return RowSprite(RowBorderless);
  }
}

void HoverSettingsMenu(int n) {
  const LanguageRow* language = CurrentLanguageRow();
  const bool resolutionLive = EditGameScreen == ScreenWindowed;
  const ResolutionEntry* resolution =
      ResolutionTable.empty() ? nullptr : &ResolutionTable[static_cast<size_t>(ClampResolution(EditResolution))];
  // The fixed rows' highlighted pictures are their normal number + 1; the others are looked up.
  const int fixedRows[SettingsItemCount + 1] = {0,
                                                0,
                                                SwitchSprite(EditMusicOn, RowSprite(RowMusicOn), RowSprite(RowMusicOff)),
                                                SwitchSprite(EditSoundsOn, RowSprite(RowSoundsOn), RowSprite(RowSoundsOff)),
                                                ScreenModeSprite(EditGameScreen),
                                                0,
                                                RowSprite(RowOk),
                                                RowSprite(RowCancel)};
  for (int i = 1; i <= SettingsItemCount; i++) {
    const bool lit = i == n;
    int sprite = NoRowSprite;
    if (i == SettingsLanguageItem) {
      if (language) sprite = lit ? language->HoverSprite : language->NormalSprite;
    } else if (i == SettingsResolutionItem) {
      if (resolution && !resolutionLive)
        sprite = resolution->DisabledSprite;
      else if (resolution)
        sprite = lit ? resolution->HoverSprite : resolution->NormalSprite;
    } else {
      sprite = fixedRows[i] + (lit ? 1 : 0);
    }
    SettingsItems[i].Sprite = sprite;
  }
}

// The resolution row counts only while the edited screen mode is the window mode; otherwise a
// pointer inside its box is over no item at all, so the rows behind it are not tried either.
int SettingsItemUnderPointer(int x, int y) {
  for (int i = 1; i <= SettingsItemCount; i++) {
    if (!InsideItem(SettingsItems[i], x, y)) continue;
    if (i == SettingsResolutionItem && EditGameScreen != ScreenWindowed) return 0;
    return i;
  }
  return 0;
}

// --- What a click on each item does ---

void EnterSettings() {
  SelectLanguage(Language);
  EditLanguage = Language;
  EditMusicOn = MusicOn;
  EditSoundsOn = SoundsOn;
  EditGameScreen = GameScreen;
  EditResolution = Resolution;
  ShowMenuAfresh(StateSettings);
}

// The next language of the list, after the last the first; an empty list has nothing to choose.
static void NextLanguage() {
  if (LanguageList.empty()) return;
  const int count = static_cast<int>(LanguageList.size());
  int next = LanguageListCurrent + 1;
  if (next < 0 || next >= count) next = 0;
  LanguageListCurrent = next;
  EditLanguage = LanguageList[static_cast<size_t>(next)].Code;
}

// Each row's switch shows the edited value at once, with the row still highlighted.
static void SwitchLanguage(int) {
  NextLanguage();
  HoverSettingsMenu(SettingsHover);
}

// Switched as 0 or 1 whatever a hand-edited file gave, so the row always shows what it does.
static void SwitchMusic(int) {
  EditMusicOn = EditMusicOn != 0 ? 0 : 1;
  HoverSettingsMenu(SettingsHover);
}

static void SwitchSounds(int) {
  EditSoundsOn = EditSoundsOn != 0 ? 0 : 1;
  HoverSettingsMenu(SettingsHover);
}

// Full screen, window, borderless, full screen.
static void SwitchScreenMode(int) {
  EditGameScreen = EditGameScreen < 2 ? EditGameScreen + 1 : 0;
  HoverSettingsMenu(SettingsHover);
}

static void SwitchResolution(int) {
  EditResolution = EditResolution < ResolutionLast ? EditResolution + 1 : 0;
  HoverSettingsMenu(SettingsHover);
}

static void SettingsOk(int) { ApplySettings(); }

// The working copies stay behind: the next EnterSettings sets them from the live settings.
static void SettingsCancel(int) {
  SettingsHover = 0;
  ShowMenuAfresh(StateMainMenu);
}

// Items 1 to SettingsItemCount; the labels and rows are drawn by the screen's own builder.
static const ItemRecipe Items[SettingsItemCount] = {
    {"tSettingsLANGUAGE", 280, SwitchLanguage},   {"tSettingsMUSIC", 380, SwitchMusic},
    {"tSettingsSOUNDFX", 480, SwitchSounds},      {"tSettingsSCREENMODE", 580, SwitchScreenMode},
    {"tSettingsRESOLUTION", 680, SwitchResolution}, {"tSettingsOK", 900, SettingsOk},
    {"tSettingsCANCEL", 900, SettingsCancel},
};

int SettingsItemRow(int n) { return n >= 1 && n <= SettingsItemCount ? Items[n - 1].Row : 0; }

void SettingsClick() {
  // The grey resolution row takes no click (and plays no sound) outside the window mode.
  const bool greyResolution = SettingsHover == SettingsResolutionItem && EditGameScreen != ScreenWindowed;
  if (!greyResolution) ClickItem(MenuScreenOf(StateSettings), SettingsHover);
  // A re-open into full screen has closed the window whose events were being read: the reading of
  // this pass ends here. In the other cases the screen already was full screen, where no window
  // events are read at all.
  if (GameScreen == ScreenFullscreen) Event = 0;
}

static void SettingsScreenClick(int, int) { SettingsClick(); }

void ApplySettings() {
  ApplyMusicSettings();
  ScreenChanged = SettingsNeedReopen();
  if (EditLanguage != Language) {
    Language = EditLanguage;
    const int loaded = LoadLanguage(GameDir + LanguageArchiveName, Language);
    WriteLog("Load language (" + Language + "):" + Tabs(2) + (loaded == 1 ? "OK" : "FAILED"));
    // A re-open renders every screen anyway.
    if (ScreenChanged == 0) RenderScreensAgain();
  }
  if (ScreenChanged == 1) {
    ReopenScreen();
    return;
  }
  // Without a re-open an edited resolution is dropped: Resolution takes it only in ReopenScreen.
  SettingsHover = 0;
  ShowMenuAfresh(StateMainMenu);
}

// Escape simply leaves the working copies behind: the next visit copies the live settings again.
// The row pictures: the fixed ones are the screen's item pictures, those of the window sizes and
// languages its builder's.
const MenuScreen SettingsScreen = {
    .Layer = LayerMenu, .Items = SettingsItems, .ItemCount = SettingsItemCount, .ItemTable = Items,
    .Panel = SpriteSettingsPanel, .PanelAt = &Panels.Settings, .Hover = &SettingsHover,
    .ShowHover = HoverSettingsMenu, .ItemAt = SettingsItemUnderPointer, .Click = SettingsScreenClick,
    .Escape = BackToMainMenu, .SoundKeys = 0, .Build = BuildSettingsMenu, .Template = SpriteSettingsTemplate,
    .ItemSpriteCount = 2 * FixedRowCount, .KeepAtDisplaySize = 1, .Music = MusicMenu};

// --- OK's decisions ---

int SettingsNeedReopen() {
  if (EditGameScreen != GameScreen) return 1;
  return GameScreen == ScreenWindowed && EditResolution != Resolution ? 1 : 0;
}

void RenderScreensAgain() {
  BuildMenuScreens(ScreensAfterLanguageChange);
  KeepMenusAtDisplaySize();
}

// --- The re-open ---

void ReopenScreen() {
  // The close frees every sprite, so the numbers the service chose for the rows name nothing
  // now; they are forgotten, since the service may hand them out again before the next build.
  CloseScreenDevice();
  for (ResolutionEntry& e : ResolutionTable) e.NormalSprite = e.HoverSprite = e.DisabledSprite = NoRowSprite;
  LanguageRows.clear();
  // The old mode's window.
  if (GameScreen > ScreenFullscreen) CloseWindowSlot(GameWindow);
  // The edited mode and window size become the live ones.
  GameScreen = EditGameScreen;
  Resolution = EditResolution;
  // Unlike at start-up, the desktop's size is not logged.
  if (GameScreen == ScreenWindowed) {
    TakeWindowSize(Resolution);
  } else {
    EnumerateDesktops();
    ScreenWidth = GetDesktopWidth(0);
    ScreenHeight = GetDesktopHeight(0);
  }
  // The same fatal end as at start-up: nothing of this run is saved.
  ScreenOpened = 0;
  OpenGameScreen();
  if (ScreenOpened == 0) {
    ShowFatalScreenBox();
    EndProgram();
  }
  // The font and the sounds stay loaded, the best scores stay in memory, the music plays on.
  ComputeLayout();
  BuildScreenContents();
  FinishScreenSetup();
  // In full screen the game draws the pointer itself, where the mouse now stands.
  if (GameScreen == ScreenFullscreen) SetMousePosition(ScreenWidth / 2, ScreenHeight / 2);
  // The logo intro leads to the main menu again.
  IntroFrames = 0;
  GameState = StateIntro;
}
