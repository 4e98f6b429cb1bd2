// The uninstaller's inputs: the data block, "Uninstall.cfg" and the language choice.
#include "uninstaller/inputs.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/file.h"
#include "platform/core/system.h"

// --- the data block ---
int WindowWidth = 0;
int WindowHeight = 0;
std::string InstalledProduct;
std::string InstalledVersion;
int UseCustomColours = 0;
int BackgroundColour = 0;
int HeadingColour = 0;
int TextColour = 0;
int ExtraColour = 0;
int LineColour = 0;
int PictureMode = 0;
int NoSeparatorLine = 0;
int FullWidthLine = 0;
std::string StartMenuFolder;
int RemoveListedFiles = 0;
int HasSubfolderList = 0;
std::string SubfolderName;
std::string DefaultInstallPath;
int LanguageCount = 0;
std::string RegistryKey;
int PictureSize = 0;
std::vector<unsigned char> PictureData;
int DesktopEntryCount = 0;
std::vector<std::string> DesktopEntries;
int StartMenuEntryCount = 0;
std::vector<std::string> StartMenuEntries;
int FileCount = 0;
std::vector<std::string> Files;
int SubfolderFileCount = 0;
std::vector<std::string> SubfolderFiles;

StringMap<LanguageRecord> Languages;

// --- "Uninstall.cfg" and start-up ---
std::string InstallDir;
std::string InstallLanguage;
int RemoveDesktopShortcuts = 0;
int RemoveStartMenuEntries = 0;
int ConfigFound = 0;
std::string LocaleKey;
std::string ProgramFolder;
std::string ProgramFile;
std::string LanguageKey;

void ResetUninstallInputs() {
  WindowWidth = WindowHeight = 0;
  InstalledProduct.clear();
  InstalledVersion.clear();
  UseCustomColours = BackgroundColour = HeadingColour = TextColour = ExtraColour = LineColour = 0;
  PictureMode = NoSeparatorLine = FullWidthLine = 0;
  StartMenuFolder.clear();
  RemoveListedFiles = HasSubfolderList = 0;
  SubfolderName.clear();
  DefaultInstallPath.clear();
  LanguageCount = 0;
  RegistryKey.clear();
  PictureSize = 0;
  PictureData.clear();
  DesktopEntryCount = StartMenuEntryCount = FileCount = SubfolderFileCount = 0;
  DesktopEntries.clear();
  StartMenuEntries.clear();
  Files.clear();
  SubfolderFiles.clear();
  NewStringMap(Languages);
  InstallDir.clear();
  InstallLanguage.clear();
  RemoveDesktopShortcuts = RemoveStartMenuEntries = ConfigFound = 0;
  LanguageKey.clear();
}

void FindProgramLocation() {
  ProgramFile = GetProgramPath();
  ProgramFolder = GetDirectoryPart(ProgramFile);
  LocaleKey = GetLocaleKey(0);
}

int ReadUninstallConfig() {
  int f = OpenFileForRead(-1, ProgramFolder + "Uninstall.cfg");
  if (f == 0) return 0;
  std::string lines[7];
  for (std::string& line : lines) line = ReadTextLine(f);
  CloseFileSlot(f);
  InstallDir = lines[3];
  InstallLanguage = lines[4];
  RemoveDesktopShortcuts = lines[5] == "ICON" ? 1 : 0;
  RemoveStartMenuEntries = lines[6] == "ICON" ? 1 : 0;
  return 1;
}

// The block reader keeps its own copy of the read position, because the lists stop at the end of
// the file (see inputs.h) and the file service does not tell the position. Every field read moves
// it exactly as the file service moves its own.
namespace {

struct BlockReader {
  int file = 0;
  int64_t length = 0;
  int64_t pos = 0;

  bool AtEnd() const { return pos >= length; }

  int Int32() {
    int v = ReadInt32(file);
    pos = std::min(pos + 4, std::max(pos, length));
    return v;
  }
  int Int8() {
    int v = ReadInt8(file);
    pos = std::min(pos + 1, std::max(pos, length));
    return v;
  }
  std::string Text() {
    if (AtEnd()) return ReadTextLine(file);  // "" and no move, as past the end always
    std::string s = ReadTextLine(file);
    // Where the text ended tells where its line end began; the line end is one byte, or two for
    // CR LF, or none at the end of the file. Peek at it and put the position after it.
    int64_t end = pos + static_cast<int64_t>(s.size());
    if (end >= length) {
      pos = length;
    } else {
      unsigned char b[2] = {0, 0};
      SeekFile(file, static_cast<int>(end));
      int n = ReadBytes(file, b, 2);
      pos = (n == 2 && b[0] == '\r' && b[1] == '\n') ? end + 2 : end + 1;
      SeekFile(file, static_cast<int>(pos));
    }
    return s;
  }
  // A list of count strings, cut short at the end of the file. Returns the entries kept.
  int List(int count, std::vector<std::string>& out) {
    out.clear();
    for (int i = 0; i < count && !AtEnd(); ++i) out.push_back(Text());
    return static_cast<int>(out.size());
  }
};

}  // namespace

int ReadUninstallData(const std::string& programFile) {
  int f = OpenFileForRead(-1, programFile);
  if (f == 0) return UninstallDataCannotOpen;
  BlockReader r;
  r.file = f;
  r.length = GetFileLength(f);
  if (r.length < 0) r.length = 0;

  // The trailer: DataOffset (int32) and the five characters "KXUNI" close the file.
  SeekFile(f, static_cast<int>(r.length - 5));
  std::string magic = ReadTextLine(f);
  if (magic != kUninstallMagic) {
    CloseFileSlot(f);
    return UninstallDataBadMagic;
  }
  SeekFile(f, static_cast<int>(r.length - 9));
  int dataOffset = ReadInt32(f);
  SeekFile(f, dataOffset);
  r.pos = dataOffset < 0 ? 0 : dataOffset;

  WindowWidth = r.Int32();
  WindowHeight = r.Int32();
  InstalledProduct = r.Text();
  InstalledVersion = r.Text();
  UseCustomColours = r.Int8();
  BackgroundColour = r.Int32();
  HeadingColour = r.Int32();
  TextColour = r.Int32();
  ExtraColour = r.Int32();
  LineColour = r.Int32();
  PictureMode = r.Int8();
  NoSeparatorLine = r.Int8();
  FullWidthLine = r.Int8();
  StartMenuFolder = r.Text();
  RemoveListedFiles = r.Int8();
  HasSubfolderList = r.Int8();
  SubfolderName = r.Text();
  DefaultInstallPath = r.Text();
  LanguageCount = r.Int32();

  // A key that comes again finds its earlier record, whose lines are overwritten in place.
  for (int i = 0; i < LanguageCount && !r.AtEnd(); ++i) {
    std::string key = r.Text();
    LanguageRecord& rec = MapElementAt(Languages, key);
    rec.Key = key;
    rec.Unused = r.Text();
    for (std::string& text : rec.Texts) text = r.Text();
  }

  RegistryKey = r.Text();

  if (PictureMode != 0) {
    PictureSize = r.Int32();
    PictureData.clear();
    if (PictureSize > 0) {
      // Only the bytes the file holds are kept, so a stored size of 2 GB costs nothing.
      int64_t want = std::min<int64_t>(PictureSize, std::max<int64_t>(0, r.length - r.pos));
      PictureData.resize(static_cast<size_t>(want));
      int got = want > 0 ? ReadBytes(f, PictureData.data(), static_cast<int>(want)) : 0;
      PictureData.resize(static_cast<size_t>(got));
      r.pos += got;
      if (got < PictureSize) r.pos = std::max(r.pos, r.length);  // the read ran to the end
    }
  }

  DesktopEntryCount = r.List(r.Int8(), DesktopEntries);
  StartMenuEntryCount = r.List(r.Int8(), StartMenuEntries);
  FileCount = 0;
  Files.clear();
  SubfolderFileCount = 0;
  SubfolderFiles.clear();
  if (RemoveListedFiles == 1) {
    FileCount = r.List(r.Int32(), Files);
    if (HasSubfolderList != 0) SubfolderFileCount = r.List(r.Int32(), SubfolderFiles);
  }
  CloseFileSlot(f);
  return UninstallDataOk;
}

void ChooseUninstallLanguage() {
  if (MapFindElement(Languages, LocaleKey)) {
    LanguageKey = MapFindElement(Languages, LocaleKey)->Key;
    return;
  }
  if (MapFindElement(Languages, InstallLanguage)) {
    LanguageKey = MapFindElement(Languages, InstallLanguage)->Key;
    return;
  }
  MapResetIterator(Languages);
  LanguageKey = MapNextElement(Languages) ? MapCurrentElement(Languages).Key : std::string();
}

const std::string& UninstallText(int n) {
  static const std::string empty;
  if (n < 0 || n >= UninstallTextCount) return empty;
  const LanguageRecord* rec = MapFindElement(Languages, LanguageKey);
  return rec ? rec->Texts[static_cast<size_t>(n)] : empty;
}
