// Numbered files, reads cut short, text lines, buffered writes, paths, listings and replacing writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/file.h"
#include "tests/core_test_dir.h"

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

// The folder is the caller's alone, and its removal takes a link inside as a link: what the link
// points at, outside the folder, stays.
TEST_F(Files, TempFolderIsPrivateAndGoesWithoutFollowingLinks) {
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", dir_.c_str(), 1);
  const std::string folder = MakeTempFolder("lumivex-");
  if (old)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.rfind(dir_ + "lumivex-", 0), 0u);
  EXPECT_EQ(folder.size(), dir_.size() + 8 + 6 + 1);
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  ASSERT_EQ(MakeDirectory(Path("outside")), 1);
  Put("outside/kept", "x");
  ASSERT_EQ(::symlink(Path("outside").c_str(), (folder + "link").c_str()), 0);
  Put(folder.substr(dir_.size()) + "copy", "y");
  EXPECT_EQ(RemoveTempFolder(folder), 1);
  EXPECT_EQ(GetFileSizeOrKind(folder), -1);
  EXPECT_EQ(Get("outside/kept"), "x");
  EXPECT_EQ(MakeTempFolder("missing/"), "");  // no such parent folder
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

}  // namespace
