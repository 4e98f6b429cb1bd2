// Saves of the runtime: whole-file replacement through a temporary file, the in-place rewrite, the
// leftovers of saves cut short and the folder lock of saves that merge.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/file.h"
#include "platform/core/file_owner.h"

namespace {

thread_local std::string tFailure;

void Failed(const std::string& why) { tFailure = why; }
void FailedErrno(const std::string& what) { tFailure = what + ": " + std::strerror(errno); }

std::atomic_int gSavesRunning{0};

// Counts a save while it runs, for the handler of the ending signals.
struct SaveRunning {
  SaveRunning() { gSavesRunning++; }
  ~SaveRunning() { gSavesRunning--; }
};

bool WriteWholeAt(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  size_t size = bytes.size();
  off_t at = 0;
  while (size > 0) {
    ssize_t n = ::pwrite(fd, p, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    p += n;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The temporary name beside a target: "<target>.<pid>-<n>.tmp".
std::string TemporaryName(const std::string& target, int n) {
  return target + "." + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp";
}

// Where a save of path writes: the file a link at path names, followed link by link, so that a link
// stays a link and one whose file is not there yet names where that file is made. false when the
// links go round.
bool ReplacingTarget(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string to(4096, '\0');
    ssize_t n = ::readlink(target.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<size_t>(n) >= to.size()) return false;
    to.resize(static_cast<size_t>(n));
    target = to[0] == '/' ? to : GetDirectoryPart(target) + to;
  }
  errno = ELOOP;
  return false;
}

// Up to limit bytes from the start of the file at target; false when there is none to read.
bool ReadHead(const std::string& target, size_t limit, std::string& out) {
  out.clear();
  int fd = OpenRegularFile(target, O_RDONLY);
  if (fd < 0) return false;
  out.resize(limit);
  size_t got = 0;
  while (got < limit) {
    ssize_t n = ::pread(fd, out.data() + got, limit - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  ::close(fd);
  return true;
}

// The kernel's own files (/proc, /sys) are never a save's, whoever may write to them: some of them
// grant a write by the effective user alone.
bool KernelFile(int fd) {
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return true;
  return fs.f_type == 0x9fa0 /* proc */ || fs.f_type == 0x62656572 /* sysfs */;
}

// The longest file rewritten in place: its new bytes and their padding go in one write.
constexpr off_t kInPlaceLimit = 1 << 20;

// When no temporary file can be made beside the target (a folder the user may not write to), a
// target the user may write to is rewritten where it stands. The new bytes, padded with spaces to
// the old length, go in one write and are synced; only then is the file cut to the new length and
// synced again. A kill at any step leaves the old file, or the new bytes followed by spaces,
// which every reader of ours passes over (a blank line of a preference file, bytes after the
// nine best scores, after a picture's pixels): never new bytes before an old tail.
int WriteInPlace(const std::string& target, const struct stat& old, const std::string& content) {
  if (old.st_size > kInPlaceLimit) {
    Failed("no temporary file can be made beside it, and it is too large to be rewritten in place");
    return 0;
  }
  int fd = OpenRegularFile(target, O_RDWR);
  if (fd < 0) {
    FailedErrno("no temporary file can be made beside it, and it cannot be written in place");
    return 0;
  }
  if (KernelFile(fd)) {
    ::close(fd);
    Failed(target + " is a file of the kernel's, never a save");
    return 0;
  }
  std::string block = content;
  if (static_cast<off_t>(block.size()) < old.st_size) block.append(static_cast<size_t>(old.st_size) - block.size(), ' ');
  bool ok = WriteWholeAt(fd, block) && ::fsync(fd) == 0;
  if (ok && block.size() != content.size()) ok = ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 && ::fsync(fd) == 0;
  if (!ok) FailedErrno("writing it in place");
  if (::close(fd) != 0 && ok) {
    FailedErrno("writing it in place");
    ok = false;
  }
  return ok ? 1 : 0;
}

// Read-only is the mode: a file without its owner's write bit is left as it is, whoever runs the
// program (root too), and so is a file the user may not write to.
bool MayReplace(const std::string& target, const struct stat& old) {
  if (!(old.st_mode & S_IWUSR)) {
    Failed("it is read-only");
    return false;
  }
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    FailedErrno("it may not be written");
    return false;
  }
  return true;
}

// The content for the file's bytes as they are now (the first readLimit of them; none read when 0).
std::string MakeFor(const std::string& target, const MakeSaveContent& make, size_t readLimit, std::string& seen,
                    bool& existed) {
  existed = readLimit > 0 && ReadHead(target, readLimit, seen);
  if (!existed) seen.clear();
  return make(seen, existed);
}

int Replace(const std::string& path, const MakeSaveContent& make, size_t readLimit) {
  tFailure.clear();
  if (path.empty()) {
    Failed("no file name");
    return 0;
  }
  SaveRunning running;
  file_owner::ActAtPlace as(path);
  std::string target;
  if (!ReplacingTarget(path, target)) {
    FailedErrno("its links cannot be followed");
    return 0;
  }
  const bool throughLink = target != path;
  struct stat old;
  const bool hadOld = ::stat(target.c_str(), &old) == 0;
  if (hadOld && !S_ISREG(old.st_mode)) {
    Failed("it is not a file");
    return 0;
  }
  if (hadOld && !MayReplace(target, old)) return 0;

  std::string seen;
  bool existed = false;
  std::string content = MakeFor(target, make, readLimit, seen, existed);
  static std::atomic_int counter{0};
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = TemporaryName(target, counter++);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    if (hadOld) return WriteInPlace(target, old, MakeFor(target, make, readLimit, seen, existed));
    FailedErrno(throughLink ? "it is a link to " + target + ", which cannot be made" : "it cannot be made");
    return 0;
  }
  // The new file keeps the old one's owner, group and permissions.
  if (hadOld) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    ::fchmod(fd, old.st_mode & 07777);
  }
  bool ok = WriteWholeAt(fd, content) && ::fsync(fd) == 0;
  // Another program may have replaced the file meanwhile: read it again just before this save
  // replaces it, and while it changed, make the content again from what it holds now.
  for (int round = 0; ok && readLimit > 0 && round < 10; ++round) {
    std::string now;
    const bool exists = ReadHead(target, readLimit, now);
    if (exists == existed && now == seen) break;
    seen = now;
    existed = exists;
    content = make(seen, existed);
    ok = ::ftruncate(fd, 0) == 0 && WriteWholeAt(fd, content) && ::fsync(fd) == 0;
  }
  if (!ok) FailedErrno("writing it");
  if (::close(fd) != 0 && ok) {
    FailedErrno("writing it");
    ok = false;
  }
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
    FailedErrno("putting it in place");
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return 0;
  }
  // Make the rename itself durable.
  std::string dir = GetDirectoryPart(target);
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return 1;
}

}  // namespace

int SaveInProgress() { return gSavesRunning.load() > 0 ? 1 : 0; }

std::string LastFileFailure() { return tFailure; }

int WriteFileReplacing(const std::string& path, const void* data, size_t size) {
  if (size > 0 && !data) return 0;
  const std::string bytes(static_cast<const char*>(data), size);
  return Replace(path, [&](const std::string&, bool) { return bytes; }, 0);
}

int WriteFileMerging(const std::string& path, size_t readLimit, const MakeSaveContent& make) {
  return Replace(path, make, readLimit);
}

int WriteNewFile(const std::string& path, const void* data, size_t size) {
  tFailure.clear();
  const int fd = OpenNewFile(path);
  if (fd < 0) {
    FailedErrno(ShownPath(path));
    return 0;
  }
  bool ok = WriteWholeAt(fd, std::string(static_cast<const char*>(data), size));
  if (!ok) FailedErrno(ShownPath(path));
  if (::close(fd) != 0 && ok) {
    FailedErrno(ShownPath(path));
    ok = false;
  }
  if (!ok) RemoveFile(path);
  return ok ? 1 : 0;
}

namespace {
bool AllDigits(const std::string& s) {
  return !s.empty() && s.size() <= 18 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "<base>.<digits>-<digits>.tmp": the writer's process number and the base, or 0 when the name
// has another form.
long LeftoverWriter(const std::string& name, std::string& base) {
  if (name.size() < 9 || name.compare(name.size() - 4, 4, ".tmp") != 0) return 0;
  const std::string rest = name.substr(0, name.size() - 4);
  const size_t dash = rest.rfind('-');
  if (dash == std::string::npos) return 0;
  const size_t dot = rest.rfind('.', dash);
  if (dot == std::string::npos || dot == 0) return 0;
  const std::string pid = rest.substr(dot + 1, dash - dot - 1), n = rest.substr(dash + 1);
  if (!AllDigits(pid) || !AllDigits(n)) return 0;
  base = rest.substr(0, dot);
  return std::strtol(pid.c_str(), nullptr, 10);
}

// The leftovers beside one place: dir, and a base name or pattern. Only regular files of the
// identity the folder is worked with go, each from the handle of the folder it was found in.
int RemoveLeftoversIn(const std::string& dir, const std::string& pattern) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return 0;
  int removed = 0;
  while (struct dirent* e = ::readdir(d)) {
    std::string name = e->d_name, base;
    long pid = LeftoverWriter(name, base);
    if (pid <= 0 || ::fnmatch(pattern.c_str(), base.c_str(), 0) != 0) continue;
    // A writer that still runs may be in the middle of its save.
    if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (st.st_uid != file_owner::ActingUid()) continue;
    if (::unlinkat(::dirfd(d), name.c_str(), 0) == 0) removed++;
  }
  ::closedir(d);
  return removed;
}
}  // namespace

int RemoveReplacingLeftovers(const std::string& path) {
  if (GetLastPathComponent(path).empty()) return 0;
  // Beside a link's target too, where a save through the link wrote: with the rights of the place
  // the link lies in.
  file_owner::ActAtPlace as(path);
  int removed = RemoveLeftoversIn(GetDirectoryPart(path), GetLastPathComponent(path));
  std::string target;
  if (ReplacingTarget(path, target) && target != path)
    removed += RemoveLeftoversIn(GetDirectoryPart(target), GetLastPathComponent(target));
  return removed;
}

int LockFolderForSave(const std::string& path, int waitMs) {
  tFailure.clear();
  file_owner::ActAtPlace as(path);
  std::string target;
  if (!ReplacingTarget(path, target)) target = path;
  const std::string dir = GetDirectoryPart(target);
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    FailedErrno("the folder cannot be opened");
    return -1;
  }
  for (int waited = 0;; waited += 10) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      FailedErrno("the folder cannot be locked");
      break;
    }
    if (waited >= waitMs) {
      Failed("another program held the folder's lock for longer than " + std::to_string(waitMs / 1000) + " s");
      break;
    }
    ::usleep(10000);
  }
  ::close(fd);
  return -1;
}

void UnlockFolderForSave(int lock) {
  if (lock >= 0) ::close(lock);  // closing the last descriptor drops the lock
}
