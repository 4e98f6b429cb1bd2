// The key store: a folder tree standing in for the system registry (layout in registry.h).
#include "platform/keystore/registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/core/file.h"
#include "platform/core/remove.h"
#include "platform/core/text.h"

namespace {

constexpr const char* kValuesFile = ".values";

struct OpenKey {
  std::string folder;  // the key's folder, ending in "/"; it may be missing for the Shell Folders key
  bool shellFolders = false;
};

std::mutex gKeysLock;
std::map<int, OpenKey> gKeys;
int gNextKey = 1;

std::string Home() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return "";
}

std::string WithSlash(std::string s) {
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

const char* RootName(int root) {
  switch (root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    case HKEY_DYN_DATA: return "HKEY_DYN_DATA";
    default: return nullptr;
  }
}

// Splits a key path at "\"; false when a name would leave the store or clash with the values file.
bool SplitKeyPath(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  if (path.empty()) return true;
  size_t start = 0;
  while (true) {
    size_t sep = path.find('\\', start);
    std::string name = path.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos || EqualNoCase(name, kValuesFile))
      return false;
    names.push_back(name);
    if (sep == std::string::npos) return true;
    start = sep + 1;
  }
}

bool IsRealFolder(std::string path) {
  // A trailing "/" would make lstat follow a link to a folder.
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of the open folder dir that matches name: itself when present, else one that differs
// only in ASCII case.
std::string MatchNameAt(int dir, const std::string& name) {
  struct stat st;
  if (dir < 0 || ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;
  std::string found;
  int listFd = ::dup(dir);
  if (DIR* d = listFd >= 0 ? ::fdopendir(listFd) : nullptr) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (EqualNoCase(n, name)) {
        found = n;
        break;
      }
    }
    ::closedir(d);
  } else if (listFd >= 0) {
    ::close(listFd);
  }
  return found.empty() ? name : found;
}

std::string MatchName(const std::string& folder, const std::string& name) {
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string found = MatchNameAt(dir, name);
  if (dir >= 0) ::close(dir);
  return found;
}

// The folder of a key, ending in "/"; "" for an invalid path. When create is set the missing folders are made.
std::string KeyFolder(int root, const std::string& path, bool create) {
  const char* rootName = RootName(root);
  std::vector<std::string> names;
  if (!rootName || !SplitKeyPath(path, names)) return "";
  std::string folder = GetRegistryDirectory();
  if (folder.empty()) return "";
  if (create) {
    // The store's own folder and the root folder.
    std::string parent = GetDirectoryPart(folder.substr(0, folder.size() - 1));
    if (!parent.empty() && !IsRealFolder(parent)) ::mkdir(parent.c_str(), 0700);
    if (!IsRealFolder(folder)) ::mkdir(folder.c_str(), 0700);
  }
  std::vector<std::string> all;
  all.push_back(rootName);
  all.insert(all.end(), names.begin(), names.end());
  for (const std::string& n : all) {
    std::string next = folder + MatchName(folder, n) + "/";
    if (create && !IsRealFolder(next)) {
      // A missing folder is made below one that is known to be real; anything else (a link, a
      // file) ends the path here, so no folder is ever made through a link.
      struct stat st;
      if (::lstat(next.substr(0, next.size() - 1).c_str(), &st) == 0 || ::mkdir(next.c_str(), 0700) != 0) return "";
    }
    folder = next;
  }
  return folder;
}

// Every folder on the way must exist and be a real folder (not a link).
bool KeyExists(const std::string& folder) {
  std::string store = GetRegistryDirectory();
  if (folder.size() <= store.size() || folder.compare(0, store.size(), store) != 0) return false;
  size_t p = store.size();
  while (p < folder.size()) {
    size_t slash = folder.find('/', p);
    if (!IsRealFolder(folder.substr(0, slash))) return false;
    p = slash + 1;
  }
  return true;
}

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

// The values of a key folder in file order; a line without a TAB is no value.
std::vector<std::pair<std::string, std::string>> ReadValues(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> values;
  std::ifstream in(folder + kValuesFile, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    values.emplace_back(Unescape(line.substr(0, tab)), Unescape(line.substr(tab + 1)));
  }
  return values;
}

std::string DesktopDefault() {
  std::string home = Home();
  std::string config;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && x[0] == '/') config = x;
  else if (!home.empty()) config = home + "/.config";
  // user-dirs.dirs holds shell assignments such as XDG_DESKTOP_DIR="$HOME/Desktop".
  if (!config.empty()) {
    std::ifstream in(config + "/user-dirs.dirs", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      const std::string key = "XDG_DESKTOP_DIR=\"";
      if (line.compare(0, key.size(), key) != 0) continue;
      size_t close = line.find('"', key.size());
      if (close == std::string::npos) break;
      std::string value = line.substr(key.size(), close - key.size());
      if (value.compare(0, 5, "$HOME") == 0 && !home.empty()) value = home + value.substr(5);
      if (!value.empty() && value[0] == '/') {
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        return value;
      }
      break;
    }
  }
  return home.empty() ? "" : home + "/Desktop";
}

std::string ProgramsDefault() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') {
    std::string v = x;
    while (v.size() > 1 && v.back() == '/') v.pop_back();
    return v + "/applications";
  }
  std::string home = Home();
  return home.empty() ? "" : home + "/.local/share/applications";
}

bool IsShellFoldersKey(int root, const std::string& path) {
  if (root != HKEY_CURRENT_USER) return false;
  std::vector<std::string> a, b;
  if (!SplitKeyPath(path, a) || !SplitKeyPath("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", b))
    return false;
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!EqualNoCase(a[i], b[i])) return false;
  return true;
}

int CountUnits(const std::string& s) {
  int n = 0;
  ForEachUtf16Unit(s, [&](char16_t) { ++n; });
  return n;
}

}  // namespace

std::string GetRegistryDirectory() {
  if (const char* d = std::getenv("LUMIVEX_REGISTRY_DIR"); d && *d) return WithSlash(d);
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && x[0] == '/') return WithSlash(x) + "lumivex-registry/";
  std::string home = Home();
  return home.empty() ? "" : WithSlash(home) + ".config/lumivex-registry/";
}

int OpenRegistryKey(int root, const std::string& path) {
  std::string folder = KeyFolder(root, path, false);
  if (folder.empty()) return 0;
  bool shell = IsShellFoldersKey(root, path);
  if (!shell && !KeyExists(folder)) return 0;
  std::lock_guard<std::mutex> g(gKeysLock);
  int id = gNextKey++;
  gKeys[id] = OpenKey{folder, shell};
  return id;
}

int CreateRegistryKey(int root, const std::string& path) {
  std::string folder = KeyFolder(root, path, true);
  if (folder.empty() || !KeyExists(folder)) return 0;
  std::lock_guard<std::mutex> g(gKeysLock);
  int id = gNextKey++;
  gKeys[id] = OpenKey{folder, IsShellFoldersKey(root, path)};
  return id;
}

void CloseRegistryKey(int key) {
  std::lock_guard<std::mutex> g(gKeysLock);
  gKeys.erase(key);
}

int QueryRegistryString(int key, const std::string& name, std::string& out, int maxChars) {
  out.clear();
  OpenKey k;
  {
    std::lock_guard<std::mutex> g(gKeysLock);
    auto it = gKeys.find(key);
    if (it == gKeys.end()) return 0;
    k = it->second;
  }
  std::string value;
  bool found = false;
  if (KeyExists(k.folder)) {
    for (auto& [n, v] : ReadValues(k.folder)) {
      if (EqualNoCase(n, name)) {
        value = v;
        found = true;  // the last line of a name wins, as SetRegistryString writes it
      }
    }
  }
  if (!found && k.shellFolders) {
    if (EqualNoCase(name, "Desktop")) value = DesktopDefault(), found = !value.empty();
    else if (EqualNoCase(name, "Programs")) value = ProgramsDefault(), found = !value.empty();
  }
  if (!found || CountUnits(value) > maxChars) return 0;
  out = value;
  return 1;
}

int SetRegistryString(int key, const std::string& name, const std::string& value) {
  OpenKey k;
  {
    std::lock_guard<std::mutex> g(gKeysLock);
    auto it = gKeys.find(key);
    if (it == gKeys.end()) return 0;
    k = it->second;
  }
  if (!KeyExists(k.folder)) return 0;
  std::string text;
  bool replaced = false;
  for (auto& [n, v] : ReadValues(k.folder)) {
    if (EqualNoCase(n, name)) {
      if (replaced) continue;
      replaced = true;
      text += Escape(n) + "\t" + Escape(value) + "\n";
    } else {
      text += Escape(n) + "\t" + Escape(v) + "\n";
    }
  }
  if (!replaced) text += Escape(name) + "\t" + Escape(value) + "\n";
  return WriteFileReplacing(k.folder + kValuesFile, text.data(), text.size());
}

namespace {

// DeleteRegistryKey without its optional out value: why a key that is there stayed ("" for none).
int DeleteKeyFolder(int root, const std::string& path, std::string& why) {
  if (path.empty()) return 0;  // a root key is never deleted
  const char* rootName = RootName(root);
  std::vector<std::string> names;
  if (!rootName || !SplitKeyPath(path, names)) return 0;
  names.insert(names.begin(), rootName);
  // Walked by handle from the store's folder, opened once and refused at "/", a system folder or a
  // folder that is not the user's own, one key folder at a time: a linked or mounted key folder on
  // the way, or one swapped for a link meanwhile, is never gone through.
  RemovalRoot store;
  OpenRemovalRoot(GetRegistryDirectory(), kRootShortcuts, store);
  if (store.fd < 0) {
    // A refused store still holds its keys: the key stays when it is there.
    const int key = store.refused.empty() ? 0 : OpenRegistryKey(root, path);
    CloseRegistryKey(key);
    if (key != 0) why = "protected";
    else if (!store.unopened.empty()) why = store.unopened;
    CloseRemovalRoot(store);
    return 0;
  }
  int parent = store.fd;
  store.fd = -1;
  CloseRemovalRoot(store);
  int key = ::dup(parent);
  std::string last;
  for (const std::string& n : names) {
    if (key < 0) break;
    last = MatchNameAt(key, n);
    int next = OpenFolderBelow(key, last);
    ::close(parent);
    parent = key;
    key = next;
  }
  int deleted = 0;
  if (key >= 0) {
    // As the system does, a key that still has sub-keys is refused; any other entry is a value file.
    bool hasSubKeys = false, listed = false;
    int listFd = ::dup(key);
    if (DIR* d = listFd >= 0 ? ::fdopendir(listFd) : nullptr) {
      listed = true;
      while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        struct stat st;
        if (::fstatat(key, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) hasSubKeys = true;
      }
      ::closedir(d);
    } else if (listFd >= 0) {
      ::close(listFd);
    }
    if (!listed) {
      why = "unreadable";  // a key that cannot be listed is not known to be empty
    } else if (hasSubKeys) {
      why = "sub-keys";
    } else {
      ::unlinkat(key, kValuesFile, 0);
      deleted = ::unlinkat(parent, last.c_str(), AT_REMOVEDIR) == 0 ? 1 : 0;
      if (!deleted) why = ::strerrorname_np(errno) ? ::strerrorname_np(errno) : "error";
    }
    ::close(key);
  } else if (parent >= 0 && !last.empty()) {
    // The walk ended early: a key folder on the way that is a link, another mount or unreadable
    // keeps the key; a name that is not there keeps nothing.
    struct stat st;
    if (::fstatat(parent, last.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && (S_ISLNK(st.st_mode) || S_ISDIR(st.st_mode)))
      why = S_ISLNK(st.st_mode) ? "link" : "unreadable";
  }
  if (parent >= 0) ::close(parent);
  return deleted;
}

}  // namespace

int DeleteRegistryKey(int root, const std::string& path, std::string* whyKept) {
  std::string why;
  const int deleted = DeleteKeyFolder(root, path, why);
  if (whyKept) *whyKept = why;
  return deleted;
}
