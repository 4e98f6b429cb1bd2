// Numbered files, reads cut short, text lines, buffered writes, paths, listings and replacing writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/file.h"
#include "tests/core_test_dir.h"
#include "tests/skip_or_fail.h"

namespace {

using Files = ScratchDir;

TEST_F(Files, ReadsPastTheEndGiveZeroAndAShortInt32KeepsItsLowBytes) {
  Put("s", std::string("\x01\x02\x03\x04\xFA\x00\x00\x00\xFF\xFE\x05\xFF", 12));
  int f = OpenFileForRead(-1, Path("s"));
  ASSERT_NE(f, 0);
  EXPECT_EQ(ReadInt32(f), 0x04030201);
  EXPECT_EQ(ReadInt32(f), 250);
  EXPECT_EQ(ReadInt8(f), -1);  // signed
  EXPECT_EQ(ReadInt8(f), -2);
  EXPECT_EQ(ReadInt32(f), 0xFF05);  // two bytes left: they are the low-order bytes
  EXPECT_EQ(ReadInt32(f), 0);
  EXPECT_EQ(ReadInt8(f), 0);
  char buf[8] = {};
  EXPECT_EQ(ReadBytes(f, buf, 8), 0);
  EXPECT_EQ(ReadTextLine(f), "");
  ASSERT_EQ(SeekFile(f, 9), 1);
  EXPECT_EQ(ReadBytes(f, buf, 8), 3);
  EXPECT_EQ(std::string(buf, 3), std::string("\xFE\x05\xFF", 3));
  EXPECT_EQ(GetFileLength(f), 12);
  EXPECT_EQ(CloseFileSlot(f), 1);
}

TEST_F(Files, TextLinesEndAtLfCrLfCrOrNulAndALoneCrLeavesTheNextByte) {
  static const char kText[] = "a\nb\r\nc\rd\0e\r\r\n\xEF\xBB\xBFg\n\nlast";
  Put("t", std::string(kText, sizeof kText - 1));
  int f = OpenFileForRead(-1, Path("t"));
  ASSERT_NE(f, 0);
  const std::vector<std::string> expected = {"a", "b", "c", "d", "e", "", "\xEF\xBB\xBFg", "", "last", "", ""};
  for (const std::string& line : expected) EXPECT_EQ(ReadTextLine(f), line);
  CloseFileSlot(f);
}

TEST_F(Files, LineEndingsThatStraddleTheReadBufferAndValuesRightAfterALine) {
  // A CR as the last byte of one buffer fill and its LF as the first of the next.
  std::string longLine(65535, 'x');
  static const char kTail[] = "\r\nnext\r\x2A\x00\x00\x00Q\nZ";
  Put("t", longLine + std::string(kTail, sizeof kTail - 1));
  int f = OpenFileForRead(-1, Path("t"));
  ASSERT_NE(f, 0);
  EXPECT_EQ(ReadTextLine(f), longLine);
  EXPECT_EQ(ReadTextLine(f), "next");
  EXPECT_EQ(ReadInt32(f), 42);  // begins right after the lone CR
  EXPECT_EQ(ReadTextLine(f), "Q");
  EXPECT_EQ(ReadInt8(f), 'Z');
  CloseFileSlot(f);
}

TEST_F(Files, WritesAreBufferedUntilClosedAndCreateEmptiesAnExistingFile) {
  Put("w", "old content that must go");
  int f = CreateFileForWrite(-1, Path("w"));
  ASSERT_NE(f, 0);
  EXPECT_EQ(Get("w"), "");
  EXPECT_EQ(WriteTextLine(f, "Lumivex \xC3\xA9"), 1);
  EXPECT_EQ(WriteInt32(f, -2), 1);
  EXPECT_EQ(WriteBytes(f, "xyz", 3), 1);
  EXPECT_EQ(Get("w"), "");  // still in the buffer
  EXPECT_EQ(CloseFileSlot(f), 1);
  EXPECT_EQ(Get("w"), std::string("Lumivex \xC3\xA9\r\n\xFE\xFF\xFF\xFFxyz", 19));

  // A buffer's worth goes out as soon as it is full; the rest at the runtime's end.
  int g = CreateFileForWrite(-1, Path("big"));
  std::string chunk(1000, 'k');
  for (int i = 0; i < 5; ++i) WriteBytes(g, chunk.data(), 1000);
  EXPECT_GE(Get("big").size(), 4096u);
  WriteTextLine(g, "tail");
  CloseAllFiles();
  EXPECT_EQ(IsFileSlot(g), 0);
  EXPECT_EQ(Get("big"), std::string(5000, 'k') + "tail\r\n");
}

TEST_F(Files, ReadingBackWhatWasJustWrittenSeesTheNewBytes) {
  int f = CreateFileForWrite(-1, Path("rw"));
  WriteInt32(f, 7);
  SeekFile(f, 0);
  EXPECT_EQ(ReadInt32(f), 7);
  SeekFile(f, 0);
  WriteInt32(f, 9);  // overwrite what the read buffer holds
  EXPECT_EQ(GetFileLength(f), 4);
  SeekFile(f, 0);
  EXPECT_EQ(ReadInt32(f), 9);
  CloseFileSlot(f);
}

TEST_F(Files, NumbersChosenAndFixed) {
  Put("a", "A");
  Put("b", "B");
  int x = OpenFileForRead(-1, Path("a"));
  int y = OpenFileForRead(-1, Path("b"));
  EXPECT_GE(x, kFirstChosenFileNumber);
  EXPECT_GE(y, kFirstChosenFileNumber);
  EXPECT_NE(x, y);
  EXPECT_EQ(OpenFileForRead(7, Path("a")), 7);
  EXPECT_EQ(OpenFileForRead(7, Path("b")), 7);  // the number is reused: the first file is closed
  EXPECT_EQ(ReadInt8(7), 'B');
  EXPECT_EQ(OpenFileForRead(0, Path("a")), 0);
  EXPECT_EQ(OpenFileForRead(-5, Path("a")), 0);

  EXPECT_EQ(CloseFileSlot(x), 1);
  EXPECT_EQ(IsFileSlot(x), 0);
  EXPECT_EQ(IsFileSlot(y), 1);
  // A closed or unknown number is refused everywhere, never a crash.
  EXPECT_EQ(CloseFileSlot(x), 0);
  EXPECT_EQ(ReadInt32(x), 0);
  EXPECT_EQ(ReadTextLine(x), "");
  EXPECT_EQ(WriteInt32(x, 1), 0);
  EXPECT_EQ(GetFileLength(x), -1);
  EXPECT_EQ(SeekFile(x, 0), 0);
  CloseAllFiles();
  EXPECT_EQ(IsFileSlot(7), 0);

  EXPECT_EQ(OpenFileForRead(-1, Path("missing")), 0);
  EXPECT_EQ(OpenFileForRead(-1, dir_), 0);  // a folder is not a file
  EXPECT_EQ(OpenFileForRead(-1, ""), 0);
  EXPECT_EQ(CreateFileForWrite(-1, Path("no/such/folder/f")), 0);
}

TEST_F(Files, SizeOrKind) {
  Put("five", "12345");
  Put("empty", "");
  ::mkdir(Path("sub").c_str(), 0755);
  struct Case { std::string path; int expected; };
  const Case cases[] = {
      {"", -1},
      {Path("missing"), -1},
      {Path("five"), 5},
      {Path("five/"), 5},  // trailing slashes are ignored
      {Path("empty"), 0},
      {Path("sub"), -2},
      {Path("sub//"), -2},
      {"/", -2},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFileSizeOrKind(c.path), c.expected) << c.path;
}

TEST_F(Files, MakeAndRemove) {
  EXPECT_EQ(MakeDirectory(Path("d")), 1);
  EXPECT_EQ(GetFileSizeOrKind(Path("d")), -2);
  EXPECT_EQ(MakeDirectory(Path("d")), 0);
  EXPECT_EQ(MakeDirectory(Path("x/y")), 0);  // one level only

  Put("ro", "keep?");
  ::chmod(Path("ro").c_str(), 0444);
  EXPECT_EQ(RemoveFile(Path("ro")), 1);
  EXPECT_FALSE(Exists("ro"));
  EXPECT_EQ(RemoveFile(Path("ro")), 0);
  EXPECT_EQ(RemoveFile(Path("d")), 0);  // never a folder
  EXPECT_TRUE(Exists("d"));
}

TEST_F(Files, ListingMatchesThePatternWithoutCaseInNameOrder) {
  for (const char* n : {"b.language", "A.LANGUAGE", "c.lang", "x.languages", "en_GB.flag"}) Put(n, "x");
  ::mkdir(Path("sub.language").c_str(), 0755);
  int l = OpenDirectoryListing(-1, dir_, "*.language");
  ASSERT_NE(l, 0);
  std::vector<std::pair<std::string, int>> seen;
  while (int kind = NextDirEntry(l)) seen.emplace_back(CurrentDirEntryName(l), kind);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{
                      {"A.LANGUAGE", 1}, {"b.language", 1}, {"sub.language", 2}}));
  EXPECT_EQ(CurrentDirEntryName(l), "");
  CloseDirectoryListing(l);
  EXPECT_EQ(NextDirEntry(l), 0);

  int all = OpenDirectoryListing(-1, dir_.substr(0, dir_.size() - 1), "");
  int n = 0;
  while (NextDirEntry(all)) ++n;
  EXPECT_EQ(n, 6);  // no "." or ".."
  CloseDirectoryListing(all);

  ::mkdir(Path("empty").c_str(), 0755);
  int e = OpenDirectoryListing(-1, Path("empty"), "*.language");
  EXPECT_NE(e, 0);  // an empty folder is a listing with no entries
  EXPECT_EQ(NextDirEntry(e), 0);
  CloseDirectoryListing(e);
  EXPECT_EQ(OpenDirectoryListing(-1, Path("missing"), "*"), 0);
  EXPECT_EQ(OpenDirectoryListing(-1, Path("c.lang"), "*"), 0);
}

TEST(Paths, SplittingTakesBothSeparators) {
  struct Case { std::string path, dir, name, ext; };
  const Case cases[] = {
      {"/opt/Lumivex/lumivex", "/opt/Lumivex/", "lumivex", ""},
      {"Lumivex.languages/en_GB.language", "Lumivex.languages/", "en_GB", "language"},
      {"C:\\Games\\fr_FR.LANGUAGE", "C:\\Games\\", "fr_FR", "LANGUAGE"},
      {"a/b\\c.tar.gz", "a/b\\", "c.tar", "gz"},
      {"dir.d/file", "dir.d/", "file", ""},  // a dot in a folder is no extension
      {"folder/", "folder/", "", ""},
      {"plain", "", "plain", ""},
      {".hidden", "", "", "hidden"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetDirectoryPart(c.path), c.dir) << c.path;
    EXPECT_EQ(GetFileNamePart(c.path), c.name) << c.path;
    EXPECT_EQ(GetFileExtension(c.path), c.ext) << c.path;
  }
  EXPECT_EQ(GetLastPathComponent("a/b\\c.tar.gz"), "c.tar.gz");
}

TEST(Paths, TempAndProgramFolders) {
  const char* old = std::getenv("TMPDIR");
  std::string saved = old ? old : "";
  ::setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(GetTempDirectory(), "/var/tmp/");
  ::setenv("TMPDIR", "/var/tmp/", 1);
  EXPECT_EQ(GetTempDirectory(), "/var/tmp/");
  EXPECT_EQ(GetEnvironmentText("TMPDIR"), "/var/tmp/");
  ::unsetenv("TMPDIR");
  EXPECT_EQ(GetTempDirectory(), "/tmp/");
  EXPECT_EQ(GetEnvironmentText("TMPDIR"), "");
  if (old) ::setenv("TMPDIR", saved.c_str(), 1);

  std::string exe = GetProgramPath();
  EXPECT_EQ(GetFileNamePart(exe), "test_core_file");
  EXPECT_GT(GetFileSizeOrKind(exe), 0);
  EXPECT_EQ(GetFileSizeOrKind(GetDirectoryPart(exe)), -2);
}

// The folder is the caller's alone and known by its handle: whatever becomes of its name (moved
// away, another folder put in its place), what is made in it goes into it and its removal empties
// only it, taking a link inside as a link: what the link points at, outside the folder, stays.
TEST_F(Files, TempFolderIsPrivateAndWorkedByItsHandle) {
  struct Case {
    const char* name;
    bool swapped;  // the name moved away and a folder of another's put in its place
  };
  for (const Case& c : {Case{"left alone", false}, Case{"swapped", true}}) {
    SCOPED_TRACE(c.name);
    const std::string folder = MakeTempFolder("lumivex-", dir_);
    ASSERT_EQ(folder.rfind("/proc/self/fd/", 0), 0u) << folder;
    std::string name;
    for (auto& e : std::filesystem::directory_iterator(dir_))
      if (e.path().filename().string().rfind("lumivex-", 0) == 0) name = e.path().filename().string();
    ASSERT_EQ(name.size(), 8u + 6u);
    struct stat st;
    ASSERT_EQ(::stat(Path(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(MakeDirectory(Path("outside")), 1);
    Put("outside/kept", "x");
    ASSERT_EQ(::symlink(Path("outside").c_str(), (folder + "link").c_str()), 0);
    if (c.swapped) {
      ASSERT_EQ(::rename(Path(name).c_str(), Path("moved").c_str()), 0);
      ASSERT_EQ(MakeDirectory(Path(name)), 1);
      Put(name + "/keep.txt", "theirs");
    }
    std::ofstream(folder + "copy") << "y";
    EXPECT_EQ(Get((c.swapped ? "moved" : name) + "/copy"), "y");
    EXPECT_EQ(RemoveTempFolder(folder), c.swapped ? 0 : 1);
    EXPECT_EQ(Get("outside/kept"), "x");
    if (c.swapped) {
      EXPECT_EQ(Get(name + "/keep.txt"), "theirs");
      EXPECT_TRUE(std::filesystem::is_empty(Path("moved")));
    }
    std::filesystem::remove_all(Path(name));
    std::filesystem::remove_all(Path("moved"));
    std::filesystem::remove_all(Path("outside"));
  }
  EXPECT_EQ(MakeTempFolder("lumivex-", Path("missing")), "");  // no such parent folder
  EXPECT_NE(LastTempFolderFailure().find("No such file or directory"), std::string::npos) << LastTempFolderFailure();
}

TEST_F(Files, ReplacingWriteSwapsTheWholeFileOrNothing) {
  Put("scores", "old");
  ::chmod(Path("scores").c_str(), 0640);
  EXPECT_EQ(WriteFileReplacing(Path("scores"), "new bytes", 9), 1);
  EXPECT_EQ(Get("scores"), "new bytes");
  struct stat st;
  ASSERT_EQ(::stat(Path("scores").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(EntryCount(), 1);  // no temporary file left behind

  EXPECT_EQ(WriteFileReplacing(Path("fresh"), "", 0), 1);
  EXPECT_EQ(GetFileSizeOrKind(Path("fresh")), 0);
  EXPECT_EQ(WriteFileReplacing(Path("no/folder"), "x", 1), 0);
  ::mkdir(Path("d").c_str(), 0755);
  EXPECT_EQ(WriteFileReplacing(Path("d"), "x", 1), 0);  // a folder is never replaced
  EXPECT_EQ(GetFileSizeOrKind(Path("d")), -2);
}

// Who owns a file, and its permission bits.
struct Owner {
  uid_t uid;
  gid_t gid;
  mode_t mode;
  bool operator==(const Owner&) const = default;
};
Owner OwnerOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return {st.st_uid, st.st_gid, st.st_mode & 07777};
}
void PrintTo(const Owner& o, std::ostream* os) { *os << o.uid << ":" << o.gid << " " << std::oct << o.mode; }

// Read-only is the mode, whoever writes: root too. A replaced file keeps its owner, group and
// mode, and in the player's folder root works with the player's rights, so what it makes there is
// the player's and a run as root never takes the player's file.
TEST_F(Files, ReplacingKeepsTheOwnerAndReadOnlyIsTheMode) {
  if (::geteuid() != 0) SKIP_SAVE_TEST("only root can hand files to another user and ignore their mode");
  ::chmod(dir_.c_str(), 0755);  // the player may pass through to the player's folder
  ASSERT_EQ(MakeDirectory(Path("player")), 1);
  ASSERT_EQ(::chown(Path("player").c_str(), 65534, 65534), 0);
  struct Case {
    const char* name;
    mode_t mode;  // of the file before the save; 0 for none
    bool replaced;
  };
  const Case cases[] = {{"owner's write bit", 0640, true}, {"no write bit", 0444, false},
                        {"only the group's write bit", 0464, false}, {"no file yet", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("player/scores");
    ::unlink(path.c_str());
    if (c.mode != 0) {
      Put("player/scores", "old");
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
      ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    }
    EXPECT_EQ(WriteFileReplacing(path, "new", 3), c.replaced ? 1 : 0);
    EXPECT_EQ(Get("player/scores"), c.replaced ? "new" : "old");
    const mode_t mode = c.mode != 0 ? c.mode : (0666 & ~[] { mode_t m = ::umask(0); ::umask(m); return m; }());
    EXPECT_EQ(OwnerOf(path), (Owner{65534, 65534, mode}));
  }
  // A folder made by root under the player's folder is the player's too.
  ASSERT_EQ(MakeDirectory(Path("player/sub")), 1);
  EXPECT_EQ(OwnerOf(Path("player/sub")).uid, 65534u);
  const int log = CreateNewFileForWrite(-1, Path("player/log"));
  ASSERT_NE(log, 0);
  CloseFileSlot(log);
  EXPECT_EQ(OwnerOf(Path("player/log")).uid, 65534u);
}

// A save through a link writes the file the link names and keeps the link; the leftovers of a
// killed save beside the link's target, and those of a pattern of names, go when their writer
// no longer runs.
TEST_F(Files, SavesThroughALinkAndTheirLeftovers) {
  ASSERT_EQ(MakeDirectory(Path("saves")), 1);
  ASSERT_EQ(MakeDirectory(Path("elsewhere")), 1);
  Put("elsewhere/real.prefs", "old");
  ASSERT_EQ(::symlink(Path("elsewhere/real.prefs").c_str(), Path("saves/Lumivex.prefs").c_str()), 0);
  EXPECT_EQ(WriteFileReplacing(Path("saves/Lumivex.prefs"), "new", 3), 1);
  struct stat st {};
  ASSERT_EQ(::lstat(Path("saves/Lumivex.prefs").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Get("elsewhere/real.prefs"), "new");

  const std::string gone = "4194305";  // above any process number Linux hands out
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {"elsewhere/real.prefs." + gone + "-0.tmp", true},
      {"elsewhere/real.prefs." + std::to_string(::getppid()) + "-0.tmp", false},  // its writer runs
      {"elsewhere/other.prefs." + gone + "-0.tmp", false},
      {"saves/Lumivex.prefs." + gone + "-3.tmp", true},
      {"saves/Shot 01.bmp." + gone + "-0.tmp", true},
      {"saves/Shot 01.bmp." + gone + "-0.tmp.keep", false},
      {"saves/Shot 1.bmp." + gone + "-0.tmp", false},
      {"saves/Shot 01.png." + gone + "-0.tmp", false},
  };
  for (const Case& c : cases) Put(c.name, "x");
  EXPECT_EQ(RemoveReplacingLeftovers(Path("saves/Lumivex.prefs")), 2);
  EXPECT_EQ(RemoveReplacingLeftovers(Path("saves/Shot [0-9][0-9].bmp")), 1);
  for (const Case& c : cases) EXPECT_EQ(Exists(c.name), !c.removed) << c.name;
  EXPECT_EQ(Get("elsewhere/real.prefs"), "new");
}

// The folder of a killed run goes at the next start; a folder some process holds, one of another
// user, a link and names of another form stay.
TEST_F(Files, AbandonedTempFoldersGoAndHeldOnesStay) {
  const std::string mine = MakeTempFolder("lumivex-", dir_);
  ASSERT_FALSE(mine.empty());
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const std::string f = MakeTempFolder("lumivex-", dir_);
    // Known by its handle: its name is where that leads.
    std::string name = std::filesystem::read_symlink(f.substr(0, f.size() - 1)).filename().string() + "/";
    if (::write(fds[1], name.data(), name.size()) < 0) ::_exit(1);
    ::_exit(0);  // killed runs end without removing it
  }
  ::close(fds[1]);
  char buf[64] = {};
  ASSERT_GT(::read(fds[0], buf, sizeof buf - 1), 0);
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  const std::string dead = dir_ + std::string(buf);
  Put(std::string(buf) + "font.ttf", "135 KB");
  ASSERT_EQ(MakeDirectory(Path("outside")), 1);
  Put("outside/kept", "x");
  ASSERT_EQ(::symlink(Path("outside").c_str(), (dead + "link").c_str()), 0);
  ASSERT_EQ(::symlink(Path("outside").c_str(), Path("lumivex-aaaaaa").c_str()), 0);
  ASSERT_EQ(MakeDirectory(Path("lumivex-abcdefg")), 1);
  ASSERT_EQ(MakeDirectory(Path("lumivex-held01")), 1);
  const int held = ::open(Path("lumivex-held01").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(MakeDirectory(Path("lumivex-other1")), 1);
    ASSERT_EQ(::chown(Path("lumivex-other1").c_str(), 65534, 65534), 0);
  }
  EXPECT_EQ(RemoveAbandonedTempFolders(dir_, "lumivex-"), 1);
  EXPECT_FALSE(Exists(std::string(buf)));
  EXPECT_EQ(Get("outside/kept"), "x");
  for (const char* stays : {"lumivex-aaaaaa", "lumivex-abcdefg", "lumivex-held01"}) EXPECT_TRUE(Exists(stays)) << stays;
  if (::geteuid() == 0) EXPECT_TRUE(Exists("lumivex-other1"));
  EXPECT_EQ(GetFileSizeOrKind(mine), -2);
  ::close(held);
  EXPECT_EQ(RemoveAbandonedTempFolders(dir_, "lumivex-"), 1);  // no longer held
  EXPECT_EQ(RemoveTempFolder(mine), 1);
}

// A temporary folder needs a folder one may write to, with room in it.
TEST_F(Files, UsableTempParents) {
  Put("file", "x");
  EXPECT_TRUE(IsUsableTempParent(dir_, 1));
  EXPECT_FALSE(IsUsableTempParent(Path("missing/"), 1));
  EXPECT_FALSE(IsUsableTempParent(Path("file"), 1));
  EXPECT_FALSE(IsUsableTempParent(dir_, UINT64_MAX));
  EXPECT_FALSE(IsUsableTempParent("", 1));
}

// A save lock is exclusive between processes: a second taker waits, then goes without.
TEST_F(Files, TheSaveLockIsExclusive) {
  Put("scores", "x");
  const int lock = LockFolderForSave(Path("scores"), 0);
  ASSERT_GE(lock, 0);
  auto otherTakes = [&](int waitMs) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int l = LockFolderForSave(Path("scores"), waitMs);
      ::_exit(l >= 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  EXPECT_FALSE(otherTakes(50));
  UnlockFolderForSave(lock);
  EXPECT_TRUE(otherTakes(0));
}

}  // namespace
