// The real program, run headless from a copy of the game folder through input scripts: start-up,
// the splash and intro timers, the ends (Escape, closing the window) and every fatal path.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/pack/pack.h"
#include "tests/game_script_harness.h"

namespace {

// The frame count of the logo's slide on the 1280 x 720 screen, from the logo's own picture size.
int SlideMoves(const fs::path& pack) {
  const int h3 = LogoHeight(pack.string());
  if (h3 <= 0) return -1;
  int y0 = ScreenH / 2 - h3 / 2;
  int step = y0 / 25 > 0 ? y0 / 25 : 1;
  int k = 1;
  while (k * step <= y0) k++;
  return k;
}

int LogFilesIn(const fs::path& dir) {
  int n = 0;
  if (!fs::exists(dir)) return 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("Log ", 0) == 0) n++;
  return n;
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// The entries of a data pack, in order, with their bytes; empty when it cannot be read whole.
Entries ReadPack(const fs::path& path) {
  Entries entries;
  EnableBlzPackFormat();
  const int pack = OpenPackFile(-1, path.string(), BlzPackFormat);
  if (pack == 0) return entries;
  ExaminePackEntries(pack);
  while (AdvancePackEntry(pack)) {
    std::string data(static_cast<size_t>(CurrentPackEntrySize(pack)), '\0');
    if (ExtractPackEntryToMemory(pack, data.data(), static_cast<int>(data.size()), "") != static_cast<int>(data.size())) {
      entries.clear();
      break;
    }
    entries.emplace_back(CurrentPackEntryName(pack), data);
  }
  ClosePackFile(pack);
  return entries;
}

// A data pack of the given entries, at the level the build packs the game's data with.
bool WritePack(const fs::path& path, const Entries& entries) {
  const int pack = CreatePackFile(-1, path.string(), 9);
  if (pack == 0) return false;
  bool whole = true;
  for (const auto& [name, data] : entries)
    whole = whole && AddPackEntry(pack, data.data(), static_cast<int>(data.size()), name) == 1;
  ClosePackFile(pack);
  return whole;
}

// The first frames show the splash for 101 active frames, then the intro: the logo stands for
// 100 frames and slides up; Escape ends the program only once the main menu is reached. A key
// given at frame n is released, and so acts, in the pass after it. Full screen reads no window
// events, so each active pass presents exactly once.
TEST_F(GameRun, SplashAndIntroLeadToTheMainMenu) {
  WriteAll(game / "Lumivex.prefs", PrefsWith(0));
  int k = SlideMoves(game / "Lumivex.data");
  ASSERT_GT(k, 0);
  const int menuPass = 200 + k;
  RunResult early = RunWith(std::to_string(menuPass - 2) + " key ESCAPE\n" + std::to_string(menuPass + 20) + " limit\n");
  EXPECT_EQ(early.status, 2) << "Escape during the intro must not end the game";
  RunResult onTime = RunWith(std::to_string(menuPass - 1) + " key ESCAPE\n" + std::to_string(menuPass + 20) + " limit\n");
  EXPECT_EQ(onTime.status, 0) << onTime.err;
}

// Frames while the screen is in the background do not count towards the splash or the intro.
// An inactive pass presents twice, so 30 frames away are 15 passes that do not count.
TEST_F(GameRun, InactiveFramesDoNotCount) {
  WriteAll(game / "Lumivex.prefs", PrefsWith(0));
  int k = SlideMoves(game / "Lumivex.data");
  ASSERT_GT(k, 0);
  const int away = 30;
  const int menuFrame = 200 + k + away;
  std::string script = "10 deactivate\n" + std::to_string(10 + away) + " activate\n";
  RunResult early = RunWith(script + std::to_string(menuFrame - 2) + " key ESCAPE\n" + std::to_string(menuFrame + 40) + " limit\n");
  EXPECT_EQ(early.status, 2);
  RunResult onTime = RunWith(script + std::to_string(menuFrame - 1) + " key ESCAPE\n" + std::to_string(menuFrame + 40) + " limit\n");
  EXPECT_EQ(onTime.status, 0) << onTime.err;
}

// In full screen the hover step comes before the buttons in each pass: a press in the frame in
// which the pointer reached an item clicks that item, once.
TEST_F(GameRun, FullScreenPressActsOnTheItemUnderThePointerInItsOwnPass) {
  Prefs(ScreenFullscreen, 1, 1, 100);
  const Geometry g = Layout();
  Script s;
  s.Add(s.frame, "move 5 5");
  s.frame += 3;
  const long press = s.frame;
  s.Add(press, Script::Move(g.MainItem(4)));  // HELP
  s.Add(press, "down");
  s.Add(press + 5, "up");
  s.frame += 8;
  ASSERT_EQ(Run(s.Text(s.frame + 5)), 2);
  EXPECT_EQ(FramesOf(Trace(), "play", SfxClick), std::vector<long>{press});
}

// Escape on the main menu: the preferences with the defaults and the locale's fallback, and the
// scores read at start-up written back unchanged, in the user's folder.
TEST_F(GameRun, EscapeOnTheMenuSavesBothFiles) {
  fs::create_directories(UserDir());
  WriteAll(UserDir() / "Lumivex.scores", ScoreBytes(PlayerScores));
  RunResult r = RunWith("300 keydown ESCAPE\n301 keyup ESCAPE\n400 limit\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadAll(UserDir() / "Lumivex.prefs"), DefaultPrefs);
  EXPECT_EQ(ReadAll(UserDir() / "Lumivex.scores"), ScoreBytes(PlayerScores));
  EXPECT_FALSE(fs::exists(game / "Lumivex.prefs"));
}

// Closing the window ends the game at once (even during the splash) and saves both files, here
// beside the program, whose preferences file makes the program's folder the save folder.
TEST_F(GameRun, CloseInAWindowSavesBesideTheProgram) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    fs::remove(game / "Lumivex.scores");
    WriteAll(game / "Lumivex.prefs", PrefsWith(mode));
    RunResult r = RunWith("5 close\n50 limit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(game / "Lumivex.prefs"), PrefsWith(mode));
    EXPECT_EQ(ReadAll(game / "Lumivex.scores"), std::string(36, '\0'));
    EXPECT_FALSE(fs::exists(UserDir()));
  }
}

// The start-up's own lines in the log from "[STARTING GAME]" on, for a borderless screen of the
// desktop's size; `ratioLines` are the class line and the splash's ratio line when it has one.
void ExpectStartUpLines(const std::string& log, const std::string& width, const std::string& height,
                        const std::vector<std::string>& ratioLines, const std::string& tileSize) {
  std::vector<std::string> expected = {
      "[STARTING GAME]", "Load language (en_GB):\t\tOK", "InitSprite:\t\tOK", "InitKeyboard:\t\tOK",
      "InitMouse:\t\tOK", "InitSound:\t\tOK", "ScreenWidth:\t\t" + width, "ScreenHeight:\t\t" + height,
      "Load asset (TimeandSpace-Regular.ttf):\t\tOK", "Load asset (TimeandSpace-Bold.ttf):\t\tOK",
      "Load asset (music1.ogg):\t\tOK",
      "Load asset (music2.ogg):\t\tOK", "Load asset (chime_bell_positive_ring_01.ogg):\t\tOK",
      "Load asset (collect_item_hurry_out_of_time_01.ogg):\t\tOK",
      "Load asset (game_over_dark_bell_chime_01.ogg):\t\tOK",
      "Load asset (points_ticker_bonus_score_reward_single_05.ogg):\t\tOK",
      "Load asset (coin_ring_quarnel_item_02.ogg):\t\tOK", "Load asset (ui_menu_popup_01.ogg):\t\tOK",
      "Opening screen (Borderless):\t\tOK", "Screenwidth:\t\t" + width, "Screenheight:\t\t" + height};
  expected.insert(expected.end(), ratioLines.begin(), ratioLines.end());
  for (const char* n : {"vdr", "shadow.png", "pointer.png", "logo.png", "credits.png", "quit.png", "mainmenu.png",
                        "settings.png"})
    expected.push_back(std::string("Load asset (") + n + "):\t\tOK");
  for (int i = 0; i < 12; i++) expected.push_back("Load asset (gems):\t\tOK");
  for (int i = 0; i < 11; i++) expected.push_back("Load asset (gems fx):\t\tOK");
  for (int i = 0; i < 22; i++) expected.push_back("Load asset (temps):\t\tOK");
  for (const char* n : {"menu_template.png", "settings_template.png", "credits_template.png", "frame_left.png",
                        "frame_right.png", "frame_top.png", "frame_bottom.png", "decor_top_left.png",
                        "decor_top_right.png", "decor_bottom_left.png", "decor_bottom_right.png",
                        "gui_complex_left.png", "gui_complex_right.png", "gui_quit.png", "gui_quit_active.png"})
    expected.push_back(std::string("Load asset (") + n + "):\t\tOK");
  expected.push_back("TileSize: \t\t" + tileSize);
  std::string want;
  for (const std::string& line : expected) want += line + "\r\n";
  size_t at = log.find("[STARTING GAME]\r\n");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(log.substr(at), want);
}

// The start-up's log on a 16:9 desktop, with the splash's ratio line, and on a 21:9 one, whose
// class borrows the 16:9 splash and writes no ratio line.
TEST_F(GameRun, LogOfTheStartUp) {
  struct Desktop {
    const char* size;
    const char* width;
    const char* height;
    std::vector<std::string> ratioLines;
    const char* tileSize;
  };
  const Desktop desktops[] = {
      {"1280x720", "1280", "720", {"AspectRatio:\t\t3", "AspectRatio:  16:9"}, "64"},
      {"2560x1080", "2560", "1080", {"AspectRatio:\t\t6"}, "128"},
  };
  for (const Desktop& d : desktops) {
    SCOPED_TRACE(d.size);
    fs::remove_all(xdg);
    fs::create_directories(xdg);
    RunResult r = RunWith("3 close\n20 limit\n", {"/LOG"}, {{"LANG", "pt_BR.UTF-8"}, {"LUMIVEX_DESKTOP_SIZE", d.size}});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string log = LogIn(UserDir());
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.find("Language:\t\tpt_BR\r\n"), std::string::npos) << "the locale gives the language";
    ExpectStartUpLines(log, d.width, d.height, d.ratioLines, d.tileSize);
  }
}

// Only "/LOG", exactly and as the first parameter, makes a log.
TEST_F(GameRun, LogSwitch) {
  const std::vector<std::vector<std::string>> noLog = {{}, {"/log"}, {"-x", "/LOG"}};
  for (const auto& args : noLog) {
    RunResult r = RunWith("3 close\n20 limit\n", args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(LogFilesIn(UserDir()), 0) << (args.empty() ? "" : args[0]);
  }
}

// Every fatal path: its box on stderr, its log line, nothing saved, exit code 0.
struct FatalCase {
  const char* name;
  const char* failInit;     // LUMIVEX_FAIL_INIT, or nullptr
  const char* dropEntry;    // pack entry to leave out, or nullptr
  int gameScreen;           // preferences beside the program with this mode, or -1
  const char* logLine;      // the log's last line (without CR LF), or nullptr for none of its own
  const char* boxText;      // part of the box on stderr
  bool damaged = false;     // dropEntry is kept, with bytes that are no file of its kind
};

const FatalCase FatalCases[] = {
    {"sprite", "sprite", nullptr, -1, "InitSprite:\t\tFAILED", "  : Sprite"},
    {"keyboard", "keyboard", nullptr, -1, "InitKeyboard:\t\tFAILED", "  : Keyboard"},
    {"mouse", "mouse", nullptr, -1, "InitMouse:\t\tFAILED", "  : Mouse"},
    {"sound", "sound", nullptr, -1, "InitSound:\t\tFAILED", "  : Sound"},
    {"screen mode 5", nullptr, nullptr, 5, nullptr, "MessageBox: Lumivex::"},
    {"picture", nullptr, "logo.png", -1, "Load asset (logo.png):\t\tFAILED", "MessageBox: Lumivex::"},
    {"gem", nullptr, "s07.png", -1, "Load asset (gems):\t\tFAILED", "MessageBox: Lumivex::"},
    {"sound entry", nullptr, "ui_menu_popup_01.ogg", -1, "Load asset (ui_menu_popup_01.ogg):\t\tFAILED",
     "MessageBox: Lumivex::"},
    {"font", nullptr, "TimeandSpace-Regular.ttf", -1, "Load asset (font):\t\tFAILED", "MessageBox: Lumivex::"},
    {"damaged font", nullptr, "TimeandSpace-Regular.ttf", -1, "Load asset (font):\t\tFAILED",
     "MessageBox: Lumivex::", true},
};

// CTest lists each case by its name.
void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class FatalPath : public GameRun, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(FatalPath, SavesNothing) {
  const FatalCase& c = GetParam();
  if (c.dropEntry) {
    Entries entries = ReadPack(game / "Lumivex.data");
    ASSERT_FALSE(entries.empty()) << "the game's pack cannot be read";
    const size_t before = entries.size();
    if (c.damaged) {
      for (auto& e : entries)
        if (e.first == c.dropEntry) e.second = "no font, no sound, no picture";
    } else {
      std::erase_if(entries, [&](const auto& e) { return e.first == c.dropEntry; });
      ASSERT_EQ(entries.size(), before - 1) << "the pack holds no entry " << c.dropEntry;
    }
    ASSERT_TRUE(WritePack(game / "Lumivex.data", entries));
  }
  fs::path saveDir = UserDir();
  if (c.gameScreen >= 0) {
    WriteAll(game / "Lumivex.prefs", PrefsWith(c.gameScreen));
    saveDir = game;
  }
  std::map<std::string, std::string> extra;
  if (c.failInit) extra["LUMIVEX_FAIL_INIT"] = c.failInit;
  RunResult r = RunWith("100 close\n200 limit\n", {"/LOG"}, extra);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find(c.boxText), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(saveDir / "Lumivex.scores"));
  if (c.gameScreen >= 0) {
    EXPECT_EQ(ReadAll(game / "Lumivex.prefs"), PrefsWith(c.gameScreen));
  } else {
    EXPECT_FALSE(fs::exists(saveDir / "Lumivex.prefs"));
  }
  std::string log = LogIn(saveDir);
  ASSERT_FALSE(log.empty());
  if (c.logLine) {
    std::string tail = std::string(c.logLine) + "\r\n";
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
  } else {
    EXPECT_EQ(log.find("Opening screen"), std::string::npos);
    EXPECT_EQ(log.find("GameScreen:"), std::string::npos);
  }
  // A sound that fails ends the start before the screen opens, whatever the screen did
  // meanwhile: the log says nothing of it.
  if (c.dropEntry && std::string(c.dropEntry).ends_with(".ogg")) {
    EXPECT_EQ(log.find("Opening screen"), std::string::npos);
    EXPECT_NE(log.find("Load asset (coin_ring_quarnel_item_02.ogg):\t\tOK\r\n"), std::string::npos);
  }
  // A service that fails stops the start of every later one.
  if (c.failInit && std::string(c.failInit) == "keyboard") {
    EXPECT_EQ(log.find("InitMouse:"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(GameRun, FatalPath, ::testing::ValuesIn(FatalCases),
                         [](const ::testing::TestParamInfo<FatalCase>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// --- Hostile files, saves and signals ---

// The entries of a ZIP archive, in order.
Entries ReadZip(const fs::path& path) {
  Entries entries;
  archive* a = archive_read_new();
  archive_read_support_format_zip(a);
  if (archive_read_open_filename(a, path.c_str(), 65536) == ARCHIVE_OK) {
    archive_entry* e = nullptr;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
      std::string data(static_cast<size_t>(archive_entry_size(e)), '\0');
      if (!data.empty()) archive_read_data(a, data.data(), data.size());
      entries.emplace_back(archive_entry_pathname(e), data);
    }
  }
  archive_read_free(a);
  return entries;
}

void WriteZip(const fs::path& path, const Entries& entries) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  archive_write_open_filename(a, path.c_str());
  for (const auto& [name, data] : entries) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, name.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
    archive_write_header(a, e);
    archive_write_data(a, data.data(), data.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
}

class HostileRun : public SaveRun {
 protected:
  // The game's language archive with the given entries added after its own.
  void Languages(const Entries& extra) {
    Entries entries = ReadZip(fs::path(SourceGameDir()) / "Lumivex.languages");
    ASSERT_FALSE(entries.empty());
    entries.insert(entries.end(), extra.begin(), extra.end());
    WriteZip(game / "Lumivex.languages", entries);
  }

 public:
  std::string English() {
    for (const auto& [name, data] : ReadZip(fs::path(SourceGameDir()) / "Lumivex.languages"))
      if (name == "en_GB.language") return data;
    return "";
  }
};

std::string LanguageHeader(const std::string& name) {
  return "\xEF\xBB\xBF[LANGUAGE FILE]\r\ntLangFileNAME = " + name + "\r\n";
}

// Language archives no real one resembles: the game starts, lists what it can, draws every screen
// and keeps the player's files whole.
TEST_F(HostileRun, HostileLanguageArchives) {
  struct Case {
    const char* name;
    std::function<Entries(HostileRun&)> extra;
    const char* listed;    // a display name the log must list, or nullptr
    const char* unlisted;  // one it must not list, or nullptr
  };
  const Case cases[] = {
      {"an entry inflating to 64 MiB",
       [](HostileRun&) { return Entries{{"xx_XX.language", LanguageHeader("Bomb") + std::string(64 << 20, ' ')}}; },
       "English", "Bomb"},
      {"500 entries",
       [](HostileRun&) {
         Entries e;
         for (int i = 0; i < 250; i++) {
           std::string code = "l" + std::to_string(1000 + i);
           e.emplace_back(code + ".language", LanguageHeader("L" + std::to_string(1000 + i)));
           e.emplace_back(code + ".flag", "not a picture");
         }
         return e;
       },
       "L1249", nullptr},
      {"a menu text of almost 1 MiB",
       [](HostileRun& t) {
         return Entries{{"en_GB.language", t.English() + "\r\n[More]\r\ntMenuSTART = " + std::string(1000000, 'W') + "\r\n"}};
       },
       "English", nullptr},
      {"line commands beyond any screen",
       [](HostileRun& t) {
         return Entries{{"en_GB.language",
                         t.English() + "\r\n[More]\r\ntHelpTEXT = a n{2147483647} b n{-2147483648} c n{99999999999} d\r\n"}};
       },
       "English", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(UserDir());
    PlayerFiles();
    Languages(c.extra(*this));
    if (HasFatalFailure()) return;
    RunResult r = RunWith(EscapeOnTheMenu, {"/LOG"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string log = LogIn(UserDir());
    if (c.listed) EXPECT_NE(log.find(std::string("Language:\t\t") + c.listed + "\r\n"), std::string::npos);
    if (c.unlisted) EXPECT_EQ(log.find(std::string("Language:\t\t") + c.unlisted + "\r\n"), std::string::npos);
    EXPECT_NE(log.find("Load language (en_GB):\t\tOK"), std::string::npos);
    for (const auto& e : fs::directory_iterator(UserDir()))
      if (e.path().filename().string().rfind("Log ", 0) == 0) fs::remove(e.path());
    ExpectSavedWhole();
  }
}

// A FIFO in any place the game reads a file from is a missing file: no read ever waits on it,
// and the FIFO itself is never written over.
TEST_F(HostileRun, FifosWhereFilesBelong) {
  struct Case {
    const char* name;
    bool inGameFolder;  // else in the user's folder
    bool fatal;         // the game ends at its asset check and saves nothing
  };
  const Case cases[] = {
      {"Lumivex.pointer", true, false}, {"Lumivex.languages", true, false}, {"Lumivex.prefs", true, false},
      {"Lumivex.data", true, true},     {"Lumivex.prefs", false, false},    {"Lumivex.scores", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.inGameFolder ? " beside the program" : " in the user's folder"));
    fs::remove_all(UserDir());
    for (const char* f : {"Lumivex.data", "Lumivex.languages", "Lumivex.pointer"})
      if (fs::exists(fs::path(SourceGameDir()) / f))
        fs::copy(fs::path(SourceGameDir()) / f, game / f, fs::copy_options::overwrite_existing);
    fs::remove(game / "Lumivex.prefs");
    fs::create_directories(UserDir());
    if (std::string(c.name) != "Lumivex.scores") WriteAll(UserDir() / "Lumivex.scores", ScoreBytes(PlayerScores));
    fs::path fifo = (c.inGameFolder ? game : UserDir()) / c.name;
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    RunResult r = RunWith(EscapeOnTheMenu);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_fifo(fifo));
    if (std::string(c.name) != "Lumivex.scores") EXPECT_EQ(ReadAll(UserDir() / "Lumivex.scores"), ScoreBytes(PlayerScores));
    if (c.fatal) {
      EXPECT_NE(r.err.find("MessageBox: Lumivex::"), std::string::npos);
      EXPECT_FALSE(fs::exists(UserDir() / "Lumivex.prefs"));
    } else if (!c.inGameFolder && std::string(c.name) == "Lumivex.prefs") {
      EXPECT_EQ(OtherEntries(UserDir(), {"Lumivex.prefs", "Lumivex.scores"}), std::vector<std::string>{});
    } else {
      if (std::string(c.name) != "Lumivex.prefs" || c.inGameFolder)
        EXPECT_EQ(ReadAll(UserDir() / "Lumivex.prefs"), DefaultPrefs);
      EXPECT_EQ(OtherEntries(UserDir(), {"Lumivex.prefs", "Lumivex.scores"}), std::vector<std::string>{});
    }
    ExpectNoTempFolder();
    fs::remove(fifo);
  }
}

}  // namespace
