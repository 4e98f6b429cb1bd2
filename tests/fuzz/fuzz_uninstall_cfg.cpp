// Fuzzes the reading of "Uninstall.cfg" and what the removal makes of its folder: any file reads
// without a fault, every value is one line of the file, and the installation folder the removal
// would start from is absolute and ends with "/", or is "" (nothing is removed here).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/file.h"
#include "platform/core/remove.h"
#include "uninstaller/inputs.h"
#include "uninstaller/removal.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz_uninstall_cfg: %s\n", what);
    std::abort();
  }
}

const std::string& ScratchFolder() {
  static const std::string folder = [] {
    std::string f = (GetFileSizeOrKind("/dev/shm") == -2 ? std::string("/dev/shm/") : GetTempDirectory()) +
                    "fuzz_uninstall_cfg." + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

bool OneLine(const std::string& s, size_t size) {
  return s.size() <= size && s.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(ScratchFolder() + "Uninstall.cfg", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ResetUninstallInputs();
  ProgramFolder = ScratchFolder();
  Check(ReadUninstallConfig() == 1, "the file is there");
  Check(OneLine(InstallDir, size) && OneLine(InstallLanguage, size), "values are single lines of the file");
  Check(RemoveDesktopShortcuts == 0 || RemoveDesktopShortcuts == 1, "desktop flag");
  Check(RemoveStartMenuEntries == 0 || RemoveStartMenuEntries == 1, "start-menu flag");
  std::string root = InstallRoot();
  Check(root.empty() || (root[0] == '/' && root.back() == '/'), "installation root");
  Check(root.empty() == (InstallDir.empty() || (InstallDir[0] != '/' && InstallDir[0] != '\\')), "root kept");
  std::string reason = ProtectedFolderReason(InstallDir);
  Check(!InstallDir.empty() || reason == "not absolute", "an empty folder is not absolute");
  Check(InstallDir.empty() || InstallDir.find_first_not_of("/\\") != std::string::npos || reason == "root",
        "a folder of separators alone is the root");
  return 0;
}
