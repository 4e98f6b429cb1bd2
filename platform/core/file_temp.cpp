// Temporary folders of the runtime, known by their handle from their making to their removal, and
// the removal of those that killed runs left.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core/file.h"
#include "platform/core/file_owner.h"

namespace {

thread_local std::string tFailure;

// A folder MakeTempFolder made: its handle (locked while the process runs), the handle of the
// folder it was made in and its name there. Plain data, so that a signal handler can read it.
struct HeldFolder {
  std::atomic<int> state{0};  // 0 free, 1 being filled in or emptied, 2 held
  int fd = -1;
  int parentFd = -1;
  char name[64] = {};
  char path[4096] = {};  // what the program knows it by: "/proc/self/fd/<fd>/"
};
constexpr int kMaxHeld = 8;
HeldFolder gHeld[kMaxHeld];

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// prefix + six letters or digits.
bool IsTempFolderName(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

std::string RandomName(const std::string& prefix) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[6] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    const uint64_t t = static_cast<uint64_t>(::getpid()) * 2654435761u ^ static_cast<uint64_t>(::time(nullptr));
    for (int i = 0; i < 6; i++) bytes[i] = static_cast<unsigned char>(t >> (i * 8));
  }
  std::string name = prefix;
  for (unsigned char b : bytes) name += kLetters[b % 62];
  return name;
}

// Removes everything inside the folder open at fd, by handle: each entry from the folder that holds
// it, a link as a link, never followed. Only calls that are safe in a signal handler.
void EmptyByHandle(int fd, int depth) {
  alignas(8) char buf[2048];
  for (int rounds = 0; rounds < 100000; ++rounds) {
    long n = ::syscall(SYS_getdents64, fd, buf, sizeof buf);
    if (n <= 0) return;
    for (long at = 0; at < n;) {
      struct Entry {
        uint64_t ino;
        int64_t off;
        unsigned short reclen;
        unsigned char type;
        char name[1];
      };
      const Entry* e = reinterpret_cast<const Entry*>(buf + at);
      if (e->reclen == 0) return;
      at += e->reclen;
      const char* name = e->name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      if (::unlinkat(fd, name, 0) == 0 || (errno != EISDIR && errno != EPERM)) continue;
      if (depth < 16) {
        int sub = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) {
          EmptyByHandle(sub, depth + 1);
          ::close(sub);
        }
      }
      ::unlinkat(fd, name, AT_REMOVEDIR);
    }
  }
}

// Empties the folder open at fd and removes it from parentFd when name there is still that folder.
bool RemoveByHandle(int parentFd, const char* name, int fd) {
  EmptyByHandle(fd, 0);
  struct stat held, now;
  if (::fstat(fd, &held) != 0 || ::fstatat(parentFd, name, &now, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return SameFile(held, now) && ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}

std::string WithSlash(const std::string& folder) { return folder.empty() || folder.back() == '/' ? folder : folder + "/"; }

}  // namespace

std::string LastTempFolderFailure() { return tFailure; }

std::string ShownPath(const std::string& path) {
  for (const HeldFolder& h : gHeld) {
    const size_t n = std::strlen(h.path);
    if (h.state.load() != 2 || path.compare(0, n, h.path) != 0) continue;
    char real[4096];
    const ssize_t got = ::readlink(std::string(h.path, n - 1).c_str(), real, sizeof real - 1);
    if (got <= 0) break;
    return std::string(real, static_cast<size_t>(got)) + "/" + path.substr(n);
  }
  return path;
}

bool IsUsableTempParent(const std::string& parent, uint64_t minFree) {
  if (parent.empty()) return false;
  file_owner::ActAtPlace as(parent);
  struct stat st;
  if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (::faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  struct statvfs vfs;
  if (::statvfs(parent.c_str(), &vfs) != 0) return false;
  return static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize >= minFree && (vfs.f_files == 0 || vfs.f_favail > 0);
}

std::string MakeTempFolder(const std::string& prefix, const std::string& parent) {
  tFailure.clear();
  const std::string base = WithSlash(parent.empty() ? GetTempDirectory() : parent);
  const file_owner::PlaceUser user = file_owner::UserOfPlace(base);
  file_owner::ActAs as(user);
  const int parentFd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0) {
    tFailure = base + ": " + std::strerror(errno);
    return "";
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = RandomName(prefix);
    if (::mkdirat(parentFd, name.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      tFailure = base + ": " + std::strerror(errno);
      break;
    }
    // Held from here on by its handle: what happens to its name changes nothing of what the
    // program puts in it or removes. A cleaner that took it for an abandoned one before the lock
    // leaves it gone or locked: then another is made.
    const int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat held, now;
    const bool locked = fd >= 0 && (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno == ENOLCK);
    if (!locked || ::fstat(fd, &held) != 0 || held.st_uid != file_owner::ActingUid() ||
        ::fstatat(parentFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(held, now)) {
      if (fd >= 0) ::close(fd);
      continue;
    }
    std::string path = "/proc/self/fd/" + std::to_string(fd) + "/";
    struct stat through;
    if (::stat(path.c_str(), &through) != 0 || !SameFile(through, held)) path = base + name + "/";  // no /proc
    if (path.size() >= sizeof gHeld[0].path) {
      tFailure = base + ": the path is too long";
      RemoveByHandle(parentFd, name.c_str(), fd);
      ::close(fd);
      break;
    }
    for (HeldFolder& h : gHeld) {
      int free = 0;
      if (!h.state.compare_exchange_strong(free, 1)) continue;
      h.fd = fd;
      h.parentFd = parentFd;
      std::snprintf(h.name, sizeof h.name, "%s", name.c_str());
      std::snprintf(h.path, sizeof h.path, "%s", path.c_str());
      h.state = 2;
      file_owner::SetPlaceUser(path, user);
      return path;
    }
    tFailure = "too many temporary folders";
    RemoveByHandle(parentFd, name.c_str(), fd);
    ::close(fd);
    break;
  }
  if (tFailure.empty()) tFailure = base + ": no free name";
  ::close(parentFd);
  return "";
}

int RemoveTempFolder(const std::string& folder) {
  const std::string path = WithSlash(folder);
  for (HeldFolder& h : gHeld) {
    int held = 2;
    if (path != h.path || !h.state.compare_exchange_strong(held, 1)) continue;
    file_owner::ActAtPlace as(path);
    const bool removed = RemoveByHandle(h.parentFd, h.name, h.fd);
    file_owner::ForgetPlaceUser(path);
    ::close(h.fd);
    ::close(h.parentFd);
    h.state = 0;
    return removed ? 1 : 0;
  }
  return 0;
}

void RemoveHeldTempFoldersNow() {
  for (HeldFolder& h : gHeld) {
    int held = 2;
    if (h.state.compare_exchange_strong(held, 1)) RemoveByHandle(h.parentFd, h.name, h.fd);
  }
}

int RemoveAbandonedTempFolders(const std::string& parent, const std::string& prefix) {
  const std::string base = WithSlash(parent.empty() ? GetTempDirectory() : parent);
  file_owner::ActAtPlace as(base);
  const int parentFd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0) return 0;
  std::vector<std::string> names;
  if (DIR* d = ::fdopendir(::dup(parentFd))) {
    while (struct dirent* e = ::readdir(d))
      if (IsTempFolderName(e->d_name, prefix)) names.emplace_back(e->d_name);
    ::closedir(d);
  }
  int removed = 0;
  for (const std::string& name : names) {
    // Only folders of the identity this place is worked with, each by its handle.
    struct stat st, held;
    if (::fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != file_owner::ActingUid())
      continue;
    const int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // A run that still runs holds its folder; a folder this process holds is locked on another
    // descriptor and fails here too.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && SameFile(held, st) &&
        RemoveByHandle(parentFd, name.c_str(), fd))
      removed++;
    ::close(fd);
  }
  ::close(parentFd);
  return removed;
}
