// The real program walked through every screen by input scripts with a fixed random seed, in window
// mode and in full screen: menus, games started, paused, restarted, abandoned and played to their
// end, and the quit question. The sound trace shows what each click did (its click sound, the music
// switches, the placements and the game's end), the score file what the games left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "game/menus.h"
#include "game/play.h"
#include "game/screen.h"

#include "tests/game_script_harness.h"

namespace {

// --- The script and what it should make the game do ---

class Walk : public Script {
 public:
  explicit Walk(bool fullScreen) : full_(fullScreen) {}

  std::vector<long> places;        // frames at which a drop must place its shape
  std::vector<std::string> music;  // "frame op track" of every expected music operation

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
  void Music(long at, const char* op, int track) { music.push_back(MusicOp(at, op, track)); }
  void ToGameMusic(long at) { Music(at, "stop", MusicMenu), Music(at, "play", MusicGame); }
  void ToMenuMusic(long at) { Music(at, "stop", MusicGame), Music(at, "play", MusicMenu); }

 private:
  bool full_;
};

class Walkthrough : public GameRun {
 protected:
  void WalkThrough(int gameScreen) {
    const bool full = gameScreen == ScreenFullscreen;
    const Geometry g = Layout();
    Prefs(gameScreen, 1, 1, 100);
    // The pair played to its end starts at 0; two others hold scores that no game here reaches.
    int best[4][4] = {};
    best[1][1] = 4321;
    best[3][1] = 999999;
    WriteAll(game / "Lumivex.scores", ScoreBytes(best));

    Walk w(full);
    w.Music(0, "play", MusicMenu);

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
    const long endA = PlayToTheEnd(w, g);
    const long startB = w.Click(g.GameOverItem(1));
    const long endB = PlayToTheEnd(w, g);
    w.ToMenuMusic(w.Click(g.GameOverItem(2)));

    // QUIT, YES: the normal end writes the files.
    w.Click(g.MainItem(6));
    w.Click(g.YesNo(true, false));
    const int status = Run(w.Text(w.frame + 300));
    ASSERT_EQ(status, 0) << ReadAll(root / "stderr.txt");

    const std::vector<TraceOp> ops = Trace();
    EXPECT_EQ(FramesOf(ops, "play", SfxClick), w.clicks) << "click sounds";
    EXPECT_EQ(MusicOps(ops), w.music) << "music: switched by games from the menus, abandon YES and MENU only";
    std::vector<long> placed = FramesOf(ops, "play", SfxPlace);
    for (long f : w.places) EXPECT_NE(std::find(placed.begin(), placed.end(), f), placed.end()) << "no placement at " << f;

    int endSoundA = 0, endSoundB = 0;
    ASSERT_EQ(GameEndFrame(ops, startA, &endSoundA), endA) << "the first game did not end";
    ASSERT_EQ(GameEndFrame(ops, startB, &endSoundB), endB) << "the game after RETRY did not end";
    EXPECT_EQ(endSoundA, 7) << "the first score on a pair at 0 is a new best";
    EXPECT_EQ(GameEndFrame(ops, endB + 1), -1) << "nothing ended after the second game";

    // The best of the played pair: the score of the game that set it, which its placements and
    // line clears bound (10 a placement, 20 a line, one to six lines a clear on this board).
    const std::string scores = ReadAll(game / "Lumivex.scores");
    ASSERT_EQ(scores.size(), 36u);
    const bool bRaised = endSoundB == 7;
    const long from = bRaised ? startB : startA, to = bRaised ? endB : endA;
    const long p = static_cast<long>(FramesOf(ops, "play", SfxPlace, from, to).size());
    const long e = static_cast<long>(FramesOf(ops, "play", SfxLinesCleared, from, to).size());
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

// A seeded game deals its shapes from the rules' own random numbers, which the menu background
// (as many gems as the window is large) does not draw from: the same game in the smallest window
// and at full HD. The same moves, cell for cell and frame for frame, then place, reject, clear
// and end alike, and leave the same best.
TEST_F(Walkthrough, ASeededGameDealsTheSameShapesAtEveryWindowSize) {
  struct Played {
    std::vector<std::string> moves;  // "frame sound" of every reject, place, clear and game end
    int best = 0;
  };
  auto PlayAt = [&](int resolution) {
    Played p;
    const Geometry g = MakeGeometry(resolution);
    WriteAll(game / "Lumivex.prefs", PrefsText({.screen = ScreenWindowed, .resolution = resolution}));
    fs::remove(game / "Lumivex.scores");
    Script s;
    s.Click(g.MainItem(1));
    s.Click(g.SizeOrModeItem(ModeEasy));
    s.Click(g.SizeOrModeItem(SizeSmall));
    const long end = PlayToTheEnd(s, g);
    // MENU saves nothing yet; QUIT, YES ends the game normally, which writes the best.
    s.Click(g.GameOverItem(2));
    s.Click(g.MainItem(6));
    s.Click(g.YesNo(true, false));
    EXPECT_EQ(Run(s.Text(s.frame + 300)), 0) << ReadAll(root / "stderr.txt");
    for (const TraceOp& t : Trace())
      if (t.op == "play" && (t.sound == SfxReject || t.sound == SfxPlace || t.sound == SfxLinesCleared ||
                             t.sound == SfxGameOver || t.sound == SfxNewBest))
        p.moves.push_back(std::to_string(t.frame) + " " + std::to_string(t.sound));
    EXPECT_EQ(GameEndFrame(Trace(), 0), end) << "window size " << resolution;
    p.best = ScoreAt(ReadAll(game / "Lumivex.scores"), ModeEasy, SizeSmall);
    return p;
  };
  const Played small = PlayAt(0);  // 1024 x 576
  const Played large = PlayAt(3);  // 1920 x 1080
  ASSERT_FALSE(small.moves.empty());
  EXPECT_EQ(small.moves, large.moves);
  EXPECT_EQ(small.best, large.best);
  EXPECT_GT(small.best, 30) << "a few shapes were placed";
}

TEST_F(Walkthrough, FullScreen) { WalkThrough(ScreenFullscreen); }

}  // namespace
