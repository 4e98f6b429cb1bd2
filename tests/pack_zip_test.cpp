// ZIP archives through the pack service: order, names, kinds, lookups and both extractions.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pack/pack.h"

namespace {

// One archive entry; a folder is written as a directory with no data.
struct ZipItem {
  std::string name;
  std::string data;
  bool folder = false;
};

// Writes a ZIP with libarchive under a UTF-8 locale, so that non-ASCII names are stored as UTF-8.
// The tests themselves run under the "C" locale, as the game does.
void WriteZip(const std::string& path, const std::vector<ZipItem>& items, bool store = false) {
  // The UTF-8 locale is made current only for this thread through uselocale and restored at the
  // end, so the test's own locale is unchanged afterwards.
  locale_t utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
  ASSERT_TRUE(utf8);
  locale_t old = uselocale(utf8);
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  // Store writes entries uncompressed, so their text appears verbatim in the file;
  // DataThatCannotBeReadFailsAndLeavesNoFile finds it and alters it there.
  if (store) archive_write_set_options(a, "zip:compression=store");
  ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
  for (const ZipItem& it : items) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname_utf8(e, it.name.c_str());
    archive_entry_set_filetype(e, it.folder ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(e, it.folder ? 0755 : 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(it.data.size()));
    ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK) << it.name;
    // Empty entries and folders get a header only.
    if (!it.data.empty()) {
      ASSERT_EQ(archive_write_data(a, it.data.data(), it.data.size()), static_cast<la_ssize_t>(it.data.size()));
    }
    archive_entry_free(e);
  }
  // Closing finishes the archive; the file is complete only after this call.
  archive_write_close(a);
  archive_write_free(a);
  uselocale(old);
  freelocale(utf8);
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Just over 100000 bytes of repeated lines. i = 0 makes the first line "tLangFileNAME=Nederlands
// 0", so any prefix of up to 26 bytes is known.
std::string Big() {
  std::string s;
  for (int i = 0; s.size() < 100000; ++i) s += "tLangFileNAME=Nederlands " + std::to_string(i * 7919 % 1000) + "\n";
  return s;
}

class PackZip : public ::testing::Test {
 protected:
  void SetUp() override {
    // The ZIP format must be enabled before any open; SetUp then writes langs.zip afresh from
    // items_ for each test.
    EnableZipPackFormat();
    const char* base = std::getenv("LUMIVEX_BUILD_DIR");
    std::string tmpl = std::string(base ? base : "/tmp") + "/pack_zip_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl + "/";
    WriteZip(Path("langs.zip"), items_);
  }
  void TearDown() override {
    ClosePackFile(-1);
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string Path(const std::string& name) const { return dir_ + name; }

  // The first bytes of the named entry that fit size, as ExtractPackEntryToMemory gives them.
  static std::pair<int, std::string> Extract(int pack, const std::string& name, int size = 1 << 18) {
    // The default of 1 << 18 bytes holds every entry, big.bin included.
    std::string buf(static_cast<size_t>(size), '\0');
    int r = ExtractPackEntryToMemory(pack, buf.data(), size, name);
    // Both 0 and negative results leave an empty string; the first member of the pair tells them
    // apart.
    buf.resize(r > 0 ? static_cast<size_t>(r) : 0);
    return {r, buf};
  }

  std::string dir_;
  // Kept in archive order, so index i matches the i-th enumerated entry in the tests.
  const std::vector<ZipItem> items_ = {
      {"en_GB.language", "[Language]\ntLangFileNAME=English\n"},
      {"flags/", "", true},
      {"flags/fr_FR.flag", "not a picture"},
      {"Français.language", "[Language]\ntLangFileNAME=Français\n"},
      {"empty.language", ""},
      {"big.bin", Big()},
  };
};

TEST_F(PackZip, EnumerationGivesArchiveOrderUtf8PathsAndKinds) {
  int pack = OpenPackFile(-1, Path("langs.zip"), ZipPackFormat);
  ASSERT_GE(pack, PackDynamicNumberBase);
  EXPECT_EQ(CurrentPackEntryKind(pack), -1);
  ASSERT_EQ(ExaminePackEntries(pack), 1);
  std::vector<std::string> names;
  std::vector<int> kinds;
  while (AdvancePackEntry(pack)) {
    names.push_back(CurrentPackEntryName(pack));
    kinds.push_back(CurrentPackEntryKind(pack));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"en_GB.language", "flags/", "flags/fr_FR.flag", "Français.language",
                                             "empty.language", "big.bin"}));
  // Kind 1 marks the folder entry, and 0 marks the files.
  EXPECT_EQ(kinds, (std::vector<int>{0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(CurrentPackEntryKind(pack), -1);
  EXPECT_EQ(CurrentPackEntryName(pack), "");
  EXPECT_EQ(AdvancePackEntry(pack), 0);
  // A new enumeration starts again at the first entry.
  ASSERT_EQ(ExaminePackEntries(pack), 1);
  ASSERT_EQ(AdvancePackEntry(pack), 1);
  EXPECT_EQ(CurrentPackEntryName(pack), "en_GB.language");
}

TEST_F(PackZip, ExtractionToMemoryByExactNameGivesAtMostTheBuffer) {
  int pack = OpenPackFile(-1, Path("langs.zip"), ZipPackFormat);
  ASSERT_NE(pack, 0);
  EXPECT_EQ(Extract(pack, "en_GB.language"), std::make_pair(static_cast<int>(items_[0].data.size()), items_[0].data));
  EXPECT_EQ(Extract(pack, "Français.language").second, items_[3].data);
  EXPECT_EQ(Extract(pack, "big.bin").second, Big());  // deflated, read in several reads
  // Unlike the data pack, a ZIP entry larger than the buffer is cut to fit: a 10-byte buffer gives
  // "tLangFileN" and the result 10.
  EXPECT_EQ(Extract(pack, "big.bin", 10), std::make_pair(10, Big().substr(0, 10)));
  // "not a picture" is 13 bytes.
  EXPECT_EQ(Extract(pack, "flags/fr_FR.flag", 16000).first, 13);  // a lookup inside a folder
  EXPECT_EQ(Extract(pack, "empty.language").first, 0);
  // Names must match exactly, so a difference in case fails here, and below a name without its
  // folder is not found.
  EXPECT_EQ(Extract(pack, "EN_GB.language").first, -1);
  EXPECT_EQ(Extract(pack, "fr_FR.flag").first, -1);
  EXPECT_EQ(Extract(pack, "").first, -1);  // no enumeration, no current entry
  // Only one pack is open, so pack + 1 names none.
  EXPECT_EQ(Extract(pack + 1, "en_GB.language").first, -1);
}

TEST_F(PackZip, EmptyNameTakesTheCurrentEntryAndLookupsLeaveTheEnumerationAlone) {
  int pack = OpenPackFile(-1, Path("langs.zip"), ZipPackFormat);
  ASSERT_EQ(ExaminePackEntries(pack), 1);
  size_t i = 0;
  while (AdvancePackEntry(pack)) {
    ASSERT_LT(i, items_.size());
    // The first 5 bytes of big.bin are "tLang". This named lookup must not move the current entry,
    // which the two calls with "" then check.
    EXPECT_EQ(Extract(pack, "big.bin", 5).second, "tLang");  // a lookup in between
    auto r = Extract(pack, "");
    // For the folder "flags/" the expected data is empty.
    EXPECT_EQ(r.second, items_[i].data) << items_[i].name;
    EXPECT_EQ(Extract(pack, "").second, items_[i].data) << "a second time";
    ++i;
  }
  EXPECT_EQ(i, items_.size());
}

TEST_F(PackZip, ExtractionToFile) {
  int pack = OpenPackFile(-1, Path("langs.zip"), ZipPackFormat);
  // out starts with 500 bytes, more than the entry, so the comparison below shows the file was
  // replaced.
  std::ofstream(Path("out")) << std::string(500, 'z');
  EXPECT_EQ(ExtractPackEntryToFile(pack, Path("out"), "en_GB.language"), static_cast<int>(items_[0].data.size()));
  EXPECT_EQ(ReadFile(Path("out")), items_[0].data);
  EXPECT_EQ(ExtractPackEntryToFile(pack, Path("big"), "big.bin"), static_cast<int>(Big().size()));
  EXPECT_EQ(ReadFile(Path("big")), Big());
  EXPECT_EQ(ExtractPackEntryToFile(pack, Path("empty"), "empty.language"), 0);
  EXPECT_TRUE(Exists(Path("empty")));
  // A folder has no data to extract, so the call fails and no file is made.
  EXPECT_EQ(ExtractPackEntryToFile(pack, Path("folder"), "flags/"), -1);
  EXPECT_EQ(ExtractPackEntryToFile(pack, Path("missing"), "nl_NL.language"), -1);
  EXPECT_FALSE(Exists(Path("folder")));
  EXPECT_FALSE(Exists(Path("missing")));
  EXPECT_EQ(ExtractPackEntryToFile(pack, Path("no/folder/x"), "en_GB.language"), -1);
  ASSERT_EQ(ExaminePackEntries(pack), 1);
  ASSERT_EQ(AdvancePackEntry(pack), 1);
  ASSERT_EQ(AdvancePackEntry(pack), 1);  // the folder
  // The current entry is the folder, so "" fails just as the named folder did above.
  EXPECT_EQ(ExtractPackEntryToFile(pack, Path("current"), ""), -1);
  ASSERT_EQ(AdvancePackEntry(pack), 1);
  // The third entry is flags/fr_FR.flag, 13 bytes.
  EXPECT_EQ(ExtractPackEntryToFile(pack, Path("current"), ""), 13);
}

TEST_F(PackZip, OpeningRejectsWhatIsNoArchive) {
  std::ofstream(Path("text.zip")) << "[Language]\ntLangFileNAME=English\n";
  std::ofstream(Path("empty.zip"));
  EXPECT_EQ(OpenPackFile(-1, Path("text.zip"), ZipPackFormat), 0);
  EXPECT_EQ(OpenPackFile(-1, Path("empty.zip"), ZipPackFormat), 0);
  EXPECT_EQ(OpenPackFile(-1, Path("missing.zip"), ZipPackFormat), 0);
  // Format 2 does not open this archive.
  EXPECT_EQ(OpenPackFile(-1, Path("langs.zip"), 2), 0);
  // A fixed number returns 1, and the pack is then reached as 3.
  EXPECT_EQ(OpenPackFile(3, Path("langs.zip"), ZipPackFormat), 1);
  EXPECT_EQ(Extract(3, "en_GB.language").second, items_[0].data);
}

TEST_F(PackZip, DataThatCannotBeReadFailsAndLeavesNoFile) {
  // A stored entry whose bytes no longer match their checksum.
  const std::string text = "tLangFileNAME=Deutsch, with a checksum that no longer matches\n";
  WriteZip(Path("bad.zip"), {{"de_DE.language", text}, {"ok.language", "fine"}}, true);
  std::string zip = ReadFile(Path("bad.zip"));
  // at is where the stored entry's data begins.
  size_t at = zip.find(text);
  ASSERT_NE(at, std::string::npos);
  // Flips bit 0x20 of the fourth byte, turning the 'n' of "tLang" into 'N'. The size stays the
  // same, but the checksum no longer matches.
  zip[at + 3] ^= 0x20;
  std::ofstream(Path("bad.zip"), std::ios::binary | std::ios::trunc) << zip;
  int pack = OpenPackFile(-1, Path("bad.zip"), ZipPackFormat);
  ASSERT_NE(pack, 0);
  // The checksum failure must be reported, not handed back as data.
  int r = Extract(pack, "de_DE.language").first;
  EXPECT_LT(r, 0);
  EXPECT_NE(r, -1);  // -1 means "no such entry"
  // The same failure gives -1 when extracting to a file, and no file remains afterwards.
  EXPECT_EQ(ExtractPackEntryToFile(pack, Path("de"), "de_DE.language"), -1);
  EXPECT_FALSE(Exists(Path("de")));
  // The damaged entry does not stop the pack from serving the next one.
  EXPECT_EQ(Extract(pack, "ok.language").second, "fine");
}

}  // namespace
