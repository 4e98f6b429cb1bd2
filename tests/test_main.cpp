// Entry point of every test program: gives the tests the environment they expect (no display,
// no sound card, where the sources, the build and the game folder are) unless the caller set it.
#include <gtest/gtest.h>
#include <cstdlib>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("LUMIVEX_SOURCE_DIR", LUMIVEX_TEST_SOURCE_DIR, 0);
  setenv("LUMIVEX_BUILD_DIR", LUMIVEX_TEST_BUILD_DIR, 0);
  setenv("LUMIVEX_GAME_DIR", LUMIVEX_TEST_GAME_DIR, 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
