// The language files as the game reads them: every text key in each, the four languages
// listed in the map's order from the archive and from a folder, and every text fitting the
// place the menus draw it in.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/markup.h"
#include "game/menus.h"
#include "platform/core/file.h"
#include "platform/pack/pack.h"
#include "platform/core/prefs.h"
#include "platform/core/strmap.h"

namespace {

// Every text key a language file must carry; the fit tests below fetch texts by these names with
// at(), which throws if one is absent.
const char* const kTextKeys[] = {
    "tMenuTITLE", "tMenuSTART", "tMenuQUICKGAME", "tMenuSETTINGS", "tMenuHELP", "tMenuCREDITS",
    "tMenuQUIT", "tBoardsizeTITLE", "tBoardsizeSMALL", "tBoardsizeMEDIUM", "tBoardsizeLARGE",
    "tBoardsizeBACK", "tGamemodeTITLE", "tGamemodeEASY", "tGamemodeNORMAL",
    "tGamemodeUNPREDICTABLE", "tGamemodeBACK", "tHelpTITLE", "tHelpTEXT", "tHelpBACK",
    "tCreditsTITLE", "tCreditsCODEDESIGN", "tCreditsGFX", "tCreditsMUSICNSFX", "tCreditsFONT",
    "tCreditsBACK", "tQuitTITLE", "tQuitQUESTION", "tQuitYES", "tQuitNO", "tInGameTITLE",
    "tInGameRESUME", "tInGameRESTART", "tInGameQUIT", "tGameOverTITLE", "tGameOverSCORE",
    "tGameOverNEWHIGH", "tGameOverRETRY", "tGameOverMENU", "tSettingsTITLE", "tSettingsLANGUAGE",
    "tSettingsMUSIC", "tSettingsSOUNDFX", "tSettingsSCREENMODE", "tSettingsRESOLUTION",
    "tSettingsON", "tSettingsOFF", "tSettingsWINDOWED", "tSettingsFULLSCREEN",
    "tSettingsBORDERLESS", "tSettingsOK", "tSettingsCANCEL", "tGuiEASY", "tGuiNORMAL",
    "tGuiUNPREDICTABLE", "tErrorERROR", "tErrorSUBSYSTEM", "tErrorSCREEN", "tErrorASSET"};
// Header keys need only be present; unlike the text keys, an empty value passes.
const char* const kHeaderKeys[] = {"tLangFileNAME", "tLangFileVERSION", "tLangFileDATE",
                                   "tLangFileAUTHOR", "tLangFileLANGID", "tLangFileSOFTWARE"};
// Each code names both a source file <code>.language and an archive entry <code>.flag.
const char* const kCodes[] = {"en_GB", "de_DE", "fr_FR", "nl_NL"};

// Returns the environment variable when set, else the fallback, so the folders can be redirected
// without rebuilding.
std::string Env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v ? v : fallback;
}
std::string SourceDir() { return Env("LUMIVEX_SOURCE_DIR", "..") + "/data/languages/"; }
std::string Archive() { return Env("LUMIVEX_GAME_DIR", "Lumivex") + "/Lumivex.languages"; }

using Texts = std::map<std::string, std::string>;

// All key lines of an open language file, walked group by group as the game loads them.
Texts LoadTexts(const std::string& path) {
  Texts t;
  // A file that will not open yields an empty map, which the key test then reports as its first
  // key missing.
  if (!OpenPrefsFile(path)) return t;
  // Keys from every group land in one flat map, so a key repeated in two groups keeps the value
  // read last.
  ExaminePrefsGroups();
  while (NextPrefsGroup()) {
    ExaminePrefsKeys();
    while (NextPrefsKey()) t[CurrentPrefsKeyName()] = CurrentPrefsKeyValue();
  }
  ClosePrefsFile();
  return t;
}

struct Language {
  std::string code;
};

// Files one language under its display name from the header group, with the code GetFileNamePart
// gives for the entry's name; a second file with the same display name overwrites the first one's
// code rather than adding an entry.
void ReadHeader(StringMap<Language>& map, const std::string& file, const std::string& entry) {
  // A file that will not open adds nothing to the map.
  if (!OpenPrefsFile(file)) return;
  SelectPrefsGroup("LANGUAGE FILE");
  const std::string name = ReadPrefsString("tLangFileNAME", "");
  map.FindOrCreate(name).code = GetFileNamePart(entry);
  ClosePrefsFile();
}

// The display names in the order the settings screen lists them, with their codes.
std::vector<std::pair<std::string, std::string>> Listed(StringMap<Language>& map) {
  std::vector<std::pair<std::string, std::string>> out;
  // ForEach walks the map's own listing order, not the order the files were read in.
  map.ForEach([&](const std::string& name, Language& l) { out.push_back({name, l.code}); });
  return out;
}

// This is the chain order the string map tests pin (chains 110, 112, 381 and 472), so both scans
// must produce it whatever order the archive or folder hands the files over.
const std::vector<std::pair<std::string, std::string>> kMapOrder = {
    {"Nederlands", "nl_NL"}, {"English", "en_GB"}, {"Français", "fr_FR"}, {"Deutsch", "de_DE"}};

TEST(DataLanguages, EachFileHoldsEveryKeyWithAText) {
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    const Texts t = LoadTexts(SourceDir() + code + ".language");
    for (const char* key : kTextKeys) {
      auto it = t.find(key);
      // ASSERT ends the whole test at the first missing key, leaving later languages unchecked.
      ASSERT_NE(it, t.end()) << key;
      EXPECT_FALSE(it->second.empty()) << key;
    }
    for (const char* key : kHeaderKeys) EXPECT_TRUE(t.count(key)) << key;
    // With every expected key already found, an exact count of 65 can only mean no extra key is
    // present.
    EXPECT_EQ(t.size(), std::size(kTextKeys) + std::size(kHeaderKeys)) << "a misspelt or stray key";
  }
}

TEST(DataLanguages, FilesAreUtf8WithTheMarkAndCrLf) {
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    std::ifstream in(SourceDir() + code + ".language", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    ASSERT_GE(bytes.size(), 3u);
    // The three bytes are the UTF-8 byte order mark.
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n') {
        // Every LF must follow a CR and every CR must precede an LF, so each line ends in CR LF.
        EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at " << i;
      }
      if (bytes[i] == '\r') {
        EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at " << i;
      }
    }
  }
}

TEST(DataLanguages, ArchiveScansInMapOrderWithFlags) {
  EnableZipPackFormat();
  const int pack = OpenPackFile(-1, Archive(), ZipPackFormat);
  // A handle of 0 means the archive did not open.
  ASSERT_NE(pack, 0) << Archive();
  StringMap<Language> map;
  ASSERT_EQ(ExaminePackEntries(pack), 1);
  const std::string temp = GetTempDirectory();
  while (AdvancePackEntry(pack)) {
    const std::string entry = CurrentPackEntryName(pack);
    // Only entries of kind 0 with the language extension are read; flags and anything else are
    // skipped.
    if (CurrentPackEntryKind(pack) != 0 || GetFileExtension(entry) != "language") continue;
    // The header is read from a copy extracted to the temp folder, removed again once read.
    const std::string file = temp + "lumivex-data-test-" + entry;
    ASSERT_GT(ExtractPackEntryToFile(pack, file, ""), 0) << entry;
    ReadHeader(map, file, entry);
    RemoveFile(file);
  }
  EXPECT_EQ(Listed(map), kMapOrder);
  // The game reads each flag into a block of 16,000 bytes.
  for (const char* code : kCodes) {
    std::vector<char> block(16000);
    const int got = ExtractPackEntryToMemory(pack, block.data(), 16000, std::string(code) + ".flag");
    EXPECT_GT(got, 8) << code;
    // A result equal to the block size could mean a longer flag was cut off, so the size must stay
    // below 16,000.
    EXPECT_LT(got, 16000) << code << ": a flag that fills the block is cut short";
    // The first eight bytes must be the PNG file signature.
    EXPECT_EQ(std::string(block.data(), 8), "\x89PNG\r\n\x1a\n") << code;
  }
  // Every language loads from the archive's top level.
  for (const char* code : kCodes) {
    const std::string file = temp + "lumivex-data-test-load-" + code;
    // The archive's copy must load to exactly the same key and value map as the source file.
    ASSERT_GT(ExtractPackEntryToFile(pack, file, std::string(code) + ".language"), 0) << code;
    EXPECT_EQ(LoadTexts(file), LoadTexts(SourceDir() + code + ".language")) << code;
    RemoveFile(file);
  }
  ClosePackFile(pack);
}

TEST(DataLanguages, FolderScansInTheSameOrder) {
  StringMap<Language> map;
  // The listing is filtered to language files, so ReadHeader sees only those.
  const int listing = OpenDirectoryListing(-1, SourceDir(), "*.language");
  ASSERT_NE(listing, 0);
  // The scan runs while NextDirEntry returns 1; any other value ends it.
  while (NextDirEntry(listing) == 1) {
    const std::string entry = CurrentDirEntryName(listing);
    ReadHeader(map, SourceDir() + entry, entry);
  }
  CloseDirectoryListing(listing);
  EXPECT_EQ(Listed(map), kMapOrder);
}

// --- Fitting -----------------------------------------------------------------------------
// Widths measured as the font service measures them: FreeType advances with kerning at the
// pixel size points x 96 / 72, in the regular face or the bold one.

class TextFit : public ::testing::Test {
 protected:
  // The faces are opened once for the suite and shared by every fit test; a missing font fails
  // setup with the stage folder named.
  static void SetUpTestSuite() {
    ASSERT_EQ(FT_Init_FreeType(&lib_), 0);
    const std::string stage = Env("LUMIVEX_BUILD_DIR", ".") + "/data-stage/";
    ASSERT_EQ(FT_New_Face(lib_, (stage + "TimeandSpace-Regular.ttf").c_str(), 0, &face_), 0) << stage;
    ASSERT_EQ(FT_New_Face(lib_, (stage + "TimeandSpace-Bold.ttf").c_str(), 0, &bold_), 0) << stage;
  }
  static void TearDownTestSuite() {
    FT_Done_Face(face_);
    FT_Done_Face(bold_);
    FT_Done_FreeType(lib_);
  }
  // Points to pixels at 96 per 72, rounded to nearest: 60 points give 80, 46 give 61 (from 61.33)
  // and 22 give 29 (from 29.33).
  static int Em(int points) { return static_cast<int>(points * 96.0 / 72.0 + 0.5); }
  // Sums glyph advances and pair kerning for a UTF-8 string at a pixel size; FreeType's 26.6
  // values are divided by 64 to give pixels as a double.
  static double Width(const std::string& utf8, int em, bool bold = false) {
    const FT_Face f = bold ? bold_ : face_;
    FT_Set_Pixel_Sizes(f, 0, em);
    double pen = 0;
    FT_UInt prev = 0;
    for (size_t i = 0; i < utf8.size();) {
      char32_t c = static_cast<unsigned char>(utf8[i]);
      int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      // The lead byte sets the continuation count and is masked to its payload: é is C3 A9, so c
      // becomes 0x03, then 0x03 << 6 | 0x29 = 0xE9.
      if (extra) c &= 0x3F >> extra;
      // A sequence cut off at the string's end is decoded from the bytes that remain, and i still
      // moves past it.
      for (int k = 1; k <= extra && i + k < utf8.size(); ++k) c = c << 6 | (utf8[i + k] & 0x3F);
      i += 1 + extra;
      const FT_UInt g = FT_Get_Char_Index(f, c);
      // Kerning applies only between two glyphs the face has; after a missing glyph prev is 0, so
      // none is added.
      if (prev && g) {
        FT_Vector d;
        if (FT_Get_Kerning(f, prev, g, FT_KERNING_DEFAULT, &d) == 0) pen += d.x / 64.0;
      }
      // Glyph index 0 is still loaded and advanced, so a character the face lacks takes the width
      // of its fallback glyph.
      if (FT_Load_Glyph(f, g, FT_LOAD_DEFAULT) == 0) pen += f->glyph->advance.x / 64.0;
      prev = g;
    }
    return pen;
  }
  // Uppercases ASCII with toupper, and two-byte letters led by C3 by lowering the second byte by
  // 0x20: ç (C3 A7) becomes Ç (C3 87), so Français becomes FRANÇAIS; the second byte B7 is left
  // alone.
  static std::string Upper(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      const unsigned char c = s[i];
      if (c == 0xC3 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0xA0 &&
          static_cast<unsigned char>(s[i + 1]) != 0xB7) {
        out += static_cast<char>(c);
        out += static_cast<char>(s[++i] - 0x20);
      } else {
        out += static_cast<char>(std::toupper(c));
      }
    }
    return out;
  }
  static FT_Library lib_;
  static FT_Face face_, bold_;
};
FT_Library TextFit::lib_;
FT_Face TextFit::face_;
FT_Face TextFit::bold_;

TEST_F(TextFit, MenuTextsFitTheirPanelsAndStrips) {
  // Key, points, bold, widest allowed in design units: the panels' inner areas leave 50 units
  // of frame at each side.
  const struct {
    const char* key;
    int points;
    bool bold;
    // Upper bound on Width's result; 930 for most items, wider for the help, credits and settings
    // pages.
    double max;
  } rules[] = {
      {"tMenuTITLE", 60, true, 930}, {"tBoardsizeTITLE", 60, true, 930},
      {"tGamemodeTITLE", 60, true, 930}, {"tInGameTITLE", 60, true, 930},
      {"tGameOverTITLE", 60, true, 930}, {"tQuitTITLE", 60, true, 930},
      {"tHelpTITLE", 60, true, 1172}, {"tCreditsTITLE", 60, true, 1172},
      {"tSettingsTITLE", 60, true, 1162},
      {"tMenuSTART", 60, false, 930}, {"tMenuQUICKGAME", 60, false, 930},
      {"tMenuSETTINGS", 60, false, 930}, {"tMenuHELP", 60, false, 930},
      {"tMenuCREDITS", 60, false, 930}, {"tMenuQUIT", 60, false, 930},
      {"tBoardsizeSMALL", 60, false, 930}, {"tBoardsizeMEDIUM", 60, false, 930},
      {"tBoardsizeLARGE", 60, false, 930}, {"tBoardsizeBACK", 60, false, 930},
      {"tGamemodeEASY", 60, false, 930}, {"tGamemodeNORMAL", 60, false, 930},
      {"tGamemodeUNPREDICTABLE", 60, false, 930}, {"tGamemodeBACK", 60, false, 930},
      {"tInGameRESUME", 60, false, 930}, {"tInGameRESTART", 60, false, 930},
      {"tInGameQUIT", 60, false, 930}, {"tGameOverSCORE", 60, false, 930},
      {"tGameOverNEWHIGH", 60, false, 930}, {"tGameOverRETRY", 60, false, 930},
      {"tGameOverMENU", 60, false, 930}, {"tQuitQUESTION", 46, false, 930},
      {"tHelpBACK", 46, false, 1172}, {"tCreditsBACK", 46, false, 1172},
      {"tCreditsCODEDESIGN", CreditsTextPoints, false, 1172}, {"tCreditsGFX", CreditsTextPoints, false, 1172},
      {"tCreditsMUSICNSFX", CreditsTextPoints, false, 1172}, {"tCreditsFONT", CreditsTextPoints, false, 1172},
  };
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    const Texts t = LoadTexts(SourceDir() + code + ".language");
    // Each rule measures this language's text at the rule's size and face, and at() throws if the
    // key is absent.
    for (const auto& r : rules)
      EXPECT_LE(Width(t.at(r.key), Em(r.points), r.bold), r.max) << r.key << " \"" << t.at(r.key) << "\"";
    // YES stands from 120 and NO ends at 910 on one row: they must not meet.
    EXPECT_LE(Width(t.at("tQuitYES"), Em(60)) + Width(t.at("tQuitNO"), Em(60)), 790 - 60);
  }
}

TEST_F(TextFit, SettingsRowsKeepLabelAndValueApart) {
  // Each row: the label from 120, the value ending at 1142, at 46 points.
  const double room = 1142 - 120 - 50;
  std::vector<std::string> names;
  // Language names are measured in capitals, and every language's label must fit beside the widest
  // of all four names, since any may be the value shown.
  for (const auto& [name, code] : kMapOrder) names.push_back(Upper(name));
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    const Texts t = LoadTexts(SourceDir() + code + ".language");
    const int em = Em(46);
    // Returns the largest width among the values, or 0 for an empty list.
    auto widest = [&](std::vector<std::string> values) {
      double w = 0;
      for (const std::string& v : values) w = std::max(w, Width(v, em));
      return w;
    };
    const double onOff = widest({t.at("tSettingsON"), t.at("tSettingsOFF")});
    EXPECT_LE(Width(t.at("tSettingsLANGUAGE"), em) + widest(names), room);
    EXPECT_LE(Width(t.at("tSettingsMUSIC"), em) + onOff, room);
    EXPECT_LE(Width(t.at("tSettingsSOUNDFX"), em) + onOff, room);
    EXPECT_LE(Width(t.at("tSettingsSCREENMODE"), em) +
                  widest({t.at("tSettingsWINDOWED"), t.at("tSettingsFULLSCREEN"), t.at("tSettingsBORDERLESS")}),
              room);
    // The value is bounded by the text 3840x2160 measured in the same font.
    EXPECT_LE(Width(t.at("tSettingsRESOLUTION"), em) + Width("3840x2160", em), room);
    // OK and CANCEL share one row, so their widths are summed like a label and its value.
    EXPECT_LE(Width(t.at("tSettingsOK"), em) + Width(t.at("tSettingsCANCEL"), em), room);
  }
}

TEST_F(TextFit, ModeLabelFitsTheBarAtEveryTileSize) {
  // Font 22 is TileSize / 4 points, bold; the label's box is 5 T / 2 - 2 wide and T / 2 - 2 high.
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    const Texts t = LoadTexts(SourceDir() + code + ".language");
    // At tile 50 the label is measured at Em(12) = 16 pixels and may be at most 125 - 2 - 4 = 119
    // wide; tile / 4 and 5 * tile / 2 use integer division.
    for (int tile : {50, 64, 96, 128, 192})
      for (const char* key : {"tGuiEASY", "tGuiNORMAL", "tGuiUNPREDICTABLE"})
        EXPECT_LE(Width(t.at(key), Em(tile / 4), true), 5 * tile / 2 - 2 - 4) << key << " at " << tile;
  }
}

// The help text laid out by the help page's own walk over its text area, in the help text's
// font (HelpTextPoints): the top of the last line, how many highlights began, and whether the last
// one was closed.
struct HelpLayout {
  // lastLine holds WalkMarkupText's result; highlights counts each switch to the highlight colour.
  int lastLine = 0, highlights = 0;
  bool highlightOpen = false;
};
// The painter's callbacks capture nothing, so they reach the measuring function and the running
// counts through these globals, which each LayOutHelp call resets.
HelpLayout helpLayout;
int (*helpMeasure)(const std::string&) = nullptr;
HelpLayout LayOutHelp(const std::string& text, int (*measure)(const std::string&)) {
  constexpr int Normal = 1, Highlight = 2;
  helpLayout = {};
  helpMeasure = measure;
  // The draw callback only advances x by the measured width, so the walk lays the text out without
  // painting anything.
  const MarkupPainter painter = {measure, [](int x, int, const std::string& t) { return x + helpMeasure(t); },
                                 [](int colour) {
                                   if (colour == Highlight) ++helpLayout.highlights;
                                   // Any change to another colour closes the highlight, so
                                   // highlightOpen reflects only the last change.
                                   helpLayout.highlightOpen = colour == Highlight;
                                 }};
  const TextArea& a = HelpTextArea;
  helpLayout.lastLine = WalkMarkupText(painter, a.Left, a.Top, a.Right, a.LineHeight, text, Normal, Highlight);
  return helpLayout;
}

TEST_F(TextFit, HelpTextFitsAbovePageBackItem) {
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    const Texts t = LoadTexts(SourceDir() + code + ".language");
    // Widths are rounded to whole pixels with lround because the walk measures in ints.
    const HelpLayout help =
        LayOutHelp(t.at("tHelpTEXT"), [](const std::string& s) { return static_cast<int>(std::lround(Width(s, Em(HelpTextPoints)))); });
    // The last line's letters end within the line, above the BACK strip at row 1360.
    EXPECT_LE(help.lastLine + HelpTextArea.LineHeight, 1360);
    EXPECT_GE(help.highlights, 5) << "the modes and keys stand out";
    EXPECT_FALSE(help.highlightOpen) << "a highlight is left open";
  }
}

}  // namespace
