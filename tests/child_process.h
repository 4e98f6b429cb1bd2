// What the tests that start the real program share: whole-file reads and writes, the
// environment, the sanitizer settings the started program must keep, and starting and waiting
// for a program.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

inline std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// An address-space cap (prlimit --as, RLIMIT_AS) keeps a read without end from taking the
// machine's memory; AddressSanitizer reserves terabytes of address space up front, so its builds
// cap a started program by its resident memory instead (hard_rss_limit_mb).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif


// A program started with an environment of the test's making keeps the sanitizer settings the
// test itself runs with (a sanitizer build of the game reads them too).
inline void KeepSanitizerOptions(std::vector<std::string>& envStrings) {
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* v = std::getenv(name)) envStrings.push_back(std::string(name) + "=" + v);
}

// --- Starting and waiting for a program ---

// Starts argv with exactly the environment given (and the sanitizer settings above) in `cwd`;
// stdout is dropped, stderr goes to `errFile`. The child's id.
inline pid_t StartProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                          const std::filesystem::path& cwd, const std::filesystem::path& errFile) {
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
    KeepSanitizerOptions(envStrings);
    std::vector<char*> envp, args;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (auto& s : argCopy) args.push_back(s.data());
    args.push_back(nullptr);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    if (!freopen(errFile.c_str(), "w", stderr)) _exit(127);
    if (!freopen("/dev/null", "w", stdout)) _exit(127);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// Waits for a started program: its exit status, or -1 when a signal ended it. A program still
// running after `limit` is killed (-1 too).
inline int WaitProcess(pid_t pid, std::chrono::steady_clock::duration limit = std::chrono::minutes(3)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int wstatus = 0;
  for (;;) {
    if (waitpid(pid, &wstatus, WNOHANG) == pid) return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
