// The null platform's system services: the one operation the rules of play call, for programs
// (the rules' tests) that run the rules without a screen, sound or the rest of the runtime.
#include <random>

#include "platform/core/system.h"

// A fixed seed, so every run of a rules test deals the same shapes.
int RandomInRange(int max, int min) {
  static std::mt19937_64 generator(1);
  if (max < min) std::swap(max, min);
  return std::uniform_int_distribution<int>(min, max)(generator);
}
