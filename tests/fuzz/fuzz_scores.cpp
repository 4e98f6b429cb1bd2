// Fuzzes the score file: any bytes load, save and load back as the same table, and what is saved
// is always the nine entries' 36 bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "game/scores.h"

namespace {
std::string gScratch;
std::string gDir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/fuzz-scores-XXXXXX";
  if (!::mkdtemp(dir)) std::abort();
  // The scratch folder goes when the fuzzer ends.
  gScratch = dir;
  std::atexit([] { std::filesystem::remove_all(gScratch); });
  gDir = std::string(dir) + "/";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = gDir + ScoresFileName;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  std::memset(BestScores, 0, sizeof BestScores);
  if (LoadScores(gDir) != 1) __builtin_trap();
  for (int i = 0; i < 36; i++) {
    uint8_t expect = i < static_cast<int>(size) ? data[i] : 0;
    int32_t v = BestScores[1 + i / 12][1 + (i / 4) % 3];
    if (static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * (i % 4))) != expect) __builtin_trap();
  }
  int32_t before[4][4];
  std::memcpy(before, BestScores, sizeof before);
  if (SaveScores(gDir) != 1) __builtin_trap();
  std::ifstream in(path, std::ios::binary);
  std::string saved((std::istreambuf_iterator<char>(in)), {});
  if (saved.size() != 36 || std::memcmp(saved.data(), data, size < 36 ? size : 36) != 0) __builtin_trap();
  std::memset(BestScores, 0, sizeof BestScores);
  LoadScores(gDir);
  if (std::memcmp(before, BestScores, sizeof before) != 0) __builtin_trap();
  return 0;
}
