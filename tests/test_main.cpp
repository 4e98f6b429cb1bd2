// Entry point of every test program: gives the tests the environment they expect (no display,
// no sound card, where the sources, the build and the game folder are) unless the caller set it.
// A whole program run as one CTest entry reports its skips with LUMIVEX_SKIP_RETURN_CODE.
#include <gtest/gtest.h>
#include <cstdlib>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("LUMIVEX_SOURCE_DIR", LUMIVEX_TEST_SOURCE_DIR, 0);
  setenv("LUMIVEX_BUILD_DIR", LUMIVEX_TEST_BUILD_DIR, 0);
  setenv("LUMIVEX_GAME_DIR", LUMIVEX_TEST_GAME_DIR, 0);
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
#ifdef LUMIVEX_SKIP_RETURN_CODE
  // A whole program under one CTest entry: when a case skipped (and none failed), CTest is told so
  // rather than shown a pass.
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  if (result == 0 && run.skipped_test_count() > 0) return LUMIVEX_SKIP_RETURN_CODE;
#endif
  return result;
}
