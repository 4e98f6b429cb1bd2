// How a removal or save test that cannot run its cases ends: skipped on a machine without what it needs, but
// failed in CI (CI=true), which runs as root with everything installed, so that a skip there cannot
// hide a fault.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline bool RunningInCi() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

// Ends the current test (a return from the calling function, as GTEST_SKIP is).
#define SKIP_REMOVAL_TEST(why)                         \
  do {                                                 \
    if (RunningInCi()) {                               \
      GTEST_FAIL() << "CI=true, cannot run: " << why; \
    }                                                  \
    GTEST_SKIP() << why;                               \
  } while (0)

// A test of the player's saves (root runs, strace kills, setpriv): the same rule.
#define SKIP_SAVE_TEST(why) SKIP_REMOVAL_TEST(why)
