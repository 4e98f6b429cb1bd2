// The uninstaller's inputs: the data block appended to its program file, "Uninstall.cfg", the language records and the language choice.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/core/strmap.h"

// --- the data block (read once at start-up by ReadUninstallData, in file order) ---
// Window geometry and titles.
extern int WindowWidth;   // inner width of the main window in pixels
extern int WindowHeight;  // inner height
extern std::string InstalledProduct;
extern std::string InstalledVersion;  // added to the window title when not ""

// Colours are Windows colour values: red in the lowest byte, then green, then blue.
extern int UseCustomColours;  // non-zero: the colours below are applied
extern int BackgroundColour;
extern int HeadingColour;
extern int TextColour;
extern int ExtraColour;  // read and not used
extern int LineColour;

// The picture and the separator line.
constexpr int PictureNone = 0;
constexpr int PictureTiled = 1;
constexpr int PictureLeft = 2;
constexpr int PictureTop = 3;
extern int PictureMode;      // one of the four above; any other value: no picture, pages at (5, 0)
extern int NoSeparatorLine;  // non-zero: no separator line
extern int FullWidthLine;    // 1: the line spans the window (PictureNone and PictureTop only)

// What the removal works on. Paths are written by the installer with "\" separators; the removal
// turns them into "/" when it builds a path.
extern std::string StartMenuFolder;  // sub-folder of the Programs folder; "" = entries lie in it directly
extern int RemoveListedFiles;        // exactly 1: file-list mode; any other value: folder mode
extern int HasSubfolderList;         // non-zero: a second list, under SubfolderName, follows Files
extern std::string SubfolderName;    // relative to InstallDir, no trailing separator
extern std::string DefaultInstallPath;  // read and not used
extern int LanguageCount;               // as stored
extern std::string RegistryKey;  // root name, "\", key path; "" = none. The removal splits it in place.

// The picture's file image (PNG, BMP or ICO) as read; the window decodes it into image 0.
// Empty when PictureMode is 0, the stored size is 0 or less, or no byte could be read. A stored size
// beyond the end of the file keeps only the bytes that are there.
extern int PictureSize;  // as stored
extern std::vector<unsigned char> PictureData;

// The lists. Each count is the number of entries its list holds: 0 when the stored count is 0 or
// less (or a byte count of 128 to 255), and fewer than stored when the file ends first, because
// every entry past the end would read as "" and the work a stored count of 2^31-1 asks for is capped.
extern int DesktopEntryCount;
extern std::vector<std::string> DesktopEntries;    // relative to DesktopFolder
extern int StartMenuEntryCount;
extern std::vector<std::string> StartMenuEntries;  // relative to StartMenuPath
extern int FileCount;                              // file-list mode only
extern std::vector<std::string> Files;             // relative to InstallDir
extern int SubfolderFileCount;                     // file-list mode with HasSubfolderList only
extern std::vector<std::string> SubfolderFiles;    // relative to InstallDir + SubfolderName + "\"

// --- the language records ---
constexpr int UninstallTextCount = 23;  // texts 0 to 22
struct LanguageRecord {
  std::string Key;     // line 1: the language code as GetLocaleKey(0) gives it, such as "en_GB"
  std::string Unused;  // line 2: read and not used
  std::array<std::string, UninstallTextCount> Texts;  // lines 3 to 25
};
// Keyed by the record key (exact, case-sensitive); its order decides the fallback language.
extern StringMap<LanguageRecord> Languages;

// --- "Uninstall.cfg" and the start-up values ---
extern std::string InstallDir;       // line 4: the installation folder, ending with a separator
extern std::string InstallLanguage;  // line 5: the installation's language code
extern int RemoveDesktopShortcuts;   // line 6 exactly "ICON": 1, else 0
extern int RemoveStartMenuEntries;   // line 7 exactly "ICON": 1, else 0
extern int ConfigFound;              // 1 when "Uninstall.cfg" could be opened
extern std::string LocaleKey;        // the user's language code (GetLocaleKey(0), platform/core/system.h)
extern std::string ProgramFolder;    // the uninstaller's own folder, ending with "/"
extern std::string ProgramFile;      // the full path of the uninstaller's program file
extern std::string LanguageKey;      // the key of the chosen record; "" when the block holds none

// --- fixed texts of the fatal start-up boxes, shown before any language is known ---
inline constexpr const char* kNoReadText =
    "The datafile cannot be read!\nIn order to avoid any unwanted loss of data, the installation is terminated.";
inline constexpr const char* kNoDataText =
    "No datafile present!\nIn order to avoid any unwanted loss of data, the installation is terminated.";
inline constexpr const char* kUninstallMagic = "KXUNI";

// Results of ReadUninstallData.
constexpr int UninstallDataOk = 1;
constexpr int UninstallDataCannotOpen = 2;  // start-up step 6: show kNoReadText and end
constexpr int UninstallDataBadMagic = 3;    // start-up step 7: show kNoDataText and end

// --- procedures, in the order start-up calls them ---
// Every value of this module back to its start value ("" and 0), Languages empty.
void ResetUninstallInputs();
// As one call: ProgramFile = the running program, ProgramFolder = its folder, LocaleKey.
void FindProgramLocation();
// Reads ProgramFolder + "Uninstall.cfg". 1 when it could be opened; 0 leaves the values at "" and 0.
int ReadUninstallConfig();
// Checks the trailer and reads the block from programFile. The file is closed again.
int ReadUninstallData(const std::string& programFile);
// Sets LanguageKey to the record of LocaleKey, else of InstallLanguage, else the first in map order.
void ChooseUninstallLanguage();

// Text n (0 to 22) of the chosen record; "" for other n, or when no record was chosen.
const std::string& UninstallText(int n);
