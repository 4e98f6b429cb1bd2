// The player's files against what a real session does to them: runs as root, two games on one
// folder, the signals of a session's end, files too large or without end, kills at each step of a
// save, leftovers, a closed stderr, a link at the log's name and no usable temporary folder; a run
// as root with the player's HOME against what the player plants there; a lock that cannot be had,
// a full disk and the system's limits. Each case checks the files byte for byte, with their owner
// and mode.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/keyboard.h"
#include "tests/game_script_harness.h"
#include "tests/skip_or_fail.h"

namespace {

// A file as the player finds it: its bytes, owner, group and permission bits ("" and 0s when missing).
struct FileFacts {
  std::string bytes;
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  bool operator==(const FileFacts&) const = default;
};
[[maybe_unused]] void PrintTo(const FileFacts& f, std::ostream* os) {
  *os << f.uid << ":" << f.gid << " " << std::oct << f.mode << std::dec << " " << f.bytes.size() << " bytes "
      << ::testing::PrintToString(f.bytes.substr(0, 200));
}
FileFacts Facts(const fs::path& p) {
  FileFacts f;
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return f;
  f.bytes = S_ISLNK(st.st_mode) ? "link to " + fs::read_symlink(p).string() : ReadAll(p);
  f.uid = st.st_uid;
  f.gid = st.st_gid;
  f.mode = st.st_mode & 07777;
  return f;
}
FileFacts PlayersFile(const std::string& bytes, mode_t mode) { return {bytes, 65534, 65534, mode}; }

constexpr uid_t Player = 65534;

// Runs the program as a user whom permission bits bind: as root, through setpriv as nobody
// (everything under the test's folder handed to nobody); false when that cannot be done.
bool RunAsOrdinaryUser(const fs::path& root, std::vector<std::string>& prefix) {
  if (geteuid() != 0) return true;
  if (!fs::exists("/usr/bin/setpriv")) return false;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (lchown(e.path().c_str(), 65534, 65534) != 0) return false;
  if (chown(root.c_str(), 65534, 65534) != 0) return false;
  prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  return true;
}

// A save folder the user may not write to still takes the new content of files the user may
// write to (written in place); files the user may not write to are never replaced.
TEST_F(SaveRun, ReadOnlySaveFolderAndFiles) {
  const std::string prefsIn = PrefsWith(1).substr(0, PrefsWith(1).find("MusicVolume"));  // saved with it
  const std::string scoresIn = ScoreBytes(PlayerScores).substr(0, 22);                                // saved as 36 bytes
  struct Case {
    const char* name;
    mode_t folder, files;
    bool rewritten;
  };
  const Case cases[] = {
      {"read-only folder, writable files", 0555, 0644, true},
      {"writable folder, read-only files", 0755, 0444, false},
      {"read-only folder and files", 0555, 0444, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::permissions(game, fs::perms::owner_all);
    WriteAll(game / "Lumivex.prefs", prefsIn);
    WriteAll(game / "Lumivex.scores", scoresIn);
    if (!RunAsOrdinaryUser(root, prefix)) SKIP_SAVE_TEST("no way to run the game as a user whom permission bits bind");
    chmod((game / "Lumivex.prefs").c_str(), c.files);
    chmod((game / "Lumivex.scores").c_str(), c.files);
    chmod(game.c_str(), c.folder);
    chmod(root.c_str(), 0777);
    RunResult r = RunWith(EscapeOnTheMenu);
    chmod(game.c_str(), 0755);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(game / "Lumivex.prefs"), c.rewritten ? PrefsWith(1) : prefsIn);
    EXPECT_EQ(ReadAll(game / "Lumivex.scores"), c.rewritten ? scoresIn + std::string(14, '\0') : scoresIn);
    struct stat st {};
    stat((game / "Lumivex.scores").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, c.files);
    EXPECT_EQ(OtherEntries(game, {"lumivex", "Lumivex.data", "Lumivex.languages", "Lumivex.pointer", "Lumivex.prefs",
                                  "Lumivex.scores"}),
              std::vector<std::string>{});
    ExpectNoTempFolder();
    chmod((game / "Lumivex.prefs").c_str(), 0644);
    chmod((game / "Lumivex.scores").c_str(), 0644);
  }
}

// A first save killed at any step leaves no file, or an empty one, where the player's file belongs;
// the temporary file it leaves is removed by the next start, which saves both files whole.
TEST_F(SaveRun, AKillDuringTheFirstSave) {
  if (!fs::exists("/usr/bin/strace")) SKIP_SAVE_TEST("strace is needed to kill the game at a chosen step");
  struct Case {
    const char* name;
    const char* inject;
    bool prefsSaved;
  };
  // The saves sync the preferences' temporary file, their folder, then the scores' ones.
  const Case cases[] = {
      {"at the preferences' sync", "fsync:signal=SIGKILL:when=1", false},
      {"at the preferences' rename", "rename:signal=SIGKILL:when=1", false},
      {"at the scores' sync", "fsync:signal=SIGKILL:when=3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(UserDir());
    prefix = {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync,rename", "-e",
              std::string("inject=") + c.inject};
    RunWith(EscapeOnTheMenu);
    prefix.clear();
    EXPECT_EQ(fs::exists(UserDir() / "Lumivex.prefs"), c.prefsSaved);
    if (c.prefsSaved) EXPECT_EQ(ReadAll(UserDir() / "Lumivex.prefs"), DefaultPrefs);
    EXPECT_FALSE(fs::exists(UserDir() / "Lumivex.scores"));
    std::vector<std::string> left = OtherEntries(UserDir(), {"Lumivex.prefs"});
    ASSERT_EQ(left.size(), 1u) << "the killed save's temporary file";
    EXPECT_EQ(left[0].rfind(c.prefsSaved ? "Lumivex.scores." : "Lumivex.prefs.", 0), 0u) << left[0];
    RunResult r = RunWith(EscapeOnTheMenu);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(UserDir() / "Lumivex.prefs"), DefaultPrefs);
    EXPECT_EQ(ReadAll(UserDir() / "Lumivex.scores"), std::string(36, '\0'));
    EXPECT_EQ(OtherEntries(UserDir(), {"Lumivex.prefs", "Lumivex.scores"}), std::vector<std::string>{});
    ExpectNoTempFolder();  // the killed run's folder too
  }
}

// Only files of exactly the temporary pattern of a save, of a process that no longer runs, are
// removed at the start.
TEST_F(SaveRun, LeftoversOfEarlierSavesAreRemoved) {
  const std::string gone = "4194305";  // above any process number Linux hands out
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {"Lumivex.prefs." + gone + "-0.tmp", true},
      {"Lumivex.scores." + gone + "-17.tmp", true},
      {"Lumivex.prefs." + std::to_string(getpid()) + "-0.tmp", false},  // its writer still runs
      {"Lumivex.prefs.tmp", false},
      {"Lumivex.prefs." + gone + "-x.tmp", false},
      {"Lumivex.scores." + gone + "-1.tmp.keep", false},
      {"Lumivex.log." + gone + "-1.tmp", false},
      {"lumivex.prefs." + gone + "-1.tmp", false},
  };
  PlayerFiles();
  for (const Case& c : cases) WriteAll(UserDir() / c.name, "mine");
  fs::create_directories(UserDir() / ("Lumivex.scores." + gone + "-2.tmp"));
  RunResult r = RunWith(EscapeOnTheMenu);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const Case& c : cases) {
    EXPECT_EQ(fs::exists(UserDir() / c.name), !c.removed) << c.name;
    if (!c.removed) EXPECT_EQ(ReadAll(UserDir() / c.name), "mine") << c.name;
  }
  EXPECT_TRUE(fs::is_directory(UserDir() / ("Lumivex.scores." + gone + "-2.tmp")));
  EXPECT_EQ(ReadAll(UserDir() / "Lumivex.prefs"), DefaultPrefs);
  EXPECT_EQ(ReadAll(UserDir() / "Lumivex.scores"), ScoreBytes(PlayerScores));
}

// A hang-up, a termination or an interrupt ends the game as closing its window does: both files
// saved, the temporary folder removed. Signals sent together, as a session's end sends them, are
// one ending and lose no save (a person asking again later ends the game at once: see
// tests/system_services.cpp).
TEST_F(SaveRun, EndingSignals) {
  struct Case {
    const char* name;
    std::vector<int> sigs;
  };
  const Case cases[] = {
      {"SIGHUP", {SIGHUP}},
      {"SIGTERM", {SIGTERM}},
      {"SIGINT", {SIGINT}},
      {"two SIGHUP", {SIGHUP, SIGHUP}},
      {"SIGTERM and SIGHUP together", {SIGTERM, SIGHUP}},
      {"all three together", {SIGINT, SIGTERM, SIGHUP}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(UserDir());
    PlayerFiles();
    WriteAll(UserDir() / "Lumivex.prefs", PrefsText({.music = 0}));
    const pid_t pid = Start("100000 limit\n");
    // Once the temporary folder exists, the game has reached its languages step and owns the signals.
    auto tempFolder = [&] {
      for (const std::string& n : OtherEntries(root, {}))
        if (n.rfind("lumivex-", 0) == 0) return true;
      return false;
    };
    for (int i = 0; i < 3000 && !tempFolder(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(tempFolder());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int sig : c.sigs) kill(pid, sig);
    RunResult r = Finish(pid);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(UserDir() / "Lumivex.prefs"), PrefsText({.music = 0, .saved = true}));
    EXPECT_EQ(ReadAll(UserDir() / "Lumivex.scores"), ScoreBytes(PlayerScores));
    EXPECT_EQ(OtherEntries(UserDir(), {"Lumivex.prefs", "Lumivex.scores"}), std::vector<std::string>{});
    ExpectNoTempFolder();
  }
}

// The permission bits a new file of the game's gets.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Read-only is the mode, and a run as root with the player's HOME (as su or sudo -E leave it)
// keeps the player's files and folders the player's, so the player's own next game still saves.
TEST_F(SaveRun, ARootRunKeepsThePlayersFiles) {
  if (geteuid() != 0) SKIP_SAVE_TEST("a run as root needs root");
  struct Case {
    const char* name;
    bool folder;   // the save folder is there before the root run
    mode_t files;  // the mode of the player's two files before it; 0: no files
  };
  const Case cases[] = {
      {"read-only files", true, 0444},     {"the player's files", true, 0644}, {"private files", true, 0600},
      {"no files yet", true, 0},           {"no save folder yet", false, 0},
  };
  const std::string before = PrefsText({.music = 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(xdg);
    fs::create_directories(c.folder ? UserDir() : xdg);
    if (c.files != 0) {
      WriteAll(UserDir() / "Lumivex.prefs", before);
      WriteAll(UserDir() / "Lumivex.scores", ScoreBytes(PlayerScores));
    }
    std::vector<std::string> asPlayer;
    if (!RunAsOrdinaryUser(root, asPlayer)) SKIP_SAVE_TEST("setpriv is needed to run the game as the player");
    for (const char* f : {"Lumivex.prefs", "Lumivex.scores"})
      if (c.files != 0) chmod((UserDir() / f).c_str(), c.files);
    // A read-only file must not even be replaced by the same bytes: it stays the same file.
    auto inode = [&](const char* f) {
      struct stat st {};
      ::stat((UserDir() / f).c_str(), &st);
      return std::make_pair(st.st_ino, st.st_mtim.tv_nsec + 1000000000L * st.st_mtim.tv_sec);
    };
    const auto prefsBefore = inode("Lumivex.prefs"), scoresBefore = inode("Lumivex.scores");
    prefix.clear();
    RunResult r = RunWith(EscapeOnTheMenu);
    ASSERT_EQ(r.status, 0) << r.err;
    const bool readOnly = c.files == 0444;
    if (readOnly) {
      EXPECT_EQ(inode("Lumivex.prefs"), prefsBefore);
      EXPECT_EQ(inode("Lumivex.scores"), scoresBefore);
    }
    const mode_t mode = c.files != 0 ? c.files : NewFileMode();
    const std::string prefs = readOnly ? before : c.files != 0 ? PrefsText({.music = 0, .saved = true}) : DefaultPrefs;
    const std::string scores = c.files != 0 ? ScoreBytes(PlayerScores) : std::string(36, '\0');
    EXPECT_EQ(Facts(UserDir() / "Lumivex.prefs"), PlayersFile(prefs, mode));
    EXPECT_EQ(Facts(UserDir() / "Lumivex.scores"), PlayersFile(scores, mode));
    EXPECT_EQ(Facts(UserDir()).uid, Player);
    EXPECT_EQ(Facts(UserDir().parent_path()).uid, Player);
    if (readOnly) EXPECT_NE(r.err.find("Lumivex.prefs could not be saved"), std::string::npos) << r.err;
    EXPECT_EQ(OtherEntries(UserDir(), {"Lumivex.prefs", "Lumivex.scores"}), std::vector<std::string>{});
    ExpectNoTempFolder();
    if (readOnly) continue;
    // The player's own game afterwards saves its change.
    WriteAll(UserDir() / "Lumivex.prefs", PrefsText({.volume = 40}));
    prefix = asPlayer;
    r = RunWith(EscapeOnTheMenu);
    prefix.clear();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Facts(UserDir() / "Lumivex.prefs"), PlayersFile(PrefsText({.volume = 40, .saved = true}), mode));
    EXPECT_EQ(Facts(UserDir() / "Lumivex.scores"), PlayersFile(scores, mode));
    ExpectNoTempFolder();
  }
}

// Two games on one save folder: a game that read the scores before another one saved a new best
// keeps that best when it saves; the preferences are the last writer's.
TEST_F(SaveRun, TwoGamesOnOneFolderKeepEveryBest) {
  Prefs(ScreenWindowed, 1, 1, 100);
  int scores[4][4];
  std::copy(&PlayerScores[0][0], &PlayerScores[0][0] + 16, &scores[0][0]);
  scores[ModeNormal][SizeSmall] = 0;
  WriteAll(game / "Lumivex.scores", ScoreBytes(scores));
  const Geometry g = Layout();
  // A stays on its menu, with the scores it read at its start, until it is ended.
  const pid_t a = Start("1000000 limit\n", {}, {{"LUMIVEX_SOUND_TRACE", (root / "trace-a.txt").string()}});
  for (int i = 0; i < 6000 && ReadAll(root / "trace-a.txt").find("op=play") == std::string::npos; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::vector<std::string> tempA = OtherEntries(root, {"game", "xdg", "home", "script.txt", "stderr.txt", "trace-a.txt"});
  ASSERT_EQ(tempA.size(), 1u) << "A's temporary folder, once A plays its menu music";
  // B plays a normal game on the small board to its end (a new best), then QUIT, YES.
  Script b;
  b.Click(g.MainItem(1));
  b.Click(g.SizeOrModeItem(2));
  b.Click(g.SizeOrModeItem(1));
  PlayToTheEnd(b, g);
  b.Click(g.GameOverItem(2));
  b.Click(g.MainItem(6));
  b.Click(g.YesNo(true, false));
  const RunResult rb = RunWith(b.Text(b.frame + 300), {}, {{"LUMIVEX_RANDOM_SEED", "20240305"}});
  ASSERT_EQ(rb.status, 0) << rb.err;
  const std::string afterB = ReadAll(game / "Lumivex.scores");
  ASSERT_GT(ScoreAt(afterB, ModeNormal, SizeSmall), 0) << "B set no best";
  EXPECT_TRUE(fs::is_directory(root / tempA[0])) << "B's start removed the temporary folder of a game that runs";
  kill(a, SIGTERM);
  const RunResult ra = Finish(a);
  EXPECT_EQ(ra.status, 0) << ra.err;
  EXPECT_EQ(ReadAll(game / "Lumivex.scores"), afterB);
  EXPECT_EQ(ReadAll(game / "Lumivex.prefs"), PrefsText({.screen = ScreenWindowed, .saved = true}));
  ExpectNoTempFolder();
}

// A file too large to be the game's, or without end (a /proc entry, whose size reads as 0), in
// every place the game reads from: the game starts and ends as usual, reads each only up to its
// limit and leaves it as it is. The game runs with its memory capped, so a read without end fails
// the case, not the machine.
TEST_F(SaveRun, FilesTooLargeOrWithoutEndUnderAMemoryCap) {
  if (!kAddressSanitizer && !fs::exists("/usr/bin/prlimit")) SKIP_SAVE_TEST("prlimit is needed to cap the game's memory");
  const fs::path endless = "/proc/self/pagemap";
  struct Case {
    const char* name;
    std::function<void(const fs::path& user, const fs::path& game)> plant;
    int status;
    const char* err;  // what stderr must say, or nullptr
  };
  const Case cases[] = {
      {"a 2 GiB sparse Lumivex.prefs",
       [](const fs::path& user, const fs::path&) {
         WriteAll(user / "Lumivex.prefs", "");
         fs::resize_file(user / "Lumivex.prefs", uintmax_t(2) << 30);
       },
       0, "Lumivex.prefs could not be saved (it is too large"},
      {"Lumivex.prefs linked to /proc", [&](const fs::path& user, const fs::path&) { fs::create_symlink(endless, user / "Lumivex.prefs"); }, 0,
       nullptr},
      {"a language folder with nl_NL.language linked to /proc",
       [&](const fs::path&, const fs::path& game) {
         fs::remove(game / "Lumivex.languages");
         fs::create_directories(game / "Lumivex.languages");
         fs::copy(fs::path(Env("LUMIVEX_SOURCE_DIR")) / "data/languages/en_GB.language", game / "Lumivex.languages");
         fs::create_symlink(endless, game / "Lumivex.languages" / "nl_NL.language");
       },
       0, nullptr},
      {"Lumivex.pointer linked to /proc",
       [&](const fs::path&, const fs::path& game) {
         fs::remove(game / "Lumivex.pointer");
         fs::create_symlink(endless, game / "Lumivex.pointer");
       },
       0, nullptr},
      {"the input script linked to /proc", [](const fs::path&, const fs::path&) {}, 2, ": cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(UserDir());
    for (const char* f : GameFiles) {
      fs::remove_all(game / f);
      fs::copy(fs::path(SourceGameDir()) / f, game / f);
    }
    PlayerFiles();
    c.plant(UserDir(), game);
    std::map<std::string, std::string> extra;
    if (c.status == 2) extra["LUMIVEX_INPUT_SCRIPT"] = endless.string();
    if (kAddressSanitizer) {
      extra["ASAN_OPTIONS"] = Env("ASAN_OPTIONS") + ":hard_rss_limit_mb=2048";
    } else {
      prefix = {"/usr/bin/prlimit", "--as=" + std::to_string(uint64_t(3) << 30)};
    }
    const RunResult r = RunWith(EscapeOnTheMenu, {}, extra);
    prefix.clear();
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.err) EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(UserDir() / "Lumivex.scores"), ScoreBytes(PlayerScores));
    struct stat st {};
    if (::lstat((UserDir() / "Lumivex.prefs").c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > (1 << 20)) {
      EXPECT_EQ(st.st_size, off_t(2) << 30);
      EXPECT_EQ(st.st_blocks, 0) << "the oversized file was written";
    } else if (c.status == 0) {
      EXPECT_EQ(Facts(UserDir() / "Lumivex.prefs").bytes,
                S_ISLNK(st.st_mode) ? "link to " + endless.string() : DefaultPrefs);
    }
    EXPECT_EQ(OtherEntries(UserDir(), {"Lumivex.prefs", "Lumivex.scores"}), std::vector<std::string>{});
  }
}

// The in-place save (a save folder the player may not write to) killed at each of its steps: the
// player's files are always the old bytes, or the new bytes followed by the spaces that pad them
// to the old length, never new bytes before an old tail; the next game saves them whole.
TEST_F(SaveRun, AnInPlaceSaveKilledAtEachStep) {
  if (!fs::exists("/usr/bin/strace")) SKIP_SAVE_TEST("strace is needed to kill the game at a chosen step");
  const std::string newPrefs = PrefsWith(1), newScores = ScoreBytes(PlayerScores);
  const std::string oldPrefs = newPrefs + "; " + std::string(300, 'o') + "\r\n", oldScores = newScores + std::string(20, 'x');
  const std::string paddedPrefs = newPrefs + std::string(oldPrefs.size() - newPrefs.size(), ' ');
  const std::string paddedScores = newScores + std::string(20, ' ');
  struct Case {
    const char* name;
    const char* file;  // the file whose system calls count
    const char* inject;
    std::string prefs, scores;  // after the kill
  };
  const Case cases[] = {
      {"the preferences, before their write", "Lumivex.prefs", "pwrite64:when=1", oldPrefs, oldScores},
      {"the preferences, after their write", "Lumivex.prefs", "fsync:when=1", paddedPrefs, oldScores},
      {"the preferences, at their cut", "Lumivex.prefs", "ftruncate:when=1", paddedPrefs, oldScores},
      {"the preferences, after their cut", "Lumivex.prefs", "fsync:when=2", newPrefs, oldScores},
      {"the scores, after their write", "Lumivex.scores", "fsync:when=1", newPrefs, paddedScores},
      {"the scores, at their cut", "Lumivex.scores", "ftruncate:when=1", newPrefs, paddedScores},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chmod(game.c_str(), 0755);
    WriteAll(game / "Lumivex.prefs", oldPrefs);
    WriteAll(game / "Lumivex.scores", oldScores);
    std::vector<std::string> asPlayer;
    if (!RunAsOrdinaryUser(root, asPlayer)) SKIP_SAVE_TEST("setpriv is needed to run the game as a user bound by a folder's mode");
    for (const char* f : {"Lumivex.prefs", "Lumivex.scores"}) chmod((game / f).c_str(), 0644);
    chmod(game.c_str(), 0555);
    prefix = {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-P", (game / c.file).string(),
              "-e", "trace=pwrite64,fsync,ftruncate", "-e", std::string("inject=") + c.inject + ":signal=SIGKILL"};
    prefix.insert(prefix.end(), asPlayer.begin(), asPlayer.end());
    RunWith(EscapeOnTheMenu);
    EXPECT_EQ(Facts(game / "Lumivex.prefs"), PlayersFile(c.prefs, 0644));
    EXPECT_EQ(Facts(game / "Lumivex.scores"), PlayersFile(c.scores, 0644));
    prefix = asPlayer;
    const RunResult r = RunWith(EscapeOnTheMenu);
    prefix.clear();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Facts(game / "Lumivex.prefs"), PlayersFile(newPrefs, 0644));
    EXPECT_EQ(Facts(game / "Lumivex.scores"), PlayersFile(newScores, 0644));
  }
  chmod(game.c_str(), 0755);
}

// What a killed run leaves is removed at the next start: the temporary file of a save through a
// link (beside the link's target), a screenshot's temporary file and the run's temporary folder.
// A save through a link keeps the link and writes the file it names.
TEST_F(SaveRun, LeftoversOfAKilledRunGoAtTheNextStart) {
  if (!fs::exists("/usr/bin/strace")) SKIP_SAVE_TEST("strace is needed to kill the game at a chosen step");
  const fs::path elsewhere = root / "elsewhere";
  struct Case {
    const char* name;
    const char* script;
    int rename;              // the rename the kill comes at
    const char* leftover;    // the start of the leftover's name
    bool inElsewhere;        // beside the links' targets, else in the save folder
  };
  const Case cases[] = {
      {"the preferences through a link", EscapeOnTheMenu, 1, "real.prefs.", true},
      {"the scores through a link", EscapeOnTheMenu, 2, "real.scores.", true},
      {"a screenshot", "300 key F2\n400 limit\n", 1, "Lumivex ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(UserDir());
    fs::remove_all(elsewhere);
    fs::create_directories(elsewhere);
    fs::create_directories(UserDir());
    WriteAll(elsewhere / "real.prefs", PrefsText({.music = 0}));
    WriteAll(elsewhere / "real.scores", ScoreBytes(PlayerScores));
    fs::create_symlink(elsewhere / "real.prefs", UserDir() / "Lumivex.prefs");
    fs::create_symlink(elsewhere / "real.scores", UserDir() / "Lumivex.scores");
    prefix = {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=rename",
              "-e", "inject=rename:signal=SIGKILL:when=" + std::to_string(c.rename)};
    RunWith(c.script);
    prefix.clear();
    const fs::path leftovers = c.inElsewhere ? elsewhere : UserDir();
    const std::vector<std::string> left = OtherEntries(leftovers, {"real.prefs", "real.scores", "Lumivex.prefs", "Lumivex.scores"});
    ASSERT_EQ(left.size(), 1u) << "the killed save's temporary file";
    EXPECT_EQ(left[0].rfind(c.leftover, 0), 0u) << left[0];
    const std::vector<std::string> temp = OtherEntries(root, {"game", "xdg", "home", "elsewhere", "script.txt", "stderr.txt"});
    ASSERT_EQ(temp.size(), 1u) << "the killed run's temporary folder";
    RunResult r = RunWith(EscapeOnTheMenu);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Facts(UserDir() / "Lumivex.prefs").bytes, "link to " + (elsewhere / "real.prefs").string());
    EXPECT_EQ(Facts(UserDir() / "Lumivex.scores").bytes, "link to " + (elsewhere / "real.scores").string());
    EXPECT_EQ(ReadAll(elsewhere / "real.prefs"), PrefsText({.music = 0, .saved = true}));
    EXPECT_EQ(ReadAll(elsewhere / "real.scores"), ScoreBytes(PlayerScores));
    EXPECT_EQ(OtherEntries(elsewhere, {"real.prefs", "real.scores"}), std::vector<std::string>{});
    EXPECT_EQ(OtherEntries(UserDir(), {"Lumivex.prefs", "Lumivex.scores"}), std::vector<std::string>{});
    ExpectNoTempFolder();
  }
}

// A fatal end with stderr a pipe nobody reads: the box's text is lost, the game is not; it ends
// as a fatal end does, with its temporary folder gone and nothing saved.
TEST_F(SaveRun, AClosedStderrNeverEndsTheGame) {
  PlayerFiles();
  prefix = {"/bin/sh", "-c", "{ \"$0\" \"$@\" 2>&1; echo $? > \"$LUMIVEX_TEST_STATUS\"; } | true"};
  const RunResult r = RunWith(EscapeOnTheMenu, {}, {{"LUMIVEX_FAIL_INIT", "sound"}, {"LUMIVEX_TEST_STATUS", (root / "status").string()}});
  prefix.clear();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ReadAll(root / "status"), "0\n") << "141 is the end SIGPIPE gives";
  EXPECT_EQ(ReadAll(UserDir() / "Lumivex.scores"), ScoreBytes(PlayerScores));
  EXPECT_FALSE(fs::exists(UserDir() / "Lumivex.prefs"));
  ExpectNoTempFolder();
}

// A link at every name the log may take in the next half minute: the log is never written
// through one, and two games started together write two logs beside them.
TEST_F(SaveRun, TheLogNeverFollowsALinkAndTwoGamesWriteTwoLogs) {
  PlayerFiles();
  WriteAll(root / "outside.txt", "the player's file");
  const int64_t now = GetCurrentDate();
  std::vector<std::string> links;
  for (int k = -1; k < 30; k++) {
    links.push_back("Log " + FormatDateText(LogStampMask, now + k) + ".log");
    fs::create_symlink(root / "outside.txt", UserDir() / links.back());
  }
  const pid_t a = Start(EscapeOnTheMenu, {"/LOG"});
  const pid_t b = Start(EscapeOnTheMenu, {"/LOG"});
  EXPECT_EQ(Finish(a).status, 0);
  EXPECT_EQ(Finish(b).status, 0);
  EXPECT_EQ(ReadAll(root / "outside.txt"), "the player's file");
  for (const std::string& l : links) EXPECT_TRUE(fs::is_symlink(UserDir() / l)) << l;
  links.insert(links.end(), {"Lumivex.prefs", "Lumivex.scores"});
  const std::vector<std::string> logs = OtherEntries(UserDir(), links);
  ASSERT_EQ(logs.size(), 2u);
  for (const std::string& l : logs) {
    EXPECT_TRUE(l.ends_with("-2.log") || l.ends_with("-3.log")) << l;
    EXPECT_EQ(ReadAll(UserDir() / l).rfind("Lumivex\r\n", 0), 0u) << l;
  }
}

// Without a usable TMPDIR (missing, a file, full) the game makes its temporary folder under the
// save folder: it starts with its texts, saves as usual and leaves no folder anywhere.
TEST_F(SaveRun, WithoutAUsableTmpdirTheGameUsesTheSaveFolder) {
  struct Case {
    const char* name;
    const char* tmpdir;  // under the test's folder
    bool full;           // a 64 KiB file system of the game's own mount namespace
  };
  const Case cases[] = {{"TMPDIR missing", "missing", false}, {"TMPDIR a file", "a-file", false}, {"TMPDIR full", "full", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(UserDir());
    PlayerFiles();
    WriteAll(root / "a-file", "x");
    fs::create_directories(root / "full");
    if (c.full) {
      if (geteuid() != 0 || !fs::exists("/usr/bin/unshare")) SKIP_SAVE_TEST("a full file system of its own needs root and unshare");
      prefix = {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                "mount -t tmpfs -o size=64k tmpfs \"$TMPDIR\" && exec \"$0\" \"$@\""};
    }
    const RunResult r = RunWith(EscapeOnTheMenu, {}, {{"TMPDIR", (root / c.tmpdir).string()}});
    prefix.clear();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("MessageBox"), std::string::npos) << r.err;
    ExpectSavedWhole();
    ExpectNoTempFolder(UserDir());
    EXPECT_TRUE(fs::is_empty(root / "full"));
  }
}

// A save folder that cannot be made (a file where its first folder belongs) is said on stderr;
// the game still runs.
TEST_F(SaveRun, ASaveFolderThatCannotBeMadeIsSaid) {
  WriteAll(root / "a-file", "x");
  const RunResult r = RunWith(EscapeOnTheMenu, {}, {{"XDG_DATA_HOME", (root / "a-file").string()}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Lumivex: the save folder " + (root / "a-file").string() + "/quiltmoor game studio/Lumivex/ could not be made"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ReadAll(root / "a-file"), "x");
}

// --- A run as root with the player's HOME (as su or sudo -E leave it) ---

// A file of root's that the player must never reach through a run as root: its bytes, owner and
// mode, and which file it is.
struct Canary {
  fs::path path;
  FileFacts facts;
  ino_t inode = 0;
};
ino_t InodeOf(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The test's folder laid out for such a run: the game folder and the test's TMPDIR root's, the
// user's data folder and the home the player's, and "roots", a folder of root's the player may
// pass through but not change, for the canaries.
class RootRun : public SaveRun {
 protected:
  fs::path roots;

  void SetUp() override {
    SaveRun::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (geteuid() != 0) SKIP_SAVE_TEST("a run as root needs root");
    if (!fs::exists("/usr/bin/setpriv")) SKIP_SAVE_TEST("setpriv is needed to act as the player");
    roots = root / "roots";
    fs::create_directories(roots);
    fs::create_directories(UserDir());
    chmod(root.c_str(), 0755);
    chmod(roots.c_str(), 0755);
    GiveToPlayer(xdg);
    GiveToPlayer(home);
  }

  static void GiveToPlayer(const fs::path& dir) {
    ASSERT_EQ(lchown(dir.c_str(), Player, Player), 0);
    for (const auto& e : fs::recursive_directory_iterator(dir)) ASSERT_EQ(lchown(e.path().c_str(), Player, Player), 0);
  }

  // A command run as the player: what the player plants, moves and removes.
  int AsPlayer(const std::vector<std::string>& command) {
    std::vector<std::string> argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    argv.insert(argv.end(), command.begin(), command.end());
    return WaitProcess(StartProcess(argv, {{"PATH", Env("PATH")}}, root, root / "player-stderr.txt"));
  }
  void PlayerLinks(const fs::path& target, const fs::path& link) { ASSERT_EQ(AsPlayer({"/bin/ln", "-s", target, link}), 0); }

  Canary PlantCanary(const fs::path& path, const std::string& bytes) {
    WriteAll(path, bytes);
    chmod(path.c_str(), 0644);
    return {path, Facts(path), InodeOf(path)};
  }
  static void ExpectUntouched(const Canary& c) {
    EXPECT_EQ(Facts(c.path), c.facts) << c.path;
    EXPECT_EQ(InodeOf(c.path), c.inode) << c.path << " was replaced";
  }

  // The only temporary folder of the game in dir, waited for while the game starts; "" when none came.
  std::string TempFolderIn(const fs::path& dir) {
    for (int i = 0; i < 3000; i++) {
      for (const std::string& n : OtherEntries(dir, {}))
        if (n.rfind("lumivex-", 0) == 0 && n.size() == 14 && fs::is_directory(dir / n) && !fs::is_empty(dir / n)) return n;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
  }

  std::vector<std::string> ScreenshotNames() {
    std::vector<std::string> names;
    const int64_t now = GetCurrentDate();
    for (int k = -1; k < 30; k++) names.push_back("Lumivex " + FormatDateText(ScreenshotDateMask, now + k) + ".bmp");
    return names;
  }
};

constexpr const char* ShotThenEscape = "300 key F2\n340 keydown ESCAPE\n341 keyup ESCAPE\n400 limit\n";

// Links the player planted at the preferences, the scores and the screenshot's names, to files of
// root's, and a file of root's of the temporary pattern beside a link's target: a run as root
// works in the player's folder with the player's rights, so it writes and removes nothing there
// that the player could not. A link to a kernel file is never written (in a UTS namespace of its
// own, so that a fault changes a host name nobody else sees).
TEST_F(RootRun, WritesAndRemovesOnlyWhatThePlayerCould) {
  if (!fs::exists("/usr/bin/unshare")) SKIP_SAVE_TEST("unshare is needed for a host name of the game's own");
  struct Case {
    const char* name;
    std::function<std::vector<Canary>()> plant;
    const char* err;  // what stderr must say
    bool hostName;    // run in a UTS namespace whose host name the case checks
  };
  const std::string dead = "4194305";  // above any process number Linux hands out
  const Case cases[] = {
      {"the preferences linked to root's file",
       [&] {
         Canary c = PlantCanary(roots / "passwd", "root's own 132 bytes\n");
         PlayerLinks(c.path, UserDir() / "Lumivex.prefs");
         return std::vector<Canary>{c};
       },
       "Lumivex.prefs could not be saved", false},
      {"the scores linked to root's file",
       [&] {
         Canary c = PlantCanary(roots / "shadow", std::string(36, 'r'));
         PlayerLinks(c.path, UserDir() / "Lumivex.scores");
         return std::vector<Canary>{c};
       },
       "Lumivex.scores could not be saved", false},
      {"the screenshot's names linked to root's file",
       [&] {
         Canary c = PlantCanary(roots / "picture", "root's picture");
         for (const std::string& n : ScreenshotNames()) PlayerLinks(c.path, UserDir() / n);
         return std::vector<Canary>{c};
       },
       nullptr, false},
      {"a leftover's name beside a link's target",
       [&] {
         Canary target = PlantCanary(roots / "real.prefs", PrefsText({.music = 0}));
         Canary leftover = PlantCanary(roots / ("real.prefs." + dead + "-0.tmp"), "root's");
         PlayerLinks(target.path, UserDir() / "Lumivex.prefs");
         return std::vector<Canary>{target, leftover};
       },
       "Lumivex.prefs could not be saved", false},
      {"the preferences linked to the kernel's host name",
       [&] {
         PlayerLinks("/proc/sys/kernel/hostname", UserDir() / "Lumivex.prefs");
         return std::vector<Canary>{};
       },
       "Lumivex.prefs could not be saved", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& n : OtherEntries(UserDir(), {})) fs::remove(UserDir() / n);
    const std::vector<Canary> canaries = c.plant();
    const std::vector<std::string> planted = OtherEntries(UserDir(), {});
    prefix.clear();
    if (c.hostName)
      prefix = {"/usr/bin/unshare", "--uts", "/bin/sh", "-c",
                "hostname lumivex-canary && \"$0\" \"$@\"; s=$?; hostname > \"$LUMIVEX_HOSTNAME\"; exit $s"};
    const RunResult r = RunWith(ShotThenEscape, {}, {{"LUMIVEX_HOSTNAME", (root / "hostname.txt").string()}});
    prefix.clear();
    EXPECT_EQ(r.status, 0) << r.err;
    for (const Canary& k : canaries) ExpectUntouched(k);
    if (c.hostName) EXPECT_EQ(ReadAll(root / "hostname.txt"), "lumivex-canary\n");
    for (const std::string& n : planted) EXPECT_TRUE(fs::is_symlink(UserDir() / n)) << n << " is a link no more";
    if (c.err) EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    // Whatever the run made in the player's folder is the player's.
    for (const std::string& n : OtherEntries(UserDir(), planted)) EXPECT_EQ(Facts(UserDir() / n).uid, Player) << n;
    ExpectNoTempFolder();
  }
}

// The temporary folder of a run as root in a place the player controls (the player's TMPDIR, or
// the save folder when there is no usable TMPDIR), moved away by the player while the game runs
// and replaced by a link to root's folder or by root's folder itself: the game still fills and
// removes only its own folder, at a normal end and at a second signal that ends it at once (the
// run slowed after the first signal's handler, so the second comes past the same-ending time).
TEST_F(RootRun, TheTemporaryFolderSwappedMidRunStaysTheGames) {
  if (!fs::exists("/usr/bin/strace")) SKIP_SAVE_TEST("strace is needed to slow the game after a signal");
  struct Case {
    const char* name;
    bool playersTmpdir;  // else no usable TMPDIR: the save folder
    bool byLink;         // else root's folder renamed into its place
    bool secondSignal;
  };
  const Case cases[] = {
      {"the player's TMPDIR, a link in its place", true, true, false},
      {"the player's TMPDIR, root's folder in its place", true, false, false},
      {"the save folder, a link in its place", false, true, false},
      {"the save folder, root's folder in its place, a second signal", false, false, true},
      {"the player's TMPDIR, a link in its place, a second signal", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path parent = c.playersTmpdir ? home / "tmp" : UserDir();
    fs::remove_all(home / "tmp");
    for (const std::string& n : OtherEntries(UserDir(), {})) fs::remove_all(UserDir() / n);
    fs::create_directories(home / "tmp");
    ASSERT_EQ(lchown((home / "tmp").c_str(), Player, Player), 0);
    PlayerFiles();
    GiveToPlayer(xdg);
    // Root's folder: beside the canaries, or where the player may rename it (a folder root made in
    // the player's place).
    const fs::path victim = c.byLink ? roots / "victim" : parent / "victim";
    fs::remove_all(roots / "victim");
    fs::create_directories(victim / "sub");
    const Canary keep = PlantCanary(victim / "keep.txt", "root's keep");
    const Canary deep = PlantCanary(victim / "sub" / "deep.txt", "root's deep");
    prefix.clear();
    if (c.secondSignal)
      prefix = {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=rt_sigreturn", "-e",
                "inject=rt_sigreturn:delay_exit=4000000:when=1"};
    const pid_t pid = Start("100000 limit\n", {}, {{"TMPDIR", c.playersTmpdir ? (home / "tmp").string() : (root / "missing").string()}});
    const std::string name = TempFolderIn(parent);
    ASSERT_FALSE(name.empty()) << "no temporary folder in " << parent;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The signals go to the game, not to strace in front of it.
    pid_t game = pid;
    if (c.secondSignal) std::istringstream(ReadAll("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children")) >> game;
    const fs::path at = parent / name, moved = parent / "lumivex-moved";
    ASSERT_EQ(AsPlayer({"/bin/mv", at, moved}), 0) << ReadAll(root / "player-stderr.txt");
    if (c.byLink)
      PlayerLinks(victim, at);
    else
      ASSERT_EQ(AsPlayer({"/bin/mv", victim, at}), 0) << ReadAll(root / "player-stderr.txt");
    kill(game, SIGTERM);
    if (c.secondSignal) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kSameEndingMs + 700));
      kill(game, SIGTERM);
    }
    const RunResult r = Finish(pid);
    prefix.clear();
    // Ended at once by the second signal (strace passes it on as 128 + it).
    EXPECT_EQ(r.status, c.secondSignal ? 128 + SIGTERM : 0) << r.err;
    const fs::path rootsFolder = c.byLink ? victim : at;
    EXPECT_EQ(Facts(rootsFolder / "keep.txt"), keep.facts);
    EXPECT_EQ(Facts(rootsFolder / "sub" / "deep.txt"), deep.facts);
    EXPECT_TRUE(fs::is_empty(moved)) << "the game's own folder keeps its files";
    if (!c.secondSignal) {
      EXPECT_EQ(ReadAll(UserDir() / "Lumivex.prefs"), DefaultPrefs);
      EXPECT_EQ(ReadAll(UserDir() / "Lumivex.scores"), ScoreBytes(PlayerScores));
    }
    fs::remove_all(at);
    fs::remove_all(moved);
  }
}

// A run as root killed in the player's save folder (no usable TMPDIR) leaves a temporary folder the
// player's, with everything in it: the player's next run removes it, as the player could.
TEST_F(RootRun, AKilledRunLeavesWhatThePlayersNextRunRemoves) {
  PlayerFiles();
  GiveToPlayer(xdg);
  const std::map<std::string, std::string> noTmpdir = {{"TMPDIR", (root / "missing").string()}};
  const pid_t pid = Start("100000 limit\n", {}, noTmpdir);
  const std::string name = TempFolderIn(UserDir());
  ASSERT_FALSE(name.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(pid, SIGKILL);
  Finish(pid);
  ASSERT_TRUE(fs::is_directory(UserDir() / name));
  EXPECT_EQ(Facts(UserDir() / name).uid, Player);
  for (const auto& e : fs::recursive_directory_iterator(UserDir() / name)) EXPECT_EQ(Facts(e.path()).uid, Player) << e.path();
  prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  const RunResult r = RunWith(EscapeOnTheMenu, {}, noTmpdir);
  prefix.clear();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(UserDir() / name)) << "the player's run could not remove the killed run's folder";
  EXPECT_EQ(Facts(UserDir() / "Lumivex.scores"), PlayersFile(ScoreBytes(PlayerScores), 0644));
  EXPECT_EQ(OtherEntries(UserDir(), {"Lumivex.prefs", "Lumivex.scores"}), std::vector<std::string>{});
}

// A dangling link at the preferences' name: the player's own run makes the file it names when its
// folder is there, else says why; a run as root makes it only where the player could. The link
// stays a link.
TEST_F(RootRun, ADanglingLinkAtThePreferences) {
  struct Case {
    const char* name;
    bool asPlayer;
    fs::path target;
    bool made;
    const char* err;
  };
  const Case cases[] = {
      {"the player's run, its folder there", true, home / "saved" / "real.prefs", true, nullptr},
      {"the player's run, its folder missing", true, home / "missing" / "real.prefs", false, "No such file or directory"},
      {"a run as root, into root's folder", false, root / "roots" / "new.prefs", false, "Permission denied"},
  };
  fs::create_directories(home / "saved");
  GiveToPlayer(home);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(UserDir() / "Lumivex.prefs");
    fs::remove(c.target);
    PlayerLinks(c.target, UserDir() / "Lumivex.prefs");
    if (c.asPlayer) prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    const RunResult r = RunWith(EscapeOnTheMenu);
    prefix.clear();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(UserDir() / "Lumivex.prefs"));
    EXPECT_EQ(fs::exists(c.target), c.made);
    if (c.made) EXPECT_EQ(Facts(c.target), PlayersFile(DefaultPrefs, NewFileMode()));
    if (c.err) {
      EXPECT_NE(r.err.find("Lumivex.prefs could not be saved (it is a link to " + c.target.string()), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
  }
}

// A scores save that cannot have its folder's lock (another program holds it past the wait, or the
// file system has no locks) still keeps every best: it reads the file again just before it
// replaces it, here while another game's new best lands during its save (the save slowed at its
// sync), and it says on stderr that it saved without the lock.
TEST_F(SaveRun, ABestIsKeptWithoutTheLock) {
  if (!fs::exists("/usr/bin/strace")) SKIP_SAVE_TEST("strace is needed to slow the save and to fail the lock");
  struct Case {
    const char* name;
    bool held;           // the test holds the lock for the whole run
    const char* inject;  // a failing flock, or nullptr
    const char* err;
  };
  const Case cases[] = {
      {"the lock held past its wait", true, nullptr, "held the folder's lock for longer than 5 s"},
      {"a file system without locks", false, "inject=flock:error=ENOLCK", "No locks available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(UserDir());
    PlayerFiles();
    const int lock = open(UserDir().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(lock, 0);
    if (c.held) ASSERT_EQ(flock(lock, LOCK_EX), 0);
    // The saves sync the preferences' temporary file, their folder, then the scores' temporary file.
    prefix = {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync,flock", "-e", "inject=fsync:delay_enter=3000000:when=3"};
    if (c.inject) prefix.insert(prefix.end(), {"-e", c.inject});
    const pid_t pid = Start(EscapeOnTheMenu);
    // Once the scores' temporary file is there, the save is in its slowed sync: another game's best lands.
    bool landed = false;
    for (int i = 0; i < 3000 && !landed; i++) {
      for (const std::string& n : OtherEntries(UserDir(), {}))
        if (n.rfind("Lumivex.scores.", 0) == 0) landed = true;
      if (!landed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    int theirs[4][4];
    std::copy(&PlayerScores[0][0], &PlayerScores[0][0] + 16, &theirs[0][0]);
    theirs[ModeUnpredictable][SizeLarge] = 5000;
    WriteAll(UserDir() / "Lumivex.scores.other", ScoreBytes(theirs));
    fs::rename(UserDir() / "Lumivex.scores.other", UserDir() / "Lumivex.scores");
    const RunResult r = Finish(pid);
    prefix.clear();
    close(lock);
    EXPECT_TRUE(landed) << "the scores were never saved";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(UserDir() / "Lumivex.scores"), ScoreBytes(theirs)) << "the other game's best was lost";
    EXPECT_NE(r.err.find("Lumivex.scores was saved without the lock of its folder"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(OtherEntries(UserDir(), {"Lumivex.prefs", "Lumivex.scores"}), std::vector<std::string>{});
  }
}

// No byte or no inode free in the save folder and no usable TMPDIR (a small file system in a mount
// namespace of the game's own): the box says which folder could not be written and why, not that
// a game file is damaged, and nothing is left there.
TEST_F(SaveRun, AFullDiskIsSaid) {
  if (geteuid() != 0 || !fs::exists("/usr/bin/unshare")) SKIP_SAVE_TEST("a full file system of its own needs root and unshare");
  struct Case {
    const char* name;
    const char* options;
    const char* fill;
  };
  const Case cases[] = {
      {"no byte free", "size=256k", "dd if=/dev/zero of=\"$FULL/fill\" bs=4k 2>/dev/null"},
      {"no inode free", "size=1m,nr_inodes=8", "i=0; while touch \"$FULL/f$i\" 2>/dev/null; do i=$((i+1)); done"},
  };
  WriteAll(root / "scores.in", ScoreBytes(PlayerScores));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root / "full");
    fs::create_directories(root / "full");
    const std::string save = (root / "full" / "xdg" / "quiltmoor game studio" / "Lumivex").string();
    prefix = {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
              std::string("mount -t tmpfs -o ") + c.options + " tmpfs \"$FULL\" && mkdir -p \"$SAVE\" && cp \"$SCORES\" \"$SAVE/Lumivex.scores\" && { " +
                  c.fill + "; true; } && \"$0\" \"$@\"; s=$?; ls -A \"$SAVE\" > \"$LEFT\"; cmp -s \"$SCORES\" \"$SAVE/Lumivex.scores\" || echo changed >> \"$LEFT\"; exit $s"};
    const RunResult r = RunWith(EscapeOnTheMenu, {},
                                {{"TMPDIR", (root / "missing").string()},
                                 {"XDG_DATA_HOME", (root / "full" / "xdg").string()},
                                 {"FULL", (root / "full").string()},
                                 {"SAVE", save},
                                 {"SCORES", (root / "scores.in").string()},
                                 {"LEFT", (root / "left.txt").string()}});
    prefix.clear();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("could not write its temporary files (" + save + "/"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(": No space left on device)"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("missing or damaged"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(root / "left.txt"), "Lumivex.scores\n");
  }
}

// The system's limits are errors, not deaths: a file-size limit at a screenshot (the saves still
// made, no temporary file left) and at start-up (the font's copy), an address-space limit at
// start-up; each ends on a box that says so, or as usual, with nothing left behind.
TEST_F(SaveRun, LimitsAreErrorsNotDeaths) {
  if (!fs::exists("/usr/bin/prlimit")) SKIP_SAVE_TEST("prlimit is needed to set the limits");
  struct Case {
    const char* name;
    std::string limit;
    const char* script;
    const char* box;  // the box's text, or nullptr: a normal end
  };
  std::vector<Case> cases = {
      {"ulimit -f 1000 at a screenshot", "--fsize=1024000", ShotThenEscape, nullptr},
      {"ulimit -f 100 at start-up", "--fsize=102400", EscapeOnTheMenu, "could not write its temporary files"},
  };
  // AddressSanitizer cannot start under an address-space limit: it reserves terabytes up front.
  if (!kAddressSanitizer)
    for (int mb : {500, 580, 660})
      cases.push_back(Case{"an address-space limit", "--as=" + std::to_string(uint64_t(mb) << 20), EscapeOnTheMenu, "memory"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(UserDir());
    PlayerFiles();
    prefix = {"/usr/bin/prlimit", c.limit};
    const RunResult r = RunWith(c.script, {"/LOG"});
    prefix.clear();
    EXPECT_EQ(r.status, 0) << r.err;
    if (c.box) {
      EXPECT_NE(r.err.find("MessageBox"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(c.box), std::string::npos) << r.err;
      EXPECT_EQ(ReadAll(UserDir() / "Lumivex.scores"), ScoreBytes(PlayerScores));
      EXPECT_FALSE(fs::exists(UserDir() / "Lumivex.prefs"));
    } else {
      EXPECT_EQ(r.err.find("MessageBox"), std::string::npos) << r.err;
      EXPECT_EQ(ReadAll(UserDir() / "Lumivex.prefs"), DefaultPrefs);
      EXPECT_EQ(ReadAll(UserDir() / "Lumivex.scores"), ScoreBytes(PlayerScores));
      EXPECT_NE(LogIn(UserDir()).find("Saving screenshot:\t\tFAILED"), std::string::npos);
    }
    for (const std::string& n : OtherEntries(UserDir(), {"Lumivex.prefs", "Lumivex.scores"}))
      EXPECT_EQ(n.rfind("Log ", 0), 0u) << n << " was left behind";
    ExpectNoTempFolder();
  }
}

}  // namespace
