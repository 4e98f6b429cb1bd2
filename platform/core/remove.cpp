// Removal by folder handle below a root opened once; the protected folders, known by identity.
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
#include <cstring>
#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace {

void (*gNote)(const std::string&) = nullptr;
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
  int release() {
    int f = fd;
    fd = -1;
    return f;
  }
};

void Note(const char* what, const std::string& path) {
  if (gNote) gNote(std::string("kept\t") + what + "\t" + path);
}

// The path the system gives for an open handle; "" when unknown.
std::string PathOfHandle(int fd) {
  char buf[PATH_MAX + 1];
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  ssize_t n = ::readlink(link.c_str(), buf, PATH_MAX);
  if (n <= 0 || buf[0] != '/') return "";
  std::string path(buf, static_cast<size_t>(n));
  if (path.size() > 10 && path.compare(path.size() - 10, 10, " (deleted)") == 0) return "";
  return path;
}

// The word a failed call is noted with: "unreadable" for a missing right, else the error's name.
const char* ErrorWord(int err, bool opening) {
  if (opening && (err == EACCES || err == EPERM)) return "unreadable";
  if (const char* name = ::strerrorname_np(err)) return name;
  return "error";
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

// True when a name of the path, between separators, is "." or "..".
bool HasDotName(const std::string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t sep = path.find_first_of("/\\", start);
    if (sep == std::string::npos) sep = path.size();
    const std::string name = path.substr(start, sep - start);
    if (name == "." || name == "..") return true;
    start = sep + 1;
  }
  return false;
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

std::string Joined(const std::vector<std::string>& names, size_t count) {
  std::string p;
  for (size_t i = 0; i < count && i < names.size(); ++i) p += "/" + names[i];
  return p.empty() ? "/" : p;
}

bool OneOf(const std::string& s, std::initializer_list<const char*> list) {
  for (const char* l : list)
    if (s == l) return true;
  return false;
}

// The name rule on the path the system gives for an open folder.
const char* SystemReasonOfHandle(int fd) {
  std::vector<std::string> names;
  std::string real = PathOfHandle(fd);
  if (real.empty() || !NormalNames(real, names)) return nullptr;
  const char* r = SystemFolderReason(names);
  return *r ? r : nullptr;
}

// --- identities ---

using Identity = std::pair<dev_t, ino_t>;

bool IdentityOf(int fd, Identity& id) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

// The protected identities, taken by SetProtectedFolders; read by every removal.
struct ProtectedSet {
  std::map<Identity, const char*> is;     // the folder itself: "root", "system", "home", "shell folder"
  std::map<Identity, const char*> holds;  // a folder that holds one: "holds home", "holds shell folder"
  // The homes and given folders as written too, for those that are not there (yet).
  std::vector<std::pair<std::vector<std::string>, const char*>> named;
  std::vector<Identity> ownHome;  // the user's own home ($HOME and the account's): it takes shortcuts
  std::vector<Identity> otherHomes;  // the homes of the other accounts (not "/"): no shortcut folder lies in one
  bool taken = false;
};
std::mutex gProtectedLock;
ProtectedSet gProtected;

// Which list a home joins besides the protected ones.
constexpr int kNotAHome = 0, kOwnHome = 1, kOtherHome = 2;

void AddFolder(ProtectedSet& set, const std::string& path, const char* why, const char* holdsWhy,
               int home = kNotAHome) {
  if (path.empty() || path[0] != '/') return;
  if (holdsWhy) {
    std::vector<std::string> names;
    if (NormalNames(path, names) && !names.empty()) set.named.emplace_back(names, why);
  }
  Handle fd(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  Identity id;
  if (fd.fd < 0 || !IdentityOf(fd.fd, id)) return;
  set.is.emplace(id, why);
  if (home == kOwnHome) set.ownHome.push_back(id);
  if (home == kOtherHome) set.otherHomes.push_back(id);
  if (!holdsWhy) return;
  // Its parents, by handle up to "/": each holds it.
  for (int level = 0; level < 4096; ++level) {
    Handle up(::openat(fd.fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    Identity upId;
    if (up.fd < 0 || !IdentityOf(up.fd, upId) || upId == id) return;
    set.holds.emplace(upId, holdsWhy);
    fd = std::move(up);
    id = upId;
  }
}

// Every folder directly below folder, as system folders.
void AddFoldersBelow(ProtectedSet& set, const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  std::string base = folder == "/" ? "" : folder;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0))) continue;
    struct stat st;
    std::string path = base + "/" + e->d_name;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) set.is.emplace(Identity{st.st_dev, st.st_ino}, "system");
  }
  ::closedir(d);
}

void TakeProtected(ProtectedSet& set, const std::vector<std::string>& given) {
  set = ProtectedSet{};
  set.taken = true;
  AddFolder(set, "/", "root", nullptr);
  for (const char* f : {"/", "/usr", "/usr/local", "/var", "/var/lib", "/etc", "/srv"}) AddFoldersBelow(set, f);
  // The homes come first, so that a home that is also a shell folder is named a home.
  if (const char* h = std::getenv("HOME"); h && *h) AddFolder(set, h, "home", "holds home", kOwnHome);
  if (passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) AddFolder(set, pw->pw_dir, "home", "holds home", kOwnHome);
  // Another account's home counts as one for the shortcut folders unless it is "/" (as some
  // system accounts have) or the user's own.
  ::setpwent();
  while (passwd* pw = ::getpwent()) {
    if (!pw->pw_dir) continue;
    std::vector<std::string> names;
    const bool other = pw->pw_uid != ::geteuid() && NormalNames(pw->pw_dir, names) && !names.empty();
    AddFolder(set, pw->pw_dir, "home", "holds home", other ? kOtherHome : kNotAHome);
  }
  ::endpwent();
  for (const Identity& own : set.ownHome) std::erase(set.otherHomes, own);
  for (const std::string& f : given) AddFolder(set, f, "shell folder", "holds shell folder");
}

// A copy of the protected identities, taken first when nobody has.
ProtectedSet Protected() {
  std::lock_guard<std::mutex> g(gProtectedLock);
  if (!gProtected.taken) TakeProtected(gProtected, {});
  return gProtected;
}

const char* IdentityReason(const ProtectedSet& set, const Identity& id, bool withHolds) {
  if (auto it = set.is.find(id); it != set.is.end()) return it->second;
  if (withHolds)
    if (auto it = set.holds.find(id); it != set.holds.end()) return it->second;
  return nullptr;
}

// A home or given folder as written, or a folder that holds one by name; nullptr for none.
const char* NamedReason(const std::vector<std::string>& names) {
  for (const auto& [guarded, why] : Protected().named) {
    if (names.size() > guarded.size() || !std::equal(names.begin(), names.end(), guarded.begin())) continue;
    if (names.size() == guarded.size()) return why;
    return std::strcmp(why, "home") == 0 ? "holds home" : "holds shell folder";
  }
  return nullptr;
}

// --- handles ---

// The mount number of an open handle: from statx where the kernel gives it, else from the
// handle's /proc/self/fdinfo entry. False when neither tells.
bool MountOf(int fd, const struct statx& st, unsigned long long& mount) {
  if (st.stx_mask & STATX_MNT_ID) {
    mount = st.stx_mnt_id;
    return true;
  }
  Handle info(::open(("/proc/self/fdinfo/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC));
  char buf[512];
  ssize_t n = info.fd < 0 ? -1 : ::read(info.fd, buf, sizeof buf - 1);
  if (n <= 0) return false;
  buf[n] = 0;
  const char* at = std::strstr(buf, "mnt_id:");
  if (!at) return false;
  mount = std::strtoull(at + 7, nullptr, 10);
  return true;
}

// True only when both handles are provably on one mount: the same device and the same mount
// number (a bind mount of the same file system has the same device). A mount that cannot be told
// counts as another, so it is never entered.
bool SameMount(int a, int b) {
  struct statx sa, sb;
  if (::statx(a, "", AT_EMPTY_PATH, STATX_MNT_ID, &sa) != 0 || ::statx(b, "", AT_EMPTY_PATH, STATX_MNT_ID, &sb) != 0)
    return false;
  if (sa.stx_dev_major != sb.stx_dev_major || sa.stx_dev_minor != sb.stx_dev_minor) return false;
  unsigned long long ma = 0, mb = 0;
  return MountOf(a, sa, ma) && MountOf(b, sb, mb) && ma == mb;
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

// Opens name below parent on parent's mount; -1 and a note saying why otherwise (nothing for a name
// that is not there or is no folder).
int EnterFolder(int parent, const std::string& name, const std::string& shown) {
  int fd = OpenChild(parent, name.c_str());
  if (fd >= 0) {
    if (SameMount(parent, fd)) return fd;
    ::close(fd);
    Note("mount", shown);
    return -1;
  }
  const int err = errno;
  struct stat st;
  if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  if (S_ISLNK(st.st_mode)) Note("link", shown);
  else if (err == EXDEV) Note("mount", shown);  // openat2 refused to cross into another mount
  else if (S_ISDIR(st.st_mode)) Note(ErrorWord(err, true), shown);
  return -1;
}

// --- the tree removal ---
// Walked holding one open folder, the one being emptied, with the sub-folders of each level on the
// current path listed first: no stack, no handle per level, so any depth goes. The way back up is
// the folder's ".." by handle, checked against the identity remembered for that level.

struct Level {
  Identity id{};                     // the folder, to know it again on the way back up
  std::vector<std::string> folders;  // its sub-folders, still to be removed
  size_t next = 0;
  size_t pathLength = 0;  // the length of the shown path of this level
  bool kept = false;      // something below stays, so the folder cannot go
};

// Removes every entry of the open folder that is not a folder and lists its sub-folders.
void ListLevel(int fd, Level& level, const std::string& shown) {
  int listFd = ::dup(fd);
  DIR* d = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (!d) {
    Note(ErrorWord(errno, true), shown);
    if (listFd >= 0) ::close(listFd);
    level.kept = true;
    return;
  }
  for (;;) {
    errno = 0;
    dirent* e = ::readdir(d);
    if (!e) {
      if (errno != 0) {
        Note(ErrorWord(errno, true), shown);
        level.kept = true;
      }
      break;
    }
    const char* name = e->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    bool folder = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN) {
      struct stat st;
      if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      folder = S_ISDIR(st.st_mode);
    }
    if (folder) {
      level.folders.emplace_back(name);
    } else if (::unlinkat(fd, name, 0) != 0 && errno != ENOENT) {
      Note(ErrorWord(errno, false), shown + "/" + name);
      level.kept = true;
    }
  }
  ::closedir(d);
}

// Empties the open folder dir; true when nothing in it stayed.
bool EmptyTree(int dir, const std::string& shownRoot) {
  const ProtectedSet prot = Protected();
  std::string shown = shownRoot;
  std::vector<Level> levels(1);
  Handle open;   // the folder of the deepest level, when that is not dir
  int fd = dir;  // the folder of the deepest level
  IdentityOf(dir, levels[0].id);
  levels[0].pathLength = shown.size();
  ListLevel(fd, levels[0], shown);
  for (;;) {
    Level& level = levels.back();
    if (level.next == level.folders.size()) {
      const bool kept = level.kept;
      if (levels.size() == 1) return !kept;
      levels.pop_back();
      Level& parent = levels.back();
      shown.resize(parent.pathLength);
      if (levels.size() == 1) {
        open = Handle();
        fd = dir;
      } else {
        // Up by handle: the ".." of this folder must still be the folder the walk came from.
        Handle up(::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        Identity upId;
        if (up.fd < 0 || !IdentityOf(up.fd, upId) || upId != parent.id) {
          Note("moved", shown);
          return false;
        }
        open = std::move(up);
        fd = open.fd;
      }
      const std::string& name = parent.folders[parent.next - 1];
      if (kept) {
        parent.kept = true;  // the reason was noted where it stayed
      } else if (::unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
        Note(ErrorWord(errno, false), shown + "/" + name);
        parent.kept = true;
      }
      continue;
    }
    const std::string& name = level.folders[level.next++];
    shown.resize(level.pathLength);
    shown += "/" + name;
    Handle child(EnterFolder(fd, name, shown));
    Identity id{};
    if (child.fd >= 0 && (!IdentityOf(child.fd, id) || IdentityReason(prot, id, true))) {
      Note("protected", shown);
      child = Handle();
    }
    if (child.fd < 0) {
      // Not there any more is no loss, and a folder that became a file meanwhile goes as one; what
      // stays was noted.
      struct stat st;
      if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (!S_ISDIR(st.st_mode) && ::unlinkat(fd, name.c_str(), 0) == 0) continue;
      if (!S_ISDIR(st.st_mode)) Note(ErrorWord(errno, false), shown);
      level.kept = true;
      continue;
    }
    Level sub;
    sub.id = id;
    sub.pathLength = shown.size();
    levels.push_back(std::move(sub));
    open = std::move(child);  // the parent's handle closes: it is found again by ".."
    fd = open.fd;
    ListLevel(fd, levels.back(), shown);
  }
}

// A shortcut folder must be the running user's own: owned by the user, and neither it nor any
// folder above it (walked by handle up to "/") the home of another account.
bool OwnFolderOfUser(int fd, const ProtectedSet& prot) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) return false;
  Handle at(::dup(fd));
  for (int level = 0; level < 4096 && at.fd >= 0; ++level) {
    Identity id;
    if (!IdentityOf(at.fd, id)) return false;
    if (std::find(prot.otherHomes.begin(), prot.otherHomes.end(), id) != prot.otherHomes.end()) return false;
    Handle up(::openat(at.fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    Identity upId;
    if (up.fd < 0 || !IdentityOf(up.fd, upId)) return false;
    if (upId == id) return true;  // "/"
    at = std::move(up);
  }
  return false;
}

// Why the open folder may not be removed as a tree, or be the installation folder; nullptr when it may.
const char* TreeReason(int fd) {
  Identity id;
  if (!IdentityOf(fd, id)) return "unknown";
  if (const char* r = IdentityReason(Protected(), id, true)) return r;
  return SystemReasonOfHandle(fd);
}

// The name of the open folder in its parent (open as parent), checked by identity; "" when unknown.
std::string NameInParent(int fd, int parent, const std::string& written) {
  struct stat was, now;
  if (::fstat(fd, &was) != 0) return "";
  std::vector<std::string> names;
  for (std::string name : {std::string(), written}) {
    if (name.empty()) {
      std::string real = PathOfHandle(fd);
      if (real.empty() || !NormalNames(real, names) || names.empty()) continue;
      name = names.back();
    }
    if (name.empty() || ::fstatat(parent, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(now.st_mode) && now.st_dev == was.st_dev && now.st_ino == was.st_ino) return name;
  }
  return "";
}

}  // namespace

void SetRemovalNotes(void (*note)(const std::string& line)) { gNote = note; }

void NoteKept(const std::string& why, const std::string& path) { Note(why.c_str(), path); }

void SetProtectedFolders(const std::vector<std::string>& folders) {
  ProtectedSet set;
  TakeProtected(set, folders);
  std::lock_guard<std::mutex> g(gProtectedLock);
  gProtected = std::move(set);
}

const char* SystemFolderReason(const std::vector<std::string>& c) {
  if (c.empty()) return "root";
  if (c.size() == 1) return "system";
  const std::string& top = c[0];
  if (OneOf(top, {"etc", "boot", "bin", "sbin", "lib", "lib32", "lib64", "libx32", "dev", "proc", "sys", "run", "srv"}))
    return "system";
  if (top == "usr") {
    if (c.size() < 3 || c[1] != "local") return "system";
    const std::string& sub = c[2];
    if (sub == "games") return c.size() >= 4 ? "" : "system";
    if (sub == "share")
      return c.size() >= 4 && !OneOf(c[3], {"applications", "ca-certificates", "doc", "fonts", "icons", "info",
                                            "locale", "man", "mime", "pixmaps", "pkgconfig"})
                 ? ""
                 : "system";
    return OneOf(sub, {"bin", "etc", "include", "lib", "lib32", "lib64", "libexec", "libx32", "man", "sbin", "src"})
               ? "system"
               : "";
  }
  if (top == "var") return c.size() >= 3 && (c[1] == "games" || c[1] == "opt") ? "" : "system";
  if (top == "home") return c.size() == 2 ? "home" : "";
  if (top == "media") return c.size() <= 3 ? "system" : "";
  if (top == "mnt") return c.size() <= 2 ? "system" : "";
  return "";
}

std::string ProtectedFolderReason(const std::string& folder) {
  std::vector<std::string> names;
  if (!NormalNames(folder, names)) return "not absolute";
  if (const char* r = SystemFolderReason(names); *r) return r;
  if (const char* r = NamedReason(names)) return r;
  Handle fd(::open(Joined(names, names.size()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.fd < 0) return "";
  const char* r = TreeReason(fd.fd);
  return r ? r : "";
}

int OpenRemovalRoot(const std::string& folder, int use, RemovalRoot& root) {
  CloseRemovalRoot(root);
  root.refused.clear();
  root.unopened.clear();
  root.home = false;
  root.shown = folder;
  while (root.shown.size() > 1 && (root.shown.back() == '/' || root.shown.back() == '\\')) root.shown.pop_back();
  std::vector<std::string> names;
  if (!NormalNames(folder, names)) {
    root.refused = "not absolute";
    return 0;
  }
  // An installation folder is taken as written: a "." or ".." in it is refused, not resolved, and
  // so is a path longer than the system opens in one call.
  if (use == kRootInstallation) {
    if (HasDotName(folder)) {
      root.refused = "dot in path";
      return 0;
    }
    if (Joined(names, names.size()).size() >= PATH_MAX) {
      root.refused = "path too long";
      return 0;
    }
  }
  // The rule by name first: a refused installation folder is never opened. A shortcut folder is
  // opened first, since the user's own home takes shortcuts whatever its name ("/root").
  const char* byName = SystemFolderReason(names);
  if (*byName && (use == kRootInstallation || names.empty())) {
    root.refused = byName;
    return 0;
  }
  if (const char* named = use == kRootInstallation ? NamedReason(names) : nullptr) {
    root.refused = named;
    return 0;
  }
  // The folder holding it is opened only to be walked through, which needs no right to list it.
  Handle parent(::open(Joined(names, names.size() - 1).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (parent.fd < 0) {
    if (errno == ENAMETOOLONG && use == kRootInstallation) root.refused = "path too long";
    else if (errno != ENOENT && errno != ENOTDIR) root.unopened = ErrorWord(errno, true);
    return 0;
  }
  const std::string& last = names.back();
  struct stat st;
  if (::fstatat(parent.fd, last.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) root.unopened = ErrorWord(errno, true);
    return 0;
  }
  Handle fd;
  if (S_ISLNK(st.st_mode)) {
    fd = Handle(::openat(parent.fd, last.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.fd >= 0) {
      root.linkFolder = parent.release();
      root.linkName = last;
    }
  } else {
    fd = Handle(::openat(parent.fd, last.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  if (fd.fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) root.unopened = ErrorWord(errno, true);
    return 0;
  }

  // Then by identity and by the name the system gives the folder it opened.
  Identity id;
  const char* why = nullptr;
  if (!IdentityOf(fd.fd, id)) {
    why = "unknown";
  } else if (use == kRootInstallation) {
    why = TreeReason(fd.fd);
    if (!why) {
      Handle up(::openat(fd.fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (up.fd < 0 || !SameMount(fd.fd, up.fd)) why = "mount point";
    }
  } else {
    const ProtectedSet prot = Protected();
    const bool ownHome = std::find(prot.ownHome.begin(), prot.ownHome.end(), id) != prot.ownHome.end();
    const char* is = IdentityReason(prot, id, false);
    root.home = ownHome || (is && std::strcmp(is, "home") == 0);
    if (!ownHome) {
      for (const char* r : {IdentityReason(prot, id, false), byName, SystemReasonOfHandle(fd.fd)})
        if (r && (std::strcmp(r, "root") == 0 || std::strcmp(r, "system") == 0)) why = r;
    }
    if (!why && !OwnFolderOfUser(fd.fd, prot)) why = "not own";
  }
  if (why) {
    root.refused = why;
    CloseRemovalRoot(root);
    return 0;
  }
  root.fd = fd.release();
  return 1;
}

int OpenProgramFolder(const std::string& programFile) {
  const size_t slash = programFile.find_last_of('/');
  if (programFile.empty() || programFile[0] != '/' || slash == std::string::npos || slash + 1 == programFile.size())
    return -1;
  const std::string folder = slash == 0 ? "/" : programFile.substr(0, slash), name = programFile.substr(slash + 1);
  Handle running(::open("/proc/self/exe", O_PATH | O_CLOEXEC));
  Handle fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat exe, there;
  if (running.fd < 0 || fd.fd < 0 || ::fstat(running.fd, &exe) != 0 ||
      ::fstatat(fd.fd, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(there.st_mode) ||
      there.st_dev != exe.st_dev || there.st_ino != exe.st_ino)
    return -1;
  return fd.release();
}

int RootIsFolder(const RemovalRoot& root, int folder) {
  Identity a, b;
  return root.fd >= 0 && folder >= 0 && IdentityOf(root.fd, a) && IdentityOf(folder, b) && a == b ? 1 : 0;
}

int FolderHoldsFile(int folder, const std::string& name) {
  struct stat st;
  return folder >= 0 && name.find('/') == std::string::npos &&
                 ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
             ? 1
             : 0;
}

void CloseRemovalRoot(RemovalRoot& root) {
  if (root.fd >= 0) ::close(root.fd);
  if (root.linkFolder >= 0) ::close(root.linkFolder);
  root.fd = root.linkFolder = -1;
  root.linkName.clear();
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

int RemoveRootTree(RemovalRoot& root) {
  if (root.fd < 0) return 0;
  if (!EmptyTree(root.fd, root.shown)) return 0;
  // The folder itself, through the parent it has now, and only when the name there is still it.
  // A root written as a link has another name than the written one.
  std::vector<std::string> names;
  std::string written = root.linkName.empty() && NormalNames(root.shown, names) && !names.empty() ? names.back() : "";
  Handle parent(::openat(root.fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
  std::string name = parent.fd < 0 ? "" : NameInParent(root.fd, parent.fd, written);
  if (name.empty() || ::unlinkat(parent.fd, name.c_str(), AT_REMOVEDIR) != 0) {
    Note(name.empty() ? "moved" : ErrorWord(errno, false), root.shown);
    return 0;
  }
  // A folder written as a link: the link goes last, when it is still a link.
  struct stat st;
  if (root.linkFolder >= 0 && ::fstatat(root.linkFolder, root.linkName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISLNK(st.st_mode) && ::unlinkat(root.linkFolder, root.linkName.c_str(), 0) != 0)
    Note(ErrorWord(errno, false), root.shown);
  return 1;
}

namespace {

// Walks the names of relative below the open root, but the last, by handle; the folder that holds
// the last name (or -1, the reason noted) in dir, which walked owns unless it is the root's.
bool WalkToLast(const RemovalRoot& root, const std::vector<std::string>& names, Handle& walked, int& dir,
                std::string& shown) {
  shown = root.shown;
  dir = root.fd;
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    shown += "/" + names[i];
    Handle next(EnterFolder(dir, names[i], shown));
    if (next.fd < 0) return false;
    walked = std::move(next);
    dir = walked.fd;
  }
  shown += "/" + names.back();
  return true;
}

bool DotName(const std::string& name) { return !name.empty() && name[0] == '.'; }

}  // namespace

int ExistsBelow(const RemovalRoot& root, const std::string& relative) {
  std::vector<std::string> names;
  if (root.fd < 0 || (!relative.empty() && (relative[0] == '/' || relative[0] == '\\')) ||
      !SplitNames(relative, names) || names.empty())
    return 0;
  void (*note)(const std::string&) = gNote;
  gNote = nullptr;  // only asking: a link or mount on the way is no leftover of its own
  Handle walked;
  int dir = -1;
  std::string shown;
  const bool reached = WalkToLast(root, names, walked, dir, shown);
  gNote = note;
  struct stat st;
  return reached && ::fstatat(dir, names.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 1 : 0;
}

int RemoveBelow(const RemovalRoot& root, const std::string& relative, int kind) {
  std::vector<std::string> names;
  if (root.fd < 0 || (!relative.empty() && (relative[0] == '/' || relative[0] == '\\')) ||
      !SplitNames(relative, names) || names.empty())
    return 0;
  const bool shortcut = kind == kRemoveShortcut || kind == kRemoveShortcutTree;
  if (shortcut) {
    // What an installer makes in a shortcut folder: one name, or for a start-menu folder names,
    // none of them a dot-name; never a tree below a home.
    const bool dots = std::any_of(names.begin(), names.end(), DotName) || HasDotName(relative);
    if (dots || (kind == kRemoveShortcut && names.size() != 1) || (kind == kRemoveShortcutTree && root.home)) {
      std::string shown = root.shown;
      for (const std::string& n : names) shown += "/" + n;
      if (ExistsBelow(root, relative)) Note(kind == kRemoveShortcutTree && !dots ? "protected" : "not a shortcut", shown);
      return 0;
    }
  }
  Handle walked;
  int dir = -1;
  std::string shown;
  if (!WalkToLast(root, names, walked, dir, shown)) return 0;
  const std::string& last = names.back();
  struct stat st;
  if (::fstatat(dir, last.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  if (!S_ISDIR(st.st_mode)) {
    if (kind == kRemoveShortcutTree) {
      Note("not a shortcut", shown);  // a start-menu folder that is no folder
      return 0;
    }
    if (kind == kRemoveShortcut && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
      Note("not a shortcut", shown);
      return 0;
    }
    if (kind == kRemoveShortcut && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) {
      Note("read-only", shown);
      return 0;
    }
    if (::unlinkat(dir, last.c_str(), 0) == 0) return 1;
    if (errno != ENOENT) Note(ErrorWord(errno, false), shown);
    return 0;
  }
  if (kind != kRemoveTree && kind != kRemoveShortcutTree) {
    Note("folder", shown);
    return 0;
  }
  Handle tree(EnterFolder(dir, last, shown));
  if (tree.fd < 0) return 0;
  if (TreeReason(tree.fd)) {
    Note("protected", shown);
    return 0;
  }
  if (!EmptyTree(tree.fd, shown)) return 0;
  if (NameInParent(tree.fd, dir, last).empty()) {
    Note("moved", shown);
    return 0;
  }
  if (::unlinkat(dir, last.c_str(), AT_REMOVEDIR) == 0) return 1;
  Note(ErrorWord(errno, false), shown);
  return 0;
}
