// The null platform's system services: the random numbers the rules of play call, with a fixed
// seed, for the rules' tests (linked before the core, whose own they stand in for).
#include <random>

#include "platform/core/system.h"

// A fixed seed, so every run of a rules test deals the same shapes.
int RandomInRange(int max, int min) {
  static std::mt19937_64 generator(1);
  if (max < min) std::swap(max, min);
  return std::uniform_int_distribution<int>(min, max)(generator);
}
