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
                               "99 limit\n",
                               steps, error))
      << error;
  const std::vector<std::pair<uint64_t, Action>> expected = {
      {0, Action::Minimise}, {3, Action::KeyDown}, {3, Action::Down}, {4, Action::KeyUp},
      {4, Action::KeyDown},  {10, Action::Move},   {99, Action::Limit}};
  ASSERT_EQ(steps.size(), expected.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].frame, expected[i].first) << i;
    EXPECT_EQ(steps[i].action, expected[i].second) << i;
  }
  EXPECT_EQ(steps[1].a, 60);
  EXPECT_EQ(steps[3].a, 60);  // the key's release, one frame later
  EXPECT_EQ(steps[5].a, 5);
  EXPECT_EQ(steps[5].b, -7);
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
  };
  for (auto [text, message] : bad) {
    std::vector<Step> steps;
    std::string error;
    EXPECT_FALSE(ParseInputScript(text, steps, error)) << text;
    EXPECT_EQ(error.rfind(message, 0), 0u) << text << " -> " << error;
  }
}

}  // namespace
