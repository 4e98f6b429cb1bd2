#include "game/settings.h"

#include <cstdint>

#include "game/log.h"
#include "game/scores.h"
#include "game/screenshot_name.h"
#include "platform/core/file.h"
#include "platform/core/prefs.h"
#include "platform/core/system.h"

std::string Language;
int MusicOn = 0;
int GameScreen = 0;
int Resolution = 0;
int SoundsOn = 0;
int MusicVolume = 0;

std::string EditLanguage;
int EditMusicOn = 0;
int EditSoundsOn = 0;
int EditGameScreen = 0;
int EditResolution = 0;

std::string GameDir;
std::string UserDir;
std::string SaveDir;

static std::string GameTempFolder;
std::string TempFolderFailure;
// A preferences file too long to be one (a damaged file): read as none and never written over.
static std::string OversizedPrefs;

// The game's temporary folders are "lumivex-" and six characters.
static constexpr const char* TempFolderPrefix = "lumivex-";
// The font, the largest file the game copies into its temporary folder, is about 135 KB; a
// language copy is at most 1 MiB.
static constexpr uint64_t TempSpaceNeeded = 4 << 20;

void SetDefaultSettings() {
  Language.clear();
  MusicOn = 1;
  Resolution = 1;
  SoundsOn = 1;
  MusicVolume = 100;
  GameScreen = ScreenBorderless;
  EditLanguage = Language;
  EditMusicOn = MusicOn;
  EditSoundsOn = SoundsOn;
  EditResolution = Resolution;
  EditGameScreen = GameScreen;
}

void FindFoldersAndPreferences() {
  SettleFolders(GetDirectoryPart(GetProgramPath()));
  // A save or a screenshot cut short by a kill or a crash may have left its temporary file beside
  // its target (beside a link's target too), and a killed run its temporary folder.
  RemoveReplacingLeftovers(SaveDir + PrefsFileName);
  RemoveReplacingLeftovers(SaveDir + ScoresFileName);
  RemoveReplacingLeftovers(SaveDir + ScreenshotNamePattern);
  RemoveAbandonedTempFolders(GetTempDirectory(), TempFolderPrefix);
  RemoveAbandonedTempFolders(SaveDir, TempFolderPrefix);
}

void SettleFolders(const std::string& gameDir) {
  GameDir = gameDir;
  UserDir = GetUserDataDir(UserSubDir);
  SaveDir = GameDir;
  // An installation that keeps its preferences beside the program saves everything there, and its
  // language is left for the language step to settle.
  if (LoadPreferences(GameDir) == 1) return;
  if (GetFileSizeOrKind(UserDir) == -1 && CreatePath(UserDir) == 0)
    WriteConsoleLine("Lumivex: the save folder " + UserDir + " could not be made; the preferences and best scores will not be saved");
  LoadPreferences(UserDir);
  SaveDir = UserDir;
  if (Language.empty()) {
    Language = GetLocaleKey(0);
    if (Language.empty()) Language = "en_GB";
  }
}

int LoadPreferences(const std::string& dir) {
  if (OpenPrefsFile(dir + PrefsFileName) == 0) {
    if (IsPrefsFileOversized() != 0) OversizedPrefs = dir + PrefsFileName;
    ClosePrefsFile();  // forgets the remembered path; nothing was written, so nothing is created
    return 0;
  }
  SelectPrefsGroup("Settings");
  Language = ReadPrefsString("Language", "");
  MusicOn = ReadPrefsInteger("Music", 1);
  GameScreen = ReadPrefsInteger("GameScreen", GameScreen);
  Resolution = ReadPrefsInteger("Resolution", 1);
  SoundsOn = ReadPrefsInteger("Sounds", 1);
  MusicVolume = ReadPrefsInteger("MusicVolume", 100);
  ClosePrefsFile();
  return 1;
}

int SavePreferences(const std::string& dir) {
  if (dir + PrefsFileName == OversizedPrefs) return 0;
  if (CreatePrefsFile(dir + PrefsFileName) == 0) return 0;
  WritePrefsComment("Lumivex Preferences");
  SelectPrefsGroup("Settings");
  WritePrefsString("Language", Language);
  WritePrefsInteger("Music", MusicOn);
  WritePrefsInteger("GameScreen", GameScreen);
  WritePrefsInteger("Resolution", Resolution);
  WritePrefsInteger("Sounds", SoundsOn);
  WritePrefsInteger("MusicVolume", MusicVolume);
  return ClosePrefsFile();
}

void ReportFailedSave(const std::string& path) {
  WriteLog("Save file (" + path + "):" + Tabs(2) + "FAILED");
  const std::string why = path == OversizedPrefs ? "it is too large to be a preferences file and is left as it is" : LastFileFailure();
  WriteConsoleLine("Lumivex: " + path + " could not be saved" + (why.empty() ? "" : " (" + why + ")"));
}

void SaveGameFiles() {
  if (SavePreferences(SaveDir) == 0) ReportFailedSave(SaveDir + PrefsFileName);
  if (SaveScores(SaveDir) == 0) ReportFailedSave(SaveDir + ScoresFileName);
  if (!ScoreLockFailure.empty())
    WriteConsoleLine("Lumivex: " + SaveDir + ScoresFileName + " was saved without the lock of its folder (" + ScoreLockFailure +
                     "); it was read again just before it was replaced, so only a best that another game saved at that "
                     "same moment can be missing");
}

std::string GetUserDataDir(const std::string& sub) {
  std::string base = GetAppDataDirectory();
  if (base.empty()) return "";
  if (base.back() != '/') base += '/';
  return base + sub + "/";
}

int CreatePath(const std::string& path) {
  std::string full = path;
  if (full.empty() || full.back() != '/') full += '/';
  if (GetFileSizeOrKind(full) != -1) return 1;
  int result = 1;
  // Every level is tried even after one failed, as a later one may still be makeable.
  for (size_t i = full.find('/'); i != std::string::npos; i = full.find('/', i + 1)) {
    std::string level = full.substr(0, i + 1);
    if (GetFileSizeOrKind(level) != -1) continue;
    if (MakeDirectory(level) == 0) result = 0;
  }
  return result;
}

std::string GameTempDir() {
  if (!GameTempFolder.empty()) return GameTempFolder;
  // A missing, unwritable or full system folder is passed over for a folder under the save folder.
  const std::string system = GetTempDirectory();
  if (IsUsableTempParent(system, TempSpaceNeeded)) GameTempFolder = MakeTempFolder(TempFolderPrefix, system);
  if (GameTempFolder.empty()) GameTempFolder = MakeTempFolder(TempFolderPrefix, SaveDir);
  if (GameTempFolder.empty()) TempFolderFailure = LastTempFolderFailure();
  return GameTempFolder;
}

void RemoveGameTempFolder() {
  if (GameTempFolder.empty()) return;
  RemoveTempFolder(GameTempFolder);
  GameTempFolder.clear();
}
