// Fuzz target: any bytes as a ZIP archive through opening, enumeration, lookups and both extractions.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/pack/pack.h"

// The paths and the 64 KiB buffer are made once per process and reused by every input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string base = "/tmp/fuzz_zip_" + std::to_string(getpid());
  static const std::string path = base + ".zip", out = base + ".out";
  static std::vector<uint8_t> buffer(1 << 16);
  EnableZipPackFormat();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  int pack = OpenPackFile(-1, path, ZipPackFormat);
  // A zero handle means the bytes did not open as an archive; such inputs end here.
  if (!pack) return 0;
  std::vector<std::string> names;
  ExaminePackEntries(pack);
  // At most 64 entries are walked and named, which bounds the time one input takes.
  while (AdvancePackEntry(pack) && names.size() < 64) {
    names.push_back(CurrentPackEntryName(pack));
    CurrentPackEntryKind(pack);
    int n = ExtractPackEntryToMemory(pack, buffer.data(), static_cast<int>(buffer.size()), "");
    // Results from -2 up to the buffer's size are accepted; anything else traps.
    if (n < -2 || n > static_cast<int>(buffer.size())) __builtin_trap();
    if (CurrentPackEntrySize(pack) <= (1 << 20)) ExtractPackEntryToFile(pack, out, "");
  }
  // Each collected name is looked up again and extracted into at most 100 bytes.
  for (const std::string& name : names) ExtractPackEntryToMemory(pack, buffer.data(), 100, name);
  ClosePackFile(pack);
  std::remove(out.c_str());
  return 0;
}
