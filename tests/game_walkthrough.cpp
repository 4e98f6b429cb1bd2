// The real program walked through every screen by input scripts with a fixed random seed, in window
// mode and in full screen: menus, games started, paused, restarted, abandoned and played to their
// end, and the quit question. The sound trace shows what each click did (its click sound, the music
// switches, the placements and the game's end), the score file what the games left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/menus.h"
#include "game/play.h"
#include "game/screen.h"
#include "game/startup.h"
#include "platform/pack.h"

#include "tests/game_script_harness.h"

namespace {

constexpr const char* Seed = "20240305";

// --- The script and what it should make the game do ---

class Walk {
 public:
  Walk(const Geometry& g, bool fullScreen) : g_(g), full_(fullScreen) {}

  int frame = 300;  // the main menu stands well before this frame
  std::vector<long> clicks;        // frames of the expected click sounds
  std::vector<long> places;        // frames at which a drop must place its shape
  std::vector<std::string> music;  // "frame op track" of every expected music operation

  void Add(int f, const std::string& action) { lines_.push_back({f, action}); }

  // A click: move, press, release. The click acts on the press in full screen and on the
  // release in the window modes; either way its sound carries that action's frame.
  long Click(Point p) {
    Add(frame, Move(p));
    Add(frame + 1, "down");
    Add(frame + 2, "up");
    long at = frame + (full_ ? 1 : 2);
    clicks.push_back(at);
    frame += 4;
    return at;
  }
  // A press held over `p` that moves on to `q` before its release.
  long HeldClick(Point p, Point q, int frames) {
    Add(frame, Move(p));
    Add(frame + 1, "down");
    Add(frame + 3, Move(q));
    Add(frame + 1 + frames, "up");
    long at = frame + 1;
    clicks.push_back(at);
    frame += frames + 3;
    return at;
  }
  // A drag from a slot to a point over the board; gives the frame of the release.
  long Drag(Point from, Point to) {
    Add(frame, Move(from));
    Add(frame + 1, "down");
    Add(frame + 2, Move(to));
    Add(frame + 3, "up");
    frame += 4;
    return frame - 1;
  }
  void Music(long at, const char* op, int track) {
    music.push_back(std::to_string(at) + " " + op + " " + std::to_string(track));
  }
  void ToGameMusic(long at) { Music(at, "stop", 0), Music(at, "play", 1); }
  void ToMenuMusic(long at) { Music(at, "stop", 1), Music(at, "play", 0); }

  // Drags from the three slots in turn onto the cells of an 8-column board in a scattered order,
  // which leaves holes that soon stop every shape, until `attempts` drags are made.
  void Sweep(int attempts) {
    for (int n = 0; n < attempts; n++) {
      int k = (n * 37) % 64;
      Drag(g_.slots[n % 3], g_.Cell(8, k % 8, k / 8));
    }
  }
  // Drops every action from frame `end` on (and at `end` too unless keepEnd), then moves the
  // pointer off every item and lets go of the button, so that nothing pending acts later.
  void CutAt(long end, bool keepEnd) {
    std::vector<std::pair<int, std::string>> kept;
    for (const auto& l : lines_)
      if (l.first < end || (keepEnd && l.first == end)) kept.push_back(l);
    lines_ = kept;
    Add(static_cast<int>(end + 1), "move 5 5");
    Add(static_cast<int>(end + 1), "up");
    frame = static_cast<int>(end + 3);
  }

  std::string Text(int limit) const {
    std::vector<std::pair<int, std::string>> sorted = lines_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string s;
    for (const auto& l : sorted) s += std::to_string(l.first) + " " + l.second + "\n";
    return s + std::to_string(limit) + " limit\n";
  }

 private:
  static std::string Move(Point p) { return "move " + std::to_string(p.x) + " " + std::to_string(p.y); }
  const Geometry& g_;
  bool full_;
  std::vector<std::pair<int, std::string>> lines_;
};

// Nine best scores as the score file holds them: mode outer, size inner, little-endian.
std::string ScoreBytes(const int (&v)[4][4]) {
  std::string s;
  for (int m = 1; m <= 3; m++)
    for (int z = 1; z <= 3; z++)
      for (int b = 0; b < 4; b++) s.push_back(static_cast<char>((v[m][z] >> (8 * b)) & 0xFF));
  return s;
}

int ScoreAt(const std::string& file, int mode, int size) {
  size_t at = static_cast<size_t>(((mode - 1) * 3 + (size - 1)) * 4);
  if (file.size() < at + 4) return INT_MIN;
  uint32_t v = 0;
  for (int b = 0; b < 4; b++) v |= static_cast<uint32_t>(static_cast<unsigned char>(file[at + b])) << (8 * b);
  return static_cast<int>(v);
}

class Walkthrough : public ::testing::Test {
 protected:
  fs::path root, game;

  void SetUp() override {
    const fs::path source = SourceGameDir();
    if (!fs::exists(source / "lumivex") || !fs::exists(source / "Lumivex.data"))
      GTEST_SKIP() << "the game folder is not built";
    char tmpl[] = "/tmp/lumivex-walk-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    game = root / "game";
    fs::create_directories(game);
    fs::create_directories(root / "home");
    for (const char* f : {"lumivex", "Lumivex.data", "Lumivex.languages", "Lumivex.pointer"})
      if (fs::exists(source / f)) fs::copy(source / f, game / f, fs::copy_options::overwrite_existing);
  }

  void TearDown() override {
    if (!root.empty()) fs::remove_all(root);
  }

  // Runs the program on `script`. With stopAtGameEnd >= 0 the run is cut short as soon as the
  // trace shows a game's end from that frame on. Gives the exit status (-1 when cut short).
  int Run(const std::string& script, long stopAtGameEnd = -1) {
    WriteAll(root / "script.txt", script);
    fs::remove(root / "trace.txt");
    std::map<std::string, std::string> env = {
        {"SDL_VIDEODRIVER", "offscreen"},
        {"SDL_AUDIODRIVER", "dummy"},
        {"HOME", (root / "home").string()},
        {"XDG_DATA_HOME", (root / "home").string()},
        {"TMPDIR", root.string()},
        {"LUMIVEX_INPUT_SCRIPT", (root / "script.txt").string()},
        {"LUMIVEX_DESKTOP_SIZE", std::to_string(ScreenW) + "x" + std::to_string(ScreenH)},
        {"LUMIVEX_RANDOM_SEED", Seed},
        {"LUMIVEX_SOUND_TRACE", (root / "trace.txt").string()},
        {"PATH", Env("PATH")},
    };
    pid_t pid = fork();
    if (pid == 0) {
      std::vector<std::string> envStrings;
      for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
      KeepSanitizerOptions(envStrings);
      std::vector<char*> envp;
      for (auto& s : envStrings) envp.push_back(s.data());
      envp.push_back(nullptr);
      std::string program = (game / "lumivex").string();
      char* args[] = {program.data(), nullptr};
      if (chdir(game.c_str()) != 0) _exit(127);
      if (!freopen((root / "stderr.txt").c_str(), "w", stderr)) _exit(127);
      if (!freopen("/dev/null", "w", stdout)) _exit(127);
      execve(args[0], args, envp.data());
      _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    int wstatus = 0;
    for (;;) {
      pid_t done = waitpid(pid, &wstatus, WNOHANG);
      if (done == pid) return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
      bool stop = std::chrono::steady_clock::now() > deadline;
      if (!stop && stopAtGameEnd >= 0) stop = GameEndFrame(ReadTrace(root / "trace.txt"), stopAtGameEnd) >= 0;
      if (stop) {
        kill(pid, SIGKILL);
        waitpid(pid, &wstatus, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // Finds where the sweep that `walk` ends with brings its game to an end, and cuts the walk
  // there. Gives the end frame and the sound that marked it (5 game over, 7 a new best).
  long PlayToTheEnd(Walk& walk, long gameStart, int& endSound) {
    walk.Sweep(2500);
    Run(walk.Text(walk.frame + 100), gameStart);
    std::vector<TraceOp> ops = ReadTrace(root / "trace.txt");
    EXPECT_FALSE(FramesOf(ops, "play", 6, gameStart, gameStart).empty())
        << "no click started the game at frame " << gameStart;
    long end = GameEndFrame(ops, gameStart, &endSound);
    if (end < 0) return -1;
    // A drop that ends the game carries the end's frame; an end at the close of a fade does not
    // depend on that frame's actions, which are dropped so that they act on nothing afterwards.
    bool dropEnded = !FramesOf(ops, "play", 3, end, end).empty();
    walk.CutAt(end, dropEnded);
    return end;
  }

  void WalkThrough(int gameScreen) {
    const bool full = gameScreen == ScreenFullscreen;
    int logoHeight = LogoHeight((game / "Lumivex.data").string());
    ASSERT_GT(logoHeight, 0);
    const Geometry g = MakeGeometry(logoHeight);

    WriteAll(game / "Lumivex.prefs",
             "\xEF\xBB\xBF\r\n[Settings]\r\nLanguage = en_GB\r\nMusic = 1\r\nGameScreen = " +
                 std::to_string(gameScreen) + "\r\nResolution = 1\r\nSounds = 1\r\nMusicVolume = 100\r\n");
    // The pair played to its end starts at 0; two others hold scores that no game here reaches.
    int best[4][4] = {};
    best[1][1] = 4321;
    best[3][1] = 999999;
    WriteAll(game / "Lumivex.scores", ScoreBytes(best));

    Walk w(g, full);
    w.Music(0, "play", 0);

    // Help and credits, and back.
    w.Click(g.MainItem(4));
    w.Click(g.PageBack());
    w.Click(g.MainItem(5));
    w.Click(g.PageBack());
    // The quit question, answered NO. In full screen a press held over QUIT and moved on to NO
    // clicks once: the question stays until NO is clicked with a fresh press.
    if (full)
      w.HeldClick(g.MainItem(6), g.YesNo(false, false), 12);
    else
      w.Click(g.MainItem(6));
    w.Click(g.YesNo(false, false));

    // START, BACK on both menus, then an easy game on the medium board.
    w.Click(g.MainItem(1));
    w.Click(g.SizeOrModeItem(4));
    w.Click(g.MainItem(1));
    w.Click(g.SizeOrModeItem(1));
    w.Click(g.SizeOrModeItem(4));
    w.Click(g.SizeOrModeItem(1));
    w.ToGameMusic(w.Click(g.SizeOrModeItem(2)));
    w.places.push_back(w.Drag(g.slots[0], g.Cell(12, 2, 2)));
    // Pause, RESUME; pause, RESTART (the music goes on); pause, QUIT, NO, QUIT, YES.
    w.Click(g.pauseButton);
    w.Click(g.PauseItem(1));
    w.Click(g.pauseButton);
    w.Click(g.PauseItem(2));
    w.places.push_back(w.Drag(g.slots[1], g.Cell(12, 2, 2)));
    w.Click(g.pauseButton);
    w.Click(g.PauseItem(3));
    w.Click(g.YesNo(false, true));
    w.Click(g.PauseItem(3));
    w.ToMenuMusic(w.Click(g.YesNo(true, true)));

    // An unpredictable game on the large board, abandoned after one placement.
    w.Click(g.MainItem(1));
    w.Click(g.SizeOrModeItem(3));
    w.ToGameMusic(w.Click(g.SizeOrModeItem(3)));
    w.places.push_back(w.Drag(g.slots[2], g.Cell(16, 2, 2)));
    w.Click(g.pauseButton);
    w.Click(g.PauseItem(3));
    w.ToMenuMusic(w.Click(g.YesNo(true, true)));

    // A quick game, abandoned at once.
    w.ToGameMusic(w.Click(g.MainItem(2)));
    w.Click(g.pauseButton);
    w.Click(g.PauseItem(3));
    w.ToMenuMusic(w.Click(g.YesNo(true, true)));

    // A normal game on the small board played to its end, RETRY, played to its end, MENU.
    w.Click(g.MainItem(1));
    w.Click(g.SizeOrModeItem(2));
    const long startA = w.Click(g.SizeOrModeItem(1));
    w.ToGameMusic(startA);
    int soundA = 0, soundB = 0;
    const long endA = PlayToTheEnd(w, startA, soundA);
    ASSERT_GT(endA, 0) << "the first game did not end";
    const long startB = w.Click(g.GameOverItem(1));
    const long endB = PlayToTheEnd(w, startB, soundB);
    ASSERT_GT(endB, 0) << "the game after RETRY did not end";
    w.ToMenuMusic(w.Click(g.GameOverItem(2)));

    // QUIT, YES: the normal end writes the files.
    w.Click(g.MainItem(6));
    w.Click(g.YesNo(true, false));
    const int status = Run(w.Text(w.frame + 300));
    ASSERT_EQ(status, 0) << ReadAll(root / "stderr.txt");

    const std::vector<TraceOp> ops = ReadTrace(root / "trace.txt");
    EXPECT_EQ(FramesOf(ops, "play", 6), w.clicks) << "click sounds";
    std::vector<std::string> music;
    for (const TraceOp& t : ops)
      if ((t.sound == 0 || t.sound == 1) && (t.op == "play" || t.op == "stop" || t.op == "pause" || t.op == "resume"))
        music.push_back(std::to_string(t.frame) + " " + t.op + " " + std::to_string(t.sound));
    EXPECT_EQ(music, w.music) << "music: switched by games from the menus, abandon YES and MENU only";
    std::vector<long> placed = FramesOf(ops, "play", 3);
    for (long f : w.places) EXPECT_NE(std::find(placed.begin(), placed.end(), f), placed.end()) << "no placement at " << f;

    int endSoundA = 0, endSoundB = 0;
    EXPECT_EQ(GameEndFrame(ops, startA, &endSoundA), endA);
    EXPECT_EQ(GameEndFrame(ops, startB, &endSoundB), endB);
    EXPECT_EQ(endSoundA, 7) << "the first score on a pair at 0 is a new best";
    EXPECT_EQ(GameEndFrame(ops, endB + 1), -1) << "nothing ended after the second game";

    // The best of the played pair: the score of the game that set it, which its placements and
    // line clears bound (10 a placement, 20 a line, one to six lines a clear on this board).
    const std::string scores = ReadAll(game / "Lumivex.scores");
    ASSERT_EQ(scores.size(), 36u);
    const bool bRaised = endSoundB == 7;
    const long from = bRaised ? startB : startA, to = bRaised ? endB : endA;
    const long p = static_cast<long>(FramesOf(ops, "play", 3, from, to).size());
    const long e = static_cast<long>(FramesOf(ops, "play", 4, from, to).size());
    const int got = ScoreAt(scores, ModeNormal, SizeSmall);
    EXPECT_GE(got, 10 * p + 20 * e);
    EXPECT_LE(got, 10 * p + 120 * e);
    EXPECT_EQ((got - 10 * p) % 20, 0);
    // Abandoned games leave no score, whatever their placements; the quick game's pair, like every
    // other, keeps what it had.
    for (int m = 1; m <= 3; m++)
      for (int z = 1; z <= 3; z++) {
        if (m == ModeNormal && z == SizeSmall) continue;
        EXPECT_EQ(ScoreAt(scores, m, z), best[m][z]) << m << "," << z;
      }
  }
};

TEST_F(Walkthrough, WindowMode) { WalkThrough(ScreenWindowed); }

TEST_F(Walkthrough, FullScreen) { WalkThrough(ScreenFullscreen); }

}  // namespace
