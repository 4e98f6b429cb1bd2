#include "game/settings.h"

#include "game/scores.h"
#include "platform/core/file.h"
#include "platform/core/prefs.h"
#include "platform/system/system.h"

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
  // A save cut short by a kill or a crash may have left its temporary file beside the target.
  RemoveReplacingLeftovers(SaveDir + PrefsFileName);
  RemoveReplacingLeftovers(SaveDir + ScoresFileName);
}

void SettleFolders(const std::string& gameDir) {
  GameDir = gameDir;
  UserDir = GetUserDataDir(UserSubDir);
  SaveDir = GameDir;
  // An installation that keeps its preferences beside the program saves everything there, and its
  // language is left for the language step to settle.
  if (LoadPreferences(GameDir) == 1) return;
  if (GetFileSizeOrKind(UserDir) == -1) CreatePath(UserDir);
  LoadPreferences(UserDir);
  SaveDir = UserDir;
  if (Language.empty()) {
    Language = GetLocaleKey(0);
    if (Language.empty()) Language = "en_GB";
  }
}

int LoadPreferences(const std::string& dir) {
  if (OpenPrefsFile(dir + PrefsFileName) == 0) {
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
  if (CreatePrefsFile(dir + PrefsFileName) == 0) return 0;
  WritePrefsComment("Lumivex Preferences");
  SelectPrefsGroup("Settings");
  WritePrefsString("Language", Language);
  WritePrefsInteger("Music", MusicOn);
  WritePrefsInteger("GameScreen", GameScreen);
  WritePrefsInteger("Resolution", Resolution);
  WritePrefsInteger("Sounds", SoundsOn);
  WritePrefsInteger("MusicVolume", MusicVolume);
  ClosePrefsFile();
  return 1;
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

std::string GetLocaleKey(int part) {
  if (GetOsVersionCode() <= 65) {
    switch (part) {
      case 0: return "en_GB";
      case 1: return "en";
      case 2: return "GB";
      default: return "";
    }
  }
  std::string name = GetUserLocaleName();
  if (name.empty()) return "";
  switch (part) {
    case 0: {
      for (char& c : name)
        if (c == '-') c = '_';
      return name;
    }
    case 1: return SplitField(name, 1, "-");
    case 2: return SplitField(name, 2, "-");
    default: return "";
  }
}

std::string GameTempDir() {
  if (!GameTempFolder.empty()) return GameTempFolder;
  GameTempFolder = MakeTempFolder("lumivex-");
  if (GameTempFolder.empty()) return "";
  SetSignalCleanupFolder(GameTempFolder);
  return GameTempFolder;
}

void RemoveGameTempFolder() {
  if (GameTempFolder.empty()) return;
  SetSignalCleanupFolder("");
  RemoveTempFolder(GameTempFolder);
  GameTempFolder.clear();
}
