#include "game/languages.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "game/log.h"
#include "game/settings.h"
#include "platform/core/file.h"
#include "platform/screen/image.h"
#include "platform/pack/pack.h"
#include "platform/core/prefs.h"

StringMap<std::string> Texts;
StringMap<LanguageInfo> AvailableLanguages;
std::vector<LanguageListEntry> LanguageList;
int LanguageListCurrent = -1;

// A flag picture is read whole into a block of this size; a larger one gives only its first bytes
// and so does not decode.
static constexpr int FlagBlockSize = 16000;

// The largest language file and flag picture taken from the archive or the folder. The real files
// are a few kilobytes; a larger entry, by its header or by what it inflates to, is skipped like a
// damaged one, so a hostile archive can neither fill the temporary folder nor stall the start-up.
// In the folder form the bytes read count, never a file's stat size (a /proc entry has none): a
// language file is read as a preference file, whose reads stop at the same limit.
static constexpr int64_t LanguageFileLimit = kPrefsFileLimit;
static constexpr int64_t FlagPictureLimit = 1 << 20;

// A flag picture of the folder form, read whole when it is at most FlagPictureLimit bytes.
static int LoadFlagFromFolder(const std::string& path) {
  std::string bytes;
  if (!ReadRegularFile(path, bytes, FlagPictureLimit) || bytes.empty()) return 0;
  return LoadImageFromMemorySized(-1, bytes.data(), static_cast<int>(bytes.size()));
}

const std::string& GetText(const std::string& key) { return MapElementAt(Texts, key); }

std::string LanguageModuleVersion() { return "2.0"; }

// What lies at source: a folder (-2), an empty file (0: nothing to be found) or, for anything
// else, missing paths included, an archive (whose opening then fails when it is none).
static int SourceKind(const std::string& source) { return GetFileSizeOrKind(source); }

// An archive entry is copied out only when its path names a file directly inside the game's
// temporary folder: no folder part (so neither "../x" nor "/x" nor "a\..\x"), since an entry's
// path comes from the archive and must never choose where a file is written. The loader finds
// top-level entries only, so nothing loadable is lost.
static bool IsTopLevelEntryName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

// The open file's header: one record per display name; a later file of the same name takes over
// the record (Code included) without moving it in the map's order.
static void ReadLanguageHeader(const std::string& entryName) {
  SelectPrefsGroup("LANGUAGE FILE");
  std::string name = ReadPrefsString("tLangFileNAME", "");
  LanguageInfo& info = MapElementAt(AvailableLanguages, name);
  info.Code = GetFileNamePart(entryName);
  info.Name = name;
  info.Version = ReadPrefsString("tLangFileVERSION", "");
  info.Date = ReadPrefsString("tLangFileDATE", "");
  info.Author = ReadPrefsString("tLangFileAUTHOR", "");
  info.LangId = ReadPrefsString("tLangFileLANGID", "");
  info.Software = ReadPrefsString("tLangFileSOFTWARE", "");
}

// Every key line of every group of the open file, in file order, so a repeated key's later line
// wins. Lines before the first group are not texts.
static void LoadOpenTexts() {
  ExaminePrefsGroups();
  while (NextPrefsGroup() != 0) {
    ExaminePrefsKeys();
    while (NextPrefsKey() != 0) MapElementAt(Texts, CurrentPrefsKeyName()) = CurrentPrefsKeyValue();
  }
}

static int ScanFolder(const std::string& source) {
  int listing = OpenDirectoryListing(-1, source, "*.language");
  if (listing == 0) return 0;
  while (NextDirEntry(listing) != 0) {
    std::string entry = CurrentDirEntryName(listing);
    if (OpenPrefsFile(source + "/" + entry) == 0) {
      ClosePrefsFile();
      continue;
    }
    ReadLanguageHeader(entry);
    ClosePrefsFile();
  }
  CloseDirectoryListing(listing);
  BuildLanguageList();
  AvailableLanguages.ForEach([&](const std::string&, LanguageInfo& info) {
    info.Flag = LoadFlagFromFolder(source + "/" + info.Code + ".flag");
  });
  return 1;
}

static int ScanArchive(const std::string& source) {
  int pack = OpenPackFile(-1, source, ZipPackFormat);
  if (pack == 0) return 0;
  if (ExaminePackEntries(pack) == 0) {
    ClosePackFile(pack);
    return 0;
  }
  SetPackEntryLimit(pack, LanguageFileLimit);
  // Where each flag picture's first entry lies, so the flags are read in archive order below and
  // the whole scan reads the archive about twice, however many entries it has.
  std::map<std::string, int> flagPlace;
  for (int place = 0; AdvancePackEntry(pack) != 0; place++) {
    if (CurrentPackEntryKind(pack) != 0) continue;
    std::string entry = CurrentPackEntryName(pack);
    if (GetFileExtension(entry) == "flag") flagPlace.emplace(entry, place);
    if (GetFileExtension(entry) != "language") continue;  // letter case counts here
    if (!IsTopLevelEntryName(entry)) continue;
    std::string tempDir = GameTempDir();
    if (tempDir.empty()) continue;
    std::string copy = tempDir + entry;
    int size = ExtractPackEntryToFile(pack, copy, "");
    if (size <= 0) {
      if (size == 0) RemoveFile(copy);
      continue;
    }
    if (OpenPrefsFile(copy) != 0) ReadLanguageHeader(entry);
    ClosePrefsFile();
    RemoveFile(copy);
  }
  BuildLanguageList();
  std::vector<std::pair<int, LanguageInfo*>> flags;
  AvailableLanguages.ForEach([&](const std::string&, LanguageInfo& info) {
    auto at = flagPlace.find(info.Code + ".flag");
    if (at != flagPlace.end()) flags.emplace_back(at->second, &info);
  });
  std::stable_sort(flags.begin(), flags.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  SetPackEntryLimit(pack, FlagPictureLimit);
  std::vector<char> block(FlagBlockSize);
  for (auto& [place, info] : flags) {
    std::fill(block.begin(), block.end(), 0);
    int size = ExtractPackEntryToMemory(pack, block.data(), FlagBlockSize, info->Code + ".flag");
    if (size > 0) info->Flag = LoadImageFromMemorySized(-1, block.data(), size);
  }
  ClosePackFile(pack);
  return 1;
}

int ScanLanguages(const std::string& source) {
  int kind = SourceKind(source);
  if (kind == -2) return ScanFolder(source);
  if (kind == 0) return 0;
  return ScanArchive(source);
}

static int LoadFromFolder(const std::string& source, const std::string& code) {
  std::string path = source + "/" + code + ".language";
  if (OpenPrefsFile(path) == 0) {
    ClosePrefsFile();
    return 0;
  }
  LoadOpenTexts();
  ClosePrefsFile();
  return 1;
}

static int LoadFromArchive(const std::string& source, const std::string& code) {
  std::string entry = code + ".language";
  // The copy is named after the code; a code with a folder part names no top-level entry anyway.
  if (!IsTopLevelEntryName(entry)) return 0;
  int pack = OpenPackFile(-1, source, ZipPackFormat);
  if (pack == 0) return 0;
  SetPackEntryLimit(pack, LanguageFileLimit);
  int result = 0;
  std::string tempDir = GameTempDir();
  if (!tempDir.empty()) {
    std::string copy = tempDir + entry;
    int size = ExtractPackEntryToFile(pack, copy, entry);
    if (size > 0) {
      if (OpenPrefsFile(copy) != 0) {
        LoadOpenTexts();
        result = 1;
      }
      ClosePrefsFile();
    }
    if (size >= 0) RemoveFile(copy);
  }
  ClosePackFile(pack);
  return result;
}

int LoadLanguage(const std::string& source, const std::string& code) {
  int kind = SourceKind(source);
  if (kind == -2) return LoadFromFolder(source, code);
  if (kind == 0) return 0;
  return LoadFromArchive(source, code);
}

void BuildLanguageList() {
  LanguageList.clear();
  LanguageListCurrent = -1;
  AvailableLanguages.ForEach([](const std::string&, const LanguageInfo& info) {
    LanguageList.push_back(LanguageListEntry{info.Code, info.Name});
  });
}

int SelectLanguage(const std::string& code) {
  LanguageListCurrent = -1;
  for (int i = 0; i < static_cast<int>(LanguageList.size()); i++) {
    LanguageListCurrent = i;
    if (LanguageList[static_cast<size_t>(i)].Code == code) return i;
  }
  return 0;
}

void StartLanguages() {
  std::string source = GameDir + LanguageArchiveName;
  ScanLanguages(source);
  WriteLog("");
  WriteLog("[AVAILABLE LANGUAGES]");
  bool listed = false;
  AvailableLanguages.ForEach([&](const std::string&, const LanguageInfo& info) {
    WriteLog("Language:" + Tabs(2) + info.Name);
    if (info.Code == Language) listed = true;
  });
  WriteLog("");
  WriteLog("[STARTING GAME]");
  if (!listed) Language = "en_GB";
  int loaded = LoadLanguage(source, Language);
  WriteLog("Load language (" + Language + "):" + Tabs(2) + (loaded == 1 ? "OK" : "FAILED"));
}
