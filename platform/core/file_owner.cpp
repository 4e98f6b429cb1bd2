// The rights a run as root works with in a place another user controls: that user's, on the calling thread.
#include "platform/core/file_owner.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <map>
#include <mutex>

namespace file_owner {

namespace {

// The user of files whose owner is unknown, and of places anyone may change.
constexpr uid_t kOverflowId = 65534;

std::mutex gLock;
std::map<uid_t, PlaceUser> gUsers;          // the users looked up so far
std::map<std::string, PlaceUser> gPlaces;   // folder prefixes known by their handle

thread_local int tDepth = 0;

// A user's primary group and groups, as the user's own login would have them; without an entry in
// the user database, the group of the entry that named the user.
PlaceUser LookUp(uid_t uid, gid_t fallbackGid) {
  std::lock_guard<std::mutex> lock(gLock);
  auto it = gUsers.find(uid);
  if (it != gUsers.end()) return it->second;
  PlaceUser u;
  u.other = true;
  u.uid = uid;
  u.gid = fallbackGid;
  struct passwd pw, *found = nullptr;
  std::vector<char> buf(16384);
  if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found) {
    u.gid = pw.pw_gid;
    int n = 64;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &n) < 0 && n > 64) {
      groups.resize(static_cast<size_t>(n));
      ::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &n);
    }
    if (n > 0) u.groups.assign(groups.begin(), groups.begin() + std::min<size_t>(static_cast<size_t>(n), groups.size()));
  }
  if (u.groups.empty()) u.groups.push_back(u.gid);
  gUsers[uid] = u;
  return u;
}

// A folder of root's whose entries others may replace: root-owned, writable by others or by a group
// other than root's, without the sticky bit.
bool OpenToOthers(const struct stat& st) {
  if (!S_ISDIR(st.st_mode) || (st.st_mode & S_ISVTX)) return false;
  return (st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && st.st_gid != 0);
}

void PushComponents(const std::string& path, std::vector<std::string>& todo) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    if (slash > at) parts.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) todo.push_back(*it);
}

}  // namespace

PlaceUser UserOfPlace(const std::string& path) {
  if (::geteuid() != 0 || path.empty()) return PlaceUser();
  {
    std::lock_guard<std::mutex> lock(gLock);
    for (const auto& [prefix, user] : gPlaces)
      if (path.compare(0, prefix.size(), prefix) == 0) return user;
  }
  std::string full = path;
  if (full[0] != '/') {
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return LookUp(kOverflowId, kOverflowId);
    full = std::string(cwd) + "/" + path;
  }
  std::vector<std::string> todo;
  PushComponents(full, todo);
  std::string at;  // the real path walked so far; "" is "/"
  int links = 0;
  while (!todo.empty()) {
    const std::string part = todo.back();
    todo.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      at = at.substr(0, at.rfind('/') == std::string::npos ? 0 : at.rfind('/'));
      continue;
    }
    const std::string next = at + "/" + part;
    struct stat st;
    if (::lstat(next.c_str(), &st) != 0) break;
    if (st.st_uid != 0) return LookUp(st.st_uid, st.st_gid);
    if (S_ISLNK(st.st_mode)) {
      if (++links > 40) break;
      std::vector<char> target(PATH_MAX);
      ssize_t n = ::readlink(next.c_str(), target.data(), target.size() - 1);
      if (n <= 0) break;
      const std::string to(target.data(), static_cast<size_t>(n));
      if (to[0] == '/') at.clear();
      PushComponents(to, todo);
      continue;
    }
    if (OpenToOthers(st)) return LookUp(kOverflowId, kOverflowId);
    at = next;
  }
  return PlaceUser();
}

void SetPlaceUser(const std::string& prefix, const PlaceUser& user) {
  std::lock_guard<std::mutex> lock(gLock);
  gPlaces[prefix] = user;
}

void ForgetPlaceUser(const std::string& prefix) {
  std::lock_guard<std::mutex> lock(gLock);
  gPlaces.erase(prefix);
}

// The raw system calls change the calling thread alone (the C library's setgroups changes every
// thread); setfsuid and setfsgid with -1 only tell the current value.
ActAs::ActAs(const PlaceUser& user) {
  if (tDepth++ > 0 || !user.other) return;
  const int errnoBefore = errno;
  int n = ::getgroups(0, nullptr);
  if (n > 0) {
    oldGroups_.resize(static_cast<size_t>(n));
    n = ::getgroups(n, oldGroups_.data());
    oldGroups_.resize(n > 0 ? static_cast<size_t>(n) : 0);
  }
  oldGid_ = static_cast<gid_t>(::syscall(SYS_setfsgid, static_cast<gid_t>(-1)));
  oldUid_ = static_cast<uid_t>(::syscall(SYS_setfsuid, static_cast<uid_t>(-1)));
  ::syscall(SYS_setgroups, user.groups.size(), user.groups.data());
  ::syscall(SYS_setfsgid, user.gid);
  ::syscall(SYS_setfsuid, user.uid);
  switched_ = true;
  errno = errnoBefore;
}

ActAs::~ActAs() {
  --tDepth;
  if (!switched_) return;
  const int errnoBefore = errno;
  ::syscall(SYS_setfsuid, oldUid_);
  ::syscall(SYS_setfsgid, oldGid_);
  ::syscall(SYS_setgroups, oldGroups_.size(), oldGroups_.data());
  errno = errnoBefore;
}

// Inside a scope the walk is not needed: the outer scope's identity holds.
ActAtPlace::ActAtPlace(const std::string& path) : as_(tDepth > 0 ? PlaceUser() : UserOfPlace(path)) {}

uid_t ActingUid() { return static_cast<uid_t>(::syscall(SYS_setfsuid, static_cast<uid_t>(-1))); }

}  // namespace file_owner
