// Languages and texts: the language archive "Lumivex.languages" (ZIP or folder), the languages it
// lists and their order, loading a language into Texts, and the list the settings screen cycles.
#pragma once
#include <string>
#include <vector>

#include "platform/core/strmap.h"

// One language of the archive, keyed by its display name in AvailableLanguages.
struct LanguageInfo {
  std::string Name;      // display name ("tLangFileNAME"), also the map key
  std::string Code;      // the file's base name ("en_GB"): what the Language setting holds
  std::string Version;   // "tLangFileVERSION" .. "tLangFileSOFTWARE": kept, not used further
  std::string Date;
  std::string Author;
  std::string LangId;
  std::string Software;
  int Flag = 0;          // image number of the language's ".flag" picture; 0 when none
};

// One element of LanguageList.
struct LanguageListEntry {
  std::string Code;
  std::string Name;
};

// --- Texts and languages ---
// Text key -> text of the current language. Never cleared: loading a language only overwrites.
extern StringMap<std::string> Texts;
// Display name -> language, one record per display name, listed in the map's order.
extern StringMap<LanguageInfo> AvailableLanguages;
// One element per record of AvailableLanguages, in the map's order (the settings screen's rows).
extern std::vector<LanguageListEntry> LanguageList;
// Index of LanguageList's current element; -1 when none (before the first, or an empty list).
extern int LanguageListCurrent;

inline constexpr const char* LanguageArchiveName = "Lumivex.languages";

// --- Procedures ---
// The text of a key in the current language; "" when no loaded language has it.
const std::string& GetText(const std::string& key);
// Lists the languages of the archive or folder at source into AvailableLanguages (with their flags)
// and rebuilds LanguageList; 1 when the folder or archive could be opened, else 0.
int ScanLanguages(const std::string& source);
// Loads every text of code's ".language" file (a top-level entry of the archive) into Texts;
// 1 on success, 0 on failure with Texts unchanged.
int LoadLanguage(const std::string& source, const std::string& code);
// Makes the first LanguageList element of that code current and gives its 0-based index; when
// none has it: 0, with the last element current (none in an empty list).
int SelectLanguage(const std::string& code);
// LanguageList = (Code, Name) of every record of AvailableLanguages, in the map's order.
void BuildLanguageList();
// The language module's version for the log header ("2.0").
std::string LanguageModuleVersion();

// At start-up, after the log: scan GameDir + "Lumivex.languages", log the languages, fall back to "en_GB"
// when no listed language has the Language code, load it and log the result.
void StartLanguages();
