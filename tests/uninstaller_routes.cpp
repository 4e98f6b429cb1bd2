// The real uninstaller, run inside a private mount namespace in which everything but the test's own
// temporary folder is read-only, over every route by which a removal could reach outside what it
// owns: links at every depth, mounts, folders that hold the home folder, system folders, a folder
// written without its final separator, hard links. Canaries outside must survive byte for byte with
// their modes; the protected folders are refused before any unlink, rmdir or chmod (strace).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/child_process.h"
#include "tests/read_only_namespace.h"
#include "tools/uninstall_fixture.h"

namespace fs = std::filesystem;

namespace {

// --- what must survive, and what must go ---
struct FileState {
  bool exists = false;
  std::string bytes;
  mode_t mode = 0;
  bool operator==(const FileState&) const = default;
};

void PrintTo(const FileState& s, std::ostream* os) {
  if (!s.exists) *os << "(missing)";
  else *os << "mode " << std::oct << s.mode << std::dec << ", \"" << s.bytes << "\"";
}

FileState StateOf(const fs::path& p) {
  FileState s;
  struct stat st;
  if (::lstat(p.c_str(), &st) != 0) return s;
  s.exists = true;
  s.mode = st.st_mode;
  if (S_ISREG(st.st_mode)) s.bytes = ReadAll(p);
  return s;
}

struct RunResult {
  bool skipped = false;
  std::string why;    // why it was skipped
  int exitCode = -1;  // -1: killed after the time limit
  std::string trace;  // the program's stdout
  std::string calls;  // strace's record of the file calls, when asked for
};

class UninstallerRoutes : public testing::Test {
 public:  // the route tables lay out their cases through these
  fs::path root, programDir, install, outside, home, desktop, programs;

  void SetUp() override {
    if (Env("DISPLAY").empty()) GTEST_SKIP() << "no display (run under xvfb-run)";
    std::string tmpl = (fs::temp_directory_path() / "lumivex-uroute-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    programDir = root / "program";
    install = root / "install";
    outside = root / "outside";
    home = root / "home";
    desktop = home / "Desktop";
    programs = home / ".local/share/applications";
    for (const fs::path& p : {programDir, install, outside, desktop, programs, root / "registry", root / "cache"})
      fs::create_directories(p);
  }
  void TearDown() override {
    if (root.empty()) return;
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  void Put(const fs::path& p, const std::string& bytes, mode_t mode = 0644) {
    fs::create_directories(p.parent_path());
    WriteAll(p, bytes);
    ::chmod(p.c_str(), mode);
  }

  void WriteProgram(const UninstallFixture& fx) {
    std::string program = ReadAll(LUMIVEX_UNINSTALLER_PROGRAM);
    ASSERT_FALSE(program.empty());
    fs::path path = programDir / "uninstaller";
    ASSERT_EQ(WriteUninstallProgram(path.string(), program, BuildUninstallBlock(fx)), 1);
    ::chmod(path.c_str(), 0755);
  }
  void WriteConfig(const std::string& installFolder, bool shortcuts) {
    std::string icon = shortcuts ? "ICON" : "";
    WriteAll(programDir / "Uninstall.cfg",
             "Lumivex\r\n1.0\r\nx\r\n" + installFolder + "\r\nen_GB\r\n" + icon + "\r\n" + icon + "\r\n");
  }

  // Runs the program (under strace when calls are asked for) in the read-only namespace; `inside`
  // runs in the child once the namespace is set up (a mount the case needs, say).
  RunResult RunInNamespace(const std::string& script, bool traceCalls,
                     const std::function<std::string()>& inside = [] { return std::string(); }) {
    RunResult r;
    WriteAll(root / "script.txt", script);
    std::vector<std::string> env;
    for (const char* name : {"DISPLAY", "XAUTHORITY", "PATH"})
      if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
    KeepSanitizerOptions(env);
    for (const std::string& e :
         {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
          "XDG_DATA_HOME=" + (home / ".local/share").string(), "XDG_CACHE_HOME=" + (root / "cache").string(),
          "XDG_RUNTIME_DIR=" + (root / "cache").string(), "LUMIVEX_REGISTRY_DIR=" + (root / "registry").string(),
          std::string("LC_ALL=C"), std::string("GTK_A11Y=none"), std::string("NO_AT_BRIDGE=1"),
          std::string("LUMIVEX_UNINSTALL_TRACE=1"), "LUMIVEX_UNINSTALL_SCRIPT=" + (root / "script.txt").string()})
      env.push_back(e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = (programDir / "uninstaller").string();
    std::string out = (root / "stdout.txt").string(), calls = (root / "calls.txt").string();
    std::string strace = "/usr/bin/strace", rootText = root.string();
    if (traceCalls && ::access(strace.c_str(), X_OK) != 0) {
      r.skipped = true;
      r.why = "strace is not installed";
      return r;
    }

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return r;
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipeFds[0]);
      std::string failed = read_only_namespace::EnterReadOnlyNamespace(rootText, inside);
      if (!failed.empty()) {
        (void)!::write(pipeFds[1], failed.data(), failed.size());
        ::_exit(0);
      }
      int fd = ::open(out.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
      if (fd >= 0) ::dup2(fd, 1);
      (void)!::chdir(rootText.c_str());
      std::vector<char*> argv;
      std::string f = "-f", e = "-e", what = "trace=%file,fchmod,fchown", o = "-o";
      if (traceCalls)
        for (std::string* a : {&strace, &f, &e, &what, &o, &calls}) argv.push_back(a->data());
      argv.push_back(program.data());
      argv.push_back(nullptr);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (pid < 0) {
      ::close(pipeFds[0]);
      return r;
    }
    std::string failed;
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) failed.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    const int exitCode = WaitProcess(pid, std::chrono::seconds(60));
    if (!failed.empty()) {
      r.skipped = true;
      r.why = "no read-only mount namespace: " + failed;
      return r;
    }
    r.exitCode = exitCode;
    r.trace = ReadAll(out);
    r.calls = ReadAll(calls);
    return r;
  }
};

bool Has(const std::string& trace, const std::string& line) { return trace.find(line + "\n") != std::string::npos; }

constexpr const char* kWalk = "click forward\nclick forward\nwait-finished\nclick cancel\n";

// One route: how the installation and the outside are laid out, and what must go.
struct Route {
  const char* name;
  std::function<void(UninstallerRoutes&, UninstallFixture&, std::string& installFolder)> make;
  std::vector<std::string> canaries;  // relative to the test's folder: must stay as they were
  std::vector<std::string> owned;     // relative to the test's folder: must be gone
  std::string traceLine;              // a line the trace must hold ("" for none)
  std::function<std::string(UninstallerRoutes&)> inside = nullptr;  // set up inside the namespace
};

TEST_F(UninstallerRoutes, NothingOutsideTheInstallationIsRemoved) {
  const std::vector<Route> routes = {
      {"a link at the first depth of a list entry",
       [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
         t.Put(t.outside / "dir/canary.txt", "outside");
         fs::create_directory_symlink(t.outside / "dir", t.install / "linkdir");
         t.Put(t.install / "own.txt", "own");
         fx.files = {"linkdir\\canary.txt", "own.txt"};
       },
       {"outside/dir/canary.txt", "install/linkdir"}, {"install/own.txt"}, ""},
      {"a link deeper in a list entry",
       [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
         t.Put(t.outside / "dir/canary.txt", "outside");
         fs::create_directories(t.install / "a/b");
         fs::create_directory_symlink(t.outside / "dir", t.install / "a/b/linkdir");
         t.Put(t.install / "a/b/own.txt", "own");
         fx.files = {"a\\b\\linkdir\\canary.txt", "a/b/own.txt"};
       },
       {"outside/dir/canary.txt"}, {"install/a/b/own.txt"}, ""},
      {"a list entry that is itself a link goes as a link",
       [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
         t.Put(t.outside / "file.txt", "outside", 0444);
         fs::create_symlink(t.outside / "file.txt", t.install / "linkfile");
         fx.files = {"linkfile"};
       },
       {"outside/file.txt"}, {"install/linkfile"}, ""},
      {"SubfolderName naming a link",
       [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
         t.Put(t.outside / "dir/canary.txt", "outside");
         fs::create_directory_symlink(t.outside / "dir", t.install / "linksub");
         fx.hasSubfolderList = 1;
         fx.subfolderName = "linksub";
         fx.subfolderFiles = {"canary.txt"};
       },
       {"outside/dir/canary.txt"}, {"install/Uninstall.cfg"}, ""},
      {"a Desktop entry through a linked folder",
       [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
         t.Put(t.outside / "dir/canary.desktop", "outside");
         fs::create_directory_symlink(t.outside / "dir", t.desktop / "linkdir");
         t.Put(t.desktop / "Lumivex.desktop", "own");
         fx.desktopEntries = {"linkdir\\canary.desktop", "Lumivex.desktop"};
       },
       {"outside/dir/canary.desktop"}, {"home/Desktop/Lumivex.desktop"}, ""},
      {"a start-menu folder through a linked folder",
       [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
         t.Put(t.outside / "tree/Lumivex/a.desktop", "outside");
         t.Put(t.outside / "tree/Lumivex/sub/b.desktop", "outside");
         fs::create_directory_symlink(t.outside / "tree", t.programs / "Kestrix");
         fx.startMenuFolder = "Kestrix\\Lumivex";
         fx.startMenuEntries = {"a.desktop"};
       },
       {"outside/tree/Lumivex/a.desktop", "outside/tree/Lumivex/sub/b.desktop"}, {}, ""},
      {"folder mode: links inside the tree go as links",
       [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
         fx.removeListedFiles = 0;
         t.Put(t.outside / "dir/canary.txt", "outside", 0600);
         t.Put(t.install / "deep/own.txt", "own", 0444);
         fs::create_directory_symlink(t.outside / "dir", t.install / "deep/linkdir");
         fs::create_symlink(t.outside / "dir/canary.txt", t.install / "linkfile");
       },
       {"outside/dir/canary.txt"}, {"install"}, ""},
      {"a mount inside the installation",
       [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
         fx.removeListedFiles = 0;
         t.Put(t.outside / "mounted/canary.txt", "outside", 0640);
         t.Put(t.outside / "mounted/sub/canary2.txt", "outside");
         fs::create_directories(t.install / "mnt");
         t.Put(t.install / "own.txt", "own");
       },
       {"outside/mounted/canary.txt", "outside/mounted/sub/canary2.txt"}, {"install/own.txt"},
       "kept\tmount\t",
       [](UninstallerRoutes& t) {
         std::string from = (t.outside / "mounted").string(), to = (t.install / "mnt").string();
         if (::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0)
           return std::string("bind mount inside the installation: ") + std::strerror(errno);
         return std::string();
       }},
      {"list mode: a folder without its final separator",
       [](UninstallerRoutes& t, UninstallFixture& fx, std::string& folder) {
         t.Put(t.root / "Lumivexf", "neighbour");
         t.Put(t.root / "LumivexUninstall.cfg", "neighbour");
         t.Put(t.root / "Lumivex/f", "own");
         t.Put(t.root / "Lumivex/Uninstall.cfg", "own");
         fx.files = {"f"};
         folder = (t.root / "Lumivex").string();
       },
       {"Lumivexf", "LumivexUninstall.cfg"}, {"Lumivex/f", "Lumivex/Uninstall.cfg"}, ""},
      {"a read-only file hard-linked from outside",
       [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
         t.Put(t.outside / "ro.txt", "outside", 0444);
         fs::create_hard_link(t.outside / "ro.txt", t.install / "ro.txt");
         fx.files = {"ro.txt"};
       },
       {"outside/ro.txt"}, {"install/ro.txt"}, ""},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    fs::remove_all(root);
    SetUp();
    UninstallFixture fx;
    fx.languages = {MakeFixtureLanguage("en_GB")};
    std::string folder = install.string() + "/";
    Put(install / "Uninstall.cfg", "cfg");
    route.make(*this, fx, folder);
    // A canary is compared as it was before, byte for byte and with its mode.
    std::map<std::string, FileState> before;
    for (const std::string& c : route.canaries) {
      before[c] = StateOf(root / c);
      ASSERT_TRUE(before[c].exists) << c;
    }
    WriteProgram(fx);
    WriteConfig(folder, true);
    RunResult r = RunInNamespace(kWalk, false, route.inside ? std::function<std::string()>([&] { return route.inside(*this); })
                                                      : std::function<std::string()>([] { return std::string(); }));
    if (r.skipped) GTEST_SKIP() << r.why;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(Has(r.trace, "end\t4")) << r.trace;
    for (const std::string& c : route.canaries) EXPECT_EQ(StateOf(root / c), before[c]) << c;
    for (const std::string& o : route.owned) EXPECT_FALSE(StateOf(root / o).exists) << o;
    if (!route.traceLine.empty()) EXPECT_NE(r.trace.find(route.traceLine), std::string::npos) << r.trace;
  }
}

// The calls strace saw that change the file system: unlink, rmdir, chmod and their kin.
std::vector<std::string> ChangingCalls(const std::string& calls, const std::string& allowedFolder) {
  std::vector<std::string> found;
  std::istringstream in(calls);
  std::string line;
  while (std::getline(in, line)) {
    bool changing = false;
    for (const char* name :
         {" unlink(", " unlinkat(", " rmdir(", " chmod(", " fchmod(", " fchmodat(", " chown(", " fchown(", " fchownat("})
      if (line.find(name) != std::string::npos) changing = true;
    // GTK's own caches (fontconfig and the like) live in a folder of the test's choosing.
    if (changing && line.find(allowedFolder) == std::string::npos) found.push_back(line);
  }
  return found;
}

TEST_F(UninstallerRoutes, ProtectedFoldersAreRefusedBeforeAnyFileCall) {
  struct Case {
    const char* name;
    std::function<std::string(UninstallerRoutes&)> folder;  // the installation folder of line 4
    int listMode;
    std::string startMenuFolder = "";
  };
  const std::vector<Case> cases = {
      {"/ in folder mode", [](UninstallerRoutes&) { return std::string("/"); }, 0},
      {"/ in list mode", [](UninstallerRoutes&) { return std::string("/"); }, 1},
      {"$HOME", [](UninstallerRoutes& t) { return t.home.string(); }, 0},
      {"$HOME/ in list mode", [](UninstallerRoutes& t) { return t.home.string() + "/"; }, 1},
      {"the folder holding $HOME", [](UninstallerRoutes& t) { return t.root.string() + "/"; }, 0},
      {"$HOME by another name", [](UninstallerRoutes& t) { return t.home.string() + "/Desktop/../"; }, 0},
      {"/usr/", [](UninstallerRoutes&) { return std::string("/usr/"); }, 0},
      {"/usr/lib", [](UninstallerRoutes&) { return std::string("/usr/lib"); }, 0},
      {"/etc/ssh/", [](UninstallerRoutes&) { return std::string("/etc/ssh/"); }, 1},
      {"/var/lib/", [](UninstallerRoutes&) { return std::string("/var/lib/"); }, 0},
      {"/opt", [](UninstallerRoutes&) { return std::string("/opt"); }, 0},
      {"the Desktop folder", [](UninstallerRoutes& t) { return t.desktop.string() + "/"; }, 0},
      {"a folder holding the Programs folder", [](UninstallerRoutes& t) { return (t.home / ".local").string(); }, 0},
      {"a relative folder", [](UninstallerRoutes&) { return std::string("install/"); }, 0},
      {"a start-menu tree that holds the Desktop folder",
       [](UninstallerRoutes& t) {
         fs::create_directories(t.programs / "Kestrix/Desktop");
         return t.install.string() + "/";
       },
       1, "Kestrix"},
  };
  const std::string box = "box\tKestrix - Lumivex\tThe folder to remove is a protected folder!\\n"
                          "In order to avoid any unwanted loss of data, the installation is terminated.\t\tOK\t4";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root);
    SetUp();
    Put(home / "keep.txt", "home");
    Put(install / "own.txt", "own");
    UninstallFixture fx;
    fx.languages = {MakeFixtureLanguage("en_GB")};
    fx.removeListedFiles = c.listMode;
    fx.files = {"keep.txt", "own.txt", "Desktop"};
    fx.startMenuFolder = c.startMenuFolder;
    fx.startMenuEntries = {"a.desktop"};
    std::string folder = c.folder(*this);
    WriteProgram(fx);
    WriteConfig(folder, true);
    if (!c.startMenuFolder.empty()) {
      // The Desktop folder lies inside the start-menu folder that would go as a tree.
      fs::path key = root / "registry/HKEY_CURRENT_USER/Software/Microsoft/Windows/CurrentVersion/Explorer/Shell Folders";
      fs::create_directories(key);
      WriteAll(key / ".values", "Desktop\t" + (programs / "Kestrix/Desktop").string() + "\nPrograms\t" +
                                    programs.string() + "\n");
    }
    RunResult r = RunInNamespace("answer 0\n", true);
    if (r.skipped) GTEST_SKIP() << r.why;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(Has(r.trace, box)) << r.trace;
    EXPECT_EQ(r.trace.find("page\t"), std::string::npos) << "no window " << r.trace;
    EXPECT_FALSE(r.calls.empty()) << "strace recorded nothing";
    std::vector<std::string> changing = ChangingCalls(r.calls, (root / "cache").string());
    EXPECT_TRUE(changing.empty()) << changing.size() << " changing calls, the first: "
                                  << (changing.empty() ? "" : changing.front());
    EXPECT_TRUE(fs::exists(home / "keep.txt"));
    EXPECT_TRUE(fs::exists(install / "own.txt"));
  }
}

}  // namespace
