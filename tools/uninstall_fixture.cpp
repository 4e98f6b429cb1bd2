// Test-fixture writer for the uninstaller's data block; built into the tests and, with
// UNINSTALL_FIXTURE_MAIN, into the command-line tool uninstall_fixture.
#include "tools/uninstall_fixture.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Writes v as four bytes, lowest first, two's complement through the unsigned cast: 0x808080 gives
// 80 80 80 00 and -1 gives FF FF FF FF.
void PutInt32(std::string& out, int v) {
  unsigned u = static_cast<unsigned>(v);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}
// Keeps only the low eight bits, so 200 gives C8 and 256 gives 00.
void PutByte(std::string& out, int v) { out += static_cast<char>(v & 0xFF); }

}  // namespace

// Each text names its key and index, e.g. "fr_FR text 22", so a test can tell which record and
// line a string came from.
FixtureLanguage MakeFixtureLanguage(const std::string& key) {
  FixtureLanguage l;
  l.key = key;
  l.second = key + " name";
  for (size_t i = 0; i < l.texts.size(); ++i) l.texts[i] = key + " text " + std::to_string(i);
  return l;
}

FixtureLanguage MakeFixtureLanguageInWords(const std::string& key) {
  FixtureLanguage l = MakeFixtureLanguage(key);
  // Only these two keys get words; each braced list fills all 23 texts, leaving texts 0 and 18
  // empty.
  if (key == "en_GB") {
    l.second = "English";
    l.texts = {"", "Next >", "Cancel", "Uninstall", "Close", "Welcome",
               "This will remove the following product from your computer:", "Ready to uninstall",
               "The product will be removed from this folder:",
               "Press Uninstall to remove it. Your saved games and settings are kept.", "Uninstalling",
               "Removing the installed files...", "Removing the shortcuts...", "Removing the registry entries...",
               "Uninstall complete", "The product has been removed from your computer.", "Thank you for playing!",
               "Do you really want to quit the uninstaller?", "", "The file Uninstall.cfg is missing!",
               "The uninstaller cannot go on without it.", "Yes", "No"};
  } else if (key == "de_DE") {
    l.second = "Deutsch";
    l.texts = {"", "Weiter >", "Abbrechen", "Deinstallieren", "Schließen", "Willkommen",
               "Das folgende Produkt wird von Ihrem Computer entfernt:", "Bereit zur Deinstallation",
               "Das Produkt wird aus diesem Ordner entfernt:",
               "Klicken Sie auf \u201EDeinstallieren\u201C, um es zu entfernen. Ihre Spielstände und Einstellungen "
               "bleiben erhalten.",
               "Deinstallation läuft", "Die installierten Dateien werden entfernt \u2026",
               "Die Verknüpfungen werden entfernt \u2026", "Die Registrierungseinträge werden entfernt \u2026",
               "Deinstallation abgeschlossen", "Das Produkt wurde von Ihrem Computer entfernt.", "Danke fürs Spielen!",
               "Möchten Sie das Deinstallationsprogramm wirklich beenden?", "", "Die Datei Uninstall.cfg fehlt!",
               "Ohne sie kann die Deinstallation nicht fortgesetzt werden.", "Ja", "Nein"};
  }
  return l;
}

// Lays the fields out in the order ReadUninstallData reads them: numbers as four little-endian
// bytes, flags and the two entry counts as one byte, each string followed by lineEnd.
std::string BuildUninstallBlock(const UninstallFixture& fx) {
  std::string b;
  auto str = [&](const std::string& s) { b += s + fx.lineEnd; };
  // A negative count stands for the list's real size; any other value is written as given, even
  // when it disagrees with the list.
  auto count = [](int given, size_t size) { return given < 0 ? static_cast<int>(size) : given; };
  PutInt32(b, fx.windowWidth);
  PutInt32(b, fx.windowHeight);
  str(fx.installedProduct);
  str(fx.installedVersion);
  PutByte(b, fx.useCustomColours);
  PutInt32(b, fx.backgroundColour);
  PutInt32(b, fx.headingColour);
  PutInt32(b, fx.textColour);
  PutInt32(b, fx.extraColour);
  PutInt32(b, fx.lineColour);
  PutByte(b, fx.pictureMode);
  PutByte(b, fx.noSeparatorLine);
  PutByte(b, fx.fullWidthLine);
  str(fx.startMenuFolder);
  PutByte(b, fx.removeListedFiles);
  PutByte(b, fx.hasSubfolderList);
  str(fx.subfolderName);
  str(fx.defaultInstallPath);
  // Every language in the list is written, whatever count was stored.
  PutInt32(b, count(fx.languageCount, fx.languages.size()));
  for (const FixtureLanguage& l : fx.languages) {
    str(l.key);
    str(l.second);
    for (const std::string& t : l.texts) str(t);
  }
  str(fx.registryKey);
  // Size and bytes appear only for a non-zero picture mode, the same test the reader makes; the
  // whole picture string follows any positive size, so 0x7FFFFFFF can precede four bytes.
  if (fx.pictureMode != 0) {
    int size = count(fx.pictureSize, fx.picture.size());
    PutInt32(b, size);
    if (size > 0) b += fx.picture;
  }
  // The count goes out as one byte: a list of 300 with a negative count stores 44.
  PutByte(b, count(fx.desktopEntryCount, fx.desktopEntries.size()));
  for (const std::string& s : fx.desktopEntries) str(s);
  PutByte(b, count(fx.startMenuEntryCount, fx.startMenuEntries.size()));
  for (const std::string& s : fx.startMenuEntries) str(s);
  // The file lists need the flag to be exactly 1 and the subfolder list just a non-zero flag, as
  // in the reader.
  if (fx.removeListedFiles == 1) {
    PutInt32(b, count(fx.fileCount, fx.files.size()));
    for (const std::string& s : fx.files) str(s);
    if (fx.hasSubfolderList != 0) {
      PutInt32(b, count(fx.subfolderFileCount, fx.subfolderFiles.size()));
      for (const std::string& s : fx.subfolderFiles) str(s);
    }
  }
  return b;
}

// The trailer is the block's start as four bytes, then magic; with the default five-character
// magic the offset sits nine bytes from the end, where ReadUninstallData looks. Returns 1 only if
// the stream is still good; an existing file is truncated.
int WriteUninstallProgram(const std::string& path, const std::string& programBytes, const std::string& block,
                          const std::string& magic) {
  std::string all = programBytes + block;
  // The block starts right after the program bytes, so their length is its offset: 0 for the
  // seeds.
  PutInt32(all, static_cast<int>(programBytes.size()));
  all += magic;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(all.data(), static_cast<std::streamsize>(all.size()));
  return out.good() ? 1 : 0;
}

// Counts the files written; folder is joined straight to each name, so it must end in "/".
int WriteUninstallSeeds(const std::string& folder) {
  int n = 0;
  auto seed = [&](const std::string& name, const UninstallFixture& fx) {
    n += WriteUninstallProgram(folder + name, "", BuildUninstallBlock(fx));
  };
  UninstallFixture list;
  list.languages = {MakeFixtureLanguage("en_GB"), MakeFixtureLanguage("de_DE")};
  list.registryKey = "HKEY_CURRENT_USER\\Software\\Kestrix\\Lumivex\\";
  list.desktopEntries = {"Lumivex.desktop"};
  list.startMenuEntries = {"Lumivex.desktop", "Uninstall Lumivex.desktop"};
  list.hasSubfolderList = 1;
  list.subfolderName = "data";
  list.files = {"Lumivex", "Lumivex.languages"};
  list.subfolderFiles = {"Lumivex.data"};
  seed("file_list", list);

  // Listed-file removal is off, so the copied file lists stay out of the block; picture mode 2
  // adds the picture's size and bytes, and lines end in "\n" alone.
  UninstallFixture folder2 = list;
  folder2.removeListedFiles = 0;
  folder2.startMenuFolder = "Kestrix\\Lumivex";
  folder2.pictureMode = 2;
  folder2.picture = "\x89PNG\r\n\x1a\n";
  folder2.lineEnd = "\n";
  seed("folder_picture", folder2);

  // Stored counts far above the lists: 0x7FFFFFFF files with one given and 200 desktop entries
  // with none, with "\r" line ends.
  UninstallFixture huge;
  huge.languages = {MakeFixtureLanguage("fr_FR")};
  huge.fileCount = 0x7FFFFFFF;
  huge.files = {"a"};
  huge.desktopEntryCount = 200;
  huge.lineEnd = "\r";
  seed("huge_counts", huge);

  // A language count and a picture size of 0x7FFFFFFF, each over far less data than it claims.
  UninstallFixture picture;
  picture.languages = {MakeFixtureLanguage("en_GB")};
  picture.languageCount = 0x7FFFFFFF;
  picture.pictureMode = 1;
  picture.pictureSize = 0x7FFFFFFF;
  picture.picture = "\x89PNG";
  seed("huge_picture", picture);
  return n;
}

#ifdef UNINSTALL_FIXTURE_MAIN
// uninstall_fixture --seeds FOLDER
// uninstall_fixture DESCRIPTION PROGRAM OUTPUT
//   DESCRIPTION holds "name: value" lines; "language: KEY" (or "language-in-words: en_GB" or
//   "de_DE", texts in words) starts a record whose "text N: ..." lines follow; desktop, start-menu, file and subfolder-file lines add list entries; "picture: PATH" reads
//   the picture from a file. PROGRAM's bytes come first in OUTPUT ("" for none).
namespace {
// A file that cannot be opened reads as an empty string, with no error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--seeds") {
    std::string folder = argv[2];
    // A missing trailing "/" is added, as WriteUninstallSeeds needs.
    if (folder.empty() || folder.back() != '/') folder += '/';
    int n = WriteUninstallSeeds(folder);
    return n > 0 ? 0 : 1;
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: uninstall_fixture DESCRIPTION PROGRAM OUTPUT | --seeds FOLDER\n");
    return 2;
  }
  UninstallFixture fx;
  std::istringstream desc(ReadAll(argv[1]));
  std::string line;
  int lineNo = 0;
  while (std::getline(desc, line)) {
    ++lineNo;
    // A trailing CR is dropped so description files with CR LF line ends parse the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t colon = line.find(':');
    if (colon == std::string::npos) {
      std::fprintf(stderr, "%s:%d: no \"name: value\"\n", argv[1], lineNo);
      return 2;
    }
    // The name ends at the first colon, so "text 3: a: b" sets text 3 of the latest language to
    // "a: b"; one leading space is dropped from the value.
    std::string name = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    if (!value.empty() && value[0] == ' ') value.erase(0, 1);
    // Base 0 accepts hex and octal: "0x808080" works and "010" is 8; text that is no number gives
    // 0.
    auto num = [&] { return static_cast<int>(std::strtol(value.c_str(), nullptr, 0)); };
    // Only the exact name "text" sets the text colour; "text N" lines go to the branch below.
    if (name == "width") fx.windowWidth = num();
    else if (name == "height") fx.windowHeight = num();
    else if (name == "product") fx.installedProduct = value;
    else if (name == "version") fx.installedVersion = value;
    else if (name == "custom-colours") fx.useCustomColours = num();
    else if (name == "background") fx.backgroundColour = num();
    else if (name == "heading") fx.headingColour = num();
    else if (name == "text") fx.textColour = num();
    else if (name == "line") fx.lineColour = num();
    else if (name == "picture-mode") fx.pictureMode = num();
    else if (name == "no-line") fx.noSeparatorLine = num();
    else if (name == "full-line") fx.fullWidthLine = num();
    else if (name == "start-menu-folder") fx.startMenuFolder = value;
    else if (name == "list-mode") fx.removeListedFiles = num();
    else if (name == "subfolder-list") fx.hasSubfolderList = num();
    else if (name == "subfolder-name") fx.subfolderName = value;
    else if (name == "registry-key") fx.registryKey = value;
    else if (name == "picture") fx.picture = ReadAll(value);
    else if (name == "desktop") fx.desktopEntries.push_back(value);
    else if (name == "start-menu") fx.startMenuEntries.push_back(value);
    else if (name == "file") fx.files.push_back(value);
    else if (name == "subfolder-file") fx.subfolderFiles.push_back(value);
    else if (name == "language") fx.languages.push_back(MakeFixtureLanguage(value));
    else if (name == "language-in-words") fx.languages.push_back(MakeFixtureLanguageInWords(value));
    else if (name.compare(0, 5, "text ") == 0 && !fx.languages.empty()) {
      // Reached only after a language line; before one, "text N" is reported as an unknown name.
      // atoi makes "text x" index 0, and 0 to 22 are the record's 23 texts.
      int n = std::atoi(name.c_str() + 5);
      if (n < 0 || n > 22) {
        std::fprintf(stderr, "%s:%d: texts are 0 to 22\n", argv[1], lineNo);
        return 2;
      }
      fx.languages.back().texts[static_cast<size_t>(n)] = value;
    } else {
      std::fprintf(stderr, "%s:%d: unknown name \"%s\"\n", argv[1], lineNo, name.c_str());
      return 2;
    }
  }
  // An empty PROGRAM argument means no program bytes, so the block starts at offset 0.
  std::string program = std::string(argv[2]).empty() ? "" : ReadAll(argv[2]);
  // Written with the default magic; on success the file then gets mode 0755.
  if (!WriteUninstallProgram(argv[3], program, BuildUninstallBlock(fx))) {
    std::fprintf(stderr, "cannot write %s\n", argv[3]);
    return 1;
  }
  ::chmod(argv[3], 0755);
  return 0;
}
#endif
