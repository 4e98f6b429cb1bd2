// Keyboard state, scan codes and the input-script parser, without a window.
#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/system/event_state.h"
#include "platform/system/input.h"
#include "platform/system/script.h"

namespace {

// Headless drivers also when the program is started by hand rather than through CTest.
const bool kHeadless = [] {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  return true;
}();

using platform_script::Action;
using platform_script::ParseInputScript;
using platform_script::Step;

TEST(ScanCodes, UsLayoutPositions) {
  using platform_events::ScanCodeFromSdl;
  const std::pair<SDL_Scancode, int> keys[] = {
      {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_N, 49},       {SDL_SCANCODE_M, 50},
      {SDL_SCANCODE_F2, 60},    {SDL_SCANCODE_KP_MINUS, 74}, {SDL_SCANCODE_KP_PLUS, 78},
      {SDL_SCANCODE_A, 30},     {SDL_SCANCODE_SPACE, 57},   {SDL_SCANCODE_RCTRL, 157},
      {SDL_SCANCODE_UP, 200}};
  for (auto [sdl, code] : keys) EXPECT_EQ(ScanCodeFromSdl(sdl), code) << SDL_GetScancodeName(sdl);
  // Every key has a code of its own.
  std::vector<int> owner(KeyCodeLimit, -1);
  for (int s = 1; s < SDL_NUM_SCANCODES; ++s) {
    int c = ScanCodeFromSdl(s);
    ASSERT_GT(c, 0) << s;
    ASSERT_LT(c, KeyCodeLimit) << s;
    // Two SDL names for one physical key (Hangul/Kana) may share it; nothing else does.
    if (owner[c] != -1 && !(c == 112))
      ADD_FAILURE() << "scancodes " << owner[c] << " and " << s << " share code " << c;
    owner[c] = s;
  }
  EXPECT_EQ(platform_events::ScanCodeFromName("kp_plus"), 78);
  EXPECT_EQ(platform_events::ScanCodeFromName("57"), 57);
  EXPECT_EQ(platform_events::ScanCodeFromName("0"), -1);
  EXPECT_EQ(platform_events::ScanCodeFromName("F99"), -1);
}

TEST(Keyboard, ReleaseFiresOncePerPressAndOnlyItsTestRemembers) {
  ASSERT_NE(InitKeyboardInput(), 0);
  auto frame = [](bool down) {
    platform_events::KeyChanged(1, down);
    PollKeyboard();
  };
  frame(true);
  EXPECT_EQ(IsKeyDown(1), 1);
  EXPECT_EQ(WasKeyReleased(1), 0);
  frame(true);  // held: nothing yet
  EXPECT_EQ(WasKeyReleased(1), 0);
  frame(false);
  EXPECT_EQ(IsKeyDown(1), 0);
  EXPECT_EQ(WasKeyReleased(1), 1);
  frame(false);
  EXPECT_EQ(WasKeyReleased(1), 0);
  // Down in one frame, then frames in which nobody tests the key, then up: still one release.
  frame(true);
  EXPECT_EQ(WasKeyReleased(1), 0);
  frame(true);
  frame(false);
  frame(false);
  EXPECT_EQ(WasKeyReleased(1), 1);
  // IsKeyDown does not touch the memory; a press and release between two polls is not seen.
  platform_events::KeyChanged(1, true);
  platform_events::KeyChanged(1, false);
  PollKeyboard();
  EXPECT_EQ(IsKeyDown(1), 0);
  EXPECT_EQ(WasKeyReleased(1), 0);
  EXPECT_EQ(WasKeyReleased(-5), 0);
  EXPECT_EQ(IsKeyDown(KeyCodeLimit), 0);
}

TEST(InputScript, ParsesActionsInFrameOrder) {
  std::vector<Step> steps;
  std::string error;
  ASSERT_TRUE(ParseInputScript("# a comment\n"
                               "10 move 5 -7   # trailing comment\n"
                               "\r\n"
                               "3 key F2\r\n"
                               "4 keydown 57\n"
                               "3 DOWN\n"
                               "0 minimize\n"
                               "20 after SOUND 5 7 5\n"
                               "99 limit\n",
                               steps, error))
      << error;
  const std::vector<std::pair<uint64_t, Action>> expected = {
      {0, Action::Minimise}, {3, Action::KeyDown}, {3, Action::Down},  {4, Action::KeyUp},
      {4, Action::KeyDown},  {10, Action::Move},   {20, Action::After}, {99, Action::Limit}};
  ASSERT_EQ(steps.size(), expected.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].frame, expected[i].first) << i;
    EXPECT_EQ(steps[i].action, expected[i].second) << i;
  }
  EXPECT_EQ(steps[1].a, 60);
  EXPECT_EQ(steps[3].a, 60);  // the key's release, one frame later
  EXPECT_EQ(steps[5].a, 5);
  EXPECT_EQ(steps[5].b, -7);
  EXPECT_EQ(steps[6].sounds, (uint64_t(1) << 5) | (uint64_t(1) << 7));
}

// Only the next anchor listens. Its sound moves the script's clock to the anchor's frame and drops
// what was still pending before it; an anchor whose frame comes first passes without a jump.
TEST(InputScript, AnchorsListenInTurnAndRebaseTheClock) {
  std::vector<Step> steps;
  std::string error;
  ASSERT_TRUE(ParseInputScript("2 down\n6 up\n50 after sound 5 7\n52 up\n60 after sound 3\n61 down\n", steps, error))
      << error;
  platform_script::Clock clock;
  auto due = [&](uint64_t real) {
    std::vector<Action> taken;
    while (const Step* s = clock.TakeDue(steps, real)) taken.push_back(s->action);
    return taken;
  };
  using Actions = std::vector<Action>;
  EXPECT_EQ(due(2), Actions{Action::Down});
  EXPECT_FALSE(clock.SoundStarted(steps, 3, 3)) << "the second anchor does not listen yet";
  EXPECT_TRUE(clock.SoundStarted(steps, 7, 4));
  EXPECT_EQ(clock.ScriptFrame(4), 50u);
  EXPECT_EQ(due(5), Actions{}) << "the release at 6 was dropped";
  EXPECT_EQ(due(6), Actions{Action::Up});
  EXPECT_EQ(due(14), Actions{Action::After}) << "frame 60 came before sound 3";
  EXPECT_EQ(due(15), Actions{Action::Down});
  EXPECT_FALSE(clock.SoundStarted(steps, 3, 16));
  EXPECT_EQ(clock.ScriptFrame(16), 62u);
}

TEST(InputScript, MalformedLinesAreNamed) {
  const std::pair<const char*, const char*> bad[] = {
      {"x move 1 2", "line 1: the frame is not a number"},
      {"-1 down", "line 1: the frame is not a number"},
      {"5", "line 1: no action"},
      {"5 jump", "line 1: unknown action"},
      {"5 move 1", "line 1: the action takes x and y"},
      {"5 move 1 two", "line 1: bad coordinates"},
      {"5 down now", "line 1: the action takes no arguments"},
      {"5 key", "line 1: the action takes one key"},
      {"5 key SHIFTLOCK", "line 1: unknown key"},
      {"5 keyup 99999", "line 1: unknown key"},
      {"1 down\n\n2 up\n3 close please", "line 4: the action takes no arguments"},
      {"5 after", "line 1: the anchor takes \"sound\" and sound numbers"},
      {"5 after noise 5", "line 1: the anchor takes \"sound\" and sound numbers"},
      {"5 after sound 64", "line 1: bad sound number"},
      {"5 after sound 5 -1", "line 1: bad sound number"},
      {"5 down\n5 after sound 5", "line 2: the anchor is not beyond the steps before it"},
      {"4 key F2\n5 after sound 5", "line 2: the anchor is not beyond the steps before it"},
      {"9 after sound 5\n9 up", "line 2: the frame is not beyond the anchor's"},
      {"9 after sound 5\n8 after sound 7", "line 2: the anchor is not beyond the steps before it"},
  };
  for (auto [text, message] : bad) {
    std::vector<Step> steps;
    std::string error;
    EXPECT_FALSE(ParseInputScript(text, steps, error)) << text;
    EXPECT_EQ(error.rfind(message, 0), 0u) << text << " -> " << error;
  }
}

}  // namespace
