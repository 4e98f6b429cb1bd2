// System services: runtime start and end, command line, random numbers, dates, machine, user, text helpers.
#include "platform/system/system.h"

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sched.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwctype>
#include <fstream>
#include <locale.h>
#include <random>
#include <thread>
#include <vector>

#include "platform/system/event_state.h"
#include "platform/core/file.h"
#include "platform/pack/pack.h"
#include "platform/core/prefs.h"
#include "platform/screen/screen.h"
#include "platform/system/sound.h"
#include "platform/core/text.h"

// --- start and end ---

namespace {
std::vector<std::string> Args;
size_t NextArg = 0;
}  // namespace

// Keeps argv[1] onward, skipping null entries, and rewinds the cursor, so a second call replaces
// the whole list and reading starts over.
void SetCommandLine(int argc, char** argv) {
  Args.clear();
  for (int i = 1; i < argc && argv; ++i)
    if (argv[i]) Args.emplace_back(argv[i]);
  NextArg = 0;
  platform_events::EnsureStarted();
}

void InitUiLibraries() {
  platform_events::EnsureStarted();
  // Tells SDL that main was not entered through SDL's own main wrapper.
  SDL_SetMainReady();
  // A click that activates the window is also a click in it, as on the desktop the game knows.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

// SDL_Quit comes last, after every service above has closed. Pack files and window slots take -1,
// which these calls use to mean all of them.
void EndRuntimeModules() {
  CloseAllFiles();
  ClosePrefsAtExit();
  ClosePackFile(-1);
  CloseSoundSystem();
  CloseScreenDevice();
  CloseWindowSlot(-1);
  SDL_Quit();
}

// std::exit runs atexit handlers and static destructors before the process ends.
[[noreturn]] void EndProcess(int code) { std::exit(code); }

// --- ending signals ---

namespace {
// Counts every end signal received. The first is only recorded; later ones may end the process at
// once.
std::atomic<int> gEndSignals{0};
std::atomic<int64_t> gFirstSignalAt{0};  // CLOCK_MONOTONIC, nanoseconds
// Set by BeginProgramEnd. While nonzero, further end signals are ignored.
std::atomic<int> gProgramEnding{0};
// A fixed buffer, so the signal handler reads the path without allocating. gCleanupSet tells
// whether it holds a valid path.
char gCleanupFolder[4096] = {};
volatile sig_atomic_t gCleanupSet = 0;

constexpr int64_t kSameEndingNs = int64_t(kSameEndingMs) * 1000000;

int64_t MonotonicNs() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);  // safe in a signal handler
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Only calls that are safe in a signal handler: the folder's entries are read with getdents64.
void RemoveCleanupFolder() {
  // Only regular entries are unlinked and subfolders are left, so rmdir at the end fails if any
  // subfolder remains. O_NOFOLLOW keeps a symlink at the folder path from being followed.
  if (!gCleanupSet) return;
  int fd = ::open(gCleanupFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  alignas(8) char buf[4096];
  // At most 1024 reads of 4096 bytes, so a directory that keeps changing cannot hold the handler
  // forever.
  for (int rounds = 0; rounds < 1024; ++rounds) {
    long n = ::syscall(SYS_getdents64, fd, buf, sizeof buf);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      // Mirrors the kernel's getdents64 record: inode, offset, record length, type, then the
      // NUL-terminated name.
      struct Entry {
        uint64_t ino;
        int64_t off;
        unsigned short reclen;
        unsigned char type;
        char name[1];
      };
      const Entry* e = reinterpret_cast<const Entry*>(buf + at);
      // A zero record length would never advance the cursor, so the buffer is abandoned instead.
      if (e->reclen == 0) break;
      at += e->reclen;
      if (e->type != DT_DIR) ::unlinkat(fd, e->name, 0);
    }
  }
  ::close(fd);
  ::rmdir(gCleanupFolder);
}

// errno is saved and restored on every return path, so the code the signal interrupted sees its
// own errno unchanged.
void OnEndSignal(int sig) {
  int saved = errno;
  const int64_t now = MonotonicNs();
  // The first end signal only records its time, and EndSignalPending lets the main loop react to
  // it.
  if (gEndSignals.fetch_add(1) == 0) {
    gFirstSignalAt = now;
    errno = saved;
    return;
  }
  // One ending: the signals a session's end sends together, and any that comes while a save is
  // written or once the program is on its way out with its saves.
  if (gProgramEnding.load() != 0 || SaveInProgress() != 0 || now - gFirstSignalAt.load() < kSameEndingNs) {
    errno = saved;
    return;
  }
  // A second signal outside those windows ends the process now. The handler deletes the temporary
  // folder, restores the default action and raises the signal again. If the process is still
  // running after that, it exits with status 128 plus the signal number.
  RemoveCleanupFolder();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  ::_exit(128 + sig);
}
}  // namespace

void CatchEndSignals() {
  // Keeps SDL from installing its own SIGINT and SIGTERM handlers over these.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction sa = {};
  sa.sa_handler = OnEndSignal;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  // Blocks the other end signals while the handler runs, so it is not re-entered by them.
  // SA_RESTART resumes interrupted system calls instead of failing them with EINTR.
  for (int sig : {SIGHUP, SIGTERM, SIGINT}) sigaddset(&sa.sa_mask, sig);
  for (int sig : {SIGHUP, SIGTERM, SIGINT}) sigaction(sig, &sa, nullptr);
  // A closed pipe at stderr (or anywhere else) fails the write; it never ends the program.
  ::signal(SIGPIPE, SIG_IGN);
}

// Reports 1 from the first end signal on, even though the handler only recorded that one.
int EndSignalPending() { return gEndSignals.load() > 0 ? 1 : 0; }

void BeginProgramEnd() { gProgramEnding = 1; }

void SetSignalCleanupFolder(const std::string& folder) {
  // The flag is cleared before the copy, so a handler running in between never sees a half-written
  // path. An empty path, or one of 4096 bytes or more, leaves no folder set.
  gCleanupSet = 0;
  if (folder.empty() || folder.size() >= sizeof gCleanupFolder) return;
  std::memcpy(gCleanupFolder, folder.c_str(), folder.size() + 1);
  gCleanupSet = 1;
}

void WriteConsoleLine(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

// --- command line ---

int CountCommandLineArgs() { return static_cast<int>(Args.size()); }

// An exhausted list and an empty argument both give an empty string. One pair of enclosing double
// quotes is removed, so "\"a b\"" gives "a b".
std::string NextCommandLineArg() {
  if (NextArg >= Args.size()) return "";
  std::string a = Args[NextArg++];
  if (a.size() >= 2 && a.front() == '"' && a.back() == '"') a = a.substr(1, a.size() - 2);
  return a;
}

// --- random numbers ---

namespace {
// Stream 0 starts from the seed itself; every further stream from the seed and its number, so
// that no two streams run alike.
std::mt19937_64 MakeGenerator(int stream) {
  // The variable must be entirely decimal digits, for example "42", or it is ignored. The warning
  // is printed once, only when stream 0 is made.
  if (const char* s = std::getenv("LUMIVEX_RANDOM_SEED"); s && *s) {
    char* end = nullptr;
    unsigned long long v = std::strtoull(s, &end, 10);
    if (end && *end == '\0') {
      if (stream == 0) return std::mt19937_64(v);
      std::seed_seq seq{static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32), static_cast<uint32_t>(stream)};
      return std::mt19937_64(seq);
    }
    if (stream == 0) std::fprintf(stderr, "LUMIVEX_RANDOM_SEED is not a number: %s\n", s);
  }
  // Without a usable seed, two random_device draws and the steady clock are mixed, so each run
  // differs.
  std::random_device rd;
  uint64_t seed = (static_cast<uint64_t>(rd()) << 32) ^ rd() ^
                  static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return std::mt19937_64(seed);
}

std::mt19937_64& Generator(int stream) {
  // Both generators are built once, on the first call to any stream.
  static std::mt19937_64 gens[RandomStreamCount] = {MakeGenerator(0), MakeGenerator(1)};
  static_assert(RandomStreamCount == 2, "one generator made per stream");
  return gens[stream];
}
}  // namespace

// An out-of-range stream falls back to 0, and the bounds may come in either order. Example: max 6,
// min 1 gives span 6. Because 2^64 leaves remainder 4 when divided by 6, limit is UINT64_MAX - 4,
// which leaves 2^64 - 4 accepted values, a multiple of 6. For span 2^32, the remainder is 0 and
// nothing is rejected.
int RandomInStream(int stream, int max, int min) {
  if (stream < 0 || stream >= RandomStreamCount) stream = 0;
  if (max < min) std::swap(max, min);
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;  // 1 .. 2^32
  // Rejection keeps every value equally likely.
  uint64_t limit = UINT64_MAX - (UINT64_MAX % span + 1) % span;
  uint64_t r;
  do r = Generator(stream)(); while (r > limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

int RandomInRange(int max, int min) { return RandomInStream(0, max, min); }

// --- dates ---

namespace {
// Days from 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Trace for 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080. Then 4 × 146097 +
  // 135080 gives 719468, so the result is 0.
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  // The inverse of DaysFromCivil. Day 0 gives 1970, month 1, day 1, and negative days give dates
  // before 1970.
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y += m <= 2;
}

// Rounds toward minus infinity. FloorDiv(-1, 86400) is -1, where plain division gives 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

// Seconds since 1970-01-01 00:00 with no time zone applied. Hours, minutes and seconds are not
// range-checked, so minute 90 simply adds 5400 seconds.
int64_t MakeDate(int year, int month, int day, int hour, int minute, int second) {
  return DaysFromCivil(year, month, day) * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
}

int64_t GetCurrentDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // Local wall-clock time is counted as if it were UTC. If the conversion fails, the raw time_t is
  // returned instead.
  if (!localtime_r(&now, &local)) return static_cast<int64_t>(now);
  return MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec);
}

std::string FormatDateText(const std::string& mask, int64_t date) {
  // With floored days, a negative date still gives secs in 0..86399. For example, -1 becomes
  // 1969-12-31 23:59:59.
  int64_t days = FloorDiv(date, 86400);
  int64_t secs = date - days * 86400;
  int64_t year;
  int month, day;
  CivilFromDays(days, year, month, day);
  int hour = static_cast<int>(secs / 3600), minute = static_cast<int>(secs / 60 % 60),
      second = static_cast<int>(secs % 60);
  std::string out;
  char buf[32];
  for (size_t i = 0; i < mask.size();) {
    auto token = [&](const char* t) { return mask.compare(i, std::strlen(t), t) == 0; };
    // %yyyy is tried first and written with at least four digits. The other tokens are two digits,
    // so "%dd.%mm" gives "05.03". Any other character, including a lone %, is copied as it is.
    if (token("%yyyy")) {
      std::snprintf(buf, sizeof buf, "%04lld", static_cast<long long>(year));
      out += buf;
      i += 5;
      continue;
    }
    int value = -1;
    if (token("%mm")) value = month;
    else if (token("%dd")) value = day;
    else if (token("%hh")) value = hour;
    else if (token("%ii")) value = minute;
    else if (token("%ss")) value = second;
    if (value >= 0) {
      std::snprintf(buf, sizeof buf, "%02d", value);
      out += buf;
      i += 3;
    } else {
      out += mask[i++];
    }
  }
  return out;
}

// --- the machine ---

namespace {
std::string TrimLeft(const std::string& s) {
  size_t i = s.find_first_not_of(" \t");
  return i == std::string::npos ? "" : s.substr(i);
}
std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
  return s;
}
}  // namespace

// Any "model name" line wins. Otherwise the first nonempty value under one of the other keys is
// used, and failing both, uname's machine string. The scan stops after 100000 lines.
std::string GetCpuName() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  std::string fallback;
  for (int n = 0; n < 100000 && std::getline(in, line); ++n) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = TrimRight(line.substr(0, colon));
    std::string value = TrimRight(TrimLeft(line.substr(colon + 1)));
    if (key == "model name" && !value.empty()) return value;
    if (fallback.empty() && (key == "Hardware" || key == "cpu model" || key == "Processor" || key == "cpu"))
      fallback = value;
  }
  if (!fallback.empty()) return fallback;
  utsname u{};
  return uname(&u) == 0 ? std::string(u.machine) : std::string();
}

// Falls back to 1 when the online count cannot be read.
int CountAllCpus() {
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

// Mode 1 counts only the CPUs this process may run on, for example 2 under a two-CPU affinity
// mask. Any other mode, or a failed query, gives the online count.
int CountCpusMode(int mode) {
  if (mode == 1) {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
      int n = CPU_COUNT(&set);
      if (n > 0) return n;
    }
  }
  return CountAllCpus();
}

// Kind 0 is total RAM and kind 1 available RAM, both in bytes. Any other kind gives -1, and a
// failed sysinfo gives 0.
int64_t GetMemoryInfo(int kind) {
  struct sysinfo si {};
  if (kind == 0) {
    if (sysinfo(&si) != 0) return 0;
    return static_cast<int64_t>(si.totalram) * si.mem_unit;
  }
  if (kind == 1) {
    std::ifstream in("/proc/meminfo");
    std::string line;
    for (int n = 0; n < 1000 && std::getline(in, line); ++n) {
      // Offset 13 skips "MemAvailable:". atoll then skips the spaces, and the value in kB is
      // scaled to bytes.
      if (line.rfind("MemAvailable:", 0) == 0) {
        long long kb = std::atoll(line.c_str() + 13);
        if (kb > 0) return static_cast<int64_t>(kb) * 1024;
      }
    }
    // Without a positive MemAvailable, free plus buffer memory stands in for it.
    if (sysinfo(&si) != 0) return 0;
    return (static_cast<int64_t>(si.freeram) + si.bufferram) * si.mem_unit;
  }
  return -1;
}

int GetOsVersionCode() { return 200; }

// Zero or negative durations return at once.
void SleepMs(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// --- the user ---

std::string GetUserLocaleName() {
  const char* value = nullptr;
  // The first nonempty of these variables is used, in this order.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      value = v;
      break;
    }
  }
  if (!value) return "";
  std::string name(value);
  // "pt_BR.UTF-8" becomes "pt-BR". Any character other than letters, digits, '-' or '_' makes the
  // whole result empty.
  name = name.substr(0, name.find_first_of(".@"));  // codeset and modifier are no part of the name
  if (name.empty() || name == "C" || name == "POSIX") return "";
  for (char& c : name) {
    if (c == '_') c = '-';
    else if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
      return "";
  }
  return name;
}

namespace {
// HOME comes before the password entry. Trailing slashes are removed but "/" is kept, and the
// result is empty when neither source gives a path.
std::string HomeFolder() {
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) home = h;
  else if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) home = pw->pw_dir;
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home;
}
}  // namespace

std::string GetAppDataDirectory() {
  // XDG_DATA_HOME counts only when it is absolute. "/data//" becomes "/data/", and every nonempty
  // result ends in '/'.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') {
    std::string d(x);
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return d == "/" ? d : d + "/";
  }
  std::string home = HomeFolder();
  if (home.empty()) return "";
  // A home of "/" gives "/.local/share/" rather than "//.local/share/".
  return (home == "/" ? "" : home) + "/.local/share/";
}

// --- text helpers ---

namespace {
locale_t UnicodeLocale() {
  // Built once, for character classes only. It is 0 when none of these locales exists, and then
  // non-ASCII characters are left unchanged.
  static locale_t loc = [] {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
      if (locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0))) return l;
    return static_cast<locale_t>(0);
  }();
  return loc;
}
}  // namespace

std::string ToUpperCase(const std::string& text) {
  locale_t loc = UnicodeLocale();
  std::string out;
  out.reserve(text.size());
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    unsigned char b = static_cast<unsigned char>(*p);
    // ASCII bytes are upper-cased directly, whatever locale is found.
    if (b < 0x80) {
      out += (b >= 'a' && b <= 'z') ? static_cast<char>(b - 32) : static_cast<char>(b);
      ++p;
      continue;
    }
    uint32_t c = DecodeUtf8(p, end);
    if (loc) c = static_cast<uint32_t>(towupper_l(static_cast<wint_t>(c), loc));
    AppendUtf8(out, c);
  }
  return out;
}

// Fields are counted from 1. SplitField("a,b,,c", 3, ",") gives "", field 4 gives "c", and field 5
// gives "". With an empty separator, the whole text is field 1.
std::string SplitField(const std::string& text, int n, const std::string& separator) {
  if (n < 1) return "";
  if (separator.empty()) return n == 1 ? text : "";
  size_t start = 0;
  for (int field = 1;; ++field) {
    size_t at = text.find(separator, start);
    if (field == n) return text.substr(start, at == std::string::npos ? std::string::npos : at - start);
    if (at == std::string::npos) return "";
    start = at + separator.size();
  }
}

// Leading blanks and one sign are accepted, and reading stops at the first non-digit. "12ab" gives
// 12, and "" gives 0.
int ParseInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    // Capping at INT_MAX + 1 lets "-2147483648" reach INT_MIN. Positive overflow is then clamped
    // to INT_MAX.
    if (v > int64_t(INT_MAX) + 1) v = int64_t(INT_MAX) + 1;  // saturates; keeps reading digits
  }
  if (negative) v = -v;
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}
