// The log: the "/LOG" switch, the header's lines in their order and wording, a log whose file went
// away, and the fatal boxes with their texts (headless they go to stderr).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "game/languages.h"
#include "game/log.h"
#include "game/log_header.h"
#include "game/program_end.h"
#include "game/settings.h"
#include "platform/core/file.h"
#include "platform/core/system.h"

namespace fs = std::filesystem;

namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lumivex-log-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = std::string(pattern) + "/";
    SetDefaultSettings();
    SaveDir = dir;
    GameDir = "/opt/lumivex/";
    UserDir = "/home/someone/.local/share/quiltmoor game studio/Lumivex/";
    NewStringMap(Texts);
    ResetLog();
  }
  void TearDown() override {
    ResetLog();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static void ResetLog() {
    if (LogFile != 0) CloseFileSlot(LogFile);
    LogFile = 0;
    LogEnabled = 0;
    LogStamp.clear();
  }
  // Starts the log as the program would with these parameters.
  static void StartWith(std::vector<std::string> args) {
    args.insert(args.begin(), "lumivex");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    SetCommandLine(static_cast<int>(args.size()), argv.data());
    StartLog();
  }
  std::vector<std::string> LogFiles() {
    std::vector<std::string> found;
    for (auto& e : fs::directory_iterator(dir)) {
      std::string name = e.path().filename().string();
      if (name.rfind("Log ", 0) == 0) found.push_back(name);
    }
    return found;
  }
  // The log's lines (split at CR LF), after writing out what is buffered.
  std::vector<std::string> LogLines() {
    if (LogFile != 0) CloseFileSlot(LogFile);
    std::vector<std::string> files = LogFiles();
    if (files.size() != 1) return {};
    std::ifstream in(dir + files[0], std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t p; (p = bytes.find("\r\n", start)) != std::string::npos; start = p + 2)
      lines.push_back(bytes.substr(start, p - start));
    if (start != bytes.size()) lines.push_back("<unended>" + bytes.substr(start));
    return lines;
  }

  std::string dir;
};

TEST_F(LogTest, OnlyAnExactFirstParameterSwitchesTheLogOn) {
  struct Case {
    std::vector<std::string> args;
    bool logged;
  };
  const Case cases[] = {
      {{}, false},
      {{"/log"}, false},
      {{"/Log"}, false},
      {{"x", "/LOG"}, false},
      {{"/LOG "}, false},
      {{"/LOG"}, true},
      {{"\"/LOG\""}, true},  // quotes around the parameter are not part of it
      {{"/LOG", "x"}, true},
  };
  for (const Case& c : cases) {
    ResetLog();
    for (const std::string& f : LogFiles()) fs::remove(dir + f);
    StartWith(c.args);
    EXPECT_EQ(LogFiles().size(), c.logged ? 1u : 0u) << (c.args.empty() ? "(none)" : c.args[0]);
    EXPECT_EQ(LogEnabled, c.logged ? 1 : 0);
  }
}

TEST_F(LogTest, HeaderLinesInOrder) {
  Language = "pt_BR";
  MusicOn = 0;
  Resolution = 3;
  StartWith({"/LOG"});
  ASSERT_EQ(LogFiles().size(), 1u);
  EXPECT_TRUE(std::regex_match(LogStamp, std::regex(R"(\d{4}-\d\d-\d\d--\d\d-\d\d-\d\d)"))) << LogStamp;
  EXPECT_EQ(LogFiles()[0], "Log " + LogStamp + ".log");

  // "#" stands for a decimal figure of the machine, "*" for any text.
  const std::vector<std::string> expected = {
      "Lumivex",
      LogStamp,
      "",
      "[SYSTEM DETAILS]",
      "CPU Name:\t\t*",
      "Total CPU cores:\t\t#",
      "Available CPU cores:\t\t#",
      "Total physical memory:\t\t#",
      "Free physical memory:\t\t#",
      "Number of desktops:\t\t#",
      "Operating system:\t\t200",
      "",
      "[GAME DETAILS]",
      "Title:\t\tLumivex",
      "Family:\t\tOrvane Games",
      "Version:\t\t1.0.0.0",
      "Directory:\t\tquiltmoor game studio/Lumivex",
      "Bit:\t\t(x86)",
      "",
      "[CODE SUBSYSTEMS]",
      "Language:\t\t2.0",
      "Log:\t\t1.2",
      "",
      "[PATHS]",
      "GameDir:\t\t/opt/lumivex/",
      "UserDir:\t\t/home/someone/.local/share/quiltmoor game studio/Lumivex/",
      "SaveTo:\t\t" + dir,
      "",
      "[INITIAL SETTINGS]",
      "Language:\t\tpt_BR",
      "GameScreen:\t\tBorderless",
      "Music:\t\tOff",
      "ScreenMode:\t\t3",
  };
  std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); i++) {
    const std::string& e = expected[i];
    char last = e.empty() ? 0 : e.back();
    if (last == '#')
      EXPECT_TRUE(std::regex_match(lines[i], std::regex(std::regex_replace(e.substr(0, e.size() - 1),
                                                                           std::regex(R"([()\[\]])"), R"(\$&)") +
                                                        R"(-?\d+)")))
          << "line " << i + 1 << ": " << lines[i];
    else if (last == '*')
      EXPECT_EQ(lines[i].substr(0, e.size() - 1), e.substr(0, e.size() - 1)) << "line " << i + 1;
    else
      EXPECT_EQ(lines[i], e) << "line " << i + 1;
  }
}

TEST_F(LogTest, ScreenModeLineNamesTheModeOrIsLeftOut) {
  struct Case {
    int screen;
    int music;
    std::vector<std::string> tail;
  };
  const Case cases[] = {
      {0, 1, {"GameScreen:\t\tFullscreen", "Music:\t\tOn", "ScreenMode:\t\t1"}},
      {1, 7, {"GameScreen:\t\tWindowed", "Music:\t\tOn", "ScreenMode:\t\t1"}},
      {5, 1, {"Language:\t\t", "Music:\t\tOn", "ScreenMode:\t\t1"}},  // no line for mode 5
  };
  for (const Case& c : cases) {
    ResetLog();
    for (const std::string& f : LogFiles()) fs::remove(dir + f);
    GameScreen = c.screen;
    MusicOn = c.music;
    StartWith({"/LOG"});
    std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()), c.tail) << c.screen;
  }
}

TEST_F(LogTest, LinesAfterTheHeaderAndALogThatWentAway) {
  StartWith({"/LOG"});
  WriteLog("Saving screenshot:" + Tabs(2) + "OK");
  ASSERT_EQ(LogLines().back(), "Saving screenshot:\t\tOK");
  // The file is closed now: the next line switches the log off instead of failing.
  WriteLog("more");
  EXPECT_EQ(LogEnabled, 0);
  EXPECT_EQ(Tabs(0), "");
  EXPECT_EQ(Tabs(-1), "");
  EXPECT_EQ(Tabs(3), "\t\t\t");
}

TEST_F(LogTest, NoLogWithoutTheSwitchAndWhenTheFileCannotBeMade) {
  WriteLog("nothing");
  EXPECT_TRUE(LogFiles().empty());
  SaveDir = dir + "missing/";
  StartWith({"/LOG"});
  EXPECT_EQ(LogFile, 0);
  EXPECT_EQ(LogEnabled, 0);
  WriteLog("still nothing");
  EXPECT_FALSE(fs::exists(dir + "missing"));
}

// A log name already taken, by the log of a game started in the same second or by a link, is left
// alone: the log gets the next free numbered name, and a link's target is never written.
TEST_F(LogTest, ALogNameThatIsTakenIsLeftAlone) {
  const std::string outside = dir + "outside.txt";
  { std::ofstream(outside, std::ios::binary) << "the player's file"; }
  ASSERT_EQ(::symlink(outside.c_str(), (dir + "Log L.log").c_str()), 0);
  { std::ofstream(dir + "Log T.log", std::ios::binary) << "an earlier game's log"; }
  struct Case {
    const char* name;
    const char* written;  // where the log must land
  };
  const Case cases[] = {{"Log N.log", "Log N.log"}, {"Log T.log", "Log T-2.log"}, {"Log L.log", "Log L-2.log"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(OpenLog(dir + c.name, "Lumivex"), 1);
    CloseFileSlot(LogFile);
    LogFile = 0;
    std::ifstream in(dir + c.written, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Lumivex\r\n");
  }
  std::ifstream in(outside, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the player's file");
  EXPECT_TRUE(fs::is_symlink(dir + "Log L.log"));
  std::ifstream earlier(dir + "Log T.log", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "an earlier game's log");
  // A second log of the same name takes the next number.
  ASSERT_EQ(OpenLog(dir + "Log T.log", "Lumivex"), 1);
  CloseFileSlot(LogFile);
  LogFile = 0;
  EXPECT_TRUE(fs::exists(dir + "Log T-3.log"));
}

// With no language loaded (its texts are loaded through the temporary folder, which may be
// unusable), every fatal box shows the English text of the game's own language file.
TEST_F(LogTest, FatalBoxesWithNoLanguageShowTheEnglishTexts) {
  std::ifstream in(std::string(std::getenv("LUMIVEX_SOURCE_DIR")) + "/data/languages/en_GB.language", std::ios::binary);
  const std::string english(std::istreambuf_iterator<char>(in), {});
  auto text = [&](const std::string& key) {
    std::smatch m;
    return std::regex_search(english, m, std::regex("\n" + key + " = ([^\r\n]*)")) ? m[1].str() : std::string();
  };
  ASSERT_FALSE(text("tErrorERROR").empty());
  EXPECT_EQ(FatalBoxTitle(), "Lumivex::" + text("tErrorERROR"));
  struct Case {
    const char* key;
    void (*show)();
  };
  const Case cases[] = {{"tErrorSUBSYSTEM", [] { ShowFatalSubsystemBox("  : Sound"); }}, {"tErrorSCREEN", [] { ShowFatalScreenBox(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_FALSE(text(c.key).empty());
    testing::internal::CaptureStderr();
    c.show();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Lumivex::" + text("tErrorERROR") + "\n" + text(c.key)), std::string::npos) << err;
  }
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(AssetFailed("logo.png"), testing::ExitedWithCode(0), "\n" + text("tErrorASSET"));
}

TEST_F(LogTest, FatalBoxesTakeTheirTextsWithTheFixedSuffixes) {
  std::string err;

  MapElementAt(Texts, "tErrorERROR") = "Fehler";
  MapElementAt(Texts, "tErrorSUBSYSTEM") = "Dienst fehlt";
  MapElementAt(Texts, "tErrorSCREEN") = "Kein Bildschirm";
  EXPECT_EQ(FatalBoxTitle(), "Lumivex::Fehler");
  testing::internal::CaptureStderr();
  ShowFatalSubsystemBox("  : Keyboard");
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Lumivex::Fehler"), std::string::npos) << err;
  EXPECT_NE(err.find("Dienst fehlt  : Keyboard"), std::string::npos) << err;
  testing::internal::CaptureStderr();
  ShowFatalScreenBox();
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Kein Bildschirm"), std::string::npos) << err;
}

TEST_F(LogTest, AssetFailedLogsShowsTheBoxAndEndsWithCodeZero) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child must share this test's scratch folder
  MapElementAt(Texts, "tErrorERROR") = "Fehler";
  MapElementAt(Texts, "tErrorASSET") = "Datei fehlt";
  StartWith({"/LOG"});
  EXPECT_EXIT(AssetFailed("logo.png"), testing::ExitedWithCode(0), "Lumivex::Fehler.*Datei fehlt");
  // The child wrote its buffer out on the way to the end: the log closes with the failure.
  std::ifstream in(dir + LogFiles().at(0), std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  const std::string last = "Load asset (logo.png):\t\tFAILED\r\n";
  ASSERT_GE(bytes.size(), last.size());
  EXPECT_EQ(bytes.substr(bytes.size() - last.size()), last);
}

}  // namespace
