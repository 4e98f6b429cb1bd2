// System services: the random numbers, in a file of their own so that the null platform's
// stand-in never meets them in one program.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>

#include "platform/core/system.h"


namespace {
std::mt19937_64& Generator() {
  static std::mt19937_64 gen = [] {
    if (const char* s = std::getenv("LUMIVEX_RANDOM_SEED"); s && *s) {
      char* end = nullptr;
      unsigned long long v = std::strtoull(s, &end, 10);
      if (end && *end == '\0') return std::mt19937_64(v);
      std::fprintf(stderr, "LUMIVEX_RANDOM_SEED is not a number: %s\n", s);
    }
    std::random_device rd;
    uint64_t seed = (static_cast<uint64_t>(rd()) << 32) ^ rd() ^
                    static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return std::mt19937_64(seed);
  }();
  return gen;
}
}  // namespace

int RandomInRange(int max, int min) {
  if (max < min) std::swap(max, min);
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;  // 1 .. 2^32
  // Rejection keeps every value equally likely.
  uint64_t limit = UINT64_MAX - (UINT64_MAX % span + 1) % span;
  uint64_t r;
  do r = Generator()(); while (r > limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

