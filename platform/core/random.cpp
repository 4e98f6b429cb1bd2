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
// Stream 0 starts from the seed itself; every further stream from the seed and its number, so
// that no two streams run alike.
std::mt19937_64 MakeGenerator(int stream) {
  if (const char* s = std::getenv("LUMIVEX_RANDOM_SEED"); s && *s) {
    char* end = nullptr;
    unsigned long long v = std::strtoull(s, &end, 10);
    if (end && *end == '\0') {
      if (stream == 0) return std::mt19937_64(v);
      std::seed_seq seq{static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32), static_cast<uint32_t>(stream)};
      return std::mt19937_64(seq);
    }
    if (stream == 0) std::fprintf(stderr, "LUMIVEX_RANDOM_SEED is not a number: %s\n", s);
  }
  std::random_device rd;
  uint64_t seed = (static_cast<uint64_t>(rd()) << 32) ^ rd() ^
                  static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return std::mt19937_64(seed);
}

std::mt19937_64& Generator(int stream) {
  static std::mt19937_64 gens[RandomStreamCount] = {MakeGenerator(0), MakeGenerator(1)};
  static_assert(RandomStreamCount == 2, "one generator made per stream");
  return gens[stream];
}
}  // namespace

int RandomInStream(int stream, int max, int min) {
  if (stream < 0 || stream >= RandomStreamCount) stream = 0;
  if (max < min) std::swap(max, min);
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;  // 1 .. 2^32
  // Rejection keeps every value equally likely.
  uint64_t limit = UINT64_MAX - (UINT64_MAX % span + 1) % span;
  uint64_t r;
  do r = Generator(stream)(); while (r > limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

int RandomInRange(int max, int min) { return RandomInStream(0, max, min); }
