// Settings and folders: the six saved settings, the settings screen's working copies, the game's
// folders (program, user, save, private temporary) and the preferences file "Lumivex.prefs".
#pragma once
#include <string>

// --- Screen modes (values of the GameScreen setting) ---
constexpr int ScreenFullscreen = 0;
constexpr int ScreenWindowed = 1;
constexpr int ScreenBorderless = 2;
// The window slot of the game's one window, in the two window modes (full screen has none).
constexpr int GameWindow = 0;

// --- The settings (kept in "Lumivex.prefs", group "Settings") ---
extern std::string Language;  // code of the language, the base name of a ".language" file ("en_GB")
extern int MusicOn;           // 1 music on, 0 off                          (key "Music")
extern int GameScreen;        // ScreenFullscreen 0, ScreenWindowed 1, ScreenBorderless 2
extern int Resolution;        // index into ResolutionTable; the window size in ScreenWindowed only
extern int SoundsOn;          // 1 sound effects on, 0 off                  (key "Sounds")
extern int MusicVolume;       // 0 to 100, music and every sound effect

// --- Working copies of the settings screen (set on entering it, applied on OK) ---
extern std::string EditLanguage;
extern int EditMusicOn;
extern int EditSoundsOn;
extern int EditGameScreen;
extern int EditResolution;

// --- Folders (each ends in "/", except an empty UserDir) ---
extern std::string GameDir;  // the program's folder: the data pack, the language archive, the pointer
extern std::string UserDir;  // the user's data folder + UserSubDir + "/"
extern std::string SaveDir;  // where the preferences, scores, log and screenshots are written

// The game's folder under the user's data folder (also named in the log header).
inline constexpr const char* UserSubDir = "quiltmoor game studio/Lumivex";
inline constexpr const char* PrefsFileName = "Lumivex.prefs";

// --- Procedures ---
// At start-up, before the folders: the defaults (language empty, music and sounds on, volume 100, resolution 1,
// borderless) and the same values in the working copies.
void SetDefaultSettings();
// At start-up, first after the game's tables: GameDir from the program's path, then SettleFolders(GameDir); temporary files
// that an earlier run's cut-short saves and screenshots left in SaveDir (or beside a linked file's
// target), and temporary folders of runs that no longer run, are removed.
void FindFoldersAndPreferences();
// The folder rules of FindFoldersAndPreferences for a given program folder (ending in "/"): the preferences beside
// the program make it the save folder; otherwise UserDir is created when missing, read, made the
// save folder, and an empty language comes from the user's locale, else "en_GB".
void SettleFolders(const std::string& gameDir);

// Reads the six settings from dir + "Lumivex.prefs"; 1 when the file was opened, else 0 and
// nothing changes. Values are taken as the file gives them, without range checks.
int LoadPreferences(const std::string& dir);
// Writes the six settings to dir + "Lumivex.prefs" (the old file is replaced only once the new one
// is complete); 1 when it was written, else 0. A file that LoadPreferences found too long to be
// one (a damaged file) is left as it is (0).
int SavePreferences(const std::string& dir);
// A save of the file at path failed: a log line and a line on stderr with the reason.
void ReportFailedSave(const std::string& path);
// The saves of a normal end: "Lumivex.prefs", then "Lumivex.scores" into SaveDir, each failure
// reported, and a scores save made without its folder's lock said on stderr.
void SaveGameFiles();

// The per-user folder for sub: the user's data folder + sub + "/"; "" when there is none.
std::string GetUserDataDir(const std::string& sub);
// Creates a folder and every missing folder above it; 1, or 0 when a missing level failed.
int CreatePath(const std::string& path);

// A temporary folder of the game's own (mode 0700, a fresh name "lumivex-XXXXXX" under the system's
// temporary folder, or under SaveDir when that one is missing, unwritable, full or fails), made on
// first use and known by its handle (a path ending in "/"); "" when it cannot be made. A run that was killed leaves it behind; the
// next start removes it (FindFoldersAndPreferences). Extracted copies (the
// font, language files) go here and nowhere else, so no other program's files can be hit.
std::string GameTempDir();
// Removes that folder with everything in it (EndProgram); the next GameTempDir makes a new one.
void RemoveGameTempFolder();
// Why GameTempDir could make no folder, neither in the system's nor under SaveDir: the last folder
// tried and the system's reason ("<folder>: No space left on device").
extern std::string TempFolderFailure;
