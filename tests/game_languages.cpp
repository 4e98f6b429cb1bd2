// Languages: the scan of a ZIP archive and of a folder, the order they list in, one record per
// display name, loading texts over earlier ones, the selection, the start-up step with its log and
// its en_GB fallback, and archive entries that try to climb out of the temporary folder.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game/languages.h"
#include "game/log.h"
#include "game/settings.h"
#include "platform/core/file.h"
#include "platform/pack/pack.h"

namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A language file: its header with the display name, then the given lines.
std::string LanguageFile(const std::string& name, const std::string& body = "") {
  return "\xEF\xBB\xBF[LANGUAGE FILE]\r\ntLangFileNAME = " + name + "\r\ntLangFileVERSION = 1\r\n" + body;
}

// A 2 x 2 PNG picture.
std::string TinyPng() {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 2;
  image.format = PNG_FORMAT_RGBA;
  const unsigned char pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr);
  std::string bytes(size, '\0');
  png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, nullptr);
  bytes.resize(size);
  return bytes;
}

class LanguagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lumivex-lang-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = std::string(pattern) + "/";
    // The game's own temporary folder is made under this test's folder, so that everything an
    // extraction writes can be seen.
    fs::create_directories(dir + "tmp");
    ::setenv("TMPDIR", (dir + "tmp/").c_str(), 1);
    RemoveGameTempFolder();
    EnableZipPackFormat();
    NewStringMap(Texts);
    NewStringMap(AvailableLanguages);
    LanguageList.clear();
    LanguageListCurrent = -1;
    SetDefaultSettings();
  }
  void TearDown() override {
    RemoveGameTempFolder();
    ::unsetenv("TMPDIR");
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Entries whose name ends in "/" are folder entries.
  void WriteZip(const std::string& path, const Entries& entries) {
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
    for (const auto& [name, data] : entries) {
      archive_entry* e = archive_entry_new();
      archive_entry_set_pathname(e, name.c_str());
      bool folder = !name.empty() && name.back() == '/';
      archive_entry_set_filetype(e, folder ? AE_IFDIR : AE_IFREG);
      archive_entry_set_perm(e, folder ? 0755 : 0644);
      archive_entry_set_size(e, folder ? 0 : static_cast<la_int64_t>(data.size()));
      ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK) << name;
      if (!folder && !data.empty()) archive_write_data(a, data.data(), data.size());
      archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
  }
  void WriteFolder(const std::string& path, const Entries& entries) {
    fs::create_directories(path);
    for (const auto& [name, data] : entries) std::ofstream(path + "/" + name, std::ios::binary) << data;
  }
  // The same files as a ZIP archive (form 0) or a folder (form 1) at dir + "Lumivex.languages".
  std::string Archive(int form, const Entries& entries) {
    std::string path = dir + "Lumivex.languages";
    std::error_code ec;
    fs::remove_all(path, ec);
    if (form == 0)
      WriteZip(path, entries);
    else
      WriteFolder(path, entries);
    return path;
  }
  static std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    for (const LanguageListEntry& e : LanguageList) names.push_back(e.Name);
    return names;
  }
  static std::vector<std::string> ListedCodes() {
    std::vector<std::string> codes;
    for (const LanguageListEntry& e : LanguageList) codes.push_back(e.Code);
    return codes;
  }
  static void Reset() {
    NewStringMap(AvailableLanguages);
    LanguageList.clear();
  }

  std::string dir;
};

TEST_F(LanguagesTest, ListedInTheMapsOrderWhateverTheFileOrder) {
  const Entries files = {{"en_GB.language", LanguageFile("English")},
                         {"nl_NL.language", LanguageFile("Nederlands")},
                         {"fr_FR.language", LanguageFile("Fran\xC3\xA7" "ais")},
                         {"de_DE.language", LanguageFile("Deutsch")}};
  const std::vector<std::string> order = {"Nederlands", "English", "Fran\xC3\xA7" "ais", "Deutsch"};
  for (int form = 0; form < 2; form++) {
    for (bool reversed : {false, true}) {
      Entries e = files;
      if (reversed) std::reverse(e.begin(), e.end());
      Reset();
      ASSERT_EQ(ScanLanguages(Archive(form, e)), 1) << form;
      EXPECT_EQ(ListedNames(), order) << "form " << form;
      EXPECT_EQ(ListedCodes(), (std::vector<std::string>{"nl_NL", "en_GB", "fr_FR", "de_DE"}));
      EXPECT_EQ(AvailableLanguages.Find("English")->Version, "1");
    }
  }
  // Nothing of the scan is left in the temporary folder.
  for (auto& e : fs::recursive_directory_iterator(dir + "tmp"))
    EXPECT_TRUE(e.is_directory()) << e.path();
}

TEST_F(LanguagesTest, OneRecordPerDisplayNameTheLaterFileWinning) {
  for (int form = 0; form < 2; form++) {
    Reset();
    // Folder listings come sorted by name, so "en_US" is scanned after "en_GB" in both forms.
    Archive(form, {{"en_GB.language", LanguageFile("English")},
                   {"en_US.language", LanguageFile("English")},
                   {"xx.language", "[Texts]\r\ntA = 1\r\n"},
                   {"yy.language", "tLangFileNAME = outside any group\r\n"}});
    ScanLanguages(dir + "Lumivex.languages");
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"", "English"})) << form;
    EXPECT_EQ(AvailableLanguages.Find("English")->Code, "en_US");
    EXPECT_EQ(AvailableLanguages.Find("")->Code, "yy");  // files without a name share one record
  }
}

TEST_F(LanguagesTest, LetterCaseAndFoldersOfTheArchive) {
  // The folder form matches ".language" in any case; the archive's entries need it exactly.
  Archive(1, {{"X.LANGUAGE", LanguageFile("Upper")}, {"notes.txt", "x"}});
  ScanLanguages(dir + "Lumivex.languages");
  EXPECT_EQ(ListedCodes(), (std::vector<std::string>{"X"}));

  Reset();
  Archive(0, {{"X.LANGUAGE", LanguageFile("Upper")},
              {"fr/", ""},
              {"fr/fr_FR.language", LanguageFile("Fran\xC3\xA7" "ais", "[T]\r\ntA = fr\r\n")},
              {"de_DE.language", LanguageFile("Deutsch")}});
  ScanLanguages(dir + "Lumivex.languages");
  EXPECT_EQ(ListedCodes(), (std::vector<std::string>{"de_DE"}));
  EXPECT_EQ(LoadLanguage(dir + "Lumivex.languages", "fr_FR"), 0);  // top-level entries only
  EXPECT_EQ(LoadLanguage(dir + "Lumivex.languages", "X"), 0);
}

TEST_F(LanguagesTest, NoArchiveAnEmptyFileOrAFileThatIsNoArchive) {
  std::string path = dir + "Lumivex.languages";
  EXPECT_EQ(ScanLanguages(path), 0);
  EXPECT_EQ(LoadLanguage(path, "en_GB"), 0);
  std::ofstream(path, std::ios::binary).flush();
  EXPECT_EQ(ScanLanguages(path), 0);
  EXPECT_EQ(LoadLanguage(path, "en_GB"), 0);
  std::ofstream(path, std::ios::binary) << "this is not a zip archive at all";
  EXPECT_EQ(ScanLanguages(path), 0);
  EXPECT_TRUE(LanguageList.empty());
  // An empty folder is a successful scan with no languages.
  fs::remove(path);
  fs::create_directories(path);
  EXPECT_EQ(ScanLanguages(path), 1);
  EXPECT_TRUE(LanguageList.empty());
}

TEST_F(LanguagesTest, LoadingOverwritesTextsAndNeverClearsThem) {
  const Entries files = {
      {"en_GB.language", LanguageFile("English", "[Menu]\r\ntMenuSTART = Start\r\ntMenuQUIT = Quit\r\n"
                                                 "[More]\r\ntMenuQUIT = Leave   \r\n")},
      {"de_DE.language", LanguageFile("Deutsch", "[Menu]\r\ntmenuSTART = falsch\r\ntMenuQUIT = Ende\r\n")},
      {"empty.language", ""},
      {"none.language", "tMenuSTART = before any group\r\n"}};
  for (int form = 0; form < 2; form++) {
    NewStringMap(Texts);
    std::string path = Archive(form, files);
    ASSERT_EQ(LoadLanguage(path, "en_GB"), 1) << form;
    EXPECT_EQ(GetText("tMenuSTART"), "Start");
    EXPECT_EQ(GetText("tMenuQUIT"), "Leave");  // the later line wins, trailing blanks dropped
    EXPECT_EQ(GetText("tLangFileNAME"), "English");
    ASSERT_EQ(LoadLanguage(path, "de_DE"), 1);
    EXPECT_EQ(GetText("tMenuSTART"), "Start");  // a key in another letter case is another key
    EXPECT_EQ(GetText("tMenuQUIT"), "Ende");
    EXPECT_EQ(GetText("tmenuSTART"), "falsch");
    EXPECT_EQ(LoadLanguage(path, "none"), 1);  // lines before the first group are no texts
    EXPECT_EQ(GetText("tMenuSTART"), "Start");
    EXPECT_EQ(LoadLanguage(path, "missing"), 0);
    EXPECT_EQ(GetText("tMenuQUIT"), "Ende");
    EXPECT_EQ(GetText("tNoSuchKey"), "");
  }
  // An empty entry of the archive yields no bytes, so its load fails; an empty file of the folder
  // opens and loads nothing.
  EXPECT_EQ(LoadLanguage(Archive(0, files), "empty"), 0);
  EXPECT_EQ(LoadLanguage(Archive(1, files), "empty"), 1);
}

TEST_F(LanguagesTest, SelectionByCode) {
  LanguageList = {{"nl_NL", "Nederlands"}, {"en_GB", "English"}, {"de_DE", "Deutsch"}};
  EXPECT_EQ(SelectLanguage("en_GB"), 1);
  EXPECT_EQ(LanguageListCurrent, 1);
  EXPECT_EQ(SelectLanguage("nl_NL"), 0);
  EXPECT_EQ(LanguageListCurrent, 0);
  EXPECT_EQ(SelectLanguage("EN_GB"), 0);  // exact codes only; the last element stays current
  EXPECT_EQ(LanguageListCurrent, 2);
  LanguageList.clear();
  EXPECT_EQ(SelectLanguage("en_GB"), 0);
  EXPECT_EQ(LanguageListCurrent, -1);
}

TEST_F(LanguagesTest, FlagsFromTheArchiveAndTheFolder) {
  const std::string png = TinyPng();
  for (int form = 0; form < 2; form++) {
    Reset();
    Archive(form, {{"en_GB.language", LanguageFile("English")},
                   {"en_GB.flag", png},
                   {"de_DE.language", LanguageFile("Deutsch")},
                   {"de_DE.flag", "not a picture"},
                   {"nl_NL.language", LanguageFile("Nederlands")}});
    ScanLanguages(dir + "Lumivex.languages");
    EXPECT_NE(AvailableLanguages.Find("English")->Flag, 0) << form;
    EXPECT_EQ(AvailableLanguages.Find("Deutsch")->Flag, 0);
    EXPECT_EQ(AvailableLanguages.Find("Nederlands")->Flag, 0);
  }
}

TEST_F(LanguagesTest, StartUpStepLogsTheLanguagesAndFallsBackToEnGb) {
  std::string game = dir + "game/";
  WriteFolder(game + "Lumivex.languages",
              {{"en_GB.language", LanguageFile("English", "[E]\r\ntErrorERROR = Error\r\n")},
               {"de_DE.language", LanguageFile("Deutsch", "[E]\r\ntErrorERROR = Fehler\r\n")}});
  GameDir = game;
  ASSERT_EQ(OpenLog(dir + "test.log", "Lumivex"), 1);
  EnableLog();

  Language = "pt_BR";  // no such file: the setting becomes en_GB
  StartLanguages();
  EXPECT_EQ(Language, "en_GB");
  EXPECT_EQ(GetText("tErrorERROR"), "Error");
  CloseFileSlot(LogFile);
  std::ifstream in(dir + "test.log", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "Lumivex\r\n\r\n[AVAILABLE LANGUAGES]\r\nLanguage:\t\tEnglish\r\nLanguage:\t\tDeutsch\r\n\r\n"
            "[STARTING GAME]\r\nLoad language (en_GB):\t\tOK\r\n");
  LogEnabled = 0;
  LogFile = 0;

  // A listed code is kept; without any archive the load fails and the texts stay as they are.
  Reset();
  Language = "de_DE";
  StartLanguages();
  EXPECT_EQ(Language, "de_DE");
  EXPECT_EQ(GetText("tErrorERROR"), "Fehler");
  Reset();
  GameDir = dir + "nowhere/";
  StartLanguages();
  EXPECT_EQ(Language, "en_GB");
  EXPECT_EQ(GetText("tErrorERROR"), "Fehler");
}

TEST_F(LanguagesTest, ArchiveEntriesThatClimbOutWriteNothingOutside) {
  fs::create_directories(dir + "abs");
  const std::string absolute = dir + "abs/abs.language";
  const Entries entries = {{"../evil.language", LanguageFile("Evil")},
                           {"../../evil2.language", LanguageFile("Evil2")},
                           {"a/../../evil3.language", LanguageFile("Evil3")},
                           {absolute, LanguageFile("Absolute")},
                           {"..\\evil4.language", LanguageFile("Evil4")},
                           {"good.language", LanguageFile("Good", "[T]\r\ntA = good\r\n")}};
  std::string path = Archive(0, entries);

  // The archive really holds those names (the writer did not tidy them).
  int pack = OpenPackFile(-1, path, ZipPackFormat);
  ASSERT_NE(pack, 0);
  ASSERT_EQ(ExaminePackEntries(pack), 1);
  std::vector<std::string> stored;
  while (AdvancePackEntry(pack) != 0) stored.push_back(CurrentPackEntryName(pack));
  ClosePackFile(pack);
  ASSERT_EQ(stored.size(), entries.size());
  EXPECT_EQ(stored[0], "../evil.language");

  // Files of someone else's where the climbing entries point: a copy written there would
  // replace them, and removing the copy afterwards would delete them.
  const std::vector<std::string> victims = {dir + "tmp/evil.language", dir + "evil2.language",
                                            dir + "tmp/evil3.language", absolute};
  for (const std::string& v : victims) std::ofstream(v, std::ios::binary) << "precious";
  auto unharmed = [&] {
    for (const std::string& v : victims) {
      std::ifstream in(v, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious") << v;
      fs::remove(v);
    }
  };
  ASSERT_EQ(ScanLanguages(path), 1);
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Good"}));
  EXPECT_EQ(LoadLanguage(path, "../evil"), 0);
  EXPECT_EQ(LoadLanguage(path, "good"), 1);
  EXPECT_EQ(GetText("tA"), "good");

  unharmed();
  EXPECT_FALSE(fs::exists(dir + "tmp/..\\evil4.language"));
  // The temporary folder holds the game's own folder and nothing else, and that one is empty.
  std::string own = GameTempDir();
  for (auto& e : fs::directory_iterator(dir + "tmp")) EXPECT_TRUE(fs::equivalent(e.path(), own)) << e.path();
  EXPECT_TRUE(fs::is_empty(own));
}

// Language files and flag pictures above 1 MiB are skipped like damaged ones, in both forms; the
// archive's copy stops at the limit, so nothing larger ever reaches the temporary folder.
TEST_F(LanguagesTest, EntriesAboveTheLimitAreSkipped) {
  const int64_t limit = 1 << 20;
  const std::string png = TinyPng();
  const std::string header = LanguageFile("Big", "[T]\r\ntKey = xx");  // blanks after the value are not part of it
  struct Case {
    const char* name;
    std::string language, flag;
    bool listed, flagged;
  };
  const Case cases[] = {
      {"both at the limit", header + std::string(limit - header.size(), ' '), png + std::string(limit - png.size(), '\0'), true, true},
      {"a language file one byte over", header + std::string(limit - header.size() + 1, ' '), png, false, false},
      {"a language file of 64 MiB", header + std::string(64 << 20, ' '), png, false, false},
      {"a flag one byte over", header, png + std::string(limit - png.size() + 1, '\0'), true, false},
  };
  for (int form = 0; form < 2; form++) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (form == 0 ? " (archive)" : " (folder)"));
      Reset();
      NewStringMap(Texts);
      Archive(form, {{"en_GB.language", LanguageFile("English", "[T]\r\ntKey = en\r\n")},
                     {"xx_XX.language", c.language},
                     {"xx_XX.flag", c.flag}});
      ASSERT_EQ(ScanLanguages(dir + "Lumivex.languages"), 1);
      const LanguageInfo* big = AvailableLanguages.Find("Big");
      EXPECT_EQ(big != nullptr, c.listed);
      if (big) EXPECT_EQ(big->Flag != 0, c.flagged);
      EXPECT_EQ(LoadLanguage(dir + "Lumivex.languages", "xx_XX"), c.listed ? 1 : 0);
      EXPECT_EQ(GetText("tKey"), c.listed ? "xx" : "");
      EXPECT_NE(AvailableLanguages.Find("English"), nullptr);
    }
  }
}

// The scan and the load read each entry's header a bounded number of times: an archive of 500
// entries costs about as many reads per entry as one of a few, where reading it again from its
// start for each language and flag made the cost grow with the square of its entries.
TEST_F(LanguagesTest, TheArchiveIsReadInAFewPassesWhateverItsSize) {
  const std::string png = TinyPng();
  auto languages = [&](int count, int junk) {
    Entries e;
    for (int i = 0; i < junk; i++) e.emplace_back("junk/" + std::to_string(i) + ".txt", "x");
    for (int i = 0; i < count; i++) {
      std::string code = i == 0 ? "en_GB" : "l" + std::to_string(1000 + i);
      e.emplace_back(code + ".language", LanguageFile("L" + std::to_string(1000 + i)));
    }
    for (int i = count - 1; i >= 0; i--) e.emplace_back((i == 0 ? "en_GB" : "l" + std::to_string(1000 + i)) + ".flag", png);
    return e;
  };
  struct Case {
    const char* name;
    Entries entries;
    size_t listed;
  };
  const Case cases[] = {
      {"4 languages and their flags", languages(4, 0), 4},
      {"250 languages and their flags", languages(250, 0), 250},
      {"4 languages behind 492 other entries", languages(4, 492), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Archive(0, c.entries);
    const int64_t before = ZipHeadersRead();
    ScanLanguages(dir + "Lumivex.languages");
    ASSERT_EQ(LoadLanguage(dir + "Lumivex.languages", "en_GB"), 1);
    const int64_t reads = ZipHeadersRead() - before;
    const int64_t n = static_cast<int64_t>(c.entries.size());
    EXPECT_LE(reads, 3 * n + 4) << "entries " << n;
    EXPECT_EQ(LanguageList.size(), c.listed);
    size_t flagged = 0;
    AvailableLanguages.ForEach([&](const std::string&, const LanguageInfo& info) { flagged += info.Flag != 0; });
    EXPECT_EQ(flagged, c.listed);
    std::printf("%s: %lld entry headers read for %lld entries\n", c.name, static_cast<long long>(reads),
                static_cast<long long>(n));
  }
}

}  // namespace
