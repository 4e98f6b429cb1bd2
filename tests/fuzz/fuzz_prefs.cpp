// Fuzzes the preference parser and service: any bytes parse, walk and write back without a fault,
// and what is written back reads back as the same document.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/file.h"
#include "platform/core/prefs.h"
#include "platform/core/text.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz_prefs: %s\n", what);
    std::abort();
  }
}

bool SameLines(const std::vector<PrefsLine>& a, const std::vector<PrefsLine>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].kind != b[i].kind || a[i].name != b[i].name || a[i].text != b[i].text) return false;
  return true;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string& ScratchPath() {
  // A memory-backed folder when there is one: write-back syncs the file to disk every time.
  static const std::string path =
      (GetFileSizeOrKind("/dev/shm") == -2 ? std::string("/dev/shm/") : GetTempDirectory()) +
      "fuzz_prefs." + std::to_string(::getpid());
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);

  // The format alone: rendering a parsed document and parsing it again changes nothing.
  bool mark = false;
  std::vector<PrefsLine> lines = ParsePrefsText(DecodePrefsBytes(bytes, size, &mark));
  std::string rendered = RenderPrefsDocument(lines, true);
  bool mark2 = false;
  Check(SameLines(ParsePrefsText(DecodePrefsBytes(rendered.data(), rendered.size(), &mark2)), lines),
        "render/parse round trip");

  // The service over a real file, as the language loader and the settings use it.
  const std::string& path = ScratchPath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes, static_cast<std::streamsize>(size));
  }
  if (size > kPrefsFileLimit) {
    // A file longer than any preference file is read as none and left as it is.
    Check(OpenPrefsFile(path) == 0 && IsPrefsFileOversized() == 1, "oversized");
    ClosePrefsFile();
    return 0;
  }
  Check(OpenPrefsFile(path) == 1, "open");
  size_t walked = 0;
  ExaminePrefsGroups();
  while (NextPrefsGroup()) {
    ExaminePrefsKeys();
    while (NextPrefsKey()) {
      std::string name = CurrentPrefsKeyName();
      std::string value = CurrentPrefsKeyValue();
      (void)ReadPrefsString(name, "");
      (void)ReadPrefsInteger(name, 0);
      ++walked;
      Check(walked <= lines.size(), "walk visits more keys than there are lines");
    }
  }
  // A group the input names (a parsed group name never holds "]", so it can be written back).
  std::string group = "Settings";
  for (const PrefsLine& l : lines)
    if (l.kind == PrefsLineKind::Group) {
      group = l.name;
      break;
    }
  SelectPrefsGroup(group);
  (void)ReadPrefsInteger("Music", 1);
  // A value taken from the input as the game would write one: valid UTF-8, one line, no leading blanks.
  std::string value;
  for (size_t i = 0; i < size && value.size() < 64; ++i)
    if (data[i] != '\r' && data[i] != '\n' && (!value.empty() || (data[i] != ' ' && data[i] != '\t')))
      value.push_back(bytes[i]);
  value = SanitizeUtf8(value.data(), value.size());
  WritePrefsString("Music", value);
  WritePrefsComment("fuzz");
  SelectPrefsGroup("Fuzz Pending");
  WritePrefsInteger("Volume", static_cast<int>(size));
  Check(ClosePrefsFile() == 1, "write back");

  // What was written back is a fixed point: parsed and rendered again it is the same bytes.
  std::string written = Slurp(path);
  std::vector<PrefsLine> back = ParsePrefsText(DecodePrefsBytes(written.data(), written.size(), nullptr));
  bool writtenWithMark = written.compare(0, 3, "\xEF\xBB\xBF") == 0;  // not so for an empty input file
  Check(RenderPrefsDocument(back, writtenWithMark) == written, "written file is not stable");
  Check(OpenPrefsFile(path) == 1 && SelectPrefsGroup("Fuzz Pending") == 1 &&
            ReadPrefsInteger("Volume", -1) == static_cast<int>(size),
        "written key does not read back");
  ClosePrefsFile();
  ::unlink(path.c_str());
  return 0;
}
