// The real uninstaller, run inside a private mount namespace in which everything but the test's own
// temporary folder is read-only, over every route by which a removal could reach outside what it
// owns: links at every depth, mounts, folders that hold the home folder, system folders, a folder
// written without its final separator, hard links, the installation folder swapped for a link in
// the middle of its list, homes and system folders under other names (bind mounts, links), Desktop
// and Programs folders at system folders. Canaries outside must survive byte for byte with their
// modes; the protected folders are refused before any unlink, rmdir or chmod (strace). What stays
// (deep trees, open-file limits, unreadable folders) is named in the trace and on stderr, and the
// finished page says that not everything went.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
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
#include "tests/skip_or_fail.h"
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
  std::string err;    // its stderr
  std::string calls;  // strace's record of the file calls, when asked for
};

// How the program is run, beyond the namespace.
struct RunOptions {
  bool traceCalls = false;  // strace records the file calls
  int unlinkDelayMs = 0;    // strace holds every unlinkat this long before it runs
  int fileLimit = 0;        // the soft open-file limit of the program (as prlimit sets it); 0 keeps it
  bool hardFileLimit = false;  // the hard limit becomes fileLimit too, so it cannot be raised
  bool asNobody = false;    // the program runs as nobody (setpriv); the test's folder becomes nobody's
  std::function<std::string()> inside = [] { return std::string(); };  // in the child, once the namespace stands
  std::function<void()> during = nullptr;  // on a thread of the test while the program runs
  std::vector<std::string> env;            // more of the program's environment
};

class UninstallerRoutes : public testing::Test {
 public:  // the route tables lay out their cases through these
  // The program lies in the folder it removes, as an installer lays it out: programDir is install
  // unless a case puts the installation elsewhere.
  fs::path root, programDir, install, outside, home, desktop, programs;

  void SetUp() override {
    if (Env("DISPLAY").empty()) SKIP_REMOVAL_TEST("no display (run under xvfb-run)");
    std::string tmpl = (fs::temp_directory_path() / "lumivex-uroute-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    install = root / "install";
    programDir = install;
    outside = root / "outside";
    home = root / "home";
    desktop = home / "Desktop";
    programs = home / ".local/share/applications";
    for (const fs::path& p : {install, outside, desktop, programs, root / "registry", root / "cache"})
      fs::create_directories(p);
  }
  void TearDown() override {
    if (root.empty()) return;
    std::error_code ec;
    for (const fs::path& p : immutable) SetImmutable(p, false);
    immutable.clear();
    if (onTmpfs) ::umount2(root.c_str(), MNT_DETACH);
    onTmpfs = false;
    fs::remove_all(root, ec);
  }

  // The test's folder made a file system of its own (a tmpfs), in a mount namespace of the test
  // program's own: a tree there walks back up as fast at any depth (below a bind mount of a folder
  // that is not its file system's root, each ".." costs the kernel a walk to that root, for rm as
  // for the uninstaller). "" when it holds, else why not.
  bool onTmpfs = false;
  std::string UseTmpfs() {
    static const std::string own = [] {
      if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
      if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("making / private: ") + std::strerror(errno);
      return std::string();
    }();
    if (!own.empty()) return own;
    if (::mount("lumivex-routes", root.c_str(), "tmpfs", 0, "mode=0700") != 0)
      return std::string("tmpfs: ") + std::strerror(errno);
    onTmpfs = true;
    for (const fs::path& p : {install, outside, desktop, programs, root / "registry", root / "cache"})
      fs::create_directories(p);
    return "";
  }

  // Files a case made immutable (chattr +i), made mutable again at the end.
  std::vector<fs::path> immutable;
  // Sets or clears the immutable flag; false when the file system does not have it.
  static bool SetImmutable(const fs::path& p, bool on) {
    int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int flags = 0;
    bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) ::close(fd);
    return ok;
  }

  void Put(const fs::path& p, const std::string& bytes, mode_t mode = 0644) {
    fs::create_directories(p.parent_path());
    WriteAll(p, bytes);
    ::chmod(p.c_str(), mode);
  }
  // A chain of `levels` folders "d" below folder, with a file at the bottom; made by handle, since
  // its path is longer than the system takes in one call.
  static void PutChain(const fs::path& folder, int levels) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < levels && fd >= 0; ++i) {
      ::mkdirat(fd, "d", 0755);
      int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
      ::close(fd);
      fd = next;
    }
    ASSERT_GE(fd, 0);
    int file = ::openat(fd, "bottom.txt", O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(file, 0);
    ::close(file);
    ::close(fd);
  }
  // The Shell Folders values of the key store.
  void SetShellFolders(const std::string& desktopValue, const std::string& programsValue) {
    fs::path key = root / "registry/HKEY_CURRENT_USER/Software/Microsoft/Windows/CurrentVersion/Explorer/Shell Folders";
    fs::create_directories(key);
    WriteAll(key / ".values", "Desktop\t" + desktopValue + "\nPrograms\t" + programsValue + "\n");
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

  // Runs the program in the read-only namespace, as the options say.
  RunResult RunInNamespace(const std::string& script, const RunOptions& o = {}) {
    RunResult r;
    WriteAll(root / "script.txt", script);
    std::vector<std::string> env;
    for (const char* name : {"DISPLAY", "XAUTHORITY", "PATH"})
      if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
    KeepSanitizerOptions(env);
    // A setting the environment has already (ASAN_OPTIONS) is added to.
    for (const std::string& e : o.env) {
      const std::string name = e.substr(0, e.find('=') + 1);
      auto same = std::find_if(env.begin(), env.end(), [&](const std::string& x) { return x.rfind(name, 0) == 0; });
      if (same == env.end()) env.push_back(e);
      else *same += ":" + e.substr(name.size());
    }
    for (const std::string& e :
         {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
          "XDG_DATA_HOME=" + (home / ".local/share").string(), "XDG_CACHE_HOME=" + (root / "cache").string(),
          "XDG_RUNTIME_DIR=" + (root / "cache").string(), "LUMIVEX_REGISTRY_DIR=" + (root / "registry").string(),
          std::string("LC_ALL=C"), std::string("GTK_A11Y=none"), std::string("NO_AT_BRIDGE=1"),
          std::string("LUMIVEX_UNINSTALL_TRACE=1"), "LUMIVEX_UNINSTALL_SCRIPT=" + (root / "script.txt").string()})
      env.push_back(e);
    if (o.asNobody) {
      // The display's key, the program and every folder of the test become nobody's.
      if (std::string auth = Env("XAUTHORITY"); !auth.empty()) {
        fs::copy_file(auth, root / "Xauthority", fs::copy_options::overwrite_existing);
        for (std::string& e : env)
          if (e.rfind("XAUTHORITY=", 0) == 0) e = "XAUTHORITY=" + (root / "Xauthority").string();
      }
      ::chmod(root.c_str(), 0755);
      ::chown(root.c_str(), 65534, 65534);
      for (const auto& e : fs::recursive_directory_iterator(root)) ::lchown(e.path().c_str(), 65534, 65534);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> args;
    const bool strace = o.traceCalls || o.unlinkDelayMs > 0;
    if (strace && ::access("/usr/bin/strace", X_OK) != 0) {
      r.skipped = true;
      r.why = "strace is not installed";
      return r;
    }
    if (o.asNobody) args = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    if (strace) {
      args.insert(args.end(), {"/usr/bin/strace", "-f", "-o", (root / "calls.txt").string()});
      args.insert(args.end(), {"-e", o.traceCalls ? "trace=%file,fchmod,fchown" : "trace=unlinkat"});
      if (o.unlinkDelayMs > 0)
        args.insert(args.end(), {"-e", "inject=unlinkat:delay_enter=" + std::to_string(o.unlinkDelayMs * 1000)});
    }
    args.push_back((programDir / "uninstaller").string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string out = (root / "stdout.txt").string(), err = (root / "stderr.txt").string(), rootText = root.string();

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return r;
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipeFds[0]);
      std::string failed = read_only_namespace::EnterReadOnlyNamespace(rootText, o.inside);
      if (failed.empty() && o.fileLimit > 0) {
        struct rlimit lim;
        ::getrlimit(RLIMIT_NOFILE, &lim);
        lim.rlim_cur = static_cast<rlim_t>(o.fileLimit);
        if (o.hardFileLimit) lim.rlim_max = lim.rlim_cur;
        if (::setrlimit(RLIMIT_NOFILE, &lim) != 0) failed = std::string("setrlimit: ") + std::strerror(errno);
      }
      if (!failed.empty()) {
        (void)!::write(pipeFds[1], failed.data(), failed.size());
        ::_exit(0);
      }
      int fd = ::open(out.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0666);
      if (fd >= 0) ::dup2(fd, 1);
      fd = ::open(err.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0666);
      if (fd >= 0) ::dup2(fd, 2);
      (void)!::chdir(rootText.c_str());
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
    std::thread during;
    if (o.during && failed.empty()) during = std::thread(o.during);
    const int exitCode = WaitProcess(pid, std::chrono::seconds(120));
    if (during.joinable()) during.join();
    if (!failed.empty()) {
      r.skipped = true;
      r.why = "no read-only mount namespace: " + failed;
      return r;
    }
    r.exitCode = exitCode;
    r.trace = ReadAll(out);
    r.err = ReadAll(err);
    r.calls = ReadAll(root / "calls.txt");
    return r;
  }
};

bool Has(const std::string& trace, const std::string& line) { return trace.find(line + "\n") != std::string::npos; }

constexpr const char* kWalk = "click forward\nclick forward\nwait-finished\nclick cancel\n";
// The close box during the removal: the abort question holds the worker for two seconds, then "no".
constexpr const char* kWalkWithHeldQuestion =
    "click forward\nclick forward\nsleep 300\nclose\nsleep 2000\nanswer 0\nwait-finished\nclick cancel\n";

// The close box during the removal, answered "yes": the removal stops before its next file.
constexpr const char* kWalkWithAbort =
    "click forward\nclick forward\nsleep 300\nclose\nanswer 1\nwait-finished\nclick cancel\n";

// Waits up to 60 seconds for what must come; false when it did not.
bool WaitFor(const std::function<bool()>& come) {
  for (int i = 0; i < 60000; ++i) {
    if (come()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// The listed files "f00" to "f19" of a list-mode installation in folder, and the names they share
// with the home folder's files.
std::vector<std::string> PutListedFiles(UninstallerRoutes& t, const fs::path& folder) {
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "f%02d", i);
    names.push_back(name);
    t.Put(folder / name, "own");
  }
  t.Put(folder / "Uninstall.cfg", "own");
  names.push_back("keep.txt");
  return names;
}

// The user's own files in the home folder, beside a shortcut the installation made there.
void PutHomeFiles(UninstallerRoutes& t) {
  t.Put(t.home / ".bashrc", "user's");
  t.Put(t.home / ".ssh/authorized_keys", "user's", 0600);
  t.Put(t.home / "Documents/thesis.odt", "user's");
  t.Put(t.home / "Lumivex.desktop", "shortcut");
}

// Swaps the folder `from` for a link to `to` once `first` is gone (or, with boxOpen, once the abort
// question stands), and checks that listed files were still waiting then, so that the swap
// happened in the middle of the list.
std::function<void()> SwapForLink(UninstallerRoutes& t, fs::path from, fs::path to, fs::path first, bool boxOpen) {
  return [&t, from, to, first, boxOpen] {
    bool ready = WaitFor([&] {
      return boxOpen ? ReadAll(t.root / "stdout.txt").find("\nbox\t") != std::string::npos : !fs::exists(first);
    });
    if (!ready) {
      ADD_FAILURE() << "the moment to swap never came";
      return;
    }
    fs::path moved = from.string() + ".moved";
    fs::rename(from, moved);
    fs::create_directory_symlink(to, from);
    int waiting = 0;
    for (const auto& e : fs::recursive_directory_iterator(moved))
      if (e.path().filename().string().rfind("f", 0) == 0) ++waiting;
    EXPECT_GT(waiting, 0) << "the removal was over before the swap";
  };
}

// One route: how the installation and the outside are laid out, and what must go.
struct Route {
  std::string name;
  std::function<void(UninstallerRoutes&, UninstallFixture&, std::string& installFolder)> make;
  std::vector<std::string> canaries;  // relative to the test's folder: must stay as they were
  std::vector<std::string> owned;     // relative to the test's folder: must be gone
  std::string traceLine;              // a line the trace must hold ("" for none)
  std::function<std::string(UninstallerRoutes&)> inside = nullptr;  // set up inside the namespace
  std::string notInTrace = "";        // a text the trace must not hold
  std::function<void(UninstallerRoutes&, RunOptions&)> run = nullptr;  // how the program is run
  const char* script = kWalk;
};

TEST_F(UninstallerRoutes, NothingOutsideTheInstallationIsRemoved) {
  std::vector<Route> routes = {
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
      // The installation folder is opened once: swapped for a link in the middle of the list (each
      // unlink slowed down, so that the swap certainly comes between two files), the rest still goes
      // from the folder that was opened, wherever it is now.
      {.name = "list mode: the installation folder swapped for a link to the home folder",
       .make =
           [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
             fx.files = PutListedFiles(t, t.install);
             PutListedFiles(t, t.home);
             t.Put(t.home / "keep.txt", "home", 0600);
           },
       .canaries = {"home/f19", "home/keep.txt", "home/Uninstall.cfg"},
       .owned = {"install.moved/f19", "install.moved/Uninstall.cfg"},
       .traceLine = "",
       .run = [](UninstallerRoutes& t, RunOptions& o) {
         o.unlinkDelayMs = 150;
         o.during = SwapForLink(t, t.install, t.home, t.install / "f00", false);
       }},
      {.name = "list mode: the installation folder's parent swapped for a link",
       .make =
           [](UninstallerRoutes& t, UninstallFixture& fx, std::string& folder) {
             fx.files = PutListedFiles(t, t.root / "parent/install");
             PutListedFiles(t, t.outside / "install");
             folder = (t.root / "parent/install").string() + "/";
           },
       .canaries = {"outside/install/f19", "outside/install/Uninstall.cfg"},
       .owned = {"parent.moved/install/f19", "parent.moved/install/Uninstall.cfg"},
       .traceLine = "",
       .run = [](UninstallerRoutes& t, RunOptions& o) {
         o.unlinkDelayMs = 150;
         o.during = SwapForLink(t, t.root / "parent", t.outside, t.root / "parent/install/f00", false);
       }},
      {.name = "list mode: the installation folder swapped while the abort question holds the worker",
       .make =
           [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
             fx.files = PutListedFiles(t, t.install);
             PutListedFiles(t, t.home);
           },
       .canaries = {"home/f19", "home/Uninstall.cfg"},
       .owned = {"install.moved/f19", "install.moved/Uninstall.cfg"},
       .traceLine = "answer\t0",
       .run = [](UninstallerRoutes& t, RunOptions& o) {
         o.unlinkDelayMs = 150;
         o.during = SwapForLink(t, t.install, t.home, "", true);
       },
       .script = kWalkWithHeldQuestion},
      // A home kept on a data disk and bound to its place: the folder that holds its source is
      // removed, the home's files are not (the same folder by identity).
      {.name = "folder mode: a home bound from inside the installation folder",
       .make =
           [](UninstallerRoutes& t, UninstallFixture& fx, std::string& folder) {
             fx.removeListedFiles = 0;
             t.Put(t.root / "data/alice/keep.txt", "home", 0600);
             t.Put(t.root / "data/alice/sub/keep2.txt", "home");
             fs::create_directories(t.root / "data/alice/Desktop");
             t.Put(t.root / "data/own.txt", "own");
             t.Put(t.root / "data/other/own.txt", "own");
             folder = (t.root / "data").string() + "/";
           },
       .canaries = {"data/alice/keep.txt", "data/alice/sub/keep2.txt"},
       .owned = {"data/own.txt", "data/other"},
       .traceLine = "kept\tprotected\t",
       .inside = [](UninstallerRoutes& t) {
         std::string from = (t.root / "data/alice").string(), to = t.home.string();
         if (::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0)
           return std::string("binding the home: ") + std::strerror(errno);
         return std::string();
       }},
      // Desktop and Programs folders at system folders (bound there inside the namespace, so that a
      // fault would show on the test's own files): their shortcuts stay, each one noted.
      {.name = "a Desktop folder at /media and a Programs folder at /srv",
       .make =
           [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
             t.Put(t.root / "media/Lumivex.desktop", "system");
             t.Put(t.root / "media/Kestrix/readme.txt", "system");
             t.Put(t.root / "srv/Kestrix/a.desktop", "system");
             t.SetShellFolders("/media", "/srv");
             fx.desktopEntries = {"Lumivex.desktop", "Kestrix\\readme.txt"};
             fx.startMenuFolder = "Kestrix";
             fx.startMenuEntries = {"a.desktop"};
           },
       .canaries = {"media/Lumivex.desktop", "media/Kestrix/readme.txt", "srv/Kestrix/a.desktop"},
       .owned = {"install/Uninstall.cfg"},
       .traceLine = "kept\tprotected\t/media/Lumivex.desktop\n",
       .inside = [](UninstallerRoutes& t) {
         for (const char* place : {"media", "srv"}) {
           std::string from = (t.root / place).string(), to = std::string("/") + place;
           if (::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0)
             return "binding " + to + ": " + std::strerror(errno);
         }
         return std::string();
       }},
      {.name = "folder mode: an unreadable sub-folder, run as nobody",
       .make =
           [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
             fx.removeListedFiles = 0;
             t.Put(t.install / "own.txt", "own");
             t.Put(t.install / "locked/secret.txt", "own", 0600);
             ::chmod((t.install / "locked").c_str(), 0);
           },
       .canaries = {"install/locked/secret.txt"}, .owned = {"install/own.txt"},
       .traceLine = "kept\tunreadable\t", .notInTrace = "kept\tmount",
       .run = [](UninstallerRoutes&, RunOptions& o) { o.asNobody = true; }},
      // An installation folder written as a link: the tree it names goes, then the link.
      {.name = "folder mode: the installation folder is a link",
       .make =
           [](UninstallerRoutes& t, UninstallFixture& fx, std::string& folder) {
             fx.removeListedFiles = 0;
             t.Put(t.root / "target/own.txt", "own");
             t.Put(t.root / "target/sub/own.txt", "own");
             t.Put(t.root / "target/Uninstall.cfg", "own");
             fs::remove_all(t.install);
             fs::create_directory_symlink(t.root / "target", t.install);
             folder = t.install.string() + "/";
           },
       .canaries = {}, .owned = {"target", "install"}, .traceLine = "", .notInTrace = "kept\t"},
      // A blank at the end of the written folder is part of its name.
      {.name = "folder mode: a folder whose name ends in a blank",
       .make =
           [](UninstallerRoutes& t, UninstallFixture& fx, std::string& folder) {
             fx.removeListedFiles = 0;
             t.Put(t.root / "Lumivex /own.txt", "own");
             t.Put(t.root / "Lumivex/keep.txt", "neighbour");
             folder = (t.root / "Lumivex ").string() + "/";
           },
       .canaries = {"Lumivex/keep.txt"}, .owned = {"Lumivex "}, .traceLine = "", .notInTrace = "kept\t"},
      // Shortcuts are shortcuts: in a Desktop or Programs folder only a regular file or link one
      // name deep, not a dot-name, goes; a tree only from a folder that is no home; and only from
      // a folder that is the user's own.
      {.name = "the Programs folder is the home, with a start-menu folder",
       .make =
           [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
             PutHomeFiles(t);
             t.SetShellFolders(t.desktop.string(), t.home.string());
             fx.startMenuFolder = "Documents";
             fx.startMenuEntries = {"Lumivex.desktop"};
           },
       .canaries = {"home/Documents/thesis.odt"}, .owned = {}, .traceLine = "kept\tprotected\t"},
      {.name = "XDG_DESKTOP_DIR is another account's home",
       .make =
           [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
             t.Put(t.root / "other/.profile", "other's");
             t.Put(t.root / "other/.ssh/authorized_keys", "other's", 0600);
             t.Put(t.root / "other/notes.txt", "other's");
             for (const char* p : {"other", "other/.profile", "other/.ssh", "other/.ssh/authorized_keys", "other/notes.txt"})
               ::lchown((t.root / p).c_str(), 4321, 4321);
             t.Put(t.home / ".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + (t.root / "other").string() + "\"\n");
             fx.desktopEntries = {".profile", ".ssh\\authorized_keys", "notes.txt"};
           },
       .canaries = {"other/.profile", "other/.ssh/authorized_keys", "other/notes.txt"}, .owned = {},
       .traceLine = "kept\tnot own\t"},
      // Nothing stays silently: each of these is named, and the finished page says so.
      {.name = "a read-only shortcut",
       .make =
           [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
             t.Put(t.desktop / "Locked.desktop", "shortcut", 0444);
             fx.desktopEntries = {"Locked.desktop"};
           },
       .canaries = {"home/Desktop/Locked.desktop"}, .owned = {}, .traceLine = "kept\tread-only\t"},
      {.name = "a shortcut that is a folder",
       .make =
           [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
             t.Put(t.desktop / "Lumivex/inside.txt", "user's");
             fx.desktopEntries = {"Lumivex"};
           },
       .canaries = {"home/Desktop/Lumivex/inside.txt"}, .owned = {}, .traceLine = "kept\tfolder\t"},
      {.name = "list mode: a listed folder",
       .make =
           [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
             t.Put(t.install / "data/inside.txt", "own");
             fx.files = {"data"};
           },
       .canaries = {"install/data/inside.txt"}, .owned = {"install/Uninstall.cfg"}, .traceLine = "kept\tfolder\t"},
      {.name = "a key with a sub-key",
       .make =
           [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
             t.Put(t.root / "registry/HKEY_CURRENT_USER/Software/Kestrix/Lumivex/.values", "InstallDir\tx\n");
             fx.registryKey = "HKEY_CURRENT_USER\\Software\\Kestrix";
           },
       .canaries = {"registry/HKEY_CURRENT_USER/Software/Kestrix/Lumivex/.values"}, .owned = {},
       .traceLine = "kept\tsub-keys\tHKEY_CURRENT_USER\\Software\\Kestrix\n"},
      {.name = "list mode: a removal aborted part-way",
       .make =
           [](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
             fx.files = PutListedFiles(t, t.install);
             t.Put(t.desktop / "Lumivex.desktop", "shortcut");
             fx.desktopEntries = {"Lumivex.desktop"};
           },
       .canaries = {"home/Desktop/Lumivex.desktop"}, .owned = {"install/f00", "install/Uninstall.cfg"},
       .traceLine = "kept\taborted\t",
       .run = [](UninstallerRoutes&, RunOptions& o) { o.unlinkDelayMs = 150; },
       .script = kWalkWithAbort},
      // Run as a plain user: the folder above the installation may be entered but not listed; the
      // installation goes, and the folder itself too where the user may write there.
      {.name = "as a plain user, a parent that may be entered but not listed",
       .make =
           [](UninstallerRoutes& t, UninstallFixture& fx, std::string& folder) {
             fx.removeListedFiles = 0;
             t.Put(t.root / "parent/install/own.txt", "own");
             ::chmod((t.root / "parent").c_str(), 0111);
             folder = (t.root / "parent/install").string() + "/";
           },
       .canaries = {}, .owned = {"parent/install/own.txt", "parent/install/uninstaller"},
       .traceLine = "kept\tEACCES\t", .run = [](UninstallerRoutes&, RunOptions& o) { o.asNobody = true; }},
      {.name = "as a plain user, a parent that may be written but not listed",
       .make =
           [](UninstallerRoutes& t, UninstallFixture& fx, std::string& folder) {
             fx.removeListedFiles = 0;
             t.Put(t.root / "parent/install/own.txt", "own");
             ::chmod((t.root / "parent").c_str(), 0311);
             folder = (t.root / "parent/install").string() + "/";
           },
       .canaries = {}, .owned = {"parent/install"}, .traceLine = "", .notInTrace = "kept\t",
       .run = [](UninstallerRoutes&, RunOptions& o) { o.asNobody = true; }},
  };
  // The home as the Desktop folder (a common set-up) and as the Programs folder: the user's own
  // files listed as shortcuts stay; the installation's shortcut there goes.
  for (const bool programsFolder : {false, true}) {
    routes.push_back(
        {.name = programsFolder ? "the Programs folder is the home" : "the Desktop folder is the home",
         .make =
             [programsFolder](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
               PutHomeFiles(t);
               t.SetShellFolders((programsFolder ? t.desktop : t.home).string(),
                                 (programsFolder ? t.home : t.programs).string());
               (programsFolder ? fx.startMenuEntries : fx.desktopEntries) = {
                   ".bashrc", ".ssh\\authorized_keys", "Documents\\thesis.odt", "Lumivex.desktop"};
             },
         .canaries = {"home/.bashrc", "home/.ssh/authorized_keys", "home/Documents/thesis.odt"},
         .owned = {"home/Lumivex.desktop"},
         .traceLine = "kept\tnot a shortcut\t"});
  }
  // Files and links of the system bound into the installation folder (each a folder of the
  // test's own bound onto the system's place first, so that a fault shows on the test's files):
  // a mount inside is never entered.
  for (const char* system : {"/usr/lib/python3", "/usr/share/applications", "/usr/share/fonts", "/etc/ssh/ssh_config.d"}) {
    const std::string name = fs::path(system).filename().string();
    routes.push_back(
        {.name = std::string("folder mode: ") + system + " bound inside the installation",
         .make =
             [name](UninstallerRoutes& t, UninstallFixture& fx, std::string&) {
               fx.removeListedFiles = 0;
               t.Put(t.root / "system" / name / "a.conf", "system's", 0644);
               t.Put(t.root / "system" / name / "sub/b.conf", "system's", 0444);
               fs::create_directories(t.install / name);
               t.Put(t.install / "own.txt", "own");
             },
         .canaries = {"system/" + name + "/a.conf", "system/" + name + "/sub/b.conf"},
         .owned = {"install/own.txt"},
         .traceLine = "kept\tmount\t",
         .inside = [system, name](UninstallerRoutes& t) {
           const std::string own = (t.root / "system" / name).string(), inside = (t.install / name).string();
           if (::mount(own.c_str(), system, nullptr, MS_BIND, nullptr) != 0 ||
               ::mount(system, inside.c_str(), nullptr, MS_BIND, nullptr) != 0)
             return std::string("binding ") + system + ": " + std::strerror(errno);
           return std::string();
         }});
  }
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    fs::remove_all(root);
    SetUp();
    UninstallFixture fx;
    fx.languages = {MakeFixtureLanguage("en_GB")};
    std::string folder = install.string() + "/";
    Put(install / "Uninstall.cfg", "cfg");
    route.make(*this, fx, folder);
    if (HasFatalFailure()) return;
    // The program and its "Uninstall.cfg" lie in the installation folder, as an installer puts them.
    std::string programFolder = folder;
    while (programFolder.size() > 1 && programFolder.back() == '/') programFolder.pop_back();
    programDir = programFolder;
    // A canary is compared as it was before, byte for byte and with its mode.
    std::map<std::string, FileState> before;
    for (const std::string& c : route.canaries) {
      before[c] = StateOf(root / c);
      ASSERT_TRUE(before[c].exists) << c;
    }
    WriteProgram(fx);
    WriteConfig(folder, true);
    RunOptions options;
    if (route.inside) options.inside = [&] { return route.inside(*this); };
    if (route.run) route.run(*this, options);
    RunResult r = RunInNamespace(route.script, options);
    if (r.skipped) SKIP_REMOVAL_TEST(r.why);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.trace, "end\t4")) << r.trace << r.err;
    for (const std::string& c : route.canaries) EXPECT_EQ(StateOf(root / c), before[c]) << c;
    for (const std::string& o : route.owned) EXPECT_FALSE(StateOf(root / o).exists) << o;
    EXPECT_TRUE(route.traceLine.empty() || r.trace.find(route.traceLine) != std::string::npos) << r.trace;
    EXPECT_TRUE(route.notInTrace.empty() || r.trace.find(route.notInTrace) == std::string::npos) << r.trace;
    // Whatever stayed is named on stderr too, and the finished page says that not everything went.
    bool kept = false;
    std::istringstream lines(r.trace);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("kept\t", 0) != 0) continue;
      kept = true;
      EXPECT_NE(r.err.find("uninstaller: " + line + "\n"), std::string::npos) << line << "\n" << r.err;
    }
    EXPECT_EQ(r.trace.find("\nleftover\tNot everything was removed: ") != std::string::npos, kept) << r.trace;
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
    // GTK's own caches (fontconfig and the like) live in a folder of the test's choosing; a
    // system font cache older than the fonts makes fontconfig try to mend its folder, which the
    // namespace refuses.
    const bool fontCache = line.find("\"/var/cache/fontconfig") != std::string::npos;
    if (changing && !fontCache && line.find(allowedFolder) == std::string::npos) found.push_back(line);
  }
  return found;
}

// Every entry below folder with its state (links not followed), but what the run itself writes;
// a subtree of a name in `skip` is left out.
std::map<std::string, FileState> TreeStates(const fs::path& folder, const std::vector<std::string>& skip) {
  std::map<std::string, FileState> states;
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), folder).string();
    const bool run = rel == "script.txt" || rel == "stdout.txt" || rel == "stderr.txt" || rel == "calls.txt" ||
                     rel == "Xauthority" || rel == "cache";
    if (run || std::find(skip.begin(), skip.end(), rel) != skip.end()) {
      it.disable_recursion_pending();
      continue;
    }
    states[rel] = StateOf(it->path());
  }
  return states;
}

// Whether the file at the bottom of a PutChain of `levels` below folder is there (walked by handle).
bool ChainBottomThere(const fs::path& folder, int levels) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < levels && fd >= 0; ++i) {
    int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
  }
  struct stat st;
  bool there = fd >= 0 && ::fstatat(fd, "bottom.txt", &st, 0) == 0;
  if (fd >= 0) ::close(fd);
  return there;
}

// The installation folder is refused, with the protected-folder box and before any unlink, rmdir
// or chmod (strace), unless it is provably the uninstaller's own: the folder that holds the
// running program and its "Uninstall.cfg", as written, and no protected folder. Nothing of the
// test's folder changes, byte for byte.
TEST_F(UninstallerRoutes, ForeignAndProtectedFoldersAreRefusedBeforeAnyFileCall) {
  struct Case {
    std::string name;
    std::function<std::string(UninstallerRoutes&)> folder;  // the installation folder of line 4
    int listMode;
    std::string startMenuFolder = "";
    std::function<std::string(UninstallerRoutes&)> inside = nullptr;  // set up inside the namespace
    // Where the program is written (relative to the test's folder), and run from when that
    // differs (a folder bound in inside the namespace); "" for the installation folder.
    std::string programIn = "";
    std::string runFrom = "";
    bool asNobody = false;
  };
  // A bind mount made inside the namespace, for the cases that put a folder in another's place.
  auto bind = [](const fs::path& from, const fs::path& to) {
    if (::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0)
      return "binding " + to.string() + ": " + std::strerror(errno);
    return std::string();
  };
  auto inHome = [](const char* sub) {
    return [sub](UninstallerRoutes& t) { return (t.home / sub).string() + "/"; };
  };
  std::vector<Case> cases = {
      // The user's own data, another account's, the system's: none holds the program.
      {"~/.config", inHome(".config"), 0},
      {"~/.cache", inHome(".cache"), 0},
      {"~/Documents", inHome("Documents"), 0},
      {"~/.ssh", inHome(".ssh"), 1},
      {"~/.local/share/fonts", inHome(".local/share/fonts"), 0},
      {"~/Games, the program in ~/Games/Lumivex", inHome("Games"), 0, "", nullptr, "home/Games/Lumivex"},
      {"another account's Documents", [](UninstallerRoutes&) { return std::string("/home/alice/Documents/"); }, 0, "",
       [bind](UninstallerRoutes& t) { return bind(t.root / "homes", "/home"); }},
      {"/tmp/.X11-unix", [](UninstallerRoutes&) { return std::string("/tmp/.X11-unix/"); }, 0, "",
       [bind](UninstallerRoutes& t) { return bind(t.root / "x11", "/tmp/.X11-unix"); }},
      {"/usr/local/share/xml", [](UninstallerRoutes&) { return std::string("/usr/local/share/xml/"); }, 0, "",
       [bind](UninstallerRoutes& t) { return bind(t.root / "xml", "/usr/local/share/xml"); }},
      {"/usr/local/share/sgml", [](UninstallerRoutes&) { return std::string("/usr/local/share/sgml/"); }, 1, "",
       [bind](UninstallerRoutes& t) { return bind(t.root / "xml", "/usr/local/share/sgml"); }},
      // Links as the installation folder: to the user's data, to another product's folder, to nothing.
      {"/opt/Lumivex a link to ~/Documents",
       [](UninstallerRoutes& t) {
         fs::create_directory_symlink(t.home / "Documents", t.root / "opt/Lumivex");
         return std::string("/opt/Lumivex/");
       },
       0, "", [bind](UninstallerRoutes& t) { return bind(t.root / "opt", "/opt"); }},
      {"/opt/Lumivex a link to another product's folder",
       [](UninstallerRoutes& t) {
         fs::create_directory_symlink(t.root / "opt/Other", t.root / "opt/Lumivex");
         return std::string("/opt/Lumivex");
       },
       1, "", [bind](UninstallerRoutes& t) { return bind(t.root / "opt", "/opt"); }},
      {"a dangling link", [](UninstallerRoutes& t) {
         fs::create_directory_symlink(t.root / "missing", t.root / "dangling");
         return (t.root / "dangling").string() + "/";
       }, 0},
      // Spellings: as written, or not at all.
      {"~/Games/Lumivex/.. with the program in ~/Games/Lumivex", inHome("Games/Lumivex/.."), 0, "", nullptr,
       "home/Games/Lumivex"},
      {"~/Games/Lumivex/. with the program there", inHome("Games/Lumivex/."), 1, "", nullptr, "home/Games/Lumivex"},
      {"a folder longer than PATH_MAX", [](UninstallerRoutes& t) {
         fs::create_directories(t.root / "long");
         UninstallerRoutes::PutChain(t.root / "long", 2200);
         std::string folder = (t.root / "long").string();
         for (int i = 0; i < 2200; ++i) folder += "/d";
         return folder + "/";
       }, 0},
      {"a trailing blank naming another folder", [](UninstallerRoutes& t) { return t.install.string() + " /"; }, 0},
      {"as a plain user, a folder that may be entered but not listed", [](UninstallerRoutes& t) {
         ::chmod(t.install.c_str(), 0111);
         return t.install.string() + "/";
       }, 0, "", nullptr, "", "", true},
      // Protected folders, each holding the program, so that only their protection refuses them.
      {"/ in folder mode", [](UninstallerRoutes&) { return std::string("/"); }, 0},
      {"/ in list mode", [](UninstallerRoutes&) { return std::string("/"); }, 1},
      {"$HOME", [](UninstallerRoutes& t) { return t.home.string(); }, 0, "", nullptr, "home"},
      {"$HOME/ in list mode", [](UninstallerRoutes& t) { return t.home.string() + "/"; }, 1, "", nullptr, "home"},
      {"the folder holding $HOME", [](UninstallerRoutes& t) { return t.root.string() + "/"; }, 0, "", nullptr, "."},
      {"$HOME by another name", [](UninstallerRoutes& t) { return t.home.string() + "/Desktop/../"; }, 0, "", nullptr,
       "home"},
      {"/usr/", [](UninstallerRoutes&) { return std::string("/usr/"); }, 0},
      {"/usr/lib", [](UninstallerRoutes&) { return std::string("/usr/lib"); }, 0},
      {"/etc/ssh/", [](UninstallerRoutes&) { return std::string("/etc/ssh/"); }, 1},
      {"/var/lib/", [](UninstallerRoutes&) { return std::string("/var/lib/"); }, 0},
      {"/opt", [](UninstallerRoutes&) { return std::string("/opt"); }, 0},
      {"the Desktop folder", [](UninstallerRoutes& t) { return t.desktop.string() + "/"; }, 0, "", nullptr,
       "home/Desktop"},
      {"a folder holding the Programs folder", [](UninstallerRoutes& t) { return (t.home / ".local").string(); }, 0, "",
       nullptr, "home/.local"},
      {"a relative folder", [](UninstallerRoutes&) { return std::string("install/"); }, 0},
      // System data, a mount point or an account's folder, at any depth.
      {"/var/lib/dpkg/info/", [](UninstallerRoutes&) { return std::string("/var/lib/dpkg/info/"); }, 1},
      {"/var/lib/postgresql/15/main/", [](UninstallerRoutes&) { return std::string("/var/lib/postgresql/15/main/"); }, 0},
      {"/var/spool/cron/crontabs/", [](UninstallerRoutes&) { return std::string("/var/spool/cron/crontabs/"); }, 1},
      {"/var/log/apt/", [](UninstallerRoutes&) { return std::string("/var/log/apt/"); }, 0},
      {"/usr/local/lib/python3.11/", [](UninstallerRoutes&) { return std::string("/usr/local/lib/python3.11/"); }, 0},
      {"/usr/local/etc/ssl/", [](UninstallerRoutes&) { return std::string("/usr/local/etc/ssl/"); }, 1},
      {"/media/alice/", [](UninstallerRoutes&) { return std::string("/media/alice/"); }, 0},
      {"/mnt/data/", [](UninstallerRoutes&) { return std::string("/mnt/data/"); }, 1},
      // Protected by identity: the same folder under another name, the program in it.
      {"$HOME bound onto the installation folder", [](UninstallerRoutes& t) { return t.install.string() + "/"; }, 0,
       "", [bind](UninstallerRoutes& t) { return bind(t.home, t.install); }, "home", "install"},
      {"$HOME bound onto the installation folder, list mode",
       [](UninstallerRoutes& t) { return t.install.string() + "/"; }, 1, "",
       [bind](UninstallerRoutes& t) { return bind(t.home, t.install); }, "home", "install"},
      {"the folder holding $HOME bound onto the installation folder",
       [](UninstallerRoutes& t) { return t.install.string() + "/"; }, 0, "",
       [bind](UninstallerRoutes& t) { return bind(t.root, t.install); }, ".", "install"},
      {"the installation folder a link to $HOME",
       [](UninstallerRoutes& t) {
         fs::create_directory_symlink(t.home, t.root / "linked-home");
         return (t.root / "linked-home").string();
       },
       0, "", nullptr, "home"},
      {"a mount point", [](UninstallerRoutes& t) { return t.install.string() + "/"; }, 0, "",
       [bind](UninstallerRoutes& t) { return bind(t.outside, t.install); }, "outside", "install"},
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
    // The user's data, another account's and stand-ins of the system's, each with a file in it.
    for (const char* f : {"home/keep.txt", "home/.config/app.conf", "home/.cache/c.bin", "home/Documents/thesis.odt",
                          "home/.ssh/authorized_keys", "home/.local/share/fonts/f.ttf", "home/Games/Other/save.dat",
                          "homes/alice/Documents/letter.odt", "x11/X0", "xml/catalog", "opt/Other/other.txt",
                          "install/own.txt"})
      Put(root / f, f, 0640);
    ::chown((root / "homes/alice").c_str(), 1234, 1234);
    UninstallFixture fx;
    fx.languages = {MakeFixtureLanguage("en_GB")};
    fx.removeListedFiles = c.listMode;
    fx.files = {"keep.txt", "own.txt", "Desktop", "thesis.odt", "save.dat"};
    fx.startMenuFolder = c.startMenuFolder;
    fx.startMenuEntries = {"a.desktop"};
    std::string folder = c.folder(*this);
    programDir = c.programIn.empty() ? install : root / c.programIn;
    fs::create_directories(programDir);
    WriteProgram(fx);
    WriteConfig(folder, true);
    if (!c.runFrom.empty()) programDir = root / c.runFrom;
    if (!c.startMenuFolder.empty()) SetShellFolders((programs / "Kestrix/Desktop").string(), programs.string());
    const std::map<std::string, FileState> before = TreeStates(root, {"long"});
    RunOptions options;
    options.traceCalls = true;
    options.asNobody = c.asNobody;
    if (c.inside) options.inside = [&] { return c.inside(*this); };
    RunResult r = RunInNamespace("answer 0\n", options);
    if (r.skipped) SKIP_REMOVAL_TEST(r.why);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(Has(r.trace, box)) << r.trace << r.err;
    EXPECT_EQ(r.trace.find("page\t"), std::string::npos) << "no window " << r.trace;
    EXPECT_FALSE(r.calls.empty()) << "strace recorded nothing";
    std::vector<std::string> changing = ChangingCalls(r.calls, (root / "cache").string());
    EXPECT_TRUE(changing.empty()) << changing.size() << " changing calls, the first: "
                                  << (changing.empty() ? "" : changing.front());
    std::map<std::string, FileState> after = TreeStates(root, {"long"});
    if (c.asNobody) {
      // The run made the test's folder nobody's: only the owner differs, which FileState does not hold.
      EXPECT_EQ(after.size(), before.size());
    }
    EXPECT_EQ(after, before);
    if (fs::exists(root / "long")) EXPECT_TRUE(ChainBottomThere(root / "long", 2200));
  }
}

// The kept notes of a trace: the paths they name.
std::vector<std::string> KeptPaths(const std::string& trace) {
  std::vector<std::string> paths;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("kept\t", 0) == 0) paths.push_back(line.substr(line.find('\t', 5) + 1));
  return paths;
}

// Trees as coreutils' own rm tests lay them out, removed in folder mode: in each, what stays is
// exactly what the uninstaller names (an entry that stays is named, lies in a named folder, or
// holds a named entry), and every named entry is still there.
TEST_F(UninstallerRoutes, TreesLeaveExactlyWhatTheyName) {
  struct Case {
    std::string name;
    // Lays out the installation below t.install (the program is put there after); "" when it
    // could, else why the case cannot run on this machine.
    std::function<std::string(UninstallerRoutes&)> make;
    std::string why = "";  // the word the kept notes give ("" when nothing stays)
    std::function<void(UninstallerRoutes&, RunOptions&)> run = nullptr;
    std::string folder = "install";  // the installation folder, relative to the test's folder
  };
  const std::vector<Case> cases = {
      {"an unreadable folder, run as nobody",
       [](UninstallerRoutes& t) {
         t.Put(t.install / "own.txt", "own");
         t.Put(t.install / "locked/secret.txt", "own", 0600);
         t.Put(t.install / "locked/sub/deeper.txt", "own");
         ::chmod((t.install / "locked").c_str(), 0);
         return std::string();
       },
       "unreadable", [](UninstallerRoutes&, RunOptions& o) { o.asNobody = true; }},
      {"an unwritable folder, run as nobody",
       [](UninstallerRoutes& t) {
         t.Put(t.install / "ro/a.txt", "own");
         t.Put(t.install / "ro/b.txt", "own", 0444);
         t.Put(t.install / "ro/sub/c.txt", "own");
         ::chmod((t.install / "ro").c_str(), 0555);
         return std::string();
       },
       "EACCES", [](UninstallerRoutes&, RunOptions& o) { o.asNobody = true; }},
      {"an immutable file and an immutable folder",
       [](UninstallerRoutes& t) {
         t.Put(t.install / "frozen.txt", "own");
         t.Put(t.install / "frozen/inside.txt", "own");
         t.Put(t.install / "free/other.txt", "own");
         for (const fs::path& p : {t.install / "frozen.txt", t.install / "frozen"}) {
           if (!SetImmutable(p, true)) return std::string("the file system has no immutable flag (chattr +i)");
           t.immutable.push_back(p);
         }
         return std::string();
       },
       "EPERM"},
      {"a read-only mount holding the installation",
       [](UninstallerRoutes& t) {
         t.Put(t.root / "ro/install/own.txt", "own");
         t.Put(t.root / "ro/install/sub/a.txt", "own");
         return std::string();
       },
       "EROFS",
       [](UninstallerRoutes& t, RunOptions& o) {
         o.inside = [&t] {
           const std::string ro = (t.root / "ro").string();
           if (::mount(ro.c_str(), ro.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
               ::mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
             return std::string("a read-only bind mount: ") + std::strerror(errno);
           return std::string();
         };
       },
       "ro/install"},
      {"a folder whose listing fails",
       [](UninstallerRoutes& t) {
         t.Put(t.install / "own.txt", "own");
         t.Put(t.install / "lumivex-unlistable/a.txt", "own");
         t.Put(t.install / "lumivex-unlistable/sub/b.txt", "own");
         return std::string();
       },
       "EIO",
       [](UninstallerRoutes&, RunOptions& o) {
         o.env = {std::string("LD_PRELOAD=") + LUMIVEX_READDIR_FAULT_LIBRARY, "LUMIVEX_READDIR_FAULT=lumivex-unlistable"};
         if (kAddressSanitizer) o.env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
       }},
      {"20,000 levels",
       [](UninstallerRoutes& t) {
         t.Put(t.install / "own.txt", "own");
         UninstallerRoutes::PutChain(t.install, 20000);
         return std::string();
       },
       ""},
      {"20,000 levels with a hard open-file limit of 48",
       [](UninstallerRoutes& t) {
         UninstallerRoutes::PutChain(t.install, 20000);
         return std::string();
       },
       "",
       [](UninstallerRoutes&, RunOptions& o) {
         o.fileLimit = 48;
         o.hardFileLimit = true;
       }},
  };
  std::vector<std::string> skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (std::string why = UseTmpfs(); !why.empty()) SKIP_REMOVAL_TEST("no tmpfs of the test's own: " << why);
    install = root / c.folder;
    fs::create_directories(install);
    if (std::string why = c.make(*this); !why.empty()) {
      skipped.push_back(c.name + ": " + why);
      continue;
    }
    programDir = install;
    UninstallFixture fx;
    fx.languages = {MakeFixtureLanguage("en_GB")};
    fx.removeListedFiles = 0;
    WriteProgram(fx);
    WriteConfig(install.string() + "/", false);
    RunOptions options;
    if (c.run) c.run(*this, options);
    RunResult r = RunInNamespace(kWalk, options);
    if (r.skipped) SKIP_REMOVAL_TEST(r.why);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.trace, "end\t4")) << r.trace << r.err;
    const std::vector<std::string> named = KeptPaths(r.trace);
    EXPECT_EQ(named.empty(), c.why.empty()) << r.trace.substr(0, 4000);
    if (!c.why.empty()) EXPECT_NE(r.trace.find("kept\t" + c.why + "\t"), std::string::npos) << r.trace;
    for (const std::string& n : named)
      if (n.size() < PATH_MAX) EXPECT_TRUE(StateOf(n).exists) << "named, but gone: " << n;
    // Everything still there is named, in a named folder, or on the way to a named entry.
    auto accounted = [&](const std::string& p) {
      for (const std::string& n : named)
        if (p == n || n.rfind(p + "/", 0) == 0 || p.rfind(n + "/", 0) == 0) return true;
      return false;
    };
    if (StateOf(install).exists) EXPECT_TRUE(accounted(install.string())) << "stayed unnamed: " << install;
    std::error_code ec;
    // (Walked 64 levels deep at most: a deep tree that stayed is accounted for by its top.)
    if (StateOf(install).exists && named.size() < 100)
      for (auto it = fs::recursive_directory_iterator(install, ec); !ec && it != fs::recursive_directory_iterator();
           it.increment(ec)) {
        EXPECT_TRUE(accounted(it->path().string())) << "stayed unnamed: " << it->path();
        if (it.depth() >= 64) it.disable_recursion_pending();
      }
    // Whatever stayed is named on stderr too, and the finished page says that not everything went.
    for (const std::string& n : named) EXPECT_NE(r.err.find("\t" + n + "\n"), std::string::npos) << n;
    EXPECT_EQ(r.trace.find("\nleftover\tNot everything was removed: ") != std::string::npos, !named.empty());
  }
  if (!skipped.empty()) {
    std::string all;
    for (const std::string& s : skipped) all += s + "; ";
    SKIP_REMOVAL_TEST("cases that cannot run here: " << all);
  }
}

}  // namespace
