// Scripted runs of tests/tools/platform_probe: the window events, the full-screen mouse and the keys
// exactly as a program over the platform sees them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Headless drivers also when the program is started by hand rather than through CTest.
const bool kHeadless = [] {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  return true;
}();

struct ProbeRun {
  int status = -1;
  std::vector<std::string> lines;  // stdout and stderr together
  bool Has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  size_t Count(const std::string& line) const { return std::count(lines.begin(), lines.end(), line); }
  // The lines that start with the prefix, in order.
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
};

std::string BuildDir() {
  const char* d = std::getenv("LUMIVEX_BUILD_DIR");
  return d ? d : ".";
}

ProbeRun Probe(const std::string& script, const std::string& args, const std::string& extraEnv = "") {
  const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
  std::string path = BuildDir() + "/probe_" + t->name() + ".script";
  std::ofstream(path) << script;
  std::string cmd = "LUMIVEX_INPUT_SCRIPT='" + path + "' " + extraEnv + " '" + BuildDir() +
                    "/platform_probe' " + args + " 2>&1";
  ProbeRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) {
    std::string l(buf);
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    r.lines.push_back(l);
  }
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

std::string Dump(const ProbeRun& r) {
  std::string s;
  for (const std::string& l : r.lines) s += l + "\n";
  return s;
}

TEST(ProbeWindow, PressAndReleaseGiveDownUpClickInOnePass) {
  ProbeRun r = Probe("1 move 100 120\n2 down\n2 up\n5 close\n", "window 50");
  ASSERT_EQ(r.status, 0) << Dump(r);
  std::vector<std::string> expected = {"pass 3 event 0x201 at 100 120", "pass 3 event 0x202 at 100 120",
                                       "pass 3 event 0x3338 at 100 120", "pass 6 event 0x333C at 100 120"};
  EXPECT_EQ(r.Starting("pass 3 event").size(), 3u) << Dump(r);
  EXPECT_EQ(r.Starting("pass"), std::vector<std::string>(
                                    {"pass 1 foreground 1", expected[0], expected[1], expected[2], expected[3]}))
      << Dump(r);
  EXPECT_TRUE(r.Has("end"));
}

TEST(ProbeWindow, QuickSecondPressIsADoubleClick) {
  ProbeRun r = Probe(
      "1 move 50 60\n2 down\n3 up\n"
      "5 move 51 61\n5 down\n6 up\n"         // 50 ms later, 1 pixel away: the second press of a pair
      "7 down\n8 up\n"                       // a third press starts a new pair
      "60 down\n61 up\n"                     // 53 frames after the last press: too late
      "62 move 60 60\n62 down\n63 up\n"      // quick but 9 pixels away
      "70 close\n",
      "window 100");
  ASSERT_EQ(r.status, 0) << Dump(r);
  std::vector<std::string> presses;
  for (const std::string& l : r.lines)
    if (l.find("event 0x201 ") != std::string::npos || l.find("event 0x203 ") != std::string::npos)
      presses.push_back(l);
  EXPECT_EQ(presses, std::vector<std::string>({"pass 3 event 0x201 at 50 60", "pass 6 event 0x203 at 51 61",
                                               "pass 8 event 0x201 at 51 61", "pass 61 event 0x201 at 51 61",
                                               "pass 63 event 0x201 at 60 60"}))
      << Dump(r);
  // The double click's release still releases and clicks.
  EXPECT_TRUE(r.Has("pass 7 event 0x202 at 51 61"));
  EXPECT_TRUE(r.Has("pass 7 event 0x3338 at 51 61"));
}

TEST(ProbeWindow, ReleaseOutsideTheWindowIsNotSeen) {
  ProbeRun r = Probe(
      "1 move 10 10\n2 down\n"
      "3 move 500 500\n4 up\n4 repaint\n"    // outside the 320 x 240 window
      "6 move 20 20\n7 up\n"                 // already up: nothing
      "8 down\n9 up\n12 close\n",
      "window 50");
  ASSERT_EQ(r.status, 0) << Dump(r);
  EXPECT_EQ(r.Starting("pass"),
            std::vector<std::string>({"pass 1 foreground 1", "pass 3 event 0x201 at 10 10",
                                      "pass 5 event 0x333B at -1 -1", "pass 9 event 0x201 at 20 20",
                                      "pass 10 event 0x202 at 20 20", "pass 10 event 0x3338 at 20 20",
                                      "pass 13 event 0x333C at 20 20"}))
      << Dump(r);
}

TEST(ProbeWindow, WindowStateEventsAndForeground) {
  ProbeRun r = Probe("2 deactivate\n4 activate\n6 minimise\n8 restore\n10 close\n", "window 50");
  ASSERT_EQ(r.status, 0) << Dump(r);
  EXPECT_EQ(r.Starting("pass"),
            std::vector<std::string>({"pass 1 foreground 1", "pass 2 foreground 0", "pass 3 event 0x333A at -1 -1",
                                      "pass 4 foreground 1", "pass 5 event 0x3330 at -1 -1",
                                      "pass 6 foreground 0", "pass 7 event 0x3333 at -1 -1",
                                      "pass 8 foreground 1", "pass 9 event 0x3335 at -1 -1",
                                      "pass 11 event 0x333C at -1 -1"}))
      << Dump(r);
}

TEST(ProbeWindow, KeyReleasedOncePerPress) {
  ProbeRun r = Probe("1 key ESCAPE\n3 keydown M\n6 keyup M\n8 key KP_PLUS\n8 key 74\n12 close\n", "window 50");
  ASSERT_EQ(r.status, 0) << Dump(r);
  EXPECT_EQ(r.Starting("pass"),
            std::vector<std::string>({"pass 1 foreground 1", "pass 1 down 1", "pass 2 released 1", "pass 2 up 1",
                                      "pass 3 down 50", "pass 6 released 50", "pass 6 up 50", "pass 8 down 74",
                                      "pass 8 down 78", "pass 9 released 74", "pass 9 up 74",
                                      "pass 9 released 78", "pass 9 up 78", "pass 13 event 0x333C at -1 -1"}))
      << Dump(r);
}

TEST(ProbeFullScreen, PolledMouseFollowsTheScriptAndStaysOnTheScreen) {
  ProbeRun r = Probe("1 move 100 50\n2 down\n3 move 5000 -30\n4 up\n5 move -8 239\n6 close\n", "fullscreen 8");
  ASSERT_EQ(r.status, 0) << Dump(r);
  EXPECT_EQ(r.Starting("pass"),
            std::vector<std::string>({"pass 1 foreground 1", "pass 1 mouse 100 50 button 0",
                                      "pass 2 mouse 100 50 button 1", "pass 3 mouse 319 0 button 1",
                                      "pass 4 mouse 319 0 button 0", "pass 5 mouse 0 239 button 0"}))
      << Dump(r);  // no window events in full screen: the close goes unread
}

TEST(ProbeFullScreen, ReleasedMouseForgetsItsButton) {
  // The probe releases the mouse in every inactive pass, as the game does.
  ProbeRun r = Probe("1 move 10 10\n2 down\n3 deactivate\n5 activate\n", "fullscreen 6");
  ASSERT_EQ(r.status, 0) << Dump(r);
  EXPECT_EQ(r.Starting("pass"),
            std::vector<std::string>({"pass 1 foreground 1", "pass 1 mouse 10 10 button 0",
                                      "pass 2 mouse 10 10 button 1", "pass 3 foreground 0",
                                      "pass 5 foreground 1", "pass 5 mouse 10 10 button 0"}))
      << Dump(r);
}

TEST(ProbeScript, MalformedScriptAndFrameLimitEndWithStatusTwo) {
  ProbeRun bad = Probe("1 move 1 1\n2 wiggle\n", "window 50");
  EXPECT_EQ(bad.status, 2) << Dump(bad);
  ASSERT_FALSE(bad.lines.empty());
  EXPECT_NE(bad.lines[0].find("line 2: unknown action: 2 wiggle"), std::string::npos) << Dump(bad);
  EXPECT_FALSE(bad.Has("end"));

  ProbeRun limited = Probe("5 limit\n", "window 1000");
  EXPECT_EQ(limited.status, 2) << Dump(limited);
  EXPECT_FALSE(limited.Has("end"));
  EXPECT_TRUE(limited.Has("pass 5 foreground 1") || limited.Starting("pass 6").empty()) << Dump(limited);
}

// The sound starts after the present that applied the release at 10: the release's events, not yet
// read, go with the steps still pending before the anchor (the close at 12). The script goes on
// from frame 100 at that present, and the anchor at 104, never heard, passes at its frame.
TEST(ProbeScript, AnchorGoesOnFromTheSoundsFrame) {
  ProbeRun r = Probe("1 move 100 120\n9 down\n10 up\n12 close\n100 after sound 5\n102 move 7 8\n103 down\n"
                     "104 after sound 7\n105 close\n",
                     "window 50 10 5");
  ASSERT_EQ(r.status, 0) << Dump(r);
  EXPECT_EQ(r.Starting("pass"), std::vector<std::string>({"pass 1 foreground 1", "pass 10 event 0x201 at 100 120",
                                                          "pass 10 sound 5", "pass 14 event 0x201 at 7 8",
                                                          "pass 16 event 0x333C at 7 8"}))
      << Dump(r);
}

TEST(ProbeScript, RandomSeedFixesTheSequence) {
  ProbeRun a = Probe("", "random 8", "LUMIVEX_RANDOM_SEED=1234");
  ProbeRun b = Probe("", "random 8", "LUMIVEX_RANDOM_SEED=1234");
  ProbeRun c = Probe("", "random 8", "LUMIVEX_RANDOM_SEED=1235");
  ASSERT_EQ(a.lines.size(), 8u) << Dump(a);
  EXPECT_EQ(a.lines, b.lines);
  EXPECT_NE(a.lines, c.lines);
}

}  // namespace
