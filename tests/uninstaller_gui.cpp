// The real uninstaller under Xvfb, driven by its input script: the fatal boxes, the walk through the
// pages with the removal, and the quit and abort questions. Every folder it may touch is a temp folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/child_process.h"
#include "tests/read_only_namespace.h"
#include "tools/uninstall_fixture.h"

namespace fs = std::filesystem;

namespace {

// Holds the result of one run of the uninstaller: how it exited and what it printed.
struct RunResult {
  int exitCode = -1;  // -1: killed after the time limit, or did not start
  std::string trace;  // the program's stdout
};

// Each test gets a fresh temp root holding install, home/Desktop and registry folders. TearDown
// removes it, so no run sees another's files.
class UninstallerGui : public testing::Test {
 protected:
  // The program lies in the installation folder, as an installer puts it.
  fs::path root, programDir, installDir, home;

  void SetUp() override {
    // Without a display the test skips before any folder is made, so root stays empty and TearDown
    // removes nothing.
    if (Env("DISPLAY").empty()) GTEST_SKIP() << "no display (run under xvfb-run)";
    // mkdtemp replaces the XXXXXX in tmpl's own buffer, so after the call tmpl holds the path of
    // the folder it created.
    std::string tmpl = (fs::temp_directory_path() / "lumivex-ugui-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    installDir = root / "install";
    // The program sits among the files it removes, so a test can check that it leaves itself
    // alone.
    programDir = installDir;
    home = root / "home";
    for (const fs::path& p : {installDir, home / "Desktop", root / "registry"}) fs::create_directories(p);
  }
  void TearDown() override {
    if (!root.empty()) fs::remove_all(root);
  }

  // The two listed names use backslashes and match readme.txt and data/Lumivex.data as
  // WriteInstalledFiles lays them out.
  static UninstallFixture BasicFixture() {
    UninstallFixture fx;
    fx.languages.push_back(MakeFixtureLanguage("en_GB"));
    fx.files = {"readme.txt", "data\\Lumivex.data"};
    return fx;
  }

  // The uninstaller program with the block appended, in programDir.
  void WriteProgram(const std::string& block, const std::string& magic = "KXUNI") {
    // An empty read means the built program could not be found, and the test stops there.
    std::string program = ReadAll(LUMIVEX_UNINSTALLER_PROGRAM);
    ASSERT_FALSE(program.empty());
    fs::path path = programDir / "uninstaller";
    // The magic parameter lets a test write a trailer that does not match.
    ASSERT_EQ(WriteUninstallProgram(path.string(), program, block, magic), 1);
    ::chmod(path.c_str(), 0755);
  }

  void WriteConfig(const std::string& installFolder, const std::string& language = "en_GB") {
    // The fourth line is the install folder and the fifth the language. The two empty lines after
    // them hold no ICON, so no shortcuts or menu entries are to be removed.
    WriteAll(programDir / "Uninstall.cfg", "Lumivex\r\n1.0\r\nx\r\n" + installFolder + "\r\n" + language + "\r\n\r\n\r\n");
  }

  // keep.txt is not listed. This writes Uninstall.cfg as "c", so the tests call it before
  // WriteConfig; called after, it would replace the config.
  void WriteInstalledFiles() {
    fs::create_directories(installDir / "data");
    WriteAll(installDir / "readme.txt", "r");
    WriteAll(installDir / "data" / "Lumivex.data", "d");
    WriteAll(installDir / "keep.txt", "k");
    WriteAll(installDir / "Uninstall.cfg", "c");
  }

  // The child gets a small environment built here, not the test's own. HOME, the XDG folders and
  // the registry folder all point into root, so anything the program writes lands in the temp
  // folder.
  RunResult Run(const std::string& script) {
    WriteAll(root / "script.txt", script);
    std::vector<std::string> env;
    for (const char* name : {"DISPLAY", "XAUTHORITY", "PATH"})
      if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
    KeepSanitizerOptions(env);
    env.push_back("HOME=" + home.string());
    env.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
    env.push_back("XDG_DATA_HOME=" + (home / ".local/share").string());
    env.push_back("LUMIVEX_REGISTRY_DIR=" + (root / "registry").string());
    // Under LC_ALL=C the locale gives no language key, so the language comes from Uninstall.cfg.
    env.push_back("LC_ALL=C");
    env.push_back("GTK_A11Y=none");
    env.push_back("NO_AT_BRIDGE=1");
    env.push_back("LUMIVEX_UNINSTALL_TRACE=1");
    env.push_back("LUMIVEX_UNINSTALL_SCRIPT=" + (root / "script.txt").string());
    // envp points into the strings of env, which stay alive in the forked child until execve.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = (programDir / "uninstaller").string();
    std::string out = (root / "stdout.txt").string();

    RunResult r;
    pid_t pid = fork();
    if (pid == 0) {
      // Where the system allows it, the program runs where nothing but the test's folder can be
      // written; without that right it still works only inside that folder.
      read_only_namespace::EnterReadOnlyNamespace(root.string());
      // If the file cannot be opened, output goes to the inherited stdout and the trace reads back
      // empty.
      FILE* f = std::fopen(out.c_str(), "w");
      if (f) dup2(fileno(f), 1);
      // With root as the working folder, relative paths the program writes resolve inside the temp
      // folder.
      chdir(root.c_str());
      char* argv[] = {program.data(), nullptr};
      execve(program.c_str(), argv, envp.data());
      // _exit leaves at once when exec fails, without running the parent's exit handlers in the
      // child; 127 marks that failure.
      _exit(127);
    }
    // A failed fork returns exitCode -1 and an empty trace.
    if (pid < 0) return r;
    r.exitCode = WaitProcess(pid, std::chrono::seconds(60));
    r.trace = ReadAll(out);
    return r;
  }
};

// The text must be followed by a newline, so "page\t1" does not match inside "page\t12"; where the
// text starts is not checked.
bool Has(const std::string& trace, const std::string& line) {
  return trace.find(line + "\n") != std::string::npos;
}

const char* kEnd = "In order to avoid any unwanted loss of data, the installation is terminated.";

TEST_F(UninstallerGui, FatalBoxesForMissingInputs) {
  struct Case {
    const char* name;
    std::string magic;
    bool writeConfig;
    std::string box;
  };
  // The trailer must match exactly, so a lowercase magic gives the same box as a program with no
  // data; the second case has data but no config, and its box uses the language's texts 19 and 20.
  const Case cases[] = {
      {"magic in another case", "kxuni", true, "box\tKestrix\tNo datafile present!\\n" + std::string(kEnd) + "\t\tOK\t4"},
      {"no Uninstall.cfg", "KXUNI", false, "box\tKestrix - Lumivex\ten_GB text 19\\nen_GB text 20\t\tOK\t4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteInstalledFiles();
    // WriteInstalledFiles left a one-byte Uninstall.cfg; it is removed so the second case has
    // none, while the first rewrites it.
    fs::remove(programDir / "Uninstall.cfg");
    if (c.writeConfig) WriteConfig(installDir.string() + "/");
    WriteProgram(BuildUninstallBlock(BasicFixture()), c.magic);
    // The script's "answer 0" dismisses the box, and the trace then records that answer.
    RunResult r = Run("answer 0\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(Has(r.trace, c.box)) << r.trace;
    EXPECT_TRUE(Has(r.trace, "answer\t0")) << r.trace;
    // No "page" line means no window page was shown.
    EXPECT_EQ(r.trace.find("page\t"), std::string::npos) << "no window after a fatal box";
    EXPECT_TRUE(fs::exists(installDir / "readme.txt")) << "a start-up error deletes nothing";
  }
}

TEST_F(UninstallerGui, ProgramFileWithoutBlock) {
  fs::path path = programDir / "uninstaller";
  fs::copy_file(LUMIVEX_UNINSTALLER_PROGRAM, path);
  WriteConfig(installDir.string() + "/");
  // The box here is dismissed by the Return key instead of a scripted answer.
  RunResult r = Run("key return\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Has(r.trace, "box\tKestrix\tNo datafile present!\\n" + std::string(kEnd) + "\t\tOK\t4")) << r.trace;
  EXPECT_TRUE(Has(r.trace, "answer\t1")) << "Return answers 1 " << r.trace;
}

// A w x h 24-bit BMP of one colour.
std::string PlainBmp(int w, int h) {
  // Writes v as bytes little-endian, low byte first, as BMP fields are stored.
  auto put = [](std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // Each row is padded to a multiple of 4 bytes: for w = 3 it is 9 bytes rounded up to 12, and for
  // w = 900 it is 2700, already a multiple.
  const int row = (w * 3 + 3) / 4 * 4;
  std::string s = "BM";
  // File size is the 14-byte file header plus the 40-byte info header (54) plus the pixels.
  put(s, 54 + row * h, 4);
  put(s, 0, 4);
  put(s, 54, 4);
  put(s, 40, 4);
  put(s, w, 4);
  put(s, h, 4);
  put(s, 1, 2);
  put(s, 24, 2);
  // No compression and the pixel byte count, then four zero fields for the resolution and colour
  // counts.
  put(s, 0, 4);
  put(s, row * h, 4);
  for (int i = 0; i < 4; ++i) put(s, 0, 4);
  // Every pixel byte is 0x40, so the whole picture is one grey.
  return s + std::string(static_cast<size_t>(row * h), '\x40');
}

TEST_F(UninstallerGui, WalkThroughRemovesListedFiles) {
  WriteInstalledFiles();
  WriteConfig(installDir.string() + "/");
  UninstallFixture fx = BasicFixture();
  // Neither a picture wider than the window nor a long label may make the window grow.
  fx.pictureMode = 3;
  fx.picture = PlainBmp(900, 60);
  fx.languages[0].texts[4] = "Close the uninstaller and go back to the desktop";
  WriteProgram(BuildUninstallBlock(fx));
  // Two forward clicks pass pages 1 and 2 and start the removal on page 3; wait-finished waits for
  // it, and cancel on page 4 ends the program.
  RunResult r = Run("click forward\nclick forward\nwait-finished\nclick cancel\n");
  EXPECT_EQ(r.exitCode, 0);
  // "end" carries the page the program ended on, and the window must still measure 600 x 400
  // despite the 900-pixel-wide picture.
  for (const char* line : {"page\t1", "page\t2", "page\t3", "status\t1\ten_GB text 11", "progress\t2\t2", "page\t4",
                           "window\t600\t400", "end\t4"})
    EXPECT_TRUE(Has(r.trace, line)) << line << "\n" << r.trace;
  EXPECT_EQ(r.trace.find("box\t"), std::string::npos) << "no question on the way " << r.trace;
  EXPECT_FALSE(fs::exists(installDir / "readme.txt"));
  EXPECT_FALSE(fs::exists(installDir / "data" / "Lumivex.data"));
  EXPECT_FALSE(fs::exists(installDir / "Uninstall.cfg"));
  EXPECT_TRUE(fs::exists(installDir / "keep.txt")) << "only listed files go";
  EXPECT_TRUE(fs::exists(installDir / "uninstaller")) << "the program is not listed";
}

TEST_F(UninstallerGui, QuitQuestionNoKeepsRunningYesEnds) {
  WriteInstalledFiles();
  WriteConfig(installDir.string() + "/");
  WriteProgram(BuildUninstallBlock(BasicFixture()));
  // The affirmative label (text 21) stands on the left, the negative (text 22) on the right.
  const std::string question = "box\tKestrix - Lumivex\ten_GB text 17\ten_GB text 21\ten_GB text 22\t2";
  // Close raises the question and answer 0 keeps going, so forward still reaches page 2; cancel
  // asks again and answer 1 ends it there, with the files untouched.
  RunResult r = Run("close\nanswer 0\nclick forward\nclick cancel\nanswer 1\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Has(r.trace, question)) << r.trace;
  EXPECT_TRUE(Has(r.trace, "answer\t0"));
  EXPECT_TRUE(Has(r.trace, "page\t2")) << "answer 0 kept the window going " << r.trace;
  EXPECT_TRUE(Has(r.trace, "answer\t1"));
  EXPECT_TRUE(Has(r.trace, "end\t2")) << r.trace;
  EXPECT_TRUE(fs::exists(installDir / "readme.txt"));
}

TEST_F(UninstallerGui, ReturnAnswersYesWhereverTheFocusIs) {
  WriteInstalledFiles();
  WriteConfig(installDir.string() + "/");
  WriteProgram(BuildUninstallBlock(BasicFixture()));
  // The focus is put on the answer-0 button, yet Return still answers 1.
  RunResult r = Run("click cancel\nfocus answer-0\nkey return\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Has(r.trace, "answer\t1")) << r.trace;
  EXPECT_TRUE(Has(r.trace, "end\t1")) << r.trace;
}

TEST_F(UninstallerGui, CloseDuringRemovalAnsweredNoContinues) {
  WriteInstalledFiles();
  WriteConfig(installDir.string() + "/");
  WriteProgram(BuildUninstallBlock(BasicFixture()));
  // The close box comes right behind the click that starts the removal, while the worker runs.
  RunResult r = Run("click forward\nclick forward; close\nanswer 0\nwait-finished\nclick cancel\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Has(r.trace, "box\tKestrix - Lumivex\ten_GB text 17\ten_GB text 21\ten_GB text 22\t3")) << r.trace;
  EXPECT_TRUE(Has(r.trace, "answer\t0"));
  EXPECT_TRUE(Has(r.trace, "end\t4")) << r.trace;
  EXPECT_FALSE(fs::exists(installDir / "readme.txt"));
  EXPECT_FALSE(fs::exists(installDir / "data" / "Lumivex.data"));
}

// Every label of the two buttons is whole, and in one run both buttons show all of theirs at one
// size: a long "Deinstallieren" does not stand smaller than the "Abbrechen" beside it.
TEST_F(UninstallerGui, LabelsAreWholeAndOfOneSizeInEveryLanguage) {
  // Each language run rewrites the files, config and program in the same root, because the run
  // before removed the listed files.
  for (const char* language : {"en_GB", "de_DE"}) {
    SCOPED_TRACE(language);
    WriteInstalledFiles();
    WriteConfig(installDir.string() + "/", language);
    UninstallFixture fx = BasicFixture();
    fx.languages = {MakeFixtureLanguageInWords("en_GB"), MakeFixtureLanguageInWords("de_DE")};
    WriteProgram(BuildUninstallBlock(fx));
    RunResult r = Run("click forward\nclick forward\nwait-finished\nclick cancel\n");
    EXPECT_EQ(r.exitCode, 0);
    // The index follows the order of fx.languages just above.
    const auto& t = fx.languages[std::string(language) == "en_GB" ? 0 : 1].texts;
    for (int n : {1, 2, 3, 4})
      EXPECT_NE(r.trace.find("\nlabel\t" + t[n] + "\t1\t"), std::string::npos) << t[n] << "\n" << r.trace;
    std::istringstream lines(r.trace);
    std::set<std::string> sizes;
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("label\t", 0) == 0) {
        // The size is the last tab-separated field. The two bytes before its tab are a tab and the
        // whole flag, so a flag of "1" there means the label was not cut.
        const size_t size = line.rfind('\t');
        EXPECT_EQ(line.substr(size - 2, 2), "\t1") << "cut: " << line;
        sizes.insert(line.substr(size + 1));
      }
    // Every label in this run must have the same size.
    EXPECT_EQ(sizes.size(), 1u) << r.trace;
  }
}

TEST_F(UninstallerGui, WindowSizes) {
  struct Case {
    int w, h;
    bool opens;
  } cases[] = {{0, 0, false}, {-5, -5, false}, {20000, 300, false}, {100, 60, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    WriteInstalledFiles();
    WriteConfig(installDir.string() + "/");
    UninstallFixture fx = BasicFixture();
    fx.windowWidth = c.w;
    fx.windowHeight = c.h;
    WriteProgram(BuildUninstallBlock(fx));
    // An opened window is closed and the question answered 1, while a failed one only has its
    // fatal box to answer.
    RunResult r = Run(c.opens ? "close\nanswer 1\n" : "answer 0\n");
    EXPECT_EQ(r.exitCode, 0);
    if (c.opens) {
      // The inner size is what was asked, however far the controls reach past it.
      EXPECT_TRUE(Has(r.trace, "window\t" + std::to_string(c.w) + "\t" + std::to_string(c.h))) << r.trace;
    } else {
      EXPECT_TRUE(Has(r.trace, "box\tKestrix - Lumivex\tThe window cannot be opened!\\n" + std::string(kEnd) + "\t\tOK\t4"))
          << r.trace;
      EXPECT_EQ(r.trace.find("page\t"), std::string::npos);
    }
    EXPECT_TRUE(fs::exists(installDir / "readme.txt")) << "nothing is removed";
  }
}

}  // namespace
