// The null platform's system services: the random numbers the rules of play draw, with fixed
// seeds, for the rules' tests (linked before the core, whose own they stand in for).
#include <random>

#include "platform/core/system.h"

// Fixed seeds, so every run of a rules test deals the same shapes.
int RandomInStream(int stream, int max, int min) {
  static std::mt19937_64 generators[RandomStreamCount] = {std::mt19937_64(1), std::mt19937_64(2)};
  if (stream < 0 || stream >= RandomStreamCount) stream = 0;
  if (max < min) std::swap(max, min);
  return std::uniform_int_distribution<int>(min, max)(generators[stream]);
}

int RandomInRange(int max, int min) { return RandomInStream(0, max, min); }
