// A private mount namespace in which everything but one folder is read-only, for the tests that
// remove files: a fault in what they test cannot reach anything outside their own temporary folder.
#pragma once
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/child_process.h"

namespace read_only_namespace {

// A mount point of /proc/self/mountinfo with its octal escapes undone.
inline std::string Unescaped(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

inline bool IsUnder(const std::string& path, const std::string& folder) {
  return path == folder || path.compare(0, folder.size() + 1, folder + "/") == 0;
}

// Moves the calling process (a child before exec, or a test program before its first test) into a
// private mount namespace in which every mount is read-only except `writable` (bound onto itself)
// and what lies below it; `inside` then runs there. "" when it holds, else what failed. A harmless
// write outside is tried last and must fail. Needs the right to make mount namespaces (root).
inline std::string EnterReadOnlyNamespace(const std::string& writable,
                                          const std::function<std::string()>& inside = [] { return std::string(); }) {
  if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("making / private: ") + std::strerror(errno);
  if (::mount(writable.c_str(), writable.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
    return std::string("binding the temporary folder: ") + std::strerror(errno);
  std::vector<std::string> points;
  {
    std::istringstream in(ReadAll("/proc/self/mountinfo"));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream f(line);
      std::string id, parent, dev, rootField, point;
      f >> id >> parent >> dev >> rootField >> point;
      points.push_back(Unescaped(point));
    }
  }
  for (const std::string& p : points) {
    if (IsUnder(p, writable)) continue;
    struct statvfs sv;
    unsigned long keep = 0;
    if (::statvfs(p.c_str(), &sv) == 0) {
      if (sv.f_flag & ST_NOSUID) keep |= MS_NOSUID;
      if (sv.f_flag & ST_NODEV) keep |= MS_NODEV;
      if (sv.f_flag & ST_NOEXEC) keep |= MS_NOEXEC;
    }
    ::mount(nullptr, p.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | keep, nullptr);
  }
  if (std::string failed = inside(); !failed.empty()) return failed;
  // The probe: outside the temporary folder nothing may be written any more.
  for (const std::string& probe : {std::filesystem::path(writable).parent_path().string() + "/lumivex-probe-" +
                                       std::to_string(::getpid()),
                                   std::string("/lumivex-probe-") + std::to_string(::getpid())}) {
    int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(probe.c_str());
      return "a write outside the temporary folder still works (" + probe + ")";
    }
  }
  return "";
}

}  // namespace read_only_namespace
