// Fuzz target: a whole data pack file through opening, enumeration and every extraction.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/pack/pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = "/tmp/fuzz_pack_" + std::to_string(getpid());
  static const std::string path = dir + ".data", out = dir + ".out";
  static std::vector<uint8_t> buffer(1 << 16);
  EnableBlzPackFormat();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  int pack = OpenPackFile(-1, path, BlzPackFormat);
  if (!pack) return 0;
  std::vector<std::string> names;
  ExaminePackEntries(pack);
  while (AdvancePackEntry(pack)) {
    names.push_back(CurrentPackEntryName(pack));
    CurrentPackEntryKind(pack);
    ExtractPackEntryToMemory(pack, buffer.data(), static_cast<int>(buffer.size()), "");
  }
  for (const std::string& name : names) {
    int n = ExtractPackEntryToMemory(pack, buffer.data(), static_cast<int>(buffer.size()), name);
    // Only entries that fit the buffer go to a file, so a lying size cannot ask for gigabytes.
    if (n >= 0 && ExtractPackEntryToFile(pack, out, name) != n) __builtin_trap();
    ExtractPackEntryToMemory(pack, buffer.data(), n > 0 ? n - 1 : 0, name);
  }
  ClosePackFile(pack);
  std::remove(out.c_str());
  return 0;
}
