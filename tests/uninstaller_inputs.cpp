// Tests of the uninstaller's inputs: the data block and its trailer, "Uninstall.cfg", the language choice.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/system.h"
#include "tools/uninstall_fixture.h"
#include "uninstaller/inputs.h"

namespace {

// A scratch folder under the build folder, so that nothing outside it is touched.
class UninstallInputs : public ::testing::Test {
 protected:
  // The scratch folder is made under LUMIVEX_BUILD_DIR if it is set, otherwise under the working
  // folder.
  void SetUp() override {
    const char* build = std::getenv("LUMIVEX_BUILD_DIR");
    std::string templ = std::string(build ? build : ".") + "/uninstaller-inputs-XXXXXX";
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ + "/";
    // The reader keeps its results in global variables, so each test starts from a reset.
    // ProgramFolder points at the scratch folder, which is where ReadUninstallConfig looks for
    // Uninstall.cfg.
    ResetUninstallInputs();
    ProgramFolder = dir_;
    ProgramFile = dir_ + "uninstaller";
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void Put(const std::string& name, const std::string& bytes) {
    // Binary mode writes the bytes as given, including CR.
    std::ofstream(dir_ + name, std::ios::binary) << bytes;
  }
  // Writes the program file with some program bytes before the block, so DataOffset is not 0.
  int Read(const UninstallFixture& fx) { return ReadBlock(BuildUninstallBlock(fx)); }
  int ReadBlock(const std::string& block, const std::string& magic = "KXUNI") {
    // The program bytes come before the block, so every field must be found relative to the
    // block's start.
    EXPECT_EQ(WriteUninstallProgram(ProgramFile, "\x7f" "ELF program bytes\n", block, magic), 1);
    return ReadUninstallData(ProgramFile);
  }

  std::string dir_;
};

// Every field is given a value that is not its default, including a colour of -1 and an empty name
// in the file list, so a field read into the wrong place shows up.
UninstallFixture FullFixture() {
  UninstallFixture fx;
  fx.windowWidth = 640;
  fx.windowHeight = 480;
  fx.installedProduct = "Lumivex";
  fx.installedVersion = "1.2";
  fx.useCustomColours = 1;
  fx.backgroundColour = 0x00332211;
  fx.headingColour = 0x00AABBCC;
  fx.textColour = 0x00010203;
  fx.extraColour = -1;
  fx.lineColour = 0x00808080;
  fx.pictureMode = PictureTop;
  fx.picture = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  fx.noSeparatorLine = 0;
  fx.fullWidthLine = 1;
  fx.startMenuFolder = "Kestrix\\Lumivex";
  fx.removeListedFiles = 1;
  fx.hasSubfolderList = 1;
  fx.subfolderName = "data";
  fx.defaultInstallPath = "C:\\Games\\Lumivex\\";
  fx.languages = {MakeFixtureLanguage("en_GB"), MakeFixtureLanguage("de_DE")};
  fx.registryKey = "HKEY_LOCAL_MACHINE\\Software\\Kestrix\\Lumivex";
  fx.desktopEntries = {"Lumivex.desktop"};
  fx.startMenuEntries = {"Lumivex.desktop", "Uninstall.desktop"};
  fx.files = {"lumivex", "data\\Lumivex.data", ""};
  fx.subfolderFiles = {"Lumivex.languages"};
  return fx;
}

TEST_F(UninstallInputs, ReadsEveryFieldInOrder) {
  // The same block must read the same with CR LF and with LF line ends.
  for (const char* ending : {"\r\n", "\n"}) {
    SCOPED_TRACE(testing::Message() << "line end " << (ending[0] == '\r' ? "CR LF" : "LF"));
    ResetUninstallInputs();
    UninstallFixture fx = FullFixture();
    fx.lineEnd = ending;
    ASSERT_EQ(Read(fx), UninstallDataOk);
    EXPECT_EQ(WindowWidth, 640);
    EXPECT_EQ(WindowHeight, 480);
    EXPECT_EQ(InstalledProduct, "Lumivex");
    EXPECT_EQ(InstalledVersion, "1.2");
    EXPECT_EQ(UseCustomColours, 1);
    EXPECT_EQ(BackgroundColour, 0x00332211);
    EXPECT_EQ(HeadingColour, 0x00AABBCC);
    EXPECT_EQ(TextColour, 0x00010203);
    EXPECT_EQ(ExtraColour, -1);
    EXPECT_EQ(LineColour, 0x00808080);
    EXPECT_EQ(PictureMode, PictureTop);
    EXPECT_EQ(NoSeparatorLine, 0);
    EXPECT_EQ(FullWidthLine, 1);
    EXPECT_EQ(StartMenuFolder, "Kestrix\\Lumivex");
    EXPECT_EQ(RemoveListedFiles, 1);
    EXPECT_EQ(HasSubfolderList, 1);
    EXPECT_EQ(SubfolderName, "data");
    EXPECT_EQ(DefaultInstallPath, "C:\\Games\\Lumivex\\");
    EXPECT_EQ(LanguageCount, 2);
    EXPECT_EQ(MapSize(Languages), 2);
    // Unused holds the record's second line, "de_DE name" from the fixture.
    const LanguageRecord* de = MapFindElement(Languages, "de_DE");
    ASSERT_NE(de, nullptr);
    EXPECT_EQ(de->Key, "de_DE");
    EXPECT_EQ(de->Unused, "de_DE name");
    EXPECT_EQ(de->Texts[0], "de_DE text 0");
    EXPECT_EQ(de->Texts[22], "de_DE text 22");
    EXPECT_EQ(RegistryKey, "HKEY_LOCAL_MACHINE\\Software\\Kestrix\\Lumivex");
    // The picture holds NUL bytes and is built with an explicit length of 16, so all 16 bytes must
    // come back.
    EXPECT_EQ(PictureSize, 16);
    EXPECT_EQ(std::string(PictureData.begin(), PictureData.end()), fx.picture);
    EXPECT_EQ(DesktopEntryCount, 1);
    EXPECT_EQ(DesktopEntries, fx.desktopEntries);
    EXPECT_EQ(StartMenuEntryCount, 2);
    EXPECT_EQ(StartMenuEntries, fx.startMenuEntries);
    EXPECT_EQ(FileCount, 3);
    EXPECT_EQ(Files, fx.files);
    EXPECT_EQ(SubfolderFileCount, 1);
    EXPECT_EQ(SubfolderFiles, fx.subfolderFiles);
  }
}

TEST_F(UninstallInputs, TrailerMustBeExactlyTheMagic) {
  std::string block = BuildUninstallBlock(FullFixture());
  // The trailer compares case and length exactly.
  EXPECT_EQ(ReadBlock(block, "kxuni"), UninstallDataBadMagic);
  EXPECT_EQ(ReadBlock(block, "KXUN"), UninstallDataBadMagic);
  Put("tiny", "KXUNI");  // no room for DataOffset: the offset reads from the magic, far past the end
  // A file of nothing but the magic still reads as Ok, with every field left at its default.
  EXPECT_EQ(ReadUninstallData(dir_ + "tiny"), UninstallDataOk);
  EXPECT_EQ(WindowWidth, 0);
  EXPECT_EQ(InstalledProduct, "");
  Put("empty", "");
  // An empty file has no magic, while a missing file and a folder cannot be opened.
  EXPECT_EQ(ReadUninstallData(dir_ + "empty"), UninstallDataBadMagic);
  EXPECT_EQ(ReadUninstallData(dir_ + "missing"), UninstallDataCannotOpen);
  EXPECT_EQ(ReadUninstallData(dir_), UninstallDataCannotOpen);  // a folder
}

TEST_F(UninstallInputs, ByteCountsAbove127MeanNoEntries) {
  UninstallFixture fx = FullFixture();
  // The start menu count byte of 200, above 127, counts as no entries.
  fx.startMenuEntryCount = 200;
  fx.startMenuEntries.clear();  // no strings follow, so the file list must still line up
  fx.desktopEntryCount = 0;
  fx.desktopEntries.clear();
  ASSERT_EQ(Read(fx), UninstallDataOk);
  EXPECT_EQ(StartMenuEntryCount, 0);
  EXPECT_TRUE(StartMenuEntries.empty());
  EXPECT_EQ(DesktopEntryCount, 0);
  EXPECT_EQ(Files, fx.files);
  EXPECT_EQ(SubfolderFiles, fx.subfolderFiles);
}

TEST_F(UninstallInputs, PictureSizeZeroIsFollowedByTheDesktopCount) {
  UninstallFixture fx = FullFixture();
  // With a picture mode that has a size field but no picture, the size 0 is written and no bytes
  // follow it.
  fx.pictureMode = PictureLeft;
  fx.picture.clear();
  ASSERT_EQ(Read(fx), UninstallDataOk);
  EXPECT_EQ(PictureSize, 0);
  EXPECT_TRUE(PictureData.empty());
  EXPECT_EQ(DesktopEntries, fx.desktopEntries);

  ResetUninstallInputs();
  fx.pictureMode = PictureNone;  // no size field at all
  fx.picture = "ignored";
  ASSERT_EQ(Read(fx), UninstallDataOk);
  EXPECT_TRUE(PictureData.empty());
  EXPECT_EQ(DesktopEntries, fx.desktopEntries);
}

TEST_F(UninstallInputs, OnlyModeOneReadsTheFileLists) {
  // The lists are in the file, but a mode byte of 2 means folder mode: they are not read.
  UninstallFixture fx = FullFixture();
  std::string block = BuildUninstallBlock(fx);
  // The offset of the mode byte in the block: two 4-byte window sizes (8), "Lumivex" + CR LF (9),
  // "1.2" + CR LF (5), the colour flag (1), five 4-byte colours (20), three picture and line bytes
  // (3), then "Kestrix\Lumivex" + CR LF (17), giving 63.
  size_t modeAt = 8 + fx.installedProduct.size() + 2 + fx.installedVersion.size() + 2 + 1 + 20 + 3 +
                  fx.startMenuFolder.size() + 2;
  // The check first confirms that the offset really lands on the mode byte of 1.
  ASSERT_EQ(block[modeAt], 1);
  block[modeAt] = 2;
  ASSERT_EQ(ReadBlock(block), UninstallDataOk);
  EXPECT_EQ(RemoveListedFiles, 2);
  EXPECT_EQ(FileCount, 0);
  EXPECT_TRUE(Files.empty());
  EXPECT_TRUE(SubfolderFiles.empty());
  EXPECT_EQ(DesktopEntries, fx.desktopEntries);
}

TEST_F(UninstallInputs, LoneCrBeforeALineFeedByteLosesIt) {
  // RegistryKey is followed by PictureSize 10, whose first byte is a line feed: after a lone CR
  // that byte is taken as part of the line end, and the size reads from the bytes after it.
  UninstallFixture fx = FullFixture();
  fx.pictureMode = PictureTiled;
  // Ten picture bytes give a size field whose first byte is 10, a line feed.
  fx.picture = "ABCDEFGHIJ";
  std::string block = BuildUninstallBlock(fx);
  std::string key = fx.registryKey + "\r\n";
  size_t at = block.find(key);
  ASSERT_NE(at, std::string::npos);
  block.replace(at, key.size(), fx.registryKey + "\r");
  ASSERT_EQ(ReadBlock(block), UninstallDataOk);
  EXPECT_EQ(RegistryKey, fx.registryKey);
  EXPECT_EQ(PictureSize, 0x41000000);  // 00 00 00 'A'
  EXPECT_FALSE(PictureData.empty());   // what the file still holds, not 1 GB
  EXPECT_LT(PictureData.size(), block.size());
  // After the shifted size, the read no longer lines up, so no desktop entries are found.
  EXPECT_TRUE(DesktopEntries.empty());

  // A lone CR before any other byte is a line end of its own.
  ResetUninstallInputs();
  // Every line ends in a lone CR, and the one-byte picture makes the size field start with 1, not
  // a line feed.
  fx.lineEnd = "\r";
  fx.picture = "A";
  ASSERT_EQ(Read(fx), UninstallDataOk);
  EXPECT_EQ(PictureSize, 1);
  EXPECT_EQ(Files, fx.files);
  EXPECT_EQ(MapFindElement(Languages, "en_GB")->Texts[22], "en_GB text 22");
}

TEST_F(UninstallInputs, HugeCountsStopAtTheEndOfTheFile) {
  UninstallFixture fx = FullFixture();
  // One record is written under a count of 2^31-1, and the fields that would follow it are left
  // empty.
  fx.languageCount = 0x7FFFFFFF;
  fx.languages = {MakeFixtureLanguage("en_GB")};
  fx.registryKey = "";
  fx.removeListedFiles = 0;
  fx.pictureMode = PictureNone;
  fx.desktopEntries.clear();
  fx.startMenuEntries.clear();
  ASSERT_EQ(Read(fx), UninstallDataOk);
  // The reader does not stop where the block ends: the lines after the record and the trailer make
  // one more record (key ""), and then the end of the file stops the loop.
  EXPECT_EQ(MapSize(Languages), 2);
  EXPECT_EQ(MapFindElement(Languages, "")->Texts[22], "");

  ResetUninstallInputs();
  fx = FullFixture();
  fx.fileCount = 0x7FFFFFFF;
  // No subfolder list follows, so the file list runs straight into the trailer.
  fx.hasSubfolderList = 0;
  ASSERT_EQ(Read(fx), UninstallDataOk);
  // The list runs on into the trailer (DataOffset 19 = "\x13" and three NUL line ends, then the
  // magic) and stops at the end of the file.
  std::vector<std::string> expected = fx.files;
  for (const char* s : {"\x13", "", "", "KXUNI"}) expected.push_back(s);
  EXPECT_EQ(Files, expected);
  // FileCount counts the lines actually read, 3 names plus 4 trailer lines, not the stored count.
  EXPECT_EQ(FileCount, 7);

  ResetUninstallInputs();
  // A negative count reads no files.
  fx.fileCount = -5;
  fx.files.clear();
  ASSERT_EQ(Read(fx), UninstallDataOk);
  EXPECT_EQ(FileCount, 0);

  // DataOffset beyond the file: every field reads as 0 or "".
  ResetUninstallInputs();
  std::string bytes = "program";
  // ff ff ff 7f little-endian is 0x7FFFFFFF, the largest positive 32-bit offset.
  bytes += std::string("\xff\xff\xff\x7f", 4) + "KXUNI";
  Put("far", bytes);
  ASSERT_EQ(ReadUninstallData(dir_ + "far"), UninstallDataOk);
  EXPECT_EQ(WindowWidth, 0);
  EXPECT_EQ(MapSize(Languages), 0);
  EXPECT_TRUE(Files.empty());
}

TEST_F(UninstallInputs, DuplicateKeyOverwritesTheEarlierRecordInPlace) {
  UninstallFixture fx = FullFixture();
  FixtureLanguage again = MakeFixtureLanguage("en_GB");
  again.texts[5] = "second welcome";
  again.second = "second name";
  // Three records are read under two keys; the second en_GB replaces the whole first one in the
  // map.
  fx.languages = {MakeFixtureLanguage("en_GB"), MakeFixtureLanguage("de_DE"), again};
  ASSERT_EQ(Read(fx), UninstallDataOk);
  EXPECT_EQ(LanguageCount, 3);
  EXPECT_EQ(MapSize(Languages), 2);
  const LanguageRecord* en = MapFindElement(Languages, "en_GB");
  EXPECT_EQ(en->Texts[5], "second welcome");
  EXPECT_EQ(en->Unused, "second name");
  EXPECT_EQ(en->Texts[6], "en_GB text 6");
}

struct ConfigCase {
  const char* name;
  std::string bytes;
  std::string dir, language;
  int desktop, startMenu;
};

TEST_F(UninstallInputs, ConfigFileLines) {
  const ConfigCase cases[] = {
      {"seven lines", "a\r\nb\r\nc\r\n/opt/Lumivex/\r\nde_DE\r\nICON\r\nICON\r\nextra\r\n", "/opt/Lumivex/", "de_DE", 1, 1},
      {"four lines", "a\nb\nc\n/opt/Lumivex/", "/opt/Lumivex/", "", 0, 0},
      {"case and blank", "a\nb\nc\nd/\nen_GB\nicon\nICON \n", "d/", "en_GB", 0, 0},
      {"only the start menu", "a\nb\nc\nd/\nen_GB\n\nICON", "d/", "en_GB", 0, 1},
      {"byte-order mark stays in line 1", "\xEF\xBB\xBF" "a\nb\nc\nd/\ne\nICON\nICON\n", "d/", "e", 1, 1},
      {"lone CR ends lines", "a\rb\rc\rd/\re\rICON\rICON\r", "d/", "e", 1, 1},
  };
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetUninstallInputs();
    Put("Uninstall.cfg", c.bytes);
    EXPECT_EQ(ReadUninstallConfig(), 1);
    EXPECT_EQ(InstallDir, c.dir);
    EXPECT_EQ(InstallLanguage, c.language);
    EXPECT_EQ(RemoveDesktopShortcuts, c.desktop);
    EXPECT_EQ(RemoveStartMenuEntries, c.startMenu);
  }
  std::filesystem::remove(dir_ + "Uninstall.cfg");
  ResetUninstallInputs();
  // Without the file the reader returns 0 and leaves the fields at their defaults.
  EXPECT_EQ(ReadUninstallConfig(), 0);
  EXPECT_EQ(InstallDir, "");
  EXPECT_EQ(RemoveDesktopShortcuts, 0);
}

// Two keys of one chain, the first read first: the later one is listed first within the chain.
void SameChainKeys(std::string& a, std::string& b) {
  // The search tries xx_1, xx_2 and so on until one falls in the same chain as xx_0; it returns
  // only when one is found.
  int chain = StringMapChain("xx_0");
  a = "xx_0";
  for (int i = 1;; ++i) {
    b = "xx_" + std::to_string(i);
    if (StringMapChain(b) == chain) return;
  }
}

TEST_F(UninstallInputs, LanguageChoice) {
  // When neither the locale nor the install language has a record, the key in the lowest-numbered
  // chain is chosen.
  std::string lowChain = StringMapChain("de_DE") < StringMapChain("en_GB") ? "de_DE" : "en_GB";
  std::string sameA, sameB;
  SameChainKeys(sameA, sameB);
  struct Case {
    const char* name;
    std::vector<std::string> records;
    std::string locale, install, chosen;
  } cases[] = {
      {"the user's locale first", {"en_GB", "de_AT", "de_DE"}, "de_AT", "de_DE", "de_AT"},
      {"then the installation's", {"de_DE", "en_GB"}, "de_AT", "de_DE", "de_DE"},
      {"else the lowest chain", {"de_DE", "en_GB"}, "de_AT", "fr_FR", lowChain},
      {"whatever the file order", {"en_GB", "de_DE"}, "de_AT", "fr_FR", lowChain},
      {"no configuration file", {"en_GB", "de_DE"}, "", "", lowChain},
      {"keys compare exactly", {"en_GB", "de_DE"}, "EN_GB", "de_de", lowChain},
      {"read last, listed first", {sameA, sameB}, "de_AT", "", sameB},
      {"no records at all", {}, "de_AT", "en_GB", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetUninstallInputs();
    UninstallFixture fx;
    for (const std::string& key : c.records) fx.languages.push_back(MakeFixtureLanguage(key));
    ASSERT_EQ(Read(fx), UninstallDataOk);
    // These are set after the read and stand in for the locale and the config file.
    LocaleKey = c.locale;
    InstallLanguage = c.install;
    ChooseUninstallLanguage();
    EXPECT_EQ(LanguageKey, c.chosen);
    // Text 17 comes from the chosen record, and with no record at all it is empty.
    EXPECT_EQ(UninstallText(17), c.chosen.empty() ? "" : c.chosen + " text 17");
  }
  // 23 and -1 lie outside texts 0 to 22 and give an empty string.
  EXPECT_EQ(UninstallText(23), "");
  EXPECT_EQ(UninstallText(-1), "");
}

TEST(UninstallLocale, LocaleKeyFromTheEnvironment) {
  struct Case {
    const char* lcAll;
    const char* key;
  } cases[] = {{"de_AT.UTF-8", "de_AT"}, {"sr_RS@latin", "sr_RS"}, {"C", ""}, {"POSIX", ""}, {"en_GB", "en_GB"}};
  // LC_ALL is saved so the process's locale setting can be put back after the cases.
  std::string saved = std::getenv("LC_ALL") ? std::getenv("LC_ALL") : "";
  for (const Case& c : cases) {
    ::setenv("LC_ALL", c.lcAll, 1);
    EXPECT_EQ(GetLocaleKey(0), c.key) << c.lcAll;
  }
  if (saved.empty()) ::unsetenv("LC_ALL");
  else ::setenv("LC_ALL", saved.c_str(), 1);
}

TEST(UninstallSeeds, SeedFilesReadBack) {
  const char* build = std::getenv("LUMIVEX_BUILD_DIR");
  std::string templ = std::string(build ? build : ".") + "/uninstaller-seeds-XXXXXX";
  ASSERT_NE(::mkdtemp(templ.data()), nullptr);
  std::string dir = templ + "/";
  // Four seed files are written, and each must then read back with at least one language.
  EXPECT_EQ(WriteUninstallSeeds(dir), 4);
  for (const char* name : {"file_list", "folder_picture", "huge_picture", "huge_counts"}) {
    ResetUninstallInputs();
    EXPECT_EQ(ReadUninstallData(dir + name), UninstallDataOk) << name;
    EXPECT_GE(MapSize(Languages), 1) << name;
  }
  // The globals still hold the last seed read, huge_counts.
  EXPECT_EQ(DesktopEntryCount, 0);  // huge_counts stores 200
  EXPECT_EQ(FileCount, 6);          // and 2^31-1 files: "a" and the five lines of the trailer
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
