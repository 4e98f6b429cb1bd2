// System services: text helpers, dates, the command line, random numbers, folders, locale and the
// init procedures' failure on request.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>
#include <set>
#include <string>

#include "platform/system/input.h"
#include "platform/screen/screen.h"
#include "platform/system/sound.h"
#include "platform/core/system.h"

namespace {

// Headless drivers also when the program is started by hand rather than through CTest.
const bool kHeadless = [] {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  return true;
}();

// Sets an environment variable for one scope.
struct ScopedEnv {
  std::string name;
  std::string old;
  bool had;
  ScopedEnv(const char* n, const char* value) : name(n) {
    const char* o = std::getenv(n);
    had = o != nullptr;
    if (had) old = o;
    if (value) setenv(n, value, 1);
    else unsetenv(n);
  }
  ~ScopedEnv() {
    if (had) setenv(name.c_str(), old.c_str(), 1);
    else unsetenv(name.c_str());
  }
};

TEST(TextHelpers, FloatToStringRoundsToTwoDecimals) {
  EXPECT_EQ(FloatToString(1366.0 / 768.0, 2), "1.78");
  EXPECT_EQ(FloatToString(1360.0 / 768.0, 2), "1.77");
  EXPECT_EQ(FloatToString(2048.0 / 1080.0, 2), "1.90");
  EXPECT_EQ(FloatToString(3840.0 / 1600.0, 2), "2.40");
  EXPECT_EQ(FloatToString(-0.5, 1), "-0.5");
  EXPECT_EQ(FloatToString(7.0, 0), "7");
  EXPECT_EQ(FloatToString(1e300, 2).size(), 304u);  // a long result is not cut off
}

TEST(TextHelpers, ToUpperCaseCoversUnicode) {
  EXPECT_EQ(ToUpperCase("Français"), "FRANÇAIS");
  EXPECT_EQ(ToUpperCase("čeština ελληνικά русский"), "ČEŠTINA ΕΛΛΗΝΙΚΆ РУССКИЙ");
  EXPECT_EQ(ToUpperCase("abc-123 ÿ"), "ABC-123 Ÿ");
  EXPECT_EQ(ToUpperCase(""), "");
  EXPECT_EQ(ToUpperCase("\xff" "a"), "\xEF\xBF\xBD" "A");  // malformed bytes become U+FFFD
}

TEST(TextHelpers, IntegersFieldsAndParsing) {
  EXPECT_EQ(IntToString(0), "0");
  EXPECT_EQ(IntToString(-42), "-42");
  EXPECT_EQ(IntToString(8589934592LL), "8589934592");
  EXPECT_EQ(IntToString(INT64_MIN), "-9223372036854775808");

  EXPECT_EQ(SplitField("1920x1080", 1, "x"), "1920");
  EXPECT_EQ(SplitField("1920x1080", 2, "x"), "1080");
  EXPECT_EQ(SplitField("1920x1080", 3, "x"), "");
  EXPECT_EQ(SplitField("1920x1080", 0, "x"), "");
  EXPECT_EQ(SplitField("axxb", 2, "x"), "");
  EXPECT_EQ(SplitField("a--b--c", 3, "--"), "c");
  EXPECT_EQ(SplitField("abc", 1, ""), "abc");

  const std::pair<const char*, int> cases[] = {
      {"1080", 1080}, {"  640", 640}, {"-12", -12}, {"+7", 7}, {"12abc", 12}, {"abc", 0},
      {"", 0},        {"-", 0},       {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
  for (auto [text, value] : cases) EXPECT_EQ(ParseInteger(text), value) << text;
}

TEST(Dates, FormatDateTextFillsTheMask) {
  int64_t d = MakeDate(2024, 3, 5, 9, 7, 2);
  EXPECT_EQ(FormatDateText("%dd-%mm-%yyyy %hh-%ii-%ss", d), "05-03-2024 09-07-02");
  EXPECT_EQ(FormatDateText("%yyyy-%mm-%dd--%hh-%ii-%ss", d), "2024-03-05--09-07-02");
  EXPECT_EQ(FormatDateText("100% %x %", d), "100% %x %");
  EXPECT_EQ(FormatDateText("%dd.%mm.%yyyy %hh", MakeDate(2000, 2, 29, 23, 59, 59)), "29.02.2000 23");
  EXPECT_EQ(FormatDateText("%yyyy-%mm-%dd", MakeDate(1969, 12, 31, 0, 0, 0)), "1969-12-31");
  // The current date is the local clock's.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_EQ(FormatDateText("%yyyy", GetCurrentDate()), std::to_string(local.tm_year + 1900));
}

TEST(CommandLine, CountsParametersAndStripsQuotes) {
  char a0[] = "lumivex", a1[] = "\"/LOG\"", a2[] = "two words", a3[] = "\"";
  char* argv[] = {a0, a1, a2, a3, nullptr};
  SetCommandLine(4, argv);
  EXPECT_EQ(CountCommandLineArgs(), 3);
  EXPECT_EQ(NextCommandLineArg(), "/LOG");
  EXPECT_EQ(NextCommandLineArg(), "two words");
  EXPECT_EQ(NextCommandLineArg(), "\"");
  EXPECT_EQ(NextCommandLineArg(), "");
  SetCommandLine(1, argv);
  EXPECT_EQ(CountCommandLineArgs(), 0);
}

TEST(Random, StaysInRangeAndReachesEveryValue) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = RandomInRange(11, 1);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 11);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 11u);
  EXPECT_EQ(RandomInRange(5, 5), 5);
  int wide = RandomInRange(INT32_MAX, INT32_MIN);  // the whole int range
  (void)wide;
  int swapped = RandomInRange(1, 3);
  EXPECT_TRUE(swapped >= 1 && swapped <= 3);
}

TEST(Machine, FactsAreSane) {
  EXPECT_FALSE(GetCpuName().empty());
  EXPECT_NE(GetCpuName()[0], ' ');
  EXPECT_GE(CountAllCpus(), 1);
  EXPECT_GE(CountCpusMode(1), 1);
  EXPECT_LE(CountCpusMode(1), CountAllCpus());
  EXPECT_GT(GetMemoryInfo(0), 0);
  EXPECT_GT(GetMemoryInfo(1), 0);
  EXPECT_LE(GetMemoryInfo(1), GetMemoryInfo(0));
  EXPECT_EQ(GetOsVersionCode(), 200);
}

TEST(User, LocaleNameFromThePosixLocale) {
  ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", nullptr);
  EXPECT_EQ(GetUserLocaleName(), "");
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE.UTF-8", "de-DE"}, {"pt_BR", "pt-BR"}, {"C", ""}, {"POSIX", ""}, {"C.UTF-8", ""},
      {"sr_RS@latin", "sr-RS"}, {"fr", "fr"},       {"../x", ""}};
  for (auto [value, expected] : cases) {
    setenv("LANG", value, 1);
    EXPECT_EQ(GetUserLocaleName(), expected) << value;
  }
  setenv("LANG", "de_DE.UTF-8", 1);
  setenv("LC_ALL", "nl_NL.UTF-8", 1);  // LC_ALL rules over LANG
  EXPECT_EQ(GetUserLocaleName(), "nl-NL");
}

TEST(User, FoldersEndInASlash) {
  ScopedEnv home("HOME", "/home/tester/"), data("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(GetAppDataDirectory(), "/home/tester/.local/share/");
  setenv("XDG_DATA_HOME", "/var/data//", 1);
  EXPECT_EQ(GetAppDataDirectory(), "/var/data/");
  setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored, as the XDG rules say
  EXPECT_EQ(GetAppDataDirectory(), "/home/tester/.local/share/");
}

TEST(Services, EachInitCanBeMadeToFail) {
  const std::pair<const char*, int (*)()> services[] = {{"sprite", InitSpriteSystem},
                                                        {"keyboard", InitKeyboardInput},
                                                        {"mouse", InitMouseInput},
                                                        {"sound", InitSoundSystem}};
  for (auto [name, init] : services) {
    {
      ScopedEnv fail("LUMIVEX_FAIL_INIT", name);
      EXPECT_EQ(init(), 0) << name;
    }
    {
      ScopedEnv other("LUMIVEX_FAIL_INIT", "nothing,else");
      EXPECT_NE(init(), 0) << name;
    }
  }
  CloseSoundSystem();
}

// The ending signals: those that come together are one ending, and so are those once the program
// has begun its end; a person who asks again later ends the program at once. Each case runs in a
// child of its own, the cases side by side.
TEST(EndSignals, TogetherTheyAreOneEndingAskedAgainLaterTheyEndAtOnce) {
  struct Case {
    const char* name;
    std::vector<int> first, later;  // sent at once, then after the same-ending time
    bool ending;                    // BeginProgramEnd between them
    int endedBy;                    // the signal that ended the child at once (exit 128 + it); 0: it lived on
  };
  const Case cases[] = {
      {"SIGTERM and SIGHUP together", {SIGTERM, SIGHUP}, {}, false, 0},
      {"all three together", {SIGHUP, SIGTERM, SIGINT}, {}, false, 0},
      {"SIGTERM, SIGINT later", {SIGTERM}, {SIGINT}, false, SIGINT},
      {"SIGHUP, SIGHUP later while ending", {SIGHUP}, {SIGHUP}, true, 0},
  };
  std::vector<pid_t> children;
  for (const Case& c : cases) {
    const pid_t pid = fork();
    if (pid == 0) {
      CatchEndSignals();
      for (int sig : c.first) raise(sig);
      if (EndSignalPending() != 1) _exit(3);
      if (c.ending) BeginProgramEnd();
      if (!c.later.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kSameEndingMs + 300));
        for (int sig : c.later) raise(sig);
      }
      _exit(raise(SIGPIPE) == 0 ? 0 : 4);  // ignored: it never ends the program
    }
    children.push_back(pid);
  }
  for (size_t i = 0; i < children.size(); i++) {
    SCOPED_TRACE(cases[i].name);
    int status = 0;
    ASSERT_EQ(waitpid(children[i], &status, 0), children[i]);
    const int code = cases[i].endedBy != 0 ? 128 + cases[i].endedBy : 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == code) << "status " << status;
  }
}

}  // namespace
