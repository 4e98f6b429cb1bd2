// Fuzzes the key store's folder tree: keys created, opened, read, written and deleted by paths of the
// input's making, in a tree that the input also fills with folders, files and links to a folder
// outside the store. Whatever happens, nothing outside the store is changed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include "platform/core/file.h"
#include "platform/keystore/registry.h"

namespace fs = std::filesystem;

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz_key_store: %s\n", what);
    std::abort();
  }
}

const std::string& Scratch() {
  static const std::string folder =
      (GetFileSizeOrKind("/dev/shm") == -2 ? std::string("/dev/shm/") : GetTempDirectory()) + "fuzz_key_store." +
      std::to_string(::getpid()) + "/";
  return folder;
}

// Every entry below folder with its kind and bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> all;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string kind = it->is_symlink() ? "link" : it->is_directory() ? "dir" : "file";
    std::string bytes;
    if (kind == "file") {
      std::ifstream in(it->path(), std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    all[it->path().string()] = kind + ":" + bytes;
  }
  return all;
}

// The harness itself never writes through a link of the tree it made.
bool ThroughLink(const std::string& store, const std::string& path) {
  for (size_t sep = path.find('/'); sep != std::string::npos; sep = path.find('/', sep + 1))
    if (fs::is_symlink(store + path.substr(0, sep))) return true;
  return fs::is_symlink(store + path);
}

const int kRoots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_DYN_DATA, 0x1234};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string store = Scratch() + "store/", outside = Scratch() + "outside/";
  std::error_code ec;
  fs::remove_all(Scratch(), ec);
  fs::create_directories(store + "HKEY_CURRENT_USER/Software", ec);
  fs::create_directories(outside + "Victim/Sub", ec);
  std::ofstream(outside + "Victim/.values") << "Name\tvalue\n";
  std::ofstream(outside + "canary.txt") << "canary";
  fs::create_directory_symlink(outside, store + "HKEY_CURRENT_USER/Linked", ec);
  fs::create_directory_symlink(outside + "Victim", store + "HKEY_USERS", ec);
  ::setenv("LUMIVEX_REGISTRY_DIR", store.c_str(), 1);
  const auto before = Snapshot(outside);

  // Operations: one byte (kind and root), then a text up to a NUL byte or the end.
  size_t pos = 0;
  int steps = 0;
  while (pos < size && steps++ < 32) {
    uint8_t op = data[pos++];
    size_t end = pos;
    while (end < size && data[end] != 0) ++end;
    std::string text(reinterpret_cast<const char*>(data + pos), end - pos);
    pos = end + 1;
    int root = kRoots[(op >> 4) % 6];
    size_t tab = text.find('\t');
    std::string path = text.substr(0, tab), value = tab == std::string::npos ? "" : text.substr(tab + 1);
    std::string out;
    switch (op & 7) {
      case 0: CloseRegistryKey(CreateRegistryKey(root, path)); break;
      case 1: {
        int key = OpenRegistryKey(root, path);
        QueryRegistryString(key, value, out, 255);
        CloseRegistryKey(key);
        break;
      }
      case 2: DeleteRegistryKey(root, path); break;
      case 3: {
        int key = OpenRegistryKey(root, path);
        SetRegistryString(key, value, path);
        QueryRegistryString(key, value, out, 1 << 20);
        CloseRegistryKey(key);
        break;
      }
      case 4: {
        // A link inside the store, by a single name below a root folder.
        if (path.empty() || path.find('/') != std::string::npos || path == "." || path == "..") break;
        fs::create_directory_symlink(value.empty() ? outside : outside + "Victim",
                                     store + "HKEY_CURRENT_USER/" + path, ec);
        break;
      }
      case 5: {
        // A folder or a file inside the store, by names with "/" that never climb out.
        if (path.find("..") != std::string::npos || path.empty() || path[0] == '/' || ThroughLink(store, path)) break;
        if (value.empty()) fs::create_directories(store + path, ec);
        else std::ofstream(store + path, std::ios::binary) << value;
        break;
      }
      default: break;
    }
  }
  Check(Snapshot(outside) == before, "something outside the store changed");
  return 0;
}
