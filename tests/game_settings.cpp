// Settings and folders: the preferences file's exact bytes, reading it back with missing and odd
// keys, where the game saves, the language taken from the locale, and the game's own temp folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/settings.h"
#include "platform/core/system.h"

namespace fs = std::filesystem;

namespace {

// Each test runs in its own folder under /tmp, with default settings, XDG_DATA_HOME pointed inside
// that folder and no locale variables set.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so afterwards pattern holds the name of the folder it
    // made; a null return fails the test before dir is used.
    char pattern[] = "/tmp/lumivex-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // The trailing slash lets file names be appended directly, as in dir + "Lumivex.prefs".
    dir = std::string(pattern) + "/";
    // Resets the shared globals so that values left by one test do not reach the next.
    SetDefaultSettings();
    ::setenv("XDG_DATA_HOME", (dir + "xdg").c_str(), 1);
    SetLocale(nullptr);
  }
  void TearDown() override {
    // Removes any folder made through GameTempDir before the test's own tree is deleted.
    RemoveGameTempFolder();
    ::unsetenv("TMPDIR");
    std::error_code ec;
    // The error_code overload reports a failed removal in ec instead of throwing during teardown.
    fs::remove_all(dir, ec);
  }
  // LC_MESSAGES and LANG are always cleared, so only LC_ALL, or nothing at all, decides the locale
  // the game sees.
  static void SetLocale(const char* value) {
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANG");
    if (value)
      ::setenv("LC_ALL", value, 1);
    else
      ::unsetenv("LC_ALL");
  }
  void Put(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    // Binary mode writes \r\n exactly as given.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads every byte; a missing file yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string UserFolder() { return dir + "xdg/quiltmoor game studio/Lumivex/"; }

  std::string dir;
};

// Each case expects a UTF-8 BOM, an empty line, the comment line, the group line and the six keys,
// all ending in \r\n.
TEST_F(SettingsTest, SavedFileIsTheMarkAnEmptyLineAndTheEightLines) {
  struct Case {
    const char* language;
    int music, screen, resolution, sounds, volume;
    const char* bytes;
  };
  const Case cases[] = {
      {"en_GB", 1, 2, 1, 1, 100,
       "\xEF\xBB\xBF\r\n; Lumivex Preferences\r\n[Settings]\r\nLanguage = en_GB\r\nMusic = 1\r\n"
       "GameScreen = 2\r\nResolution = 1\r\nSounds = 1\r\nMusicVolume = 100\r\n"},
      // An empty language leaves nothing after " = "; values are written as they stand.
      {"", 0, 5, -3, 0, 0,
       "\xEF\xBB\xBF\r\n; Lumivex Preferences\r\n[Settings]\r\nLanguage = \r\nMusic = 0\r\n"
       "GameScreen = 5\r\nResolution = -3\r\nSounds = 0\r\nMusicVolume = 0\r\n"},
      {"pt_BR", 1, 0, 8, 1, 37,
       "\xEF\xBB\xBF\r\n; Lumivex Preferences\r\n[Settings]\r\nLanguage = pt_BR\r\nMusic = 1\r\n"
       "GameScreen = 0\r\nResolution = 8\r\nSounds = 1\r\nMusicVolume = 37\r\n"},
  };
  for (const Case& c : cases) {
    Language = c.language;
    MusicOn = c.music;
    GameScreen = c.screen;
    Resolution = c.resolution;
    SoundsOn = c.sounds;
    MusicVolume = c.volume;
    // Every pass writes to the same path, so each comparison also shows that the last save
    // replaced the one before it.
    ASSERT_EQ(SavePreferences(dir), 1);
    EXPECT_EQ(Get(dir + "Lumivex.prefs"), c.bytes) << c.language;
  }
}

TEST_F(SettingsTest, SavingReplacesAnOldFileAndFailsQuietlyWithoutAFolder) {
  // The old file is much longer than the new one, so any 'z' left over would mean the file was
  // overwritten without being truncated.
  Put(dir + "Lumivex.prefs", std::string(4000, 'z') + "\r\n[Settings]\r\nMusic = 0\r\n");
  Language = "en_GB";
  ASSERT_EQ(SavePreferences(dir), 1);
  EXPECT_EQ(Get(dir + "Lumivex.prefs").find('z'), std::string::npos);  // nothing of the old file is left
  // A missing folder returns 0 and is not created.
  EXPECT_EQ(SavePreferences(dir + "missing/"), 0);
  EXPECT_FALSE(fs::exists(dir + "missing"));
}

// The group name and key names match regardless of case, "12x" reads as 12 and a negative volume
// is kept as written.
TEST_F(SettingsTest, ReadingTakesEachKeyOrItsOwnDefault) {
  // "Music =" with no value reads as 0; the absent GameScreen keeps the mode that was current.
  Put(dir + "Lumivex.prefs",
      "[settings]\nLANGUAGE = de_DE\nMusic =\nResolution = 12x\nMusicVolume = -4\n");
  // Both are set to 0 beforehand: the absent GameScreen keeps 0, while the absent Sounds key takes
  // the reader's default of 1.
  GameScreen = 0;
  SoundsOn = 0;
  ASSERT_EQ(LoadPreferences(dir), 1);
  EXPECT_EQ(Language, "de_DE");
  EXPECT_EQ(MusicOn, 0);
  EXPECT_EQ(GameScreen, 0);
  EXPECT_EQ(Resolution, 12);
  EXPECT_EQ(SoundsOn, 1);
  EXPECT_EQ(MusicVolume, -4);

  // A file without the group: every setting takes the default that the reader passes.
  Put(dir + "Lumivex.prefs", "Music = 0\n[Other]\nSounds = 0\n");
  MusicOn = 0;
  Language = "xx";
  // Keys before the group, or under another group, are ignored, so Language falls back to "" and
  // Music to 1.
  ASSERT_EQ(LoadPreferences(dir), 1);
  EXPECT_EQ(Language, "");
  EXPECT_EQ(MusicOn, 1);
  EXPECT_EQ(SoundsOn, 1);
  EXPECT_EQ(GameScreen, 0);

  // No file: 0, nothing changes and nothing is created.
  MusicOn = 0;
  EXPECT_EQ(LoadPreferences(dir + "none/"), 0);
  EXPECT_EQ(MusicOn, 0);
  EXPECT_FALSE(fs::exists(dir + "none"));
}

TEST_F(SettingsTest, SavedSettingsReadBack) {
  Language = "fr_FR";
  MusicOn = 0;
  GameScreen = 1;
  Resolution = 4;
  SoundsOn = 0;
  MusicVolume = 55;
  ASSERT_EQ(SavePreferences(dir), 1);
  // Resetting between the save and the load means every value checked must have come from the
  // file.
  SetDefaultSettings();
  ASSERT_EQ(LoadPreferences(dir), 1);
  EXPECT_EQ(Language, "fr_FR");
  EXPECT_EQ(MusicOn, 0);
  EXPECT_EQ(GameScreen, 1);
  EXPECT_EQ(Resolution, 4);
  EXPECT_EQ(SoundsOn, 0);
  EXPECT_EQ(MusicVolume, 55);
}

TEST_F(SettingsTest, PreferencesBesideTheProgramMakeItTheSaveFolder) {
  std::string game = dir + "game/";
  // The file has no group, so it sets nothing: GameScreen stays at its default of 2 and Language
  // stays empty.
  Put(game + "Lumivex.prefs", "; no settings group at all\n");
  SetLocale("pt_BR.UTF-8");
  SettleFolders(game);
  EXPECT_EQ(GameDir, game);
  EXPECT_EQ(SaveDir, game);
  EXPECT_EQ(UserDir, UserFolder());
  EXPECT_FALSE(fs::exists(UserFolder()));
  EXPECT_EQ(Language, "");  // left for the language step
  EXPECT_EQ(GameScreen, 2);
}

TEST_F(SettingsTest, OtherwiseTheUserFolderIsMadeAndTheLocaleNamesTheLanguage) {
  struct Case {
    const char* locale;
    const char* language;
  };
  // The codeset after the dot is dropped, and both "C" and an unset locale give en_GB.
  const Case cases[] = {{"pt_BR.UTF-8", "pt_BR"}, {"de_DE", "de_DE"}, {"C", "en_GB"}, {nullptr, "en_GB"}};
  std::string game = dir + "game/";
  fs::create_directories(game);
  for (const Case& c : cases) {
    // Deleting the user folder lets each case check that it is made again.
    fs::remove_all(dir + "xdg");
    SetDefaultSettings();
    SetLocale(c.locale);
    SettleFolders(game);
    EXPECT_EQ(SaveDir, UserFolder()) << (c.locale ? c.locale : "unset");
    EXPECT_TRUE(fs::is_directory(UserFolder()));
    EXPECT_EQ(Language, c.language) << (c.locale ? c.locale : "unset");
  }

  // Preferences in the user folder are read; their language wins over the locale, an empty one does not.
  Put(UserFolder() + "Lumivex.prefs", "[Settings]\nLanguage = nl_NL\nGameScreen = 0\n");
  SetDefaultSettings();
  SetLocale("pt_BR.UTF-8");
  SettleFolders(game);
  EXPECT_EQ(Language, "nl_NL");
  EXPECT_EQ(GameScreen, 0);
  // An empty Language in the file yields to the locale, here pt_BR.
  Put(UserFolder() + "Lumivex.prefs", "[Settings]\nLanguage =\n");
  SettleFolders(game);
  EXPECT_EQ(Language, "pt_BR");
}

// For sr_RS.UTF-8, part 0 is sr_RS, part 1 is sr, part 2 is RS and part 3 is empty; POSIX has no
// parts.
TEST_F(SettingsTest, LocaleKeyParts) {
  SetLocale("sr_RS.UTF-8");
  EXPECT_EQ(GetLocaleKey(0), "sr_RS");
  EXPECT_EQ(GetLocaleKey(1), "sr");
  EXPECT_EQ(GetLocaleKey(2), "RS");
  EXPECT_EQ(GetLocaleKey(3), "");
  SetLocale("POSIX");
  EXPECT_EQ(GetLocaleKey(0), "");
  EXPECT_EQ(GetLocaleKey(1), "");
}

TEST_F(SettingsTest, UserDataDirFollowsXdgDataHome) {
  ::setenv("XDG_DATA_HOME", "/some/where", 1);
  // The name is appended as given, spaces and slash included, and a trailing slash on
  // XDG_DATA_HOME is not doubled.
  EXPECT_EQ(GetUserDataDir("a b/c"), "/some/where/a b/c/");
  ::setenv("XDG_DATA_HOME", "/some/where/", 1);
  EXPECT_EQ(GetUserDataDir("x"), "/some/where/x/");
}

TEST_F(SettingsTest, CreatePathMakesEveryMissingLevel) {
  EXPECT_EQ(CreatePath(dir + "a/b"), 1);
  EXPECT_TRUE(fs::is_directory(dir + "a/b"));
  EXPECT_EQ(CreatePath(dir + "a/b/"), 1);  // all there: nothing to make
  // A file in the way of one level: that level fails, the result says so.
  Put(dir + "file", "x");
  // "file" is a regular file, so no folder can be made beneath it.
  EXPECT_EQ(CreatePath(dir + "file/sub/"), 0);
  EXPECT_FALSE(fs::exists(dir + "file/sub"));
}

TEST_F(SettingsTest, GameTempDirIsPrivateAndRemovedWithItsContent) {
  std::string tmp = dir + "tmp/";
  fs::create_directories(tmp);
  ::setenv("TMPDIR", tmp.c_str(), 1);
  // Called first so that GameTempDir makes a new folder inside this test's TMPDIR.
  RemoveGameTempFolder();
  std::string own = GameTempDir();
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(own.back(), '/');
  ASSERT_EQ(std::distance(fs::directory_iterator(tmp), fs::directory_iterator()), 1);
  // equivalent compares the folders themselves, so differences in how the two paths are spelled do
  // not matter.
  EXPECT_TRUE(fs::equivalent(fs::directory_iterator(tmp)->path(), own)) << "made in the system's temporary folder";
  EXPECT_EQ(GameTempDir(), own);  // one folder per run
  struct stat st;
  ASSERT_EQ(::stat(own.c_str(), &st), 0);
  // Only the owner may read, write or enter the folder.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A file inside shows that the removal also deletes contents, leaving tmp empty.
  Put(own + "copy.language", "x");
  RemoveGameTempFolder();
  EXPECT_FALSE(fs::exists(own));
  EXPECT_TRUE(fs::is_empty(tmp));
}

}  // namespace
