// The settings screen: its layout arithmetic, each item's edit and the hover pictures on hand-made
// state; and the real program run headless through input scripts: CANCEL and Escape dropping the
// edits, OK applying the switches (the sound trace), the language (the log and the screens' pixels)
// and a new screen mode or window size (the re-open's log lines, the screenshot's size, the intro).
#include "game/hover.h"
#include "game/keyboard.h"
#include "game/languages.h"
#include "game/menu_click.h"
#include "game/screen_table.h"
#include "game/settings_screen.h"
#include "game/sprites.h"
#include "game/window_sizes.h"
#include "tests/game_script_harness.h"

namespace {

// --- The layout arithmetic ---

struct PanelCase {
  int screenHeight;
  int width, height, rowHeight;
  int rows[6];  // rows 1 to 5 and OK/CANCEL, below the panel's top
  int boxLeft, boxRight;  // right of the panel's left edge
};
const PanelCase PanelCases[] = {
    {1080, 631, 560, 32, {140, 190, 240, 290, 340, 450}, 60, 571},
    {720, 441, 392, 22, {98, 133, 168, 203, 238, 315}, 41, 399},
};

TEST(SettingsLayout, PanelRowsAndBoxesAtTwoScreenHeights) {
  for (const PanelCase& c : PanelCases) {
    SCOPED_TRACE(c.screenHeight);
    const PanelDisplaySize p = SettingsPanelDisplaySize(c.screenHeight, SettingsDesignWidth, SettingsDesignHeight);
    EXPECT_EQ(p.Width, c.width);
    EXPECT_EQ(p.Height, c.height);
    EXPECT_EQ(p.StripHeight, c.rowHeight);
    for (int i = 1; i <= SettingsItemCount; i++)
      EXPECT_EQ(ScaleDesign(p.Height, SettingsDesignHeight, SettingsItemRow(i)), c.rows[i <= 6 ? i - 1 : 5]) << i;
    EXPECT_EQ(ScaleDesign(p.Width, SettingsDesignWidth, SettingsLabelLeft), c.boxLeft);
    EXPECT_EQ(ScaleDesign(p.Width, SettingsDesignWidth, SettingsValueRight), c.boxRight);
  }
  // A template without pixels gives no size rather than a division by zero.
  EXPECT_EQ(SettingsPanelDisplaySize(1080, 0, 0).Width, 0);
}

// --- The items on hand-made state ---

class SettingsItemsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareGame(); }

  void SetUp() override {
    // The list's order is the map's: Nederlands, English, Français, Deutsch.
    LanguageList = {{"nl_NL", "Nederlands"}, {"en_GB", "English"}, {"fr_FR", "Français"}, {"de_DE", "Deutsch"}};
    LanguageRows.clear();
    for (int i = 0; i < 4; i++) LanguageRows.push_back(LanguageRow{1000 + i, 1100 + i});
    for (int i = 0; i <= ResolutionLast; i++) {
      ResolutionEntry& e = ResolutionTable[static_cast<size_t>(i)];
      e.NormalSprite = 2000 + i;
      e.HoverSprite = 2100 + i;
      e.DisabledSprite = 2200 + i;
    }
    Language = "en_GB";
    MusicOn = 1;
    SoundsOn = 1;
    GameScreen = ScreenWindowed;
    Resolution = 1;
    GameState = StateMainMenu;
    EnterSettings();
  }
  void TearDown() override {
    LanguageList.clear();
    LanguageRows.clear();
  }

  static void ClickItem(int item) {
    SettingsHover = item;
    SettingsClick();
  }
  static int Shown(int item) { return SettingsItems[item].Sprite; }
  // The fixed row pictures in their order, from the screen's first: 0 and 1 MUSIC ON, 2 and 3
  // MUSIC OFF, then SOUND FX ON and OFF, the three screen modes, OK and CANCEL.
  static int Row(int n) { return FirstItemSprite(StateSettings) + n; }
};

TEST_F(SettingsItemsTest, EnteringShowsTheLiveSettingsWithNothingHighlighted) {
  EXPECT_EQ(GameState, StateSettings);
  EXPECT_EQ(SettingsHover, 0);
  EXPECT_EQ(EditLanguage, "en_GB");
  const int shown[] = {0, 1001, Row(0), Row(4), Row(8), 2001, Row(14), Row(16)};
  for (int i = 1; i <= SettingsItemCount; i++) EXPECT_EQ(Shown(i), shown[i]) << "item " << i;
}

TEST_F(SettingsItemsTest, LanguageCyclesInTheListsOrder) {
  const char* const order[] = {"fr_FR", "de_DE", "nl_NL", "en_GB"};
  const int rows[] = {2, 3, 0, 1};
  for (int k = 0; k < 4; k++) {
    ClickItem(SettingsLanguageItem);
    EXPECT_EQ(EditLanguage, order[k]);
    EXPECT_EQ(Shown(SettingsLanguageItem), 1100 + rows[k]) << "the clicked row stays highlighted";
  }
  EXPECT_EQ(Language, "en_GB") << "only OK applies";
  EXPECT_EQ(GameState, StateSettings);

  // A code the list does not have: the last language shows, and a click selects the first.
  Language = "xx_XX";
  EnterSettings();
  EXPECT_EQ(Shown(SettingsLanguageItem), 1003);
  ClickItem(SettingsLanguageItem);
  EXPECT_EQ(EditLanguage, "nl_NL");

  // No language at all: the one row with an empty value, and a click changes nothing.
  LanguageList.clear();
  LanguageRows = {LanguageRow{1200, 1201}};
  EnterSettings();
  EXPECT_EQ(Shown(SettingsLanguageItem), 1200);
  ClickItem(SettingsLanguageItem);
  EXPECT_EQ(EditLanguage, "xx_XX");
  EXPECT_EQ(Shown(SettingsLanguageItem), 1201);
}

TEST_F(SettingsItemsTest, SwitchesAndScreenModeCycle) {
  ClickItem(SettingsMusicItem);
  EXPECT_EQ(EditMusicOn, 0);
  EXPECT_EQ(Shown(SettingsMusicItem), Row(3));
  ClickItem(SettingsMusicItem);
  EXPECT_EQ(EditMusicOn, 1);
  ClickItem(SettingsSoundsItem);
  EXPECT_EQ(EditSoundsOn, 0);
  EXPECT_EQ(Shown(SettingsSoundsItem), Row(7));
  EXPECT_EQ(MusicOn, 1);
  EXPECT_EQ(SoundsOn, 1);

  // A hand-edited 2 reads as on, and one click switches it off.
  MusicOn = 2;
  EnterSettings();
  EXPECT_EQ(Shown(SettingsMusicItem), Row(0));
  ClickItem(SettingsMusicItem);
  EXPECT_EQ(EditMusicOn, 0);

  // Window, borderless, full screen, window; the highlighted picture of each.
  const int modes[] = {ScreenBorderless, ScreenFullscreen, ScreenWindowed};
  const int lit[] = {Row(13), Row(11), Row(9)};
  for (int k = 0; k < 3; k++) {
    ClickItem(SettingsScreenModeItem);
    EXPECT_EQ(EditGameScreen, modes[k]);
    EXPECT_EQ(Shown(SettingsScreenModeItem), lit[k]);
  }
  EXPECT_EQ(GameScreen, ScreenWindowed);
}

TEST_F(SettingsItemsTest, ResolutionStepsOnlyInWindowMode) {
  EditResolution = ResolutionLast;  // "3840x2160"
  ClickItem(SettingsResolutionItem);
  EXPECT_EQ(EditResolution, 0) << "\"1024x576\" follows";
  EXPECT_EQ(Shown(SettingsResolutionItem), 2100);
  // Out of the table (a hand-edited file): the row shows the nearest end, a click steps by one.
  EditResolution = 12;
  HoverSettingsMenu(0);
  EXPECT_EQ(Shown(SettingsResolutionItem), 2000 + ResolutionLast);
  ClickItem(SettingsResolutionItem);
  EXPECT_EQ(EditResolution, 0);
  EditResolution = -3;
  ClickItem(SettingsResolutionItem);
  EXPECT_EQ(EditResolution, -2);
  EXPECT_EQ(Shown(SettingsResolutionItem), 2100);

  // Outside the window mode the row is grey whatever is highlighted, and ignores a click.
  EditResolution = 4;
  for (int mode : {ScreenBorderless, ScreenFullscreen}) {
    EditGameScreen = mode;
    for (int n : {0, SettingsResolutionItem, SettingsOkItem}) {
      HoverSettingsMenu(n);
      EXPECT_EQ(Shown(SettingsResolutionItem), 2204) << mode << " " << n;
    }
    ClickItem(SettingsResolutionItem);
    EXPECT_EQ(EditResolution, 4);
  }
  // Back in window mode it is live at once.
  EditGameScreen = ScreenBorderless;
  ClickItem(SettingsScreenModeItem);
  ClickItem(SettingsScreenModeItem);
  ASSERT_EQ(EditGameScreen, ScreenWindowed);
  HoverSettingsMenu(SettingsResolutionItem);
  EXPECT_EQ(Shown(SettingsResolutionItem), 2104);
}

TEST_F(SettingsItemsTest, CancelDropsTheEdits) {
  ClickItem(SettingsLanguageItem);
  ClickItem(SettingsMusicItem);
  ClickItem(SettingsSoundsItem);
  ClickItem(SettingsScreenModeItem);
  MainMenuHover = 4;
  ClickItem(SettingsCancelItem);
  EXPECT_EQ(GameState, StateMainMenu);
  EXPECT_EQ(SettingsHover, 0);
  EXPECT_EQ(MainMenuHover, 0);
  EXPECT_EQ(Language, "en_GB");
  EXPECT_EQ(MusicOn, 1);
  EXPECT_EQ(SoundsOn, 1);
  EXPECT_EQ(GameScreen, ScreenWindowed);
  EnterSettings();
  EXPECT_EQ(EditLanguage, "en_GB");
  EXPECT_EQ(EditGameScreen, ScreenWindowed);
  EXPECT_EQ(Shown(SettingsMusicItem), Row(0));
}

// When OK re-opens the screen: another mode, or another size in window mode only.
TEST(SettingsReopen, OnlyANewModeOrANewWindowSize) {
  struct Case {
    int mode, resolution, editMode, editResolution, reopen;
  };
  const Case cases[] = {
      {ScreenWindowed, 1, ScreenWindowed, 1, 0},     {ScreenWindowed, 1, ScreenWindowed, 2, 1},
      {ScreenBorderless, 1, ScreenBorderless, 3, 0}, {ScreenFullscreen, 1, ScreenFullscreen, 0, 0},
      {ScreenBorderless, 1, ScreenWindowed, 1, 1},   {ScreenWindowed, 1, ScreenFullscreen, 1, 1},
  };
  for (const Case& c : cases) {
    GameScreen = c.mode;
    Resolution = c.resolution;
    EditGameScreen = c.editMode;
    EditResolution = c.editResolution;
    EXPECT_EQ(SettingsNeedReopen(), c.reopen) << c.mode << " " << c.resolution << " -> " << c.editMode << " "
                                              << c.editResolution;
  }
}

// --- The real program ---

// Where the main menu's and the settings screen's items lie on the screen of a window size: their
// hover boxes as the game builds them.
struct Screens {
  BuiltScreens built;
  PanelDisplaySize main{}, settings{};

  // 1 START, 2 QUICK GAME, 3 SETTINGS, 4 HELP, 5 CREDITS, 6 QUIT.
  Point MainItem(int i) const { return Middle(built.main[i]); }
  // Rows 1 to 5, OK and CANCEL, each in the middle of its box.
  Point SettingsItem(int i) const { return Middle(built.settings[i]); }
  // The main panel's title strip.
  void TitleBox(int& x1, int& y1, int& x2, int& y2) const {
    x1 = built.w / 2 - main.Width / 2 + main.Width / 10;
    x2 = built.w / 2 + main.Width / 2 - main.Width / 10;
    y1 = built.mainPanelY + main.Height * 110 / MainDesignHeight;
    y2 = y1 + main.Height * 70 / MainDesignHeight;
  }
};

// The screens of a window size by its Resolution index (0 1024x576, 1 1280x720, 2 1366x768).
Screens ScreensAt(int resolution) {
  Screens s;
  EXPECT_TRUE(BuildScreensInProcess(resolution, s.built)) << "the game's screens could not be built";
  s.main = MainPanelDisplaySize(s.built.h, MainDesignWidth, MainDesignHeight);
  s.settings = SettingsPanelDisplaySize(s.built.h, SettingsDesignWidth, SettingsDesignHeight);
  return s;
}

class SettingsRun : public GameRun {
 protected:
  // Preferences beside the program with a language and a window size of the test's choice.
  void PrefsWith(int screen, int resolution, const std::string& language = "en_GB") {
    WriteAll(game / "Lumivex.prefs", PrefsText({.language = language, .screen = screen, .resolution = resolution}));
  }
  // The screenshots in the game folder, oldest name first (a later one replaces an earlier one of
  // the same second, so the script waits over a second between them).
  std::vector<fs::path> Shots() {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(game))
      if (e.path().extension() == ".bmp") found.push_back(e.path());
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
      return fs::last_write_time(a) < fs::last_write_time(b);
    });
    return found;
  }
  std::string Prefs() { return ReadAll(game / "Lumivex.prefs"); }
  // Every line is in the preferences the end saved.
  void ExpectSaved(std::initializer_list<const char*> lines) {
    const std::string prefs = Prefs();
    for (const char* line : lines) EXPECT_NE(prefs.find(line), std::string::npos) << line << prefs;
  }
  // The run's one screenshot, of w x h; false when it is missing.
  bool OneShotOfSize(int w, int h, Screenshot& shot) {
    const std::vector<fs::path> shots = Shots();
    if (shots.size() != 1u || !shot.Read(shots[0])) return false;
    EXPECT_EQ(shot.width, w);
    EXPECT_EQ(shot.height, h);
    return shot.width == w && shot.height == h;
  }
};

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

// The music's starts and stops, without the pauses of the inactive frames.
std::vector<std::string> PlaysAndStops(const std::vector<TraceOp>& ops) {
  std::vector<std::string> kept;
  for (const std::string& op : MusicOps(ops))
    if (op.find(" pause ") == std::string::npos && op.find(" resume ") == std::string::npos) kept.push_back(op);
  return kept;
}

// Screenshots are named by the second: the window is away for 13 inactive passes of 100 ms each
// (an inactive pass takes two script frames), so the next one has a name of its own.
void AwayForASecond(Script& s) {
  s.Add(s.frame, "deactivate");
  s.Add(s.frame + 26, "activate");
  s.frame += 30;
}

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// The screen as the frame draws it: the hovered row in blue over the panel; with the edited mode
// borderless the resolution row turns grey, and a pointer on it highlights nothing.
TEST_F(SettingsRun, HoverAndTheGreyResolutionRow) {
  PrefsWith(ScreenWindowed, 1);
  const Screens g = ScreensAt(1);
  Script s;
  s.Click(g.MainItem(3));
  s.Add(s.frame, Script::Move(g.SettingsItem(SettingsResolutionItem)));
  s.frame += 3;
  s.Key("F2");
  AwayForASecond(s);
  s.Click(g.SettingsItem(SettingsScreenModeItem));  // borderless
  s.Add(s.frame, Script::Move(g.SettingsItem(SettingsResolutionItem)));
  s.frame += 3;
  s.Key("F2");
  s.Key("ESCAPE");
  s.Key("ESCAPE");
  ASSERT_EQ(Run(s.Text(s.frame + 300)), 0) << ReadAll(root / "stderr.txt");
  const std::vector<fs::path> shots = Shots();
  ASSERT_EQ(shots.size(), 2u);
  Screenshot live, grey;
  ASSERT_TRUE(live.Read(shots[0]) && grey.Read(shots[1]));
  auto blue = [](uint32_t p) { return (p & 255) > 150 && (p >> 16 & 255) < 110; };
  auto white = [](uint32_t p) { return (p >> 16 & 255) > 200 && (p >> 8 & 255) > 200 && (p & 255) > 200; };
  // A row's strip on the panel, from the label's left to the value's right end.
  auto count = [&](const Screenshot& shot, int item, auto test) {
    const Point c = g.SettingsItem(item);
    int n = 0;
    const int half = g.settings.Width * 511 / SettingsDesignWidth;
    for (int y = c.y - g.settings.StripHeight / 2; y < c.y + g.settings.StripHeight / 2; y++)
      for (int x = c.x - half; x < c.x + half; x++)
        n += test(shot.Pixel(x, y)) ? 1 : 0;
    return n;
  };
  EXPECT_GT(count(live, SettingsResolutionItem, blue), 40);
  EXPECT_EQ(count(live, SettingsResolutionItem, white), 0);
  EXPECT_GT(count(live, SettingsScreenModeItem, white), 40);
  EXPECT_EQ(count(live, SettingsScreenModeItem, blue), 0);
  EXPECT_EQ(count(grey, SettingsResolutionItem, blue), 0);
  EXPECT_EQ(count(grey, SettingsResolutionItem, white), 0);
  // Grey, yet there to be read: letters of a clear mid grey over the dark strip.
  auto midGrey = [](uint32_t p) {
    const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
    return r > 100 && r < 160 && std::abs(r - g) < 12 && std::abs(g - b) < 12;
  };
  EXPECT_GT(count(grey, SettingsResolutionItem, midGrey), 40) << "the disabled row can hardly be seen";
  EXPECT_GT(count(grey, SettingsScreenModeItem, white), 40) << "nothing highlighted";
  EXPECT_EQ(count(grey, SettingsScreenModeItem, blue), 0);
}

// CANCEL and Escape keep the live settings; OK with nothing changed logs "Sounds:" alone and leads
// back to the main menu, where Escape ends the program and saves what was there all along.
TEST_F(SettingsRun, CancelAndEscapeDropTheEdits) {
  PrefsWith(ScreenWindowed, 1);
  const Screens g = ScreensAt(1);
  Script s;
  for (int visit = 0; visit < 2; visit++) {
    s.Click(g.MainItem(3));
    for (int item : {SettingsLanguageItem, SettingsMusicItem, SettingsSoundsItem, SettingsScreenModeItem,
                     SettingsResolutionItem})
      s.Click(g.SettingsItem(item));
    if (visit == 0)
      s.Click(g.SettingsItem(SettingsCancelItem));
    else
      s.Key("ESCAPE");
  }
  s.Click(g.MainItem(3));
  s.Click(g.SettingsItem(SettingsOkItem));
  const long quit = s.Key("ESCAPE");
  ASSERT_EQ(Run(s.Text(s.frame + 300)), 0) << ReadAll(root / "stderr.txt");
  const std::vector<TraceOp> ops = Trace();
  // The RESOLUTION row went grey with the edited borderless mode: its clicks made no sound.
  std::vector<long> clicks;
  for (size_t i = 0; i < s.clicks.size(); i++)
    if (i != 5 && i != 12) clicks.push_back(s.clicks[i]);
  EXPECT_EQ(FramesOf(ops, "play", SfxClick), clicks) << "the effects stayed on";
  EXPECT_EQ(MusicOps(ops), std::vector<std::string>{MusicOp(0, "play", MusicMenu)}) << "the music played on";
  EXPECT_LE(ops.back().frame, quit) << "OK led to the main menu";
  const std::string log = Log();
  EXPECT_EQ(Count(log, "Sounds:\t\tON\r\n"), 1u) << log;
  EXPECT_FALSE(Has(log, "Music:\t\tON\r\n") || Has(log, "Music:\t\tOFF\r\n")) << "the music setting was unchanged";
  EXPECT_EQ(Count(log, "Load language ("), 1u) << "only the start-up's";
  EXPECT_EQ(Count(log, "Opening screen ("), 1u);
  ExpectSaved({"Language = en_GB\r\n", "Music = 1\r\n", "GameScreen = 1\r\n", "Resolution = 1\r\n", "Sounds = 1\r\n"});
}

// OK applies the switches at once (the music stops in the pass of the click, the effects fall
// silent, the music starts again on the next OK) and the language: every screen is rendered in it
// and the end saves it.
TEST_F(SettingsRun, OkAppliesTheSwitchesAndTheLanguage) {
  PrefsWith(ScreenWindowed, 1);
  const Screens g = ScreensAt(1);
  Script s;
  s.Key("F2");  // the main menu in English
  AwayForASecond(s);
  s.Click(g.MainItem(3));
  s.Click(g.SettingsItem(SettingsMusicItem));
  s.Click(g.SettingsItem(SettingsSoundsItem));
  s.Click(g.SettingsItem(SettingsLanguageItem));  // Français
  s.Click(g.SettingsItem(SettingsLanguageItem));  // Deutsch
  const long off = s.Click(g.SettingsItem(SettingsOkItem));
  s.Key("F2");  // the main menu in German
  AwayForASecond(s);
  s.Click(g.MainItem(3));
  s.Click(g.SettingsItem(SettingsCancelItem));
  s.Key("F2");  // again, after the settings screen was left without a change
  AwayForASecond(s);
  s.Click(g.MainItem(3));
  s.Click(g.SettingsItem(SettingsMusicItem));
  const long on = s.Click(g.SettingsItem(SettingsOkItem));
  s.Key("ESCAPE");
  ASSERT_EQ(Run(s.Text(s.frame + 300)), 0) << ReadAll(root / "stderr.txt");

  const std::vector<TraceOp> ops = Trace();
  EXPECT_EQ(PlaysAndStops(ops), (std::vector<std::string>{MusicOp(0, "play", MusicMenu),
                                                           MusicOp(off, "stop", MusicMenu),
                                                           MusicOp(on, "play", MusicMenu)}));
  const std::vector<long> clicks(s.clicks.begin(), s.clicks.begin() + 6);
  EXPECT_EQ(FramesOf(ops, "play", SfxClick), clicks) << "OK's own click sounds, none after it";
  const std::string log = Log();
  const size_t musicOff = log.find("Music:\t\tOFF\r\nSounds:\t\tOFF\r\nLoad language (de_DE):\t\tOK\r\n");
  EXPECT_NE(musicOff, std::string::npos) << log;
  EXPECT_NE(log.find("Music:\t\tON\r\nSounds:\t\tOFF\r\n", musicOff), std::string::npos) << log;
  EXPECT_EQ(Count(log, "Opening screen ("), 1u) << "no re-open";
  ExpectSaved({"Language = de_DE\r\n", "Music = 1\r\n", "Sounds = 0\r\n", "GameScreen = 1\r\n"});

  // The main panel's title changed with the language, and stays as it is while nothing changes.
  const std::vector<fs::path> shots = Shots();
  ASSERT_EQ(shots.size(), 3u);
  Screenshot english, german, again;
  ASSERT_TRUE(english.Read(shots[0]) && german.Read(shots[1]) && again.Read(shots[2]));
  int x1, y1, x2, y2;
  g.TitleBox(x1, y1, x2, y2);
  EXPECT_GT(english.Differences(german, x1, y1, x2, y2), 50);
  EXPECT_EQ(german.Differences(again, x1, y1, x2, y2), 0);
}

// From window mode: a new size edited, the mode switched to borderless (the row greys and ignores
// its click) and back, with a new language: OK re-opens the screen once as a window of that size
// in that language, the music plays on, and the game goes on at the intro and the main menu there.
TEST_F(SettingsRun, NewWindowSizeAndLanguageReopenOnce) {
  PrefsWith(ScreenWindowed, 1);
  const Screens g = ScreensAt(1);
  const Screens after = ScreensAt(2);
  Script s;
  s.Click(g.MainItem(3));
  s.Click(g.SettingsItem(SettingsResolutionItem));  // 1366x768
  s.Click(g.SettingsItem(SettingsScreenModeItem));  // borderless
  s.Click(g.SettingsItem(SettingsResolutionItem));  // grey: nothing
  s.clicks.pop_back();
  s.Click(g.SettingsItem(SettingsScreenModeItem));  // full screen
  s.Click(g.SettingsItem(SettingsScreenModeItem));  // window
  s.Click(g.SettingsItem(SettingsLanguageItem));    // Français
  s.Click(g.SettingsItem(SettingsOkItem));
  s.frame += 40;
  s.Key("F2");  // the intro
  s.frame += 200;
  const long settings = s.Click(after.MainItem(3));
  s.Key("ESCAPE");
  s.Key("ESCAPE");
  ASSERT_EQ(Run(s.Text(s.frame + 300)), 0) << ReadAll(root / "stderr.txt");

  const std::vector<TraceOp> ops = Trace();
  EXPECT_EQ(MusicOps(ops), std::vector<std::string>{MusicOp(0, "play", MusicMenu)}) << "no break in the music";
  EXPECT_EQ(FramesOf(ops, "play", SfxClick), s.clicks);
  EXPECT_EQ(s.clicks.back(), settings) << "the main menu took clicks at the new size";
  const std::string log = Log();
  const size_t reopen = log.find("Sounds:\t\tON\r\nLoad language (fr_FR):\t\tOK\r\n"
                                 "Opening screen (Windowed):\t\tOK\r\nScreenwidth:\t\t1366\r\n"
                                 "Screenheight:\t\t768\r\nAspectRatio:\t\t3\r\nAspectRatio:  16:9\r\n");
  EXPECT_NE(reopen, std::string::npos) << log;
  EXPECT_EQ(Count(log, "Opening screen ("), 2u) << "one re-open";
  EXPECT_EQ(Count(log, "ScreenWidth:"), 1u) << "the desktop is logged at start-up only";
  EXPECT_EQ(Count(log, "Load asset (TimeandSpace-Regular.ttf)"), 1u) << "the font stays loaded";
  EXPECT_EQ(Count(log, "Load asset (TimeandSpace-Bold.ttf)"), 1u) << "the bold face stays loaded";
  EXPECT_EQ(Count(log, "Load asset (music1.ogg)"), 1u) << "the sounds stay loaded";
  EXPECT_EQ(Count(log, "Load asset (settings_template.png):\t\tOK"), 2u);
  EXPECT_TRUE(Has(log.substr(reopen), "TileSize: \t\t68\r\n")) << log;

  Screenshot intro;
  EXPECT_TRUE(OneShotOfSize(1366, 768, intro));
  ExpectSaved({"Language = fr_FR\r\n", "GameScreen = 1\r\n", "Resolution = 2\r\n"});
}

// From borderless mode: window mode and a new size edited, then borderless again: OK re-opens
// nothing and drops the size. Window mode and a new size: OK re-opens a window of that size, and
// the end saves the size.
TEST_F(SettingsRun, BorderlessToAWindowOfTheEditedSize) {
  PrefsWith(ScreenBorderless, 1);
  const Screens g = ScreensAt(1);
  Script s;
  for (int visit = 0; visit < 2; visit++) {
    s.Click(g.MainItem(3));
    s.Click(g.SettingsItem(SettingsScreenModeItem));  // full screen
    s.Click(g.SettingsItem(SettingsScreenModeItem));  // window
    s.Click(g.SettingsItem(SettingsResolutionItem));  // 1366x768
    s.Click(g.SettingsItem(SettingsResolutionItem));  // 1920x1080
    if (visit == 0) s.Click(g.SettingsItem(SettingsScreenModeItem));  // borderless again
    s.Click(g.SettingsItem(SettingsOkItem));
  }
  s.frame += 200;
  s.Key("F2");
  s.Key("ESCAPE");
  ASSERT_EQ(Run(s.Text(s.frame + 300)), 0) << ReadAll(root / "stderr.txt");
  EXPECT_EQ(FramesOf(Trace(), "play", SfxClick), s.clicks);
  const std::string log = Log();
  const size_t first = log.find("Sounds:\t\tON\r\n");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find("Sounds:\t\tON\r\nOpening screen (Windowed):\t\tOK\r\nScreenwidth:\t\t1920\r\n", first + 1),
            std::string::npos)
      << "the first OK re-opened nothing, the second a 1920 x 1080 window\n"
      << log;
  EXPECT_EQ(Count(log, "Opening screen ("), 2u);
  Screenshot shot;
  EXPECT_TRUE(OneShotOfSize(1920, 1080, shot));
  ExpectSaved({"GameScreen = 1\r\n", "Resolution = 3\r\n"});
}

// From a 1024 x 576 window into full screen: the screen takes the desktop's size, the mouse stands
// at its centre (where the game draws its pointer) and a click there acts on the press.
TEST_F(SettingsRun, WindowToFullScreenAtTheDesktopSize) {
  PrefsWith(ScreenWindowed, 0);
  const Screens g = ScreensAt(0);
  Script s;
  s.Click(g.MainItem(3));
  s.Click(g.SettingsItem(SettingsScreenModeItem));  // borderless
  s.Click(g.SettingsItem(SettingsScreenModeItem));  // full screen
  s.Click(g.SettingsItem(SettingsOkItem));
  s.frame += 200;
  s.Key("F2");  // the main menu, the pointer not moved since
  s.Key("ESCAPE");
  ASSERT_EQ(Run(s.Text(s.frame + 300)), 0) << ReadAll(root / "stderr.txt");
  EXPECT_EQ(FramesOf(Trace(), "play", SfxClick), s.clicks);
  EXPECT_EQ(MusicOps(Trace()), std::vector<std::string>{MusicOp(0, "play", MusicMenu)});
  const std::string log = Log();
  EXPECT_TRUE(Has(log, "Opening screen (Fullscreen):\t\tOK\r\nScreenwidth:\t\t1280\r\nScreenheight:\t\t720\r\n"))
      << log;
  Screenshot shot;
  ASSERT_TRUE(OneShotOfSize(1280, 720, shot));
  // The gold arrow's tip is the pointer picture's top-left pixel.
  auto gold = [](uint32_t p) {
    const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
    return r > 150 && g > 100 && r - b > 40;
  };
  int near = 0, far = 0;
  for (int y = 0; y < 12; y++)
    for (int x = 0; x < 12; x++) {
      near += gold(shot.Pixel(640 + x, 360 + y)) ? 1 : 0;
      far += gold(shot.Pixel(640 - 12 + x, 360 - 12 + y)) ? 1 : 0;
    }
  EXPECT_GT(near, 10) << "the pointer at the centre";
  EXPECT_LT(far, near);
  ExpectSaved({"GameScreen = 0\r\n"});
}

// A close that arrives in the pass of OK's release into full screen is not read there, since its
// window is gone; nor is it read later: after a re-open back into a window the game goes on and
// ends only by Escape.
TEST_F(SettingsRun, ACloseLeftByTheReopenIntoFullScreenReachesNoLaterWindow) {
  PrefsWith(ScreenWindowed, 1);
  const Screens g = ScreensAt(1);
  Script s;
  s.Click(g.MainItem(3));
  s.Click(g.SettingsItem(SettingsScreenModeItem));  // borderless
  s.Click(g.SettingsItem(SettingsScreenModeItem));  // full screen
  const long ok = s.Click(g.SettingsItem(SettingsOkItem));
  s.Add(static_cast<int>(ok), "close");
  s.frame += 200;
  // Full screen clicks on the press, one frame after the move.
  s.Click(g.MainItem(3));
  s.Click(g.SettingsItem(SettingsScreenModeItem));  // window
  s.Click(g.SettingsItem(SettingsOkItem));
  s.frame += 200;
  const long after = s.Click(g.MainItem(4));  // HELP, in the window again
  s.Key("ESCAPE");
  s.Key("ESCAPE");
  ASSERT_EQ(Run(s.Text(s.frame + 300)), 0) << ReadAll(root / "stderr.txt");
  const std::vector<long> clicks = FramesOf(Trace(), "play", SfxClick);
  ASSERT_FALSE(clicks.empty());
  EXPECT_EQ(clicks.back(), after) << "the game went on in the window";
  const std::string log = Log();
  EXPECT_EQ(Count(log, "Opening screen (Fullscreen)"), 1u) << log;
  EXPECT_EQ(Count(log, "Opening screen (Windowed)"), 2u) << log;
  ExpectSaved({"GameScreen = 1\r\n"});
}

// A data pack gone by the time OK re-opens the screen: the same fatal asset path as at start-up,
// so the run ends (exit code 0) without saving the settings just applied or anything else.
TEST_F(SettingsRun, MissingAssetDuringTheReopenIsFatal) {
  PrefsWith(ScreenWindowed, 1);
  const std::string prefsBefore = Prefs();
  const Screens g = ScreensAt(1);
  Script s;
  s.Click(g.MainItem(3));
  const long edited = s.Click(g.SettingsItem(SettingsResolutionItem));
  // The window is away for four seconds: time enough for the pack to go.
  s.Add(s.frame, "deactivate");
  s.Add(s.frame + 80, "activate");
  s.frame += 84;
  s.Click(g.SettingsItem(SettingsOkItem));
  s.frame += 200;
  s.Key("ESCAPE");
  const fs::path trace = root / "trace.txt", pack = game / "Lumivex.data";
  std::thread remover([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!FramesOf(ReadTrace(trace), "play", SfxClick, edited, edited).empty()) {
        fs::remove(pack);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const int status = Run(s.Text(s.frame + 300));
  remover.join();
  ASSERT_FALSE(fs::exists(pack));
  EXPECT_EQ(status, 0) << ReadAll(root / "stderr.txt");
  const std::string log = Log();
  const std::string failed = "Load asset ():\t\tFAILED\r\n";
  ASSERT_GE(log.size(), failed.size());
  EXPECT_EQ(log.substr(log.size() - failed.size()), failed) << log;
  EXPECT_EQ(Prefs(), prefsBefore) << "nothing saved";
  EXPECT_FALSE(fs::exists(game / "Lumivex.scores"));
}

}  // namespace
