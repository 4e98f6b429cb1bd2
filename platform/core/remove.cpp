// Removal by folder handle below a trusted folder, and the protected folders (see remove.h).
#include "platform/core/remove.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>

namespace {

constexpr int kMaxTreeDepth = 256;

void (*gNote)(const std::string&) = nullptr;
std::mutex gProtectedLock;
std::vector<std::string> gProtected;  // as SetProtectedFolders got them, normalised
std::atomic<bool> gNoOpenat2{false};

// An open handle, closed when it goes.
struct Handle {
  int fd = -1;
  explicit Handle(int f = -1) : fd(f) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& o) noexcept : fd(o.fd) { o.fd = -1; }
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) {
      if (fd >= 0) ::close(fd);
      fd = o.fd;
      o.fd = -1;
    }
    return *this;
  }
  ~Handle() {
    if (fd >= 0) ::close(fd);
  }
};

void Note(const char* what, const std::string& path) {
  if (gNote) gNote(std::string("kept\t") + what + "\t" + path);
}

// --- paths by name ---

// The names of a relative path; false on ".." or NUL. Empty names and "." are dropped.
bool SplitNames(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  if (path.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t sep = path.find_first_of("/\\", start);
    if (sep == std::string::npos) sep = path.size();
    std::string name = path.substr(start, sep - start);
    if (name == "..") return false;
    if (!name.empty() && name != ".") names.push_back(name);
    start = sep + 1;
  }
  return true;
}

// An absolute path with "." and ".." resolved by name, as its names; false when it is not absolute.
bool NormalNames(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  if (path.empty() || (path[0] != '/' && path[0] != '\\') || path.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t sep = path.find_first_of("/\\", start);
    if (sep == std::string::npos) sep = path.size();
    std::string name = path.substr(start, sep - start);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    start = sep + 1;
  }
  return true;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string p;
  for (const std::string& n : names) p += "/" + n;
  return p.empty() ? "/" : p;
}

std::string RealPathOf(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return "";
  std::string r = real;
  std::free(real);
  return r;
}

// "a" is "b" or holds it, both as names.
bool IsOrHolds(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() > b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool OneOf(const std::string& s, std::initializer_list<const char*> list) {
  for (const char* l : list)
    if (s == l) return true;
  return false;
}

const char* SystemReason(const std::vector<std::string>& c) {
  if (c.empty()) return "root";
  if (c.size() == 1) return "system";
  if (c.size() == 2 && OneOf(c[0], {"usr", "var", "etc", "srv", "home"})) return "system";
  if (c.size() == 3 && ((c[0] == "usr" && c[1] == "local") || (c[0] == "var" && c[1] == "lib"))) return "system";
  if (OneOf(c[0], {"etc", "boot", "bin", "sbin", "lib", "lib32", "lib64", "libx32", "dev", "proc", "sys", "run"}))
    return "system";
  if (c[0] == "usr" && !(c.size() >= 4 && c[1] == "local")) return "system";
  return nullptr;
}

// The home folders of the password database, read once (both as written and as resolved).
const std::vector<std::vector<std::string>>& AccountHomes() {
  static std::vector<std::vector<std::string>> homes;
  static std::once_flag once;
  std::call_once(once, [] {
    std::vector<std::string> names;
    ::setpwent();
    while (passwd* pw = ::getpwent()) {
      if (!pw->pw_dir || !NormalNames(pw->pw_dir, names) || names.empty()) continue;
      homes.push_back(names);
      std::string real = RealPathOf(pw->pw_dir);
      if (!real.empty() && NormalNames(real, names) && !names.empty()) homes.push_back(names);
    }
    ::endpwent();
  });
  return homes;
}

// Both spellings of a folder that protects what holds it: as written and as resolved.
void AddBothSpellings(const std::string& folder, std::vector<std::vector<std::string>>& out) {
  std::vector<std::string> names;
  if (NormalNames(folder, names) && !names.empty()) out.push_back(names);
  std::string real = RealPathOf(folder);
  if (!real.empty() && NormalNames(real, names) && !names.empty()) out.push_back(names);
}

const char* ReasonFor(const std::vector<std::string>& c) {
  if (const char* r = SystemReason(c)) return r;
  std::vector<std::vector<std::string>> homes;
  if (const char* h = std::getenv("HOME"); h && *h) AddBothSpellings(h, homes);
  if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) AddBothSpellings(pw->pw_dir, homes);
  for (const auto& h : homes)
    if (IsOrHolds(c, h)) return c.size() == h.size() ? "home" : "holds home";
  for (const auto& h : AccountHomes())
    if (IsOrHolds(c, h)) return c.size() == h.size() ? "home" : "holds home";
  std::vector<std::vector<std::string>> shell;
  {
    std::lock_guard<std::mutex> g(gProtectedLock);
    for (const std::string& f : gProtected) AddBothSpellings(f, shell);
  }
  for (const auto& s : shell)
    if (IsOrHolds(c, s)) return c.size() == s.size() ? "shell folder" : "holds shell folder";
  return nullptr;
}

// --- handles ---

bool SameMount(int a, int b) {
  struct statx sa, sb;
  if (::statx(a, "", AT_EMPTY_PATH, STATX_MNT_ID, &sa) != 0 || ::statx(b, "", AT_EMPTY_PATH, STATX_MNT_ID, &sb) != 0)
    return false;
  if (sa.stx_dev_major != sb.stx_dev_major || sa.stx_dev_minor != sb.stx_dev_minor) return false;
  // A bind mount of the same file system has the same device: the mount number tells them apart.
  if ((sa.stx_mask & STATX_MNT_ID) && (sb.stx_mask & STATX_MNT_ID) && sa.stx_mnt_id != sb.stx_mnt_id) return false;
  return true;
}

int OpenChild(int parent, const char* name) {
  if (!gNoOpenat2.load()) {
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_XDEV;
    long fd = ::syscall(SYS_openat2, parent, name, &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    if (errno != ENOSYS && errno != EPERM) return -1;
    gNoOpenat2 = true;  // an older kernel, or a filter that forbids the call
  }
  return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Why a name below parent was not gone into, for the notes: "link", "mount" or "" (missing or no folder).
const char* WhyNotEntered(int parent, const char* name) {
  struct stat st;
  if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return "";
  if (S_ISLNK(st.st_mode)) return "link";
  if (S_ISDIR(st.st_mode)) return "mount";
  return "";
}

// Opens name below parent on parent's mount; -1 and a note otherwise.
int EnterFolder(int parent, const std::string& name, const std::string& shown) {
  int fd = OpenChild(parent, name.c_str());
  if (fd >= 0 && !SameMount(parent, fd)) {
    ::close(fd);
    fd = -1;
    errno = EXDEV;
  }
  if (fd < 0) {
    const char* why = WhyNotEntered(parent, name.c_str());
    if (*why) Note(why, shown);
  }
  return fd;
}

// Empties the folder open as dir (on the root's mount, which every sub-folder must share).
void EmptyFolder(int dir, const std::string& shown, int depth) {
  int listFd = ::dup(dir);
  if (listFd < 0) return;
  DIR* d = ::fdopendir(listFd);
  if (!d) {
    ::close(listFd);
    return;
  }
  while (dirent* e = ::readdir(d)) {
    const char* name = e->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    struct stat st;
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode)) {
      ::unlinkat(dir, name, 0);
      continue;
    }
    std::string sub = shown + "/" + name;
    if (depth >= kMaxTreeDepth) {
      Note("depth", sub);
      continue;
    }
    Handle child(EnterFolder(dir, name, sub));
    if (child.fd < 0) continue;
    EmptyFolder(child.fd, sub, depth + 1);
    ::unlinkat(dir, name, AT_REMOVEDIR);
  }
  ::closedir(d);
}

bool TreeIsProtected(int fd, const std::string& written) {
  std::string real = PathOfHandle(fd);
  std::string reason = ProtectedFolderReason(written);
  if (reason.empty() && !real.empty()) reason = ProtectedFolderReason(real);
  if (reason.empty()) return false;
  Note("protected", real.empty() ? written : real);
  return true;
}

// Removes the root folder itself (already emptied): through its parent's handle, and only when the
// name there is still the folder that was emptied.
int RemoveRootFolder(int rootFd) {
  std::string real = PathOfHandle(rootFd);
  std::vector<std::string> names;
  if (real.empty() || !NormalNames(real, names) || names.empty()) return 0;
  std::string base = names.back();
  names.pop_back();
  Handle parent(::open(Joined(names).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (parent.fd < 0) return 0;
  struct stat was, now;
  if (::fstat(rootFd, &was) != 0 || ::fstatat(parent.fd, base.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  if (!S_ISDIR(now.st_mode) || was.st_dev != now.st_dev || was.st_ino != now.st_ino) return 0;
  return ::unlinkat(parent.fd, base.c_str(), AT_REMOVEDIR) == 0 ? 1 : 0;
}

}  // namespace

void SetRemovalNotes(void (*note)(const std::string& line)) { gNote = note; }

void SetProtectedFolders(const std::vector<std::string>& folders) {
  std::lock_guard<std::mutex> g(gProtectedLock);
  gProtected.clear();
  for (const std::string& f : folders)
    if (!f.empty()) gProtected.push_back(f);
}

std::string ProtectedFolderReason(const std::string& folder) {
  std::vector<std::string> names;
  if (!NormalNames(folder, names)) return "not absolute";
  if (const char* r = ReasonFor(names)) return r;
  std::string real = RealPathOf(Joined(names));
  if (!real.empty() && NormalNames(real, names))
    if (const char* r = ReasonFor(names)) return r;
  return "";
}

int OpenRootFolder(const std::string& folder) {
  if (folder.empty() || folder[0] != '/') return -1;
  return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int OpenFolderBelow(int parent, const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\0", 2)) != std::string::npos)
    return -1;
  int fd = OpenChild(parent, name.c_str());
  if (fd >= 0 && !SameMount(parent, fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string PathOfHandle(int fd) {
  char buf[PATH_MAX + 1];
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  ssize_t n = ::readlink(link.c_str(), buf, PATH_MAX);
  if (n <= 0 || buf[0] != '/') return "";
  std::string path(buf, static_cast<size_t>(n));
  if (path.size() > 10 && path.compare(path.size() - 10, 10, " (deleted)") == 0) return "";
  return path;
}

int RemoveBelow(const std::string& root, const std::string& relative, int kind) {
  std::vector<std::string> names;
  if ((!relative.empty() && (relative[0] == '/' || relative[0] == '\\')) || !SplitNames(relative, names)) return 0;
  Handle dir(OpenRootFolder(root));
  if (dir.fd < 0) return 0;
  std::string shown = root;
  while (shown.size() > 1 && (shown.back() == '/' || shown.back() == '\\')) shown.pop_back();

  if (names.empty()) {
    // Only a tree removal names its root.
    if (kind != kRemoveTree || TreeIsProtected(dir.fd, shown)) return 0;
    EmptyFolder(dir.fd, shown, 0);
    return RemoveRootFolder(dir.fd);
  }
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    shown += "/" + names[i];
    Handle next(EnterFolder(dir.fd, names[i], shown));
    if (next.fd < 0) return 0;
    dir = std::move(next);
  }
  const std::string& last = names.back();
  shown += "/" + last;
  struct stat st;
  if (::fstatat(dir.fd, last.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  if (!S_ISDIR(st.st_mode)) {
    if (kind == kRemoveWritableFile && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return 0;
    return ::unlinkat(dir.fd, last.c_str(), 0) == 0 ? 1 : 0;
  }
  if (kind != kRemoveTree) return 0;
  Handle tree(EnterFolder(dir.fd, last, shown));
  if (tree.fd < 0 || TreeIsProtected(tree.fd, shown)) return 0;
  EmptyFolder(tree.fd, shown, 0);
  return ::unlinkat(dir.fd, last.c_str(), AT_REMOVEDIR) == 0 ? 1 : 0;
}
