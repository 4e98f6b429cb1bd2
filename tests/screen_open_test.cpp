// Opening and closing screens and windows headless: full screen, window screens, desktops.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/screen/draw.h"
#include "platform/internal.h"
#include "tests/screen_test_util.h"

namespace {

// A 4x4 green sprite at (316, 196) fills columns 316 to 319 and rows 196 to 199, the bottom-right
// corner of the 320x200 screen, so pixel (319, 199) is green and (315, 199), just left of it,
// keeps the clear colour 9,9,9.
TEST(ScreenOpen, FullScreenDrawsAndClosingFreesEverySprite) {
  ASSERT_NE(InitSpriteSystem(), 0);
  ASSERT_NE(OpenFullScreen(320, 200, 32, "full", ScreenPresentSynced), 0);
  EXPECT_EQ(GetScreenWidth(), 320);
  EXPECT_EQ(GetScreenHeight(), 200);
  EXPECT_TRUE(platform_internal::ScreenIsFullScreen());
  EXPECT_NE(GetScreenWindowHandle(), 0);
  EXPECT_EQ(OpenFullScreen(320, 200, 32, "again", 0), 0) << "one screen at a time";
  ASSERT_NE(CreateBlankSprite(1, 4, 4), 0);
  BeginDrawing(GetSpriteDrawTarget(1));
  FillBoxColor(0, 0, 4, 4, MakeRGB(0, 200, 0));
  EndDrawing();
  ClearScreenColor(MakeRGB(9, 9, 9));
  DrawSpriteAlpha(1, 316, 196);
  EXPECT_EQ(ScreenPixel(319, 199), 0x00C800u);
  EXPECT_EQ(ScreenPixel(315, 199), 0x090909u);
  PresentFrame();
  // Closing the screen device also frees the sprites: slot 1 is gone and the screen's size and
  // window handle read as 0 afterwards.
  CloseScreenDevice();
  EXPECT_EQ(IsSpriteSlot(1), 0);
  EXPECT_EQ(GetScreenWidth(), 0);
  EXPECT_EQ(GetScreenWindowHandle(), 0);
  EXPECT_EQ(IsScreenInForeground(), 0);
  DrawSpriteAlpha(1, 0, 0);   // harmless without a screen
  PresentFrame();
}

// Each pass creates window 0, opens the screen in it, then closes both, so the second pass, at
// size 300, starts from an empty slot 0.
TEST(ScreenOpen, WindowScreenReopensInANewWindow) {
  ASSERT_NE(InitSpriteSystem(), 0);
  for (int size : {200, 300}) {
    ASSERT_NE(CreateAppWindow(0, 0, 0, size, size / 2, "w",
                              WindowFlagSystemMenu | WindowFlagTitleBar | WindowFlagMinimizeGadget |
                                  WindowFlagInvisible | WindowFlagScreenCentered), 0);
    EXPECT_EQ(IsWindowSlot(0), 1);
    ASSERT_NE(OpenScreenInWindow(GetWindowHandle(0), 0, 0, size, size / 2, 0, 0, 0, ScreenPresentSynced), 0);
    EXPECT_EQ(GetScreenWindowHandle(), GetWindowHandle(0));
    // The handle is used as the SDL window id here, and it must map back to window slot 0.
    EXPECT_EQ(platform_internal::WindowSlotFromSdlId(uint32_t(GetWindowHandle(0))), 0);
    EXPECT_EQ(GetScreenHeight(), size / 2);
    SetWindowHidden(0, 0);
    ActivateWindowSlot(0);
    SetWindowShowState(0, WindowStateMinimised);
    ClearScreenColor(MakeRGB(1, 2, 3));
    // The screen is size by size/2, so for size 300 the bottom-right pixel is (299, 149).
    EXPECT_EQ(ScreenPixel(size - 1, size / 2 - 1), 0x010203u);
    PresentFrame();
    CloseScreenDevice();
    CloseWindowSlot(0);
    EXPECT_EQ(IsWindowSlot(0), 0);
  }
  EXPECT_EQ(OpenScreenInWindow(12345, 0, 0, 10, 10, 0, 0, 0, 0), 0) << "no such window";
  // A slot of -1 has the number chosen for it, at or above kFirstChosenNumber; CloseWindowSlot(-1)
  // then closes every window, including that one.
  int n = CreateAppWindow(-1, 0, 0, 10, 10, "n", WindowFlagInvisible);
  EXPECT_GE(n, screen_state::kFirstChosenNumber);
  CloseWindowSlot(-1);
  EXPECT_EQ(IsWindowSlot(n), 0);
}

TEST(ScreenOpen, DesktopSizeCanBeFixedForHeadlessRuns) {
  ASSERT_NE(InitSpriteSystem(), 0);
  EXPECT_GE(EnumerateDesktops(), 1);
  EXPECT_GT(GetDesktopWidth(0), 0);
  // A "WxH" value overrides the measured desktop size, while a value that does not parse is
  // ignored.
  setenv("LUMIVEX_DESKTOP_SIZE", "1920x1080", 1);
  EXPECT_EQ(GetDesktopWidth(0), 1920);
  EXPECT_EQ(GetDesktopHeight(0), 1080);
  setenv("LUMIVEX_DESKTOP_SIZE", "garbage", 1);
  EXPECT_NE(GetDesktopWidth(0), 1920);
  unsetenv("LUMIVEX_DESKTOP_SIZE");
  // A desktop index past those enumerated reads as width 0.
  EXPECT_EQ(GetDesktopWidth(99), 0);
}

}  // namespace
