// Runs the real program headless from a scratch copy of the game folder, with an input script
// and the sound trace, and reads back what it leaves: the one fixture of every test that starts
// the game (its runs, walk-throughs, keyboard, sound and settings screen), with the player's files
// as the game reads and writes them. Included once per test program.
#pragma once

#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include "game/assets.h"
#include "game/audio.h"
#include "game/log.h"
#include "game/languages.h"
#include "game/loop.h"
#include "game/menus.h"
#include "game/play.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/settings_screen.h"
#include "game/sounds.h"
#include "game/startup.h"
#include "platform/core/file.h"
#include "platform/pack/pack.h"
#include "platform/system/script.h"
#include "platform/system/sound.h"
#include "platform/core/system.h"

#include "tests/child_process.h"
#include "tests/game_in_process.h"

namespace fs = std::filesystem;

namespace {

constexpr int ScreenW = 1280;
constexpr int ScreenH = 720;

// Tests run in the build folder; its game folder is "Lumivex" there.
std::string BuildDir() {
  std::string d = Env("LUMIVEX_BUILD_DIR");
  return d.empty() ? fs::current_path().string() : d;
}

std::string SourceGameDir() {
  std::string d = Env("LUMIVEX_GAME_DIR");
  return d.empty() ? (fs::path(BuildDir()) / "Lumivex").string() : d;
}

// One line of the sound service's trace.
struct TraceOp {
  long frame = 0;
  std::string op;
  int sound = -1, channel = -1, volume = -1, status = -1;
};

std::vector<TraceOp> ReadTrace(const fs::path& p) {
  std::vector<TraceOp> ops;
  std::istringstream in(ReadAll(p));
  std::string line;
  while (std::getline(in, line)) {
    TraceOp t;
    char op[16] = {};
    if (std::sscanf(line.c_str(), "frame=%ld op=%15s sound=%d channel=%d", &t.frame, op, &t.sound, &t.channel) < 3)
      continue;
    t.op = op;
    if (auto at = line.find(" volume="); at != std::string::npos) t.volume = std::atoi(line.c_str() + at + 8);
    if (auto at = line.find(" status="); at != std::string::npos) t.status = std::atoi(line.c_str() + at + 8);
    ops.push_back(t);
  }
  return ops;
}

// "frame op track" of every play, stop, pause and resume of the two music tracks.
// One music operation as MusicOps lists it: "frame op track".
[[maybe_unused]] std::string MusicOp(long frame, const std::string& op, int track) {
  return std::to_string(frame) + " " + op + " " + std::to_string(track);
}

[[maybe_unused]] std::vector<std::string> MusicOps(const std::vector<TraceOp>& ops) {
  std::vector<std::string> out;
  for (const TraceOp& t : ops)
    if ((t.sound == MusicMenu || t.sound == MusicGame) &&
        (t.op == "play" || t.op == "stop" || t.op == "pause" || t.op == "resume"))
      out.push_back(MusicOp(t.frame, t.op, t.sound));
  return out;
}

[[maybe_unused]] std::vector<long> FramesOf(const std::vector<TraceOp>& ops, const char* op, int sound,
                                            long from = 0, long to = LONG_MAX) {
  std::vector<long> frames;
  for (const TraceOp& t : ops)
    if (t.op == op && t.sound == sound && t.frame >= from && t.frame <= to) frames.push_back(t.frame);
  return frames;
}

// The game's end: the first game-over or new-best sound from `from` on; -1 when none. `sound`,
// when given, receives which of the two it was.
[[maybe_unused]] long GameEndFrame(const std::vector<TraceOp>& ops, long from, int* sound = nullptr) {
  for (const TraceOp& t : ops)
    if (t.op == "play" && (t.sound == SfxGameOver || t.sound == SfxNewBest) && t.frame >= from) {
      if (sound) *sound = t.sound;
      return t.frame;
    }
  return -1;
}

struct Point {
  int x, y;
};

// The middle of an item's hover box.
Point Middle(const MenuItem& m) { return {(m.X1 + m.X2) / 2, (m.Y1 + m.Y2) / 2}; }

// The item records the game's builders make on a screen of a window size (its Resolution index),
// built in this process on the real data through the settings screen's re-open.
struct BuiltScreens {
  int w = 0, h = 0;
  std::vector<MenuItem> main, size, mode, pause, gameOver, quit, abandon, help, credits, settings;
  int mainPanelY = 0;
};

// The game in this process, once a test asked for its screens; ended with the test program.
bool gameInProcess = false;
class GameInProcess : public ::testing::Environment {
 public:
  void TearDown() override {
    if (gameInProcess) EndGameInProcess();
  }
};
::testing::Environment* const gameInProcessEnvironment = ::testing::AddGlobalTestEnvironment(new GameInProcess);

// False when the game's data is missing or its screen does not open.
[[maybe_unused]] bool BuildScreensInProcess(int resolution, BuiltScreens& out) {
  if (!gameInProcess) {
    if (!StartGameInProcess()) return false;
    StartLanguages();
    StartServices();
    LoadFontAndSounds();
    gameInProcess = true;
  }
  EditGameScreen = ScreenWindowed;
  EditResolution = resolution;
  ReopenScreen();
  if (ScreenOpened == 0) return false;
  out.w = ScreenWidth;
  out.h = ScreenHeight;
  // Items 0 (unused) to the screen's count.
  auto copy = [](std::vector<MenuItem>& to, const MenuItem* items, int count) { to.assign(items, items + count + 1); };
  copy(out.main, MainMenuItems, MainMenuItemCount);
  copy(out.size, SizeMenuItems, SizeMenuItemCount);
  copy(out.mode, ModeMenuItems, ModeMenuItemCount);
  copy(out.pause, PauseMenuItems, PauseMenuItemCount);
  copy(out.gameOver, GameOverItems, GameOverItemCount);
  copy(out.quit, QuitMenuItems, YesNoItemCount);
  copy(out.abandon, AbandonMenuItems, YesNoItemCount);
  copy(out.help, HelpItems, HelpItemCount);
  copy(out.credits, CreditsItems, CreditsItemCount);
  copy(out.settings, SettingsItems, SettingsItemCount);
  out.mainPanelY = Panels.Main.Y;
  return true;
}

// Where the items lie on the 1280 x 720 screen: the menus' hover boxes as the game builds them,
// the board and its buttons from the game's own layout arithmetic.
struct Geometry {
  BuiltScreens built;
  int width = ScreenW;  // the screen's, which the board is centred on
  int tile = 0, boardTop = 0;
  Point pauseButton{}, slots[3]{};

  // 1 START, 2 QUICK GAME, 3 SETTINGS, 4 HELP, 5 CREDITS, 6 QUIT.
  Point MainItem(int i) const { return Middle(built.main[i]); }
  // The board-size and game-mode menus (their items stand at the same places): 1 to 3, 4 BACK.
  Point SizeOrModeItem(int i) const { return Middle(built.size[i]); }
  // 1 RESUME, 2 RESTART, 3 QUIT.
  Point PauseItem(int i) const { return Middle(built.pause[i]); }
  // 1 RETRY, 2 MENU.
  Point GameOverItem(int i) const { return Middle(built.gameOver[i]); }
  Point YesNo(bool yes, bool overBoard) const { return Middle((overBoard ? built.abandon : built.quit)[yes ? 1 : 2]); }
  // BACK on the help page and on the credits page, which stand at one place.
  Point PageBack() const { return Middle(built.help[1]); }
  // A point 3/8 of a tile into a cell of a board with `columns` columns.
  Point Cell(int columns, int c, int r) const {
    return {width / 2 - columns * tile / 2 + c * tile + 3 * tile / 8, boardTop + r * tile + 3 * tile / 8};
  }
  Point CellCentre(int columns, int c, int r) const {
    return {width / 2 - columns * tile / 2 + c * tile + tile / 2, boardTop + r * tile + tile / 2};
  }
};

[[maybe_unused]] int LogoHeight(const std::string& pack) {
  EnableBlzPackFormat();
  int n = OpenPackFile(-1, pack, BlzPackFormat);
  if (n == 0) return -1;
  std::vector<unsigned char> png(1 << 20);
  int size = ExtractPackEntryToMemory(n, png.data(), static_cast<int>(png.size()), "logo.png");
  ClosePackFile(n);
  if (size < 24) return -1;
  auto be32 = [&](int at) { return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3]; };
  int pw = be32(16), ph = be32(20);
  if (pw <= 0 || ph <= 0) return -1;
  return static_cast<int>(std::lround(static_cast<float>(static_cast<double>(ph) / pw * (ScreenW / 100.0 * 50.0))));
}

// The board-size and game-mode menus share their points, and so do the two pages' BACK items:
// each point must lie inside both boxes. The 1280 x 720 window unless a window size (its
// Resolution index) is given.
[[maybe_unused]] Geometry MakeGeometry(int resolution = 1) {
  Geometry g;
  const bool built = BuildScreensInProcess(resolution, g.built);
  EXPECT_TRUE(built) << "the game's screens could not be built in " << GameDir;
  if (resolution == 1) {
    EXPECT_EQ(g.built.w, ScreenW);
    EXPECT_EQ(g.built.h, ScreenH);
  } else if (built) {
    g.width = g.built.w;
  }
  auto inside = [](Point p, const MenuItem& m) { return m.X1 < p.x && p.x < m.X2 && m.Y1 < p.y && p.y < m.Y2; };
  for (int i = 1; i <= SizeMenuItemCount; i++) EXPECT_TRUE(inside(g.SizeOrModeItem(i), g.built.mode[i])) << "item " << i;
  EXPECT_TRUE(inside(g.PageBack(), g.built.credits[1])) << "the credits page's BACK";
  ScreenWidth = g.width;
  ScreenHeight = resolution == 1 || !built ? ScreenH : g.built.h;
  ComputeLayout();
  g.tile = TileSize;
  g.boardTop = BoardTop;
  const Box& pause = BoardLayout.PauseButtonHit;
  g.pauseButton = {pause.X + pause.W / 2, pause.Y + pause.H / 2};
  for (int i = 0; i < 3; i++) g.slots[i] = {(SlotBoxes[i].X1 + SlotBoxes[i].X2) / 2, (SlotBoxes[i].Y1 + SlotBoxes[i].Y2) / 2};
  return g;
}

// An input script built frame by frame. A click in the window modes acts on its release, two
// frames after the move; a key acts on its release, one frame after it went down.
struct Script {
  int frame = 300;  // the main menu stands well before this frame
  std::vector<long> clicks;  // frames of the click sounds the script must give
  std::vector<std::pair<int, std::string>> lines;

  void Add(int f, const std::string& action) { lines.push_back({f, action}); }
  static std::string Move(Point p) { return "move " + std::to_string(p.x) + " " + std::to_string(p.y); }
  long Click(Point p) {
    Add(frame, Move(p));
    Add(frame + 1, "down");
    Add(frame + 2, "up");
    clicks.push_back(frame + 2);
    frame += 4;
    return frame - 2;
  }
  long Key(const std::string& name) {
    Add(frame, "key " + name);
    frame += 3;
    return frame - 2;
  }
  // A drag from `from` to `to`; gives the frame of its release.
  long Drag(Point from, Point to) {
    Add(frame, Move(from));
    Add(frame + 1, "down");
    Add(frame + 2, Move(to));
    Add(frame + 3, "up");
    frame += 4;
    return frame - 1;
  }
  // Drags from the three slots in turn onto scattered cells of an 8-column board, which soon
  // leaves no room for any shape.
  void Sweep(const Geometry& g, int attempts) {
    for (int n = 0; n < attempts; n++) {
      int k = (n * 37) % 64;
      Drag(g.slots[n % 3], g.Cell(8, k % 8, k / 8));
    }
  }
  // The frame at which the script goes on once the game's end sounds (game over or a new best),
  // whatever is left of what came before; there the button is let go away from every item, so
  // that what follows the end can be added from there. A drop that ends the game has acted by
  // then; at the close of a line-clear fade the end falls on a release of the sweep that the
  // program has not read yet, and that release goes with the rest.
  long AtGameEnd() {
    const int end = frame;
    Add(end, "after sound " + std::to_string(SfxGameOver) + " " + std::to_string(SfxNewBest));
    Add(end + 1, "move 5 5");
    Add(end + 1, "up");
    frame = end + 3;
    return end;
  }
  std::string Text(int limit) const {
    std::vector<std::pair<int, std::string>> sorted = lines;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string s;
    for (const auto& l : sorted) s += std::to_string(l.first) + " " + l.second + "\n";
    return s + std::to_string(limit) + " limit\n";
  }
};

// --- The player's files as the game reads and writes them ---

// A preferences file. `saved` adds the comment line the game writes before the group.
struct PrefsFields {
  std::string language = "en_GB";
  int music = 1, screen = 2, resolution = 1, sounds = 1, volume = 100;
  bool saved = false;
};
std::string PrefsText(const PrefsFields& f) {
  return std::string("\xEF\xBB\xBF\r\n") + (f.saved ? "; Lumivex Preferences\r\n" : "") +
         "[Settings]\r\nLanguage = " + f.language + "\r\nMusic = " + std::to_string(f.music) +
         "\r\nGameScreen = " + std::to_string(f.screen) + "\r\nResolution = " + std::to_string(f.resolution) +
         "\r\nSounds = " + std::to_string(f.sounds) + "\r\nMusicVolume = " + std::to_string(f.volume) + "\r\n";
}
// Preferences beside the program as the game saves them, in a screen mode.
[[maybe_unused]] std::string PrefsWith(int gameScreen) { return PrefsText({.screen = gameScreen, .resolution = 0, .saved = true}); }
// What the game saves when it read no preferences: the defaults with the locale's fallback.
[[maybe_unused]] const std::string DefaultPrefs = PrefsText({.saved = true});

// Nine best scores as the score file holds them: mode outer, size inner, little-endian.
[[maybe_unused]] std::string ScoreBytes(const int (&v)[4][4]) {
  std::string s;
  for (int m = 1; m <= 3; m++)
    for (int z = 1; z <= 3; z++)
      for (int b = 0; b < 4; b++) s.push_back(static_cast<char>((v[m][z] >> (8 * b)) & 0xFF));
  return s;
}

// The best score of a mode and board size in a score file's bytes; INT_MIN when it is too short.
[[maybe_unused]] int ScoreAt(const std::string& file, int mode, int size) {
  size_t at = static_cast<size_t>(((mode - 1) * 3 + (size - 1)) * 4);
  if (file.size() < at + 4) return INT_MIN;
  uint32_t v = 0;
  for (int b = 0; b < 4; b++) v |= static_cast<uint32_t>(static_cast<unsigned char>(file[at + b])) << (8 * b);
  return static_cast<int>(v);
}

// What a started program left: its exit status (-1 when a signal ended it or it was killed) and
// its stderr.
struct RunResult {
  int status = -1;
  std::string err;
};

// A copy of the game folder in a temporary folder (beside it the user's data folder and home),
// run headless on input scripts.
class GameRun : public ::testing::Test {
 protected:
  fs::path root, game, xdg, home;

  void SetUp() override {
    const fs::path source = SourceGameDir();
    if (!fs::exists(source / "lumivex") || !fs::exists(source / "Lumivex.data"))
      GTEST_SKIP() << "the game folder is not built";
    char tmpl[] = "/tmp/lumivex-run-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    game = root / "game";
    xdg = root / "xdg";
    home = root / "home";
    for (const fs::path& d : {game, xdg, home}) fs::create_directories(d);
    for (const char* f : GameFiles)
      if (fs::exists(source / f)) fs::copy(source / f, game / f, fs::copy_options::overwrite_existing);
  }

  void TearDown() override {
    if (!root.empty()) fs::remove_all(root);
  }

  // The files of the game folder the build makes.
  static constexpr const char* GameFiles[] = {"lumivex", "Lumivex.data", "Lumivex.languages", "Lumivex.pointer"};

  // The folder the game saves into when no preferences lie beside it.
  fs::path UserDir() const { return xdg / "quiltmoor game studio" / "Lumivex"; }

  // Preferences beside the program: the game then saves everything (log, screenshots) there.
  void Prefs(int screen, int music, int sounds, int volume) {
    WriteAll(game / "Lumivex.prefs", PrefsText({.music = music, .screen = screen, .sounds = sounds, .volume = volume}));
  }

  Geometry Layout() { return MakeGeometry(); }

  // What the program is started through (such as strace or a change of user); empty: directly.
  std::vector<std::string> prefix;

  // The program's command line and environment for a script (its lines), arguments and extra
  // environment variables; the script is written to the test's folder.
  std::pair<std::vector<std::string>, std::map<std::string, std::string>> Command(
      const std::string& script, const std::vector<std::string>& args, const std::map<std::string, std::string>& extra) {
    WriteAll(root / "script.txt", script);
    std::map<std::string, std::string> env = {
        {"SDL_VIDEODRIVER", "offscreen"},
        {"SDL_AUDIODRIVER", "dummy"},
        {"HOME", home.string()},
        {"XDG_DATA_HOME", xdg.string()},
        {"TMPDIR", root.string()},
        {"LUMIVEX_INPUT_SCRIPT", (root / "script.txt").string()},
        {"LUMIVEX_DESKTOP_SIZE", std::to_string(ScreenW) + "x" + std::to_string(ScreenH)},
        {"PATH", Env("PATH")},
    };
    if (!Env("TZ").empty()) env["TZ"] = Env("TZ");
    for (const auto& [k, v] : extra) env[k] = v;
    std::vector<std::string> argv = prefix;
    argv.push_back((game / "lumivex").string());
    argv.insert(argv.end(), args.begin(), args.end());
    return {argv, env};
  }

  // Starts the program on a script; Finish waits for it.
  pid_t Start(const std::string& script, const std::vector<std::string>& args = {},
              const std::map<std::string, std::string>& extra = {}) {
    auto [argv, env] = Command(script, args, extra);
    return StartProcess(argv, env, game, root / "stderr.txt");
  }
  RunResult Finish(pid_t pid) {
    RunResult r;
    r.status = WaitProcess(pid, std::chrono::minutes(3));
    r.err = ReadAll(root / "stderr.txt");
    return r;
  }

  // The program on a script, with arguments and extra environment variables.
  RunResult RunWith(const std::string& script, const std::vector<std::string>& args = {},
                    const std::map<std::string, std::string>& extra = {}) {
    return Finish(Start(script, args, extra));
  }

  // A scripted run: "/LOG", the fixed random seed and the sound trace. Gives the exit status.
  int Run(const std::string& script) {
    fs::remove(root / "trace.txt");
    const int status = RunWith(script, {"/LOG"},
                               {{"LUMIVEX_RANDOM_SEED", "20240305"}, {"LUMIVEX_SOUND_TRACE", (root / "trace.txt").string()}})
                           .status;
    KeepRun(status);
    return status;
  }

  // With LUMIVEX_KEEP_RUNS naming a folder, every scripted run leaves a copy of its script, its
  // sound trace, its exit status and the files it wrote there, one folder per test and run, so
  // that the runs of two builds can be compared (tests/tools/compare_runs.sh).
  void KeepRun(int status) {
    const std::string keep = Env("LUMIVEX_KEEP_RUNS");
    if (keep.empty()) return;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    const fs::path dir = fs::path(keep) / name / std::to_string(keptRuns++);
    fs::create_directories(dir);
    WriteAll(dir / "status.txt", std::to_string(status) + "\n");
    for (const char* f : {"script.txt", "trace.txt"})
      if (fs::exists(root / f)) fs::copy(root / f, dir / f);
    const std::set<std::string> inputs(std::begin(GameFiles), std::end(GameFiles));
    for (const auto& e : fs::directory_iterator(game))
      if (e.is_regular_file() && !inputs.count(e.path().filename().string()))
        fs::copy(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  int keptRuns = 0;

  // The last scripted run's sound trace in its script's frames. The trace counts real frames; from
  // the frame where one of the script's anchors fired on, they are counted from that anchor's
  // frame. The run is replayed on the script's own clock to find where its anchors fired.
  std::vector<TraceOp> Trace() {
    std::vector<TraceOp> ops = ReadTrace(root / "trace.txt");
    std::vector<platform_script::Step> steps;
    std::string error;
    if (!platform_script::ParseInputScript(ReadAll(root / "script.txt"), steps, error)) return ops;
    platform_script::Clock clock;
    std::vector<std::pair<long, int64_t>> fired;  // the real frame, the shift from there on
    for (const TraceOp& t : ops) {
      // The steps due by then, among them an anchor whose frame came before its sound.
      while (clock.TakeDue(steps, static_cast<uint64_t>(t.frame))) {
      }
      if (t.op == "play" && clock.SoundStarted(steps, t.sound, static_cast<uint64_t>(t.frame)))
        fired.push_back({t.frame, clock.shift});
    }
    for (TraceOp& t : ops) {
      int64_t shift = 0;
      for (const auto& [at, by] : fired)
        if (t.frame >= at) shift = by;
      t.frame += static_cast<long>(shift);
    }
    return ops;
  }

  // Sweeps the small board of the game that `s` has started until the game ends, and goes on from
  // there: the frame the script gives the end.
  long PlayToTheEnd(Script& s, const Geometry& g) {
    s.Sweep(g, 2500);
    return s.AtGameEnd();
  }

  // The one log file in dir, or "" when there is none.
  std::string LogIn(const fs::path& dir) const {
    if (!fs::exists(dir)) return "";
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string name = e.path().filename().string();
      if (name.rfind("Log ", 0) == 0 && e.path().extension() == ".log") return ReadAll(e.path());
    }
    return "";
  }
  // The log the last scripted run wrote into the game folder.
  std::string Log() const { return LogIn(game); }
};

// --- The player's files around a run ---

// The player's best scores before a run: nine different values.
constexpr int PlayerScores[4][4] = {{}, {0, 100, 201, 302}, {0, 403, 504, 605}, {0, 706, 807, 908}};

// The names in a folder other than those given, sorted.
[[maybe_unused]] std::vector<std::string> OtherEntries(const fs::path& dir, const std::vector<std::string>& known) {
  std::vector<std::string> names;
  if (!fs::exists(dir)) return names;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    if (std::find(known.begin(), known.end(), n) == known.end()) names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return names;
}

[[maybe_unused]] const char* const EscapeOnTheMenu = "300 keydown ESCAPE\n301 keyup ESCAPE\n400 limit\n";

class SaveRun : public GameRun {
 protected:
  // The player's files before the run: the scores in the user's folder.
  void PlayerFiles() {
    fs::create_directories(UserDir());
    WriteAll(UserDir() / "Lumivex.scores", ScoreBytes(PlayerScores));
  }
  // After a normal end: the preferences with the defaults, the scores unchanged, nothing else
  // beside them, and the game's temporary folder gone.
  void ExpectSavedWhole() {
    EXPECT_EQ(ReadAll(UserDir() / "Lumivex.prefs"), DefaultPrefs);
    EXPECT_EQ(ReadAll(UserDir() / "Lumivex.scores"), ScoreBytes(PlayerScores));
    EXPECT_EQ(OtherEntries(UserDir(), {"Lumivex.prefs", "Lumivex.scores"}), std::vector<std::string>{});
    ExpectNoTempFolder();
  }
  // No temporary folder of the game in dir (the test's folder, its TMPDIR, by default).
  void ExpectNoTempFolder(const fs::path& dir = {}) {
    for (const std::string& n : OtherEntries(dir.empty() ? root : dir, {}))
      EXPECT_NE(n.rfind("lumivex-", 0), 0u) << "the temporary folder " << n << " was left behind";
  }
};

[[maybe_unused]] void ToGameMusic(std::vector<std::string>& m, long at) {
  m.push_back(MusicOp(at, "stop", MusicMenu));
  m.push_back(MusicOp(at, "play", MusicGame));
}
[[maybe_unused]] void ToMenuMusic(std::vector<std::string>& m, long at) {
  m.push_back(MusicOp(at, "stop", MusicGame));
  m.push_back(MusicOp(at, "play", MusicMenu));
}

// --- F2 screenshots ---
// A 32-bit BMP as the game saves it.
struct Screenshot {
  int width = 0, height = 0;
  std::string bytes;
  uint32_t offset = 0;
  bool topDown = false;
  bool Read(const std::filesystem::path& p) {
    bytes = ReadAll(p);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    auto le32 = [&](size_t at) {
      uint32_t v = 0;
      for (int b = 0; b < 4; b++) v |= uint32_t(uint8_t(bytes[at + b])) << (8 * b);
      return v;
    };
    offset = le32(10);
    width = int32_t(le32(18));
    const int32_t h = int32_t(le32(22));
    topDown = h < 0;
    height = topDown ? -h : h;
    const int bits = uint8_t(bytes[28]) | (uint8_t(bytes[29]) << 8);
    return bits == 32 && offset + size_t(width) * height * 4 <= bytes.size();
  }
  // 0xRRGGBB of the pixel at (x, y), y counted from the top.
  uint32_t Pixel(int x, int y) const {
    const int row = topDown ? y : height - 1 - y;
    const size_t at = offset + (size_t(row) * width + x) * 4;
    return uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 1])) << 8 | uint8_t(bytes[at]);
  }
  // Pixels of the box that differ from the same box of another shot.
  int Differences(const Screenshot& other, int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y < y2; y++)
      for (int x = x1; x < x2; x++) n += Pixel(x, y) != other.Pixel(x, y) ? 1 : 0;
    return n;
  }
};

}  // namespace

