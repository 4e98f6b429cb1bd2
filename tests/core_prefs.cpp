// Preference files: how lines read, which group a read or write meets, and the bytes written back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/prefs.h"
#include "tests/child_process.h"
#include "tests/core_test_dir.h"

namespace {

class Prefs : public ScratchDir {
 protected:
  void TearDown() override {
    ClosePrefsFile();
    ScratchDir::TearDown();
  }
  // Opens a file holding these bytes.
  void Open(const std::string& bytes) {
    Put("p", bytes);
    ASSERT_NE(OpenPrefsFile(Path("p")), 0);
  }
  // Every group and key the groups-then-keys walk visits, as "[group]" and "key=value".
  std::vector<std::string> Walk() {
    std::vector<std::string> seen;
    EXPECT_EQ(ExaminePrefsGroups(), 1);
    while (NextPrefsGroup()) {
      seen.push_back("[group]");
      EXPECT_EQ(ExaminePrefsKeys(), 1);
      while (NextPrefsKey()) seen.push_back(CurrentPrefsKeyName() + "=" + CurrentPrefsKeyValue());
    }
    return seen;
  }
  // Changes the file in a way that leaves its lines alone, closes it and gives the bytes written.
  std::string RewrittenBytes() {
    WritePrefsString("zz", "1");
    EXPECT_EQ(ClosePrefsFile(), 1);
    return Get("p");
  }
};

TEST_F(Prefs, KeyLinesAndTheirValues) {
  struct Case { std::string line; std::string text; int number; };
  const Case cases[] = {
      {"Music=1", "1", 1},
      {"Music = 1", "1", 1},
      {"Music\t=\t1  \t", "1", 1},
      {"  \tMusic = 1", "1", 1},
      {"MUSIC = 1", "1", 1},  // names match without regard to ASCII case
      {"Music = a=b", "a=b", 0},
      {"Music = 1 ; x", "1 ; x", 1},
      {"Music =", "", 0},  // present but empty: not the default
      {"Music =   ", "", 0},
      {"Music", "", 0},
      {"Music = on", "on", 0},
      {"Music = -3", "-3", -3},
      {"Music = +7", "+7", 7},
      {"Music = 12x", "12x", 12},
      {"Music = 99999999999", "99999999999", INT_MAX},
      {"Music = -99999999999", "-99999999999", INT_MIN},
      {"Music = - 3", "- 3", 0},
  };
  for (const Case& c : cases) {
    Open("[Settings]\r\n" + c.line + "\r\nNext = after\r\n");
    ASSERT_EQ(SelectPrefsGroup("Settings"), 1);
    EXPECT_EQ(ReadPrefsString("Music", "default"), c.text) << c.line;
    EXPECT_EQ(ReadPrefsInteger("Music", -99), c.number) << c.line;
    EXPECT_EQ(ReadPrefsString("Next", ""), "after") << c.line;
    ClosePrefsFile();
  }
}

TEST_F(Prefs, EveryLineEndingSplitsLinesAndBlankLinesVanish) {
  for (const std::string eol : {"\r\n", "\n", "\r", "\n\r\n\r\r"}) {
    Open("[G]" + eol + "abc" + eol + "x = 1" + eol + "   \t" + eol + eol + "y = 2" + eol + " \t ");
    EXPECT_EQ(Walk(), (std::vector<std::string>{"[group]", "abc=", "x=1", "y=2"}));
    EXPECT_EQ(RewrittenBytes(), "\xEF\xBB\xBF\r\n[G]\r\nabc = \r\nx = 1\r\ny = 2\r\nzz = 1\r\n");
  }
}

TEST_F(Prefs, GroupLines) {
  struct Case { std::string line; std::string select; int found; };
  const Case cases[] = {
      {"[settings]", "Settings", 1},
      {"[Settings", "Settings", 1},              // no "]": the rest of the line
      {"[Settings] ignored", "Settings", 1},
      {"  [Settings]", "Settings", 1},
      {"[ Settings]", "Settings", 0},            // blanks inside the brackets belong to the name
      {"[Settings ]", "Settings", 0},
      {"[Sett\xC3\xA9ngs]", "SETT\xC3\xA9NGS", 1},  // only ASCII letters fold
      {"[Sett\xC3\xA9ngs]", "SETT\xC3\x89NGS", 0},
  };
  for (const Case& c : cases) {
    Open("\xEF\xBB\xBF" + c.line + "\nMusic = 5\n");
    EXPECT_EQ(SelectPrefsGroup(c.select), c.found) << c.line;
    EXPECT_EQ(ReadPrefsInteger("Music", -1), c.found ? 5 : -1) << c.line;
    ClosePrefsFile();
  }
}

TEST_F(Prefs, KeysBeforeTheFirstGroupBelongToTheNamelessGroup) {
  Open("top = 1\n; note\n[G]\nk = 2\n");
  EXPECT_EQ(ReadPrefsString("top", "-"), "1");  // right after opening
  EXPECT_EQ(ReadPrefsString("k", "-"), "-");
  ASSERT_EQ(SelectPrefsGroup("G"), 1);
  EXPECT_EQ(ReadPrefsString("top", "-"), "-");
  EXPECT_EQ(ReadPrefsString("k", "-"), "2");
  ASSERT_EQ(SelectPrefsGroup(""), 1);
  EXPECT_EQ(ReadPrefsString("top", "-"), "1");
  EXPECT_EQ(Walk(), (std::vector<std::string>{"[group]", "k=2"}));  // never the nameless group
  // Its keys are walked when asked for directly.
  ASSERT_EQ(ExaminePrefsGroups(), 1);
  ASSERT_EQ(ExaminePrefsKeys(), 1);
  ASSERT_EQ(NextPrefsKey(), 1);  // passes over nothing: "top" is the first line
  EXPECT_EQ(CurrentPrefsKeyName(), "top");
  EXPECT_EQ(NextPrefsKey(), 0);  // the comment is passed over, then the group line ends the walk
}

TEST_F(Prefs, RepeatedKeysAndGroups) {
  Open("[G]\nk = first\nK = second\n[H]\n[g]\nk = third\n");
  ASSERT_EQ(SelectPrefsGroup("G"), 1);
  EXPECT_EQ(ReadPrefsString("k", ""), "first");  // the first line of the first group of that name
  EXPECT_EQ(Walk(), (std::vector<std::string>{"[group]", "k=first", "K=second", "[group]", "[group]", "k=third"}));
  ASSERT_EQ(SelectPrefsGroup("G"), 1);
  WritePrefsString("K", "new");  // replaces the first line, taking this write's spelling
  EXPECT_EQ(ClosePrefsFile(), 1);
  EXPECT_EQ(Get("p"), "\xEF\xBB\xBF\r\n[G]\r\nK = new\r\nK = second\r\n[H]\r\n[g]\r\nk = third\r\n");
}

TEST_F(Prefs, CommentsLoseOneSpaceAndComeBackWithOne) {
  Open(";x\n; x\n;  x\n;\tx\n[G]\n");
  EXPECT_EQ(RewrittenBytes(), "\xEF\xBB\xBF\r\n; x\r\n; x\r\n;  x\r\n; \tx\r\nzz = 1\r\n[G]\r\n");
}

TEST_F(Prefs, WritingBackNormalisesTheFileByteForByte) {
  // Latin-1, blank lines, text after "]", a key without "=", trailing blanks of a value.
  Open("\r\n[Lang] old\r\n\r\nname=Fran\xE7" "ais   \r\nflag\r\n");
  ASSERT_EQ(SelectPrefsGroup("Lang"), 1);
  EXPECT_EQ(ReadPrefsString("name", ""), "Fran\xC3\xA7" "ais");
  EXPECT_EQ(RewrittenBytes(),
            "\xEF\xBB\xBF\r\n[Lang]\r\nname = Fran\xC3\xA7" "ais   \r\nflag = \r\nzz = 1\r\n");
}

TEST_F(Prefs, EncodingByTheMark) {
  Open("k = caf\xE9");  // no mark: Latin-1
  EXPECT_EQ(ReadPrefsString("k", ""), "caf\xC3\xA9");
  ClosePrefsFile();
  Open("\xEF\xBB\xBFk = caf\xC3\xA9");
  EXPECT_EQ(ReadPrefsString("k", ""), "caf\xC3\xA9");
  ClosePrefsFile();
  Open("\xEF\xBB\xBFk = caf\xE9!");  // malformed UTF-8 after the mark
  EXPECT_EQ(ReadPrefsString("k", ""), "caf\xEF\xBF\xBD!");
  ClosePrefsFile();
  Open("");  // an empty file has no mark, and so is written back without one
  WritePrefsString("k", "1");
  EXPECT_EQ(ClosePrefsFile(), 1);
  EXPECT_EQ(Get("p"), "k = 1\r\n");
  Open("\xEF\xBB\xBF");
  WritePrefsString("k", "1");
  EXPECT_EQ(ClosePrefsFile(), 1);
  EXPECT_EQ(Get("p"), "\xEF\xBB\xBF\r\nk = 1\r\n");
}

TEST_F(Prefs, ACreatedFileWithNoWritesIsTheMarkAndOneLineEnd) {
  Put("p", "old content");
  ASSERT_EQ(CreatePrefsFile(Path("p")), 1);
  EXPECT_EQ(ClosePrefsFile(), 1);
  EXPECT_EQ(Get("p"), "\xEF\xBB\xBF\r\n");
  ASSERT_EQ(CreatePrefsFile(Path("new")), 1);
  EXPECT_FALSE(Exists("new"));  // made only with its whole content, on closing
  ClosePrefsFile();
  EXPECT_EQ(Get("new"), "\xEF\xBB\xBF\r\n");
  EXPECT_EQ(EntryCount(), 2);
}

TEST_F(Prefs, TheSavedPreferencesFile) {
  ASSERT_EQ(CreatePrefsFile(Path("Lumivex.prefs")), 1);
  EXPECT_EQ(WritePrefsComment("Lumivex Preferences"), 1);
  EXPECT_EQ(SelectPrefsGroup("Settings"), 0);  // not there yet: written with the first key
  WritePrefsString("Language", "en_GB");
  WritePrefsInteger("Music", 1);
  WritePrefsInteger("GameScreen", 2);
  WritePrefsInteger("Resolution", -1);
  WritePrefsInteger("Sounds", 0);
  WritePrefsInteger("MusicVolume", 100);
  EXPECT_EQ(ClosePrefsFile(), 1);
  EXPECT_EQ(Get("Lumivex.prefs"),
            "\xEF\xBB\xBF\r\n; Lumivex Preferences\r\n[Settings]\r\nLanguage = en_GB\r\nMusic = 1\r\n"
            "GameScreen = 2\r\nResolution = -1\r\nSounds = 0\r\nMusicVolume = 100\r\n");

  ASSERT_EQ(OpenPrefsFile(Path("Lumivex.prefs")), 1);
  SelectPrefsGroup("Settings");
  EXPECT_EQ(ReadPrefsString("Language", ""), "en_GB");
  EXPECT_EQ(ReadPrefsInteger("Resolution", 1), -1);
  EXPECT_EQ(ReadPrefsInteger("GameScreen", 9), 2);
}

TEST_F(Prefs, WritesLandInTheirGroup) {
  // A group that does not exist yet: reads give defaults, a write appends it at the very end.
  Open("top = 1\n[A]\na = 1\n[B]\nb = 1\n");
  EXPECT_EQ(SelectPrefsGroup("C"), 0);
  EXPECT_EQ(ReadPrefsString("a", "d"), "d");
  EXPECT_EQ(ReadPrefsString("top", "d"), "d");
  EXPECT_EQ(ExaminePrefsKeys(), 0);
  EXPECT_EQ(NextPrefsKey(), 0);
  WritePrefsString("c", "1");
  // A new key of an earlier group goes to that group's end; of the nameless group, before [A].
  SelectPrefsGroup("a");
  WritePrefsString("a2", "2");
  SelectPrefsGroup("");
  WritePrefsString("top2", "2");
  WritePrefsString("TOP", "3");
  EXPECT_EQ(RewrittenBytes(),
            "\xEF\xBB\xBF\r\nTOP = 3\r\ntop2 = 2\r\nzz = 1\r\n[A]\r\na = 1\r\na2 = 2\r\n[B]\r\nb = 1\r\n"
            "[C]\r\nc = 1\r\n");

  // The nameless group without any line: the key becomes the first line.
  Open("[A]\r\n");
  SelectPrefsGroup("");
  WritePrefsString("top", "1");
  EXPECT_EQ(RewrittenBytes(), "\xEF\xBB\xBF\r\ntop = 1\r\nzz = 1\r\n[A]\r\n");
}

TEST_F(Prefs, CommentsGoAfterTheCurrentLineAndKeepTheCurrentGroup) {
  Open("[A]\nk = 1\n[B]\n");
  ExaminePrefsGroups();
  ASSERT_EQ(NextPrefsGroup(), 1);  // [A] is current, the current line is none
  EXPECT_EQ(WritePrefsComment("first"), 1);  // so the comment opens the document
  EXPECT_EQ(WritePrefsComment("second"), 1);
  WritePrefsString("k2", "2");  // still group A, though it moved down
  WritePrefsComment("after k2");
  EXPECT_EQ(ClosePrefsFile(), 1);
  EXPECT_EQ(Get("p"), "\xEF\xBB\xBF\r\n; first\r\n; second\r\n[A]\r\nk = 1\r\nk2 = 2\r\n; after k2\r\n[B]\r\n");
}

TEST_F(Prefs, AFileThatIsOnlyReadIsNeverWritten) {
  const std::string odd = "\n\n[G] x\nk=1\n";
  Open(odd);
  ReadPrefsString("k", "");
  Walk();
  EXPECT_EQ(ClosePrefsFile(), 1);
  EXPECT_EQ(Get("p"), odd);
}

TEST_F(Prefs, AMissingFileIsCreatedOnlyWhenWrittenTo) {
  EXPECT_EQ(OpenPrefsFile(Path("p")), 0);
  EXPECT_EQ(ReadPrefsString("k", "d"), "d");
  EXPECT_EQ(ReadPrefsInteger("k", 4), 4);
  EXPECT_EQ(ClosePrefsFile(), 1);
  EXPECT_FALSE(Exists("p"));

  EXPECT_EQ(OpenPrefsFile(Path("p")), 0);
  SelectPrefsGroup("Settings");
  WritePrefsInteger("Music", 0);
  EXPECT_EQ(ClosePrefsFile(), 1);
  EXPECT_EQ(Get("p"), "\xEF\xBB\xBF\r\n[Settings]\r\nMusic = 0\r\n");
}

TEST_F(Prefs, WithNoFileEverythingGivesDefaultsOrZero) {
  ClosePrefsFile();
  EXPECT_EQ(CreatePrefsFile(Path("no/folder/p")), 0);
  EXPECT_EQ(SelectPrefsGroup(""), 0);
  EXPECT_EQ(ReadPrefsString("k", "d"), "d");
  WritePrefsString("k", "v");
  EXPECT_EQ(WritePrefsComment("c"), 0);
  EXPECT_EQ(ExaminePrefsGroups(), 0);
  EXPECT_EQ(NextPrefsGroup(), 0);
  EXPECT_EQ(ExaminePrefsKeys(), 0);
  EXPECT_EQ(NextPrefsKey(), 0);
  EXPECT_EQ(CurrentPrefsKeyName(), "");
  EXPECT_EQ(CurrentPrefsKeyValue(), "");
  EXPECT_EQ(ClosePrefsFile(), 1);
  EXPECT_EQ(EntryCount(), 0);
  EXPECT_EQ(OpenPrefsFile(dir_), 0);  // a folder is no preferences file
}

TEST_F(Prefs, OpeningAnotherFileWritesTheChangedOneBack) {
  Put("q", "k = 1\n");
  Open("[G]\n");
  SelectPrefsGroup("G");
  WritePrefsString("k", "v");
  ASSERT_EQ(OpenPrefsFile(Path("q")), 1);
  EXPECT_EQ(Get("p"), "\xEF\xBB\xBF\r\n[G]\r\nk = v\r\n");
  EXPECT_EQ(ReadPrefsString("k", ""), "1");
  ClosePrefsAtExit();
  EXPECT_EQ(Get("q"), "k = 1\n");
}

// Runs fn as an ordinary user: as root, permission checks would not apply.
bool AsOrdinaryUser(const std::function<bool()>& fn) {
  if (::geteuid() != 0) return fn();
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(fn() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(Prefs, AReadOnlyFileDropsItsChanges) {
  const std::string content = "[G]\r\nk = 1\r\n";
  Put("p", content);
  ::chmod(Path("p").c_str(), 0444);
  ::chmod(dir_.c_str(), 0777);  // the folder itself would allow a replacement
  std::string path = Path("p");
  EXPECT_TRUE(AsOrdinaryUser([&] {
    if (OpenPrefsFile(path) != 1) return false;
    SelectPrefsGroup("G");
    bool read = ReadPrefsString("k", "") == "1";
    WritePrefsString("k", "2");
    ClosePrefsFile();
    return read;
  }));
  EXPECT_EQ(Get("p"), content);
}

TEST_F(Prefs, AFailedWriteBackLeavesTheOldFileWhole) {
  const std::string content = "\xEF\xBB\xBF\r\n[Settings]\r\nMusic = 1\r\n";
  Put("p", content);
  ASSERT_EQ(OpenPrefsFile(Path("p")), 1);
  SelectPrefsGroup("Settings");
  WritePrefsString("Language", std::string(4096, 'x'));
  // A full disk, as the file-size limit makes it: the write fails part-way.
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 1000;
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  int result = ClosePrefsFile();
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Get("p"), content);
  EXPECT_EQ(EntryCount(), 1);  // the partial temporary file is gone
  EXPECT_EQ(ReadPrefsString("Music", "gone"), "gone");  // the state is cleared all the same

  // The same for a file created to be saved.
  ASSERT_EQ(CreatePrefsFile(Path("p")), 1);
  WritePrefsString("Language", std::string(4096, 'x'));
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ::signal(SIGXFSZ, SIG_IGN);
  result = ClosePrefsFile();
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Get("p"), content);
}

// A file longer than any preference file, by the bytes read and whatever its stat size says, is a
// damaged one: read as none, and left as it is. Each case runs in a child whose address space is
// capped, so a read without end fails the case and not the machine; a sanitizer build, which
// cannot be capped so, leaves the cases without an end to the game's runs (tests/game_saves.cpp).
TEST_F(Prefs, AnOversizedFileIsReadAsNoneAndLeftAsItIs) {
  Put("huge", "");
  ASSERT_EQ(::truncate(Path("huge").c_str(), off_t(2) << 30), 0);  // 2 GiB, sparse
  Put("limit", "[G]\r\nk = 1\r\n" + std::string(kPrefsFileLimit - 12, ' '));
  Put("over", "[G]\r\nk = 1\r\n" + std::string(kPrefsFileLimit - 11, ' '));
  struct Case {
    std::string path;
    int opened;  // OpenPrefsFile's result
    int oversized;
    bool endless;  // read whole, it would take gigabytes
  };
  const Case cases[] = {{Path("huge"), 0, 1, true}, {"/proc/self/pagemap", 0, 1, true},
                        {Path("over"), 0, 1, false}, {Path("limit"), 1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.endless && kAddressSanitizer) continue;
    pid_t pid = ::fork();
    if (pid == 0) {
      struct rlimit as = {512u << 20, 512u << 20};
      if (!kAddressSanitizer && ::setrlimit(RLIMIT_AS, &as) != 0) ::_exit(3);
      const int opened = OpenPrefsFile(c.path);
      const int oversized = IsPrefsFileOversized();
      WritePrefsString("k", "2");
      ClosePrefsFile();
      ::_exit(opened == c.opened && oversized == c.oversized ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  struct stat st {};
  ASSERT_EQ(::stat(Path("huge").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, off_t(2) << 30);
  EXPECT_EQ(Get("over").substr(0, 12), "[G]\r\nk = 1\r\n");
  EXPECT_EQ(Get("over").size(), kPrefsFileLimit + 1);
}

// Read-only is the mode: a file without its owner's write bit is never saved over, even by root.
TEST_F(Prefs, ANewDocumentNeverReplacesAReadOnlyFile) {
  Put("p", "[G]\r\n");
  ::chmod(Path("p").c_str(), 0444);
  EXPECT_EQ(CreatePrefsFile(Path("p")), 0);
  ClosePrefsFile();
  EXPECT_EQ(Get("p"), "[G]\r\n");
}

TEST(PrefsFormat, ParsedLinesRenderAndParseBackTheSame) {
  bool mark = false;
  std::string text = DecodePrefsBytes("x\xA0;[]", 5, &mark);
  EXPECT_TRUE(mark);
  EXPECT_EQ(text, "x\xC2\xA0;[]");
  const std::string src = "; c\n;\n[  spaced ]\n=v\nk\t=\t v \n[no close\n";
  std::vector<PrefsLine> lines = ParsePrefsText(src);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3].name, "");
  EXPECT_EQ(lines[3].text, "v");
  EXPECT_EQ(lines[4].text, "v ");
  std::string out = RenderPrefsDocument(lines, true);
  bool mark2 = false;
  std::vector<PrefsLine> again = ParsePrefsText(DecodePrefsBytes(out.data(), out.size(), &mark2));
  ASSERT_EQ(again.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(again[i].kind, lines[i].kind);
    EXPECT_EQ(again[i].name, lines[i].name);
    EXPECT_EQ(again[i].text, lines[i].text);
  }
}

}  // namespace
