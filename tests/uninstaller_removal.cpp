// Tests of the removal worker, the shell folders and the key store, through a null front end that records what the worker shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/keystore/registry.h"
#include "platform/core/remove.h"
#include "tests/read_only_namespace.h"
#include "tests/skip_or_fail.h"
#include "platform/core/thread.h"
#include "tools/uninstall_fixture.h"
#include "uninstaller/inputs.h"
#include "uninstaller/removal.h"

namespace fs = std::filesystem;

namespace {

// --- the null front end: what the worker shows, in order ---
std::mutex gViewLock;
std::vector<std::string> gShown;  // "1:text", "step", "finished:label"
int gSteps = 0;
// A test may stop the worker inside a hook: the hook waits until the test lets it go.
std::condition_variable gViewChanged;
std::string gBlockOn;  // an entry of gShown at which the worker stops; "" for none
bool gBlocked = false, gLetGo = false;

void Record(const std::string& what) {
  std::unique_lock<std::mutex> g(gViewLock);
  gShown.push_back(what);
  if (what == gBlockOn) {
    gBlockOn.clear();
    gBlocked = true;
    gViewChanged.notify_all();
    gViewChanged.wait(g, [] { return gLetGo; });
  }
}
void ViewStatus(int line, const std::string& text) { Record(std::to_string(line) + ":" + text); }
void ViewStep() {
  {
    std::lock_guard<std::mutex> g(gViewLock);
    ++gSteps;
  }
  Record("step");
}
// The finished page; what stayed, when anything did, is kept apart (gLeftover).
std::string gLeftover;
void ViewFinished(const std::string& label, const std::string& leftover) {
  gLeftover = leftover;
  Record("finished:" + label);
}

// Every test's folder lies in one folder of the build, and the whole test program runs in a mount
// namespace in which nothing else can be written, so a fault of the removal cannot reach further.
// Without the right to make one (root) the tests skip; in CI they fail (tests/skip_or_fail.h).
// (The folder is a mount point while the program runs, so it stays, empty, when it ends.)
std::string gTestsFolder;
std::string gNoNamespace;  // why the namespace could not be made; "" when it holds

class ReadOnlyElsewhere : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* build = std::getenv("LUMIVEX_BUILD_DIR");
    gTestsFolder = fs::absolute(std::string(build ? build : ".") + "/uninstaller-removal-tests").string();
    fs::create_directories(gTestsFolder);
    gNoNamespace = read_only_namespace::EnterReadOnlyNamespace(gTestsFolder);
  }
};
const auto* const kReadOnlyElsewhere = ::testing::AddGlobalTestEnvironment(new ReadOnlyElsewhere);

class Removal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gNoNamespace.empty()) SKIP_REMOVAL_TEST("no read-only mount namespace: " << gNoNamespace);
    std::string templ = gTestsFolder + "/uninstaller-removal-XXXXXX";
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    root_ = templ + "/";
    for (const char* d : {"home/.config", "install", "install/data", "desktop", "programs", "registry", "outside"})
      fs::create_directories(root_ + d);
    // Nothing may reach the real home or the real key store.
    savedHome_ = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", (root_ + "home").c_str(), 1);
    ::setenv("LUMIVEX_REGISTRY_DIR", (root_ + "registry").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ + "home/.local/share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ + "home/.config").c_str(), 1);
    SetShellFolder("Desktop", root_ + "desktop");
    SetShellFolder("Programs", root_ + "programs");

    ResetUninstallInputs();
    // The installation is the folder of the program, as an installer lays it out; the test stands
    // in for the program, so it names that folder as its own.
    InstallDir = root_ + "install/";
    Put("install/Uninstall.cfg");
    if (OwnFolder >= 0) ::close(OwnFolder);
    OwnFolder = ::open((root_ + "install").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    MapElementAt(Languages, "en_GB").Key = "en_GB";
    for (int n = 0; n < UninstallTextCount; ++n) MapElementAt(Languages, "en_GB").Texts[n] = "t" + std::to_string(n);
    LanguageKey = "en_GB";
    RemovalHooks = {ViewStatus, ViewStep, ViewFinished, nullptr};
    gLeftover.clear();
    gShown.clear();
    gSteps = 0;
    gBlockOn.clear();
    gBlocked = gLetGo = false;
    Page = PageConfirm;
  }
  void TearDown() override {
    if (root_.empty()) return;
    ReleaseRemoval();
    if (!savedHome_.empty()) ::setenv("HOME", savedHome_.c_str(), 1);
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }

  void SetShellFolder(const std::string& name, const std::string& value) {
    int key = CreateRegistryKey(HKEY_CURRENT_USER, kShellFoldersKey);
    ASSERT_NE(key, 0);
    ASSERT_EQ(SetRegistryString(key, name, value), 1);
    CloseRegistryKey(key);
  }
  void Put(const std::string& name, bool readOnly = false) {
    fs::create_directories(fs::path(root_ + name).parent_path());
    std::ofstream(root_ + name) << name;
    if (readOnly) ::chmod((root_ + name).c_str(), 0444);
  }
  bool Has(const std::string& name) const {
    struct stat st;
    return ::lstat((root_ + name).c_str(), &st) == 0;
  }
  void MakeKey(const std::string& path) {
    int key = CreateRegistryKey(HKEY_CURRENT_USER, path);
    ASSERT_NE(key, 0);
    SetRegistryString(key, "InstallDir", InstallDir);
    CloseRegistryKey(key);
  }
  bool HasKey(const std::string& path) {
    int key = OpenRegistryKey(HKEY_CURRENT_USER, path);
    CloseRegistryKey(key);
    return key != 0;
  }
  // Runs the worker on this thread, as far as the window is concerned exactly as on its own.
  void Run() {
    ComputeShellFolders();
    ComputeProgressTotal();
    RemovalRunning = 1;
    AbortRequested = 0;
    RemovalThread(1);
  }
  // A typical file-list installation, read from a real data block.
  void FileListInstallation() {
    UninstallFixture fx;
    fx.languages = {MakeFixtureLanguage("en_GB")};
    fx.removeListedFiles = 1;
    fx.hasSubfolderList = 1;
    fx.subfolderName = "data";
    fx.files = {"lumivex", "readme.txt", "data\\Lumivex.data"};
    fx.subfolderFiles = {"Lumivex.languages"};
    fx.desktopEntries = {"Lumivex.desktop", "Locked.desktop"};
    fx.startMenuEntries = {"Lumivex.desktop"};
    fx.registryKey = "HKEY_CURRENT_USER\\Software\\Kestrix\\Lumivex\\";
    std::string program = root_ + "install/uninstaller";
    ASSERT_EQ(WriteUninstallProgram(program, "program", BuildUninstallBlock(fx)), 1);
    std::string dir = InstallDir;
    ResetUninstallInputs();
    ASSERT_EQ(ReadUninstallData(program), UninstallDataOk);
    LanguageKey = "en_GB";
    InstallDir = dir;
    RemoveDesktopShortcuts = RemoveStartMenuEntries = 1;
    for (const char* f : {"install/lumivex", "install/data/Lumivex.data", "install/data/Lumivex.languages",
                          "install/Uninstall.cfg", "install/kept.txt", "desktop/Lumivex.desktop",
                          "programs/Lumivex.desktop", "programs/Other.desktop"})
      Put(f);
    Put("install/readme.txt", true);        // a read-only listed file goes
    Put("desktop/Locked.desktop", true);    // a read-only shortcut stays
    MakeKey("Software\\Kestrix\\Lumivex");
  }

  std::string root_, savedHome_;
};

TEST_F(Removal, FileListModeRemovesWhatIsListed) {
  FileListInstallation();
  Run();
  for (const char* gone : {"install/lumivex", "install/readme.txt", "install/data/Lumivex.data",
                           "install/data/Lumivex.languages", "install/Uninstall.cfg", "desktop/Lumivex.desktop",
                           "programs/Lumivex.desktop"})
    EXPECT_FALSE(Has(gone)) << gone;
  for (const char* kept : {"install/kept.txt", "install/uninstaller", "desktop/Locked.desktop", "programs/Other.desktop"})
    EXPECT_TRUE(Has(kept)) << kept;
  EXPECT_FALSE(HasKey("Software\\Kestrix\\Lumivex"));
  EXPECT_TRUE(HasKey("Software\\Kestrix"));

  // One status line shows each step's text in turn; the bar reaches its maximum.
  std::vector<std::string> expected = {"1:en_GB text 11", "step", "step", "step", "step", "1:en_GB text 12", "step",
                                       "1:en_GB text 12", "step", "1:en_GB text 13", "step", "finished:en_GB text 4"};
  EXPECT_EQ(gShown, expected);
  EXPECT_EQ(ProgressTotal, 7);
  EXPECT_EQ(gSteps, ProgressTotal);
  EXPECT_EQ(Page.load(), PageFinished);
  EXPECT_EQ(RemovalRunning.load(), 0);
  EXPECT_EQ(AbortRequested.load(), 1);
  EXPECT_EQ(RegistryKey, "Software\\Kestrix\\Lumivex");  // split in place, trailing "\" gone
}

TEST_F(Removal, FolderModeRemovesTheTreeButNotWhatLinksPointTo) {
  RemoveListedFiles = 0;
  InstallDir = root_ + "install";  // a separator is added
  Put("install/deep/deeper/file.txt", true);
  Put("install/Uninstall.cfg");
  Put("outside/target/precious.txt");
  Put("outside/precious.txt");
  fs::create_directory_symlink(root_ + "outside/target", root_ + "install/deep/linked-folder");
  fs::create_symlink(root_ + "outside/precious.txt", root_ + "install/linked-file");
  RemoveStartMenuEntries = RemoveDesktopShortcuts = 1;
  StartMenuFolder = "Kestrix\\Lumivex";
  StartMenuEntries = {"Lumivex.desktop"};
  StartMenuEntryCount = 1;
  Put("programs/Kestrix/Lumivex/Lumivex.desktop");
  Put("programs/Kestrix/Lumivex/Unlisted.desktop");
  Put("programs/Other.desktop");
  DesktopEntries = {"Lumivex.desktop"};
  DesktopEntryCount = 1;
  Put("desktop/Lumivex.desktop");
  RegistryKey = "HKEY_CURRENT_USER\\Software\\Lumivex";
  MakeKey("Software\\Lumivex");
  Run();
  EXPECT_FALSE(Has("install"));
  EXPECT_TRUE(Has("outside/target/precious.txt"));
  EXPECT_TRUE(Has("outside/precious.txt"));
  EXPECT_FALSE(Has("programs/Kestrix/Lumivex"));
  EXPECT_TRUE(Has("programs/Kestrix"));
  EXPECT_TRUE(Has("programs/Other.desktop"));
  EXPECT_FALSE(Has("desktop/Lumivex.desktop"));
  EXPECT_FALSE(HasKey("Software\\Lumivex"));
  EXPECT_EQ(gLeftover, "");  // the links went as links: nothing stayed
  // Three status lines end up showing the three texts; no step of the folder advances the bar.
  std::vector<std::string> expected = {"1:t11", "2:t12", "step", "2:t12", "step", "3:t13", "step", "finished:t4"};
  EXPECT_EQ(gShown, expected);
}

TEST_F(Removal, ModeTwoRemovesTheFolderInTheListLayout) {
  RemoveListedFiles = 2;
  Files = {"lumivex"};  // never read in this mode; shown here to prove it is not used
  Put("install/data/x");
  RemoveDesktopShortcuts = 1;
  DesktopEntries = {"a.desktop"};
  DesktopEntryCount = 1;
  Run();
  EXPECT_FALSE(Has("install"));
  std::vector<std::string> expected = {"1:t11", "1:t12", "step", "finished:t4"};
  EXPECT_EQ(gShown, expected);
}

TEST_F(Removal, StartMenuStepNeedsEntries) {
  RemoveListedFiles = 0;
  InstallDir.clear();
  RemoveStartMenuEntries = 1;
  StartMenuFolder = "Kestrix";
  Put("programs/Kestrix/Lumivex.desktop");
  Run();
  EXPECT_TRUE(Has("programs/Kestrix/Lumivex.desktop"));
  std::vector<std::string> expected = {"1:t11", "finished:t4"};
  EXPECT_EQ(gShown, expected);
}

TEST_F(Removal, NamesThatLeaveTheirFolderAreNeverDeleted) {
  RemoveListedFiles = 1;
  Put("outside/victim.txt");
  Put("install/data/ok.txt");
  Put("outside/sub.txt");
  std::string absolute = root_ + "outside/victim.txt";
  Files = {"../outside/victim.txt", "data\\..\\..\\outside\\victim.txt", absolute, "data\\ok.txt"};
  FileCount = 4;
  HasSubfolderList = 1;
  SubfolderName = "..\\outside";
  SubfolderFiles = {"sub.txt"};
  SubfolderFileCount = 1;
  RemoveDesktopShortcuts = 1;
  DesktopEntries = {"../outside/victim.txt", absolute};
  DesktopEntryCount = 2;
  RemoveStartMenuEntries = 1;
  StartMenuFolder = "..";  // would name the whole data folder of the user
  StartMenuEntries = {"x"};
  StartMenuEntryCount = 1;
  Put("programs/keep.desktop");
  // Where an absolute name would land if it were simply joined to its folder.
  Put("install/" + absolute);
  Put("desktop/" + absolute);
  Run();
  EXPECT_TRUE(Has("install/" + absolute));
  EXPECT_TRUE(Has("desktop/" + absolute));
  EXPECT_TRUE(Has("outside/victim.txt"));
  EXPECT_TRUE(Has("outside/sub.txt"));
  EXPECT_TRUE(Has("programs/keep.desktop"));
  EXPECT_FALSE(Has("install/data/ok.txt"));
  EXPECT_EQ(gSteps, ProgressTotal);  // skipped entries still advance the bar

  // The Programs folder itself is never taken for the start-menu folder either.
  ResetUninstallInputs();
  RemoveStartMenuEntries = 1;
  StartMenuFolder = ".\\";
  StartMenuEntries = {"x"};
  StartMenuEntryCount = 1;
  Run();
  EXPECT_TRUE(Has("programs/keep.desktop"));
}

TEST_F(Removal, NoInstallationFolderDeletesNothing) {
  // Relative names are never taken relative to the current folder, and neither home nor "/" go as a tree.
  Put("outside/lumivex");
  std::string cwd = fs::current_path().string();
  fs::current_path(root_ + "outside");
  struct Case {
    const char* name;
    std::string dir;
    int mode;
  } cases[] = {
      {"empty, file list", "", 1},
      {"empty, folder", "", 0},
      {"relative, file list", "outside/", 1},
      {"relative, folder", ".", 0},
      {"home", root_ + "home/", 0},
      {"home by another name", root_ + "home/./", 0},
  };
  Put("home/keep.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallDir = c.dir;
    RemoveListedFiles = c.mode;
    Files = {"lumivex"};
    FileCount = 1;
    Run();
    EXPECT_TRUE(Has("outside/lumivex"));
    EXPECT_TRUE(Has("home/keep.txt"));
    // A refused home is named as what stayed; a folder that is not there leaves nothing behind.
    EXPECT_EQ(gLeftover.empty(), c.dir.rfind(root_, 0) != 0) << gLeftover;
  }
  fs::current_path(cwd);
}

// --- abort: the test plays the window thread, the worker runs on its own ---
class RemovalAbort : public Removal {
 protected:
  // Waits until the worker stops at the hook, holds it, lets the hook return, answers the question
  // and releases the worker: what the window does around the abort question.
  void AnswerQuestionAt(const std::string& shown, bool abort) {
    {
      std::lock_guard<std::mutex> g(gViewLock);
      gBlockOn = shown;
    }
    ComputeShellFolders();
    ComputeProgressTotal();
    ASSERT_NE(StartRemoval(), 0);
    std::unique_lock<std::mutex> g(gViewLock);
    gViewChanged.wait(g, [] { return gBlocked; });
    HoldRemoval();
    gLetGo = true;
    gViewChanged.notify_all();
    g.unlock();
    if (abort) AbortRequested = 1;
    ReleaseRemoval();
    ASSERT_EQ(WaitThread(RemovalThreadId, -1), 1);
  }
};

TEST_F(RemovalAbort, DuringTheFirstListStopsBeforeTheNextFile) {
  for (bool abort : {true, false}) {
    SCOPED_TRACE(abort ? "yes" : "no");
    FileListInstallation();
    gShown.clear();
    gBlocked = gLetGo = false;
    RegistryKey = "HKEY_CURRENT_USER\\Software\\Kestrix\\Lumivex\\";
    AnswerQuestionAt("step", abort);  // after the first listed file
    EXPECT_FALSE(Has("install/lumivex"));
    EXPECT_EQ(Has("install/readme.txt"), abort);
    EXPECT_EQ(Has("install/data/Lumivex.languages"), abort);
    EXPECT_FALSE(Has("install/Uninstall.cfg"));  // deleted whenever the step began
    EXPECT_EQ(Has("programs/Lumivex.desktop"), abort);
    EXPECT_EQ(Has("desktop/Lumivex.desktop"), abort);
    EXPECT_EQ(HasKey("Software\\Kestrix\\Lumivex"), abort);
    EXPECT_EQ(gShown.back(), "finished:en_GB text 4");
    EXPECT_EQ(Page.load(), PageFinished);
    EXPECT_EQ(RemovalRunning.load(), 0);
  }
}

TEST_F(RemovalAbort, DuringTheShortcutStepFinishesItsList) {
  RemoveListedFiles = 1;
  RemoveDesktopShortcuts = 1;
  DesktopEntries = {"a.desktop", "b.desktop", "c.desktop"};
  DesktopEntryCount = 3;
  for (const char* f : {"desktop/a.desktop", "desktop/b.desktop", "desktop/c.desktop"}) Put(f);
  RegistryKey = "HKEY_CURRENT_USER\\Software\\Lumivex";
  MakeKey("Software\\Lumivex");
  AnswerQuestionAt("1:t12", true);
  EXPECT_FALSE(Has("desktop/a.desktop"));
  EXPECT_FALSE(Has("desktop/c.desktop"));
  EXPECT_TRUE(HasKey("Software\\Lumivex"));
  std::vector<std::string> expected = {"1:t11", "1:t12", "step", "finished:t4"};
  EXPECT_EQ(gShown, expected);
}

// --- the registry key of step D ---
TEST_F(Removal, RegistryKeyRootIsMatchedExactly) {
  struct Case {
    std::string key;
    bool deleted;
  } cases[] = {
      {"HKEY_CURRENT_USER\\Software\\Kestrix\\Lumivex\\", true},
      {"HKEY_CURRENT_USER\\software\\KESTRIX\\lumivex", true},  // key names compare without case
      {"hkey_current_user\\Software\\Kestrix\\Lumivex", false},
      {"Software\\Kestrix\\Lumivex", false},
      {"HKEY_CURRENT_USER", false},
      {"HKEY_CURRENT_USER\\Software\\Kestrix", false},  // has a sub-key
      {"HKEY_CURRENT_USER\\Software\\Kestrix\\..\\Kestrix\\Lumivex", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    MakeKey("Software\\Kestrix\\Lumivex");
    RegistryKey = c.key;
    gShown.clear();
    Run();
    EXPECT_EQ(HasKey("Software\\Kestrix\\Lumivex"), !c.deleted);
    EXPECT_TRUE(HasKey("Software\\Kestrix"));
    EXPECT_EQ(gShown[1], "3:t13");
  }
}

TEST_F(Removal, KeyStoreStaysInsideItsFolder) {
  fs::create_directories(root_ + "outside/Victim");
  for (const char* bad : {"..\\..\\outside\\Victim", "Software\\..\\..", "a\\\\b", "a/b", ".", ".values"})
    EXPECT_EQ(CreateRegistryKey(HKEY_CURRENT_USER, bad), 0) << bad;
  EXPECT_EQ(DeleteRegistryKey(HKEY_CURRENT_USER, "..\\..\\outside\\Victim"), 0);
  EXPECT_EQ(DeleteRegistryKey(0x1234, "Software"), 0);
  EXPECT_TRUE(fs::exists(root_ + "outside/Victim"));
  // A linked key folder is not followed.
  fs::create_directories(root_ + "registry/HKEY_USERS");
  fs::create_directory_symlink(root_ + "outside", root_ + "registry/HKEY_USERS/Linked");
  EXPECT_EQ(OpenRegistryKey(HKEY_USERS, "Linked\\Victim"), 0);
  EXPECT_EQ(DeleteRegistryKey(HKEY_USERS, "Linked\\Victim"), 0);
  EXPECT_EQ(CreateRegistryKey(HKEY_USERS, "Linked\\Made"), 0);
  EXPECT_TRUE(fs::exists(root_ + "outside/Victim"));
  // Nor is a linked root folder, however the path is written.
  fs::create_directory_symlink(root_ + "outside", root_ + "registry/HKEY_DYN_DATA");
  EXPECT_EQ(CreateRegistryKey(HKEY_DYN_DATA, "Made"), 0);
  EXPECT_EQ(DeleteRegistryKey(HKEY_DYN_DATA, "Victim"), 0);
  EXPECT_FALSE(fs::exists(root_ + "outside/Made"));
  EXPECT_FALSE(fs::exists(root_ + "outside/Linked/Made"));
  EXPECT_TRUE(fs::exists(root_ + "outside/Victim"));

  // A store at a system folder (the test's own folder bound onto /srv, in this program's namespace)
  // has its keys read, never deleted.
  fs::create_directories(root_ + "srv");
  ASSERT_EQ(::mount((root_ + "srv").c_str(), "/srv", nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
  ::setenv("LUMIVEX_REGISTRY_DIR", "/srv", 1);
  MakeKey("Software\\Lumivex");
  EXPECT_EQ(DeleteRegistryKey(HKEY_CURRENT_USER, "Software\\Lumivex"), 0);
  EXPECT_TRUE(HasKey("Software\\Lumivex"));
  ::umount("/srv");
  ::setenv("LUMIVEX_REGISTRY_DIR", (root_ + "registry").c_str(), 1);

  // Values survive awkward text and are found without regard to case.
  int key = CreateRegistryKey(HKEY_LOCAL_MACHINE, "Software\\Kestrix");
  ASSERT_NE(key, 0);
  EXPECT_EQ(SetRegistryString(key, "Path", "a\tb\\c\nd"), 1);
  EXPECT_EQ(SetRegistryString(key, "path", "second"), 1);
  std::string v;
  EXPECT_EQ(QueryRegistryString(key, "PATH", v, 255), 1);
  EXPECT_EQ(v, "second");
  EXPECT_EQ(SetRegistryString(key, "Other", "a\tb\\c\nd"), 1);
  EXPECT_EQ(QueryRegistryString(key, "other", v, 255), 1);
  EXPECT_EQ(v, "a\tb\\c\nd");
  EXPECT_EQ(QueryRegistryString(key, "missing", v, 255), 0);
  EXPECT_EQ(v, "");
  CloseRegistryKey(key);
  EXPECT_EQ(OpenRegistryKey(HKEY_LOCAL_MACHINE, "Software\\Missing"), 0);
}

// --- the protected folders: never removed as a whole, nor taken as the installation folder ---
TEST_F(Removal, ProtectedFolders) {
  ComputeShellFolders();  // the Desktop, Programs and key-store folders join the list
  struct Case {
    std::string folder, reason;
  } cases[] = {
      {"", "not absolute"},
      {"install/", "not absolute"},
      {"/", "root"},
      {"//", "root"},
      {"/usr", "system"},
      {"/opt/", "system"},
      {"/tmp", "system"},
      {"/home/", "system"},
      {"/usr/lib/x86_64-linux-gnu/", "system"},
      {"/usr/share/games/lumivex", "system"},
      {"/usr/local/games", "system"},
      {"/usr/local/games/lumivex/", ""},
      {"/etc/ssh", "system"},
      {"/etc/a/b/c", "system"},
      {"/var/lib", "system"},
      {"/var/lib/dpkg/", "system"},
      {"/var/games/lumivex", ""},
      {"/srv/www", "system"},
      {"/boot/grub/x", "system"},
      {"/opt/Lumivex/", ""},
      {"/opt/Lumivex/../../usr/", "system"},
      {"/tmp/x/..", "system"},
      {root_ + "home", "home"},
      {root_ + "home/../home/", "home"},
      {root_, "holds home"},
      {root_ + "home/Games/Lumivex/", ""},
      {root_ + "desktop", "shell folder"},
      {root_ + "programs/", "shell folder"},
      {root_ + "registry", "shell folder"},
      {root_ + "install", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ProtectedFolderReason(c.folder), c.reason) << c.folder;
  // A link to a protected folder is judged by where it leads.
  fs::create_directory_symlink(root_ + "home", root_ + "install/linked-home");
  EXPECT_EQ(ProtectedFolderReason(root_ + "install/linked-home/"), "home");
  // The start-up check refuses the installation folder in both modes, and a start-menu tree that holds a shell folder.
  for (int mode : {0, 1}) {
    RemoveListedFiles = mode;
    InstallDir = root_ + "home/";
    EXPECT_NE(RemovalRefusal(), "");
    InstallDir = root_ + "install";
    EXPECT_EQ(RemovalRefusal(), "");
  }
  SetShellFolder("Desktop", root_ + "programs/Kestrix/Desktop");
  RemoveStartMenuEntries = 1;
  StartMenuEntryCount = 1;
  StartMenuFolder = "Kestrix";
  ComputeShellFolders();
  EXPECT_NE(RemovalRefusal(), "");
}

// System data is refused at any depth; the usual places of a game below it are not.
TEST_F(Removal, SystemDataAtAnyDepth) {
  const struct {
    const char* refused;
    const char* allowed;
  } rows[] = {
      {"/var/lib/dpkg/info/", "/opt/Lumivex/"},
      {"/var/lib/postgresql/15/main/", "/usr/local/games/lumivex/"},
      {"/var/spool/cron/crontabs/", "/var/games/lumivex/"},
      {"/var/log/apt/", "/var/opt/lumivex/data/"},
      {"/var/games/", "/usr/local/share/lumivex/"},
      {"/usr/local/lib/python3.11/", "/usr/local/lumivex/"},
      {"/usr/local/etc/ssl/", "/usr/local/lumivex/lib/"},
      {"/usr/local/share/fonts/", "/media/alice/disk/Games/Lumivex/"},
      {"/usr/local/games/", "/mnt/data/Games/Lumivex/"},
      {"/usr/share/games/lumivex/", "/tmp/lumivex/"},
      {"/media/alice/", "/opt/kestrix/lumivex/"},
      {"/media/alice/disk/", "/home/lumivex-test-user/Games/Lumivex/"},
      {"/mnt/data/", "/root/Games/Lumivex/"},
      {"/srv/www/", "/opt/Lumivex/../Lumivex/"},
      {"/etc/ssh/", "/usr/local/games/../games/lumivex"},
  };
  for (const auto& row : rows) {
    EXPECT_NE(ProtectedFolderReason(row.refused), "") << row.refused;
    EXPECT_EQ(ProtectedFolderReason(row.allowed), "") << row.allowed;
  }
}

// Shortcuts are never taken from "/" or a system folder; the user's own home holds them, whatever
// its name (root's is "/root").
TEST_F(Removal, ShortcutFoldersAtSystemFolders) {
  const passwd* me = ::getpwuid(::getuid());
  ASSERT_TRUE(me && me->pw_dir);
  const struct {
    std::string folder;
    bool refused;
  } cases[] = {
      {"/", true}, {"/etc", true}, {"/bin", true}, {"/usr/share/", true}, {"/var/lib", true},
      {root_ + "home", false}, {root_ + "desktop", false}, {me->pw_dir, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    SetShellFolder("Desktop", c.folder);
    ResetUninstallInputs();
    RemoveDesktopShortcuts = 1;
    DesktopEntries = {"lumivex-test-missing.desktop"};  // nowhere: only the refusal is seen
    DesktopEntryCount = 1;
    Run();
    EXPECT_EQ(!gLeftover.empty(), c.refused) << gLeftover;
  }
}

// --- the shell folders ---
TEST_F(Removal, StartMenuPathFromTheProgramsFolder) {
  struct Case {
    std::string folder, path;
  } cases[] = {
      {"", root_ + "programs/"},
      {"Kestrix\\Lumivex", root_ + "programs/Kestrix/Lumivex/"},
      {"Kestrix\\", root_ + "programs/Kestrix/"},
  };
  for (const Case& c : cases) {
    StartMenuFolder = c.folder;
    ComputeShellFolders();
    EXPECT_EQ(StartMenuPath, c.path) << c.folder;
    EXPECT_EQ(DesktopFolder, root_ + "desktop/");
  }
}

TEST_F(Removal, ShellFolderValues) {
  std::string long200 = root_ + std::string(200 - root_.size(), 'd');
  SetShellFolder("Desktop", long200);
  ComputeShellFolders();
  EXPECT_EQ(DesktopFolder, long200 + "/");  // read whole
  SetShellFolder("Desktop", root_ + std::string(300, 'd'));
  SetShellFolder("Programs", "relative\\path");
  ComputeShellFolders();
  EXPECT_EQ(DesktopFolder, "");  // too long for the value buffer: no folder, nothing deleted
  EXPECT_EQ(StartMenuPath, "");

  // With no stored values the XDG folders are used.
  fs::remove_all(root_ + "registry");
  std::ofstream(root_ + "home/.config/user-dirs.dirs") << "# made by a test\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
  ComputeShellFolders();
  EXPECT_EQ(DesktopFolder, root_ + "home/Schreibtisch/");
  EXPECT_EQ(StartMenuPath, root_ + "home/.local/share/applications/");
  fs::remove(root_ + "home/.config/user-dirs.dirs");
  ComputeShellFolders();
  EXPECT_EQ(DesktopFolder, root_ + "home/Desktop/");
}

TEST_F(Removal, ProgressTotalCountsListsFlagsAndKey) {
  FileCount = 3;
  SubfolderFileCount = 2;
  EXPECT_EQ((ComputeProgressTotal(), ProgressTotal), 3);
  HasSubfolderList = 1;
  RemoveDesktopShortcuts = 1;
  RemoveStartMenuEntries = 1;
  RegistryKey = "HKEY_CURRENT_USER\\x";
  EXPECT_EQ((ComputeProgressTotal(), ProgressTotal), 8);
}

}  // namespace
