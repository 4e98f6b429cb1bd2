// Test-fixture writer for the uninstaller: builds a data block from a plain record and appends it, with its trailer, to a program file.
#pragma once
#include <array>
#include <string>
#include <vector>

struct FixtureLanguage {
  std::string key;
  std::string second;                // the line the uninstaller reads and does not use
  std::array<std::string, 23> texts; // texts 0 to 22
};

// Every field of the block in file order. Counts are written as given (so a test can store a count
// that disagrees with its list); a negative count writes the list's own size.
struct UninstallFixture {
  int windowWidth = 600;
  int windowHeight = 400;
  std::string installedProduct = "Lumivex";
  std::string installedVersion = "1.0";
  int useCustomColours = 0;
  int backgroundColour = 0xFFFFFF;
  int headingColour = 0;
  int textColour = 0;
  int extraColour = 0;
  int lineColour = 0x808080;
  int pictureMode = 0;
  int noSeparatorLine = 0;
  int fullWidthLine = 0;
  std::string startMenuFolder;
  int removeListedFiles = 1;
  int hasSubfolderList = 0;
  std::string subfolderName;
  std::string defaultInstallPath;
  int languageCount = -1;  // -1: languages.size()
  std::vector<FixtureLanguage> languages;
  std::string registryKey;
  int pictureSize = -1;  // -1: picture.size(); written only when pictureMode is not 0
  std::string picture;   // the picture's bytes, written after the size when the size is above 0
  int desktopEntryCount = -1;    // -1: the list's size; the low byte is written
  std::vector<std::string> desktopEntries;
  int startMenuEntryCount = -1;  // -1: the list's size; the low byte is written
  std::vector<std::string> startMenuEntries;
  int fileCount = -1;            // written only when removeListedFiles is 1
  std::vector<std::string> files;
  int subfolderFileCount = -1;   // written only when removeListedFiles is 1 and hasSubfolderList is not 0
  std::vector<std::string> subfolderFiles;
  std::string lineEnd = "\r\n";  // what ends every string
};

// A language record with every text set to "<key> text <n>".
FixtureLanguage MakeFixtureLanguage(const std::string& key);
// A record in words, as an installer would write it: "en_GB" and "de_DE" (any other key gives
// MakeFixtureLanguage's texts).
FixtureLanguage MakeFixtureLanguageInWords(const std::string& key);

// The data block's bytes.
std::string BuildUninstallBlock(const UninstallFixture& fx);
// programBytes, then the block, then DataOffset (its position) and magic. 1 when the file was written.
int WriteUninstallProgram(const std::string& path, const std::string& programBytes, const std::string& block,
                          const std::string& magic = "KXUNI");
// A small set of sample program files (no program bytes before the block) as fuzzing seeds, written
// to folder (ending in "/"). The number written.
int WriteUninstallSeeds(const std::string& folder);
