// Fuzzes the uninstaller's data-block reader: any program file reads without a fault, the lists hold
// what their counts say, nothing larger than the file is kept, and the language choice finds a record.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/core/file.h"
#include "uninstaller/inputs.h"
#include "uninstaller/removal.h"

namespace {

// Any failed check aborts, which the fuzzer records as a crash, with the name of the check on
// stderr.
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz_uninstall_data: %s\n", what);
    std::abort();
  }
}

// Built once per process; the process id in the name keeps parallel fuzzer processes from writing
// the same file.
const std::string& ScratchPath() {
  static const std::string path =
      (GetFileSizeOrKind("/dev/shm") == -2 ? std::string("/dev/shm/") : GetTempDirectory()) +
      "fuzz_uninstall_data." + std::to_string(::getpid());
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = ScratchPath();
  {
    // Truncated so the file holds exactly this input; the scope closes the stream before the
    // reader opens the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // Every global the reader fills is reset, so nothing from the previous input can satisfy this
  // run's checks.
  ResetUninstallInputs();
  LocaleKey = "de_DE";
  InstallLanguage = "en_GB";
  // Only the two results checked on the next line are accepted; any other result aborts.
  int result = ReadUninstallData(path);
  Check(result == UninstallDataOk || result == UninstallDataBadMagic, "result");
  Check(PictureData.size() <= size, "picture larger than the file");
  Check(DesktopEntryCount == static_cast<int>(DesktopEntries.size()) && DesktopEntryCount <= 127, "desktop count");
  Check(StartMenuEntryCount == static_cast<int>(StartMenuEntries.size()) && StartMenuEntryCount <= 127,
        "start-menu count");
  Check(FileCount == static_cast<int>(Files.size()) && FileCount <= static_cast<int>(size), "file count");
  Check(SubfolderFileCount == static_cast<int>(SubfolderFiles.size()) && SubfolderFileCount <= static_cast<int>(size),
        "subfolder count");
  Check(MapSize(Languages) <= static_cast<int>(size), "language records");
  ChooseUninstallLanguage();
  // A chosen language key names a record exactly when there is any record at all.
  Check((MapSize(Languages) == 0) == (MapFindElement(Languages, LanguageKey) == nullptr), "language choice");
  // Each text number from -1 to 23 is looked up only to see that none faults.
  for (int n = -1; n <= 23; ++n) (void)UninstallText(n);
  ComputeProgressTotal();
  Check(ProgressTotal >= 0, "progress total");
  return 0;
}
