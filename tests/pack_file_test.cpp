// The data pack container through the pack service: writing, lookup, enumeration, numbering and damage.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/pack/pack.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the characters of s byte for byte, so B("abc") is the three bytes a, b, c with no
// terminator.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Each test gets its own temporary folder and a fresh set of packs: SetUp enables the pack format
// before anything is opened, and TearDown closes every numbered pack before the folder is removed.
class PackFile : public ::testing::Test {
 protected:
  void SetUp() override {
    EnableBlzPackFormat();
    // When LUMIVEX_BUILD_DIR is set, the folder goes under it; otherwise it goes under /tmp.
    const char* base = std::getenv("LUMIVEX_BUILD_DIR");
    std::string tmpl = std::string(base ? base : "/tmp") + "/pack_file_XXXXXX";
    // mkdtemp replaces the XXXXXX inside tmpl itself, so afterwards tmpl names the created folder.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    // The trailing slash lets Path simply append a file name.
    dir_ = tmpl + "/";
  }
  void TearDown() override {
    // -1 closes every open pack, as NumbersAreChosenOrFixedAndCloseAllClosesEveryPack checks, so
    // no pack still refers to a file when the folder is deleted.
    ClosePackFile(-1);
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  std::string Path(const std::string& name) const { return dir_ + name; }

  static Bytes ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
  }
  static void WriteAll(const std::string& path, const Bytes& data) {
    // trunc makes the file hold exactly data, so a shorter write leaves no old tail behind; the
    // cut and patched packs below rely on this.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }

  // Writes a pack of (name, data) entries at level and returns its bytes.
  Bytes MakePack(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& entries, int level = 9) {
    // -1 asks the service to choose a number, and 0 means the pack could not be created. Each
    // AddPackEntry must return 1.
    int pack = CreatePackFile(-1, path, level);
    EXPECT_NE(pack, 0);
    for (const auto& [name, data] : entries)
      EXPECT_EQ(AddPackEntry(pack, data.data(), static_cast<int>(data.size()), name), 1);
    // The file is read only after ClosePackFile, so the returned bytes are what is on disk once
    // the pack is closed.
    ClosePackFile(pack);
    return ReadAll(path);
  }

  // The entry's bytes, or the result when it is not positive.
  static std::pair<int, Bytes> Extract(int pack, const std::string& name, int bufferSize = 1 << 20) {
    // The default of 1 << 20 bytes holds every entry written in these tests, so only a
    // deliberately small bufferSize tests the size check.
    Bytes buf(static_cast<size_t>(bufferSize));
    int r = ExtractPackEntryToMemory(pack, buf.data(), bufferSize, name);
    // Both 0 and -1 leave an empty vector; the first member of the pair tells them apart.
    buf.resize(r > 0 ? static_cast<size_t>(r) : 0);
    return {r, buf};
  }

  std::string dir_;
};

// Takes every byte from the 39 characters of words in a scrambled but fixed order. The result
// compresses well, and the same n always gives the same bytes, so tests can rebuild the expected
// data.
Bytes Compressible(size_t n) {
  Bytes d;
  const std::string words = "row column gem shape clear score board ";
  for (size_t i = 0; d.size() < n; ++i) d.push_back(static_cast<uint8_t>(words[(i * 7 + i / 13) % words.size()]));
  return d;
}

Bytes Noise(size_t n, uint32_t seed) {
  // Seeding makes Noise(3000, 1) repeatable, so a test can compare an extracted entry against a
  // second call; only the low byte of each draw is kept.
  std::mt19937 rng(seed);
  Bytes d(n);
  for (auto& b : d) b = static_cast<uint8_t>(rng());
  return d;
}

// Reads eight bytes as little-endian: for bytes 3, 0, 0, 0, 0, 0, 0, 0 the loop starts at the last
// byte and yields 3. The caller must keep at + 8 within b.
uint64_t U64At(const Bytes& b, size_t at) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}

TEST_F(PackFile, WorkedPacksAreWrittenAndReadByteForByte) {
  Bytes abc = MakePack(Path("a.data"), {{"a.txt", B("abc")}});
  // Layout of these bytes: 4 magic bytes, then EntrySize 3 and StoredSize 3 as 8-byte
  // little-endian values, then NameLength 5 in 2 bytes, then the name, then the data. Equal sizes
  // mean the data is stored as it is, for 4 + 18 + 5 + 3 = 30 bytes in all.
  const Bytes expected = {0x32, 0x7A, 0x6C, 0x70, 3, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0,
                          5,    0,    'a',  '.',  't', 'x', 't', 'a', 'b', 'c'};
  EXPECT_EQ(abc, expected);
  int pack = OpenPackFile(-1, Path("a.data"), BlzPackFormat);
  ASSERT_NE(pack, 0);
  EXPECT_EQ(Extract(pack, "a.txt"), std::make_pair(3, B("abc")));

  // 64 letters: EntrySize 64, StoredSize 28, the stream with the level's block size.
  Bytes a64 = MakePack(Path("a64.data"), {{"a", Bytes(64, 'a')}}, 0);
  ASSERT_EQ(a64.size(), 4u + 18 + 1 + 28);
  EXPECT_EQ(U64At(a64, 4), 64u);
  EXPECT_EQ(U64At(a64, 12), 28u);
  // s is where the stored bytes, a compressed stream, begin: after the 4 magic bytes, the 18-byte
  // header and the 1-byte name.
  const size_t s = 4 + 18 + 1;
  EXPECT_EQ(std::string(a64.begin() + s, a64.begin() + s + 4), "1zlb");
  EXPECT_EQ(U64At(a64, s + 8), 64u);
  EXPECT_EQ(U64At(a64, s + 16), 8192u);
  // The stream header runs to s + 24, so of the 28 stored bytes exactly these last 4 hold the
  // compressed data for 64 repeats of one letter.
  EXPECT_EQ(Bytes(a64.end() - 4, a64.end()), (Bytes{0x61, 0xC0, 0xFE, 0x00}));
  pack = OpenPackFile(-1, Path("a64.data"), BlzPackFormat);
  EXPECT_EQ(Extract(pack, "a"), std::make_pair(64, Bytes(64, 'a')));
}

TEST_F(PackFile, LookupTakesTheFirstExactNameAndChecksTheBuffer) {
  Bytes big = Compressible(50000);
  MakePack(Path("p.data"),
           {{"Big.bin", big}, {"empty", {}}, {"twice", B("first")}, {"twice", B("second")}, {"raw", Noise(3000, 1)}},
           0);
  int pack = OpenPackFile(-1, Path("p.data"), BlzPackFormat);
  ASSERT_NE(pack, 0);
  EXPECT_EQ(Extract(pack, "Big.bin", 50000), std::make_pair(50000, big));  // compressed, three blocks
  // The buffer is one byte short of EntrySize 50000, and the call fails with -1 instead of copying
  // what fits.
  EXPECT_EQ(Extract(pack, "Big.bin", 49999).first, -1);
  // Lookup compares names exactly, so a difference in case finds nothing.
  EXPECT_EQ(Extract(pack, "big.bin").first, -1);
  EXPECT_EQ(Extract(pack, "empty", 0).first, 0);
  // An empty entry writes no byte, so a null buffer of size 0 is accepted and gives 0, the entry's
  // size, not a failure.
  EXPECT_EQ(ExtractPackEntryToMemory(pack, nullptr, 0, "empty"), 0);
  // Of two entries with the same name, the one earlier in the file wins.
  EXPECT_EQ(Extract(pack, "twice"), std::make_pair(5, B("first")));
  EXPECT_EQ(Extract(pack, "raw", 3000), std::make_pair(3000, Noise(3000, 1)));
  EXPECT_EQ(Extract(pack, "raw", 2999).first, -1);
  EXPECT_EQ(Extract(pack, "").first, -1);  // no enumeration, so no current entry
  EXPECT_EQ(Extract(pack, "missing").first, -1);
}

TEST_F(PackFile, AReaderApartExtractsOnAnotherThreadBesideTheNumberedPacks) {
  Bytes big = Compressible(50000);
  MakePack(Path("p.data"), {{"Big.bin", big}, {"twice", B("first")}, {"twice", B("second")}}, 0);
  int pack = OpenPackFile(-1, Path("p.data"), BlzPackFormat);
  ASSERT_NE(pack, 0);
  std::vector<std::pair<int, Bytes>> apart;
  std::thread reader([&] {
    // The reader opens the file on its own, without a pack number, while the main thread keeps
    // extracting from the numbered pack at the same time.
    PackReader r(Path("p.data"), BlzPackFormat);
    for (const char* name : {"Big.bin", "twice", "missing", ""}) {
      Bytes buf(60000);
      // Uses the same result convention as ExtractPackEntryToMemory: the number of bytes copied,
      // or -1 when there is no entry or the buffer is too small.
      int n = r.Extract(buf.data(), int(buf.size()), name);
      buf.resize(n > 0 ? size_t(n) : 0);
      apart.emplace_back(n, buf);
    }
    Bytes small(100);
    apart.emplace_back(r.Extract(small.data(), 100, "Big.bin"), Bytes());
  });
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Extract(pack, "Big.bin", 50000).first, 50000);
  reader.join();
  ASSERT_EQ(apart.size(), 5u);
  EXPECT_EQ(apart[0], std::make_pair(50000, big));
  EXPECT_EQ(apart[1], std::make_pair(5, B("first")));
  EXPECT_EQ(apart[2].first, -1);
  EXPECT_EQ(apart[3].first, -1) << "a reader has no current entry";
  EXPECT_EQ(apart[4].first, -1) << "the buffer is checked as by the numbered call";

  // Four bytes long, but not the pack magic, so the reader stays closed.
  WriteAll(Path("no.data"), B("zip?"));
  EXPECT_FALSE(PackReader(Path("no.data"), BlzPackFormat).IsOpen());
  EXPECT_FALSE(PackReader(Path("absent.data"), BlzPackFormat).IsOpen());
  Bytes buf(10);
  EXPECT_EQ(PackReader(Path("absent.data"), BlzPackFormat).Extract(buf.data(), 10, "twice"), -1);
}

TEST_F(PackFile, WriterStoresRawWhatDoesNotShrink) {
  Bytes p = MakePack(Path("r.data"), {{"n", Noise(1000, 2)}, {"abc", B("abc")}, {"t", Compressible(1000)}});
  // Offset 4 is the first header's EntrySize and offset 12 its StoredSize; equal values mean the
  // noise did not shrink and was stored raw.
  EXPECT_EQ(U64At(p, 4), 1000u);
  EXPECT_EQ(U64At(p, 12), 1000u);  // noise: raw
  // The second header starts after 4 magic bytes, an 18-byte header, a 1-byte name and 1000 stored
  // bytes, at 1023; its StoredSize is at +8.
  size_t second = 4 + 18 + 1 + 1000;
  EXPECT_EQ(U64At(p, second + 8), 3u);  // abc: raw
  // "abc" is both the name and the data, 3 bytes each, so the third header is at 1023 + 18 + 3 + 3
  // = 1047.
  size_t third = second + 18 + 3 + 3;
  EXPECT_LT(U64At(p, third + 8), 1000u);  // text: compressed
  // 12345 names no pack, so nothing is added.
  EXPECT_EQ(AddPackEntry(12345, "x", 1, "x"), 0);
}

TEST_F(PackFile, EnumerationListsEveryEntryInFileOrder) {
  MakePack(Path("e.data"), {{"b", B("1")}, {"a", B("22")}, {"b", B("333")}, {"", B("")}});
  int pack = OpenPackFile(-1, Path("e.data"), BlzPackFormat);
  EXPECT_EQ(CurrentPackEntryKind(pack), -1);
  EXPECT_EQ(AdvancePackEntry(pack), 0);  // no enumeration started
  // Starting an enumeration does not yet select an entry; the first AdvancePackEntry moves to it.
  ASSERT_EQ(ExaminePackEntries(pack), 1);
  EXPECT_EQ(CurrentPackEntryKind(pack), -1);
  std::vector<std::string> names;
  std::vector<int> sizes;
  while (AdvancePackEntry(pack)) {
    EXPECT_EQ(CurrentPackEntryKind(pack), 0);
    names.push_back(CurrentPackEntryName(pack));
    sizes.push_back(Extract(pack, "").first);  // the current entry, also for the later "b"
  }
  // Duplicate names and the empty name are all listed, in the order they were written.
  EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "b", ""}));
  EXPECT_EQ(sizes, (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(CurrentPackEntryKind(pack), -1);
  EXPECT_EQ(CurrentPackEntryName(pack), "");
  EXPECT_EQ(AdvancePackEntry(pack), 0);
  // Only one pack is open in this test, so pack + 1 names none and the call fails with 0.
  EXPECT_EQ(ExaminePackEntries(pack + 1), 0);
}

TEST_F(PackFile, OldAndNewHeadersHoldTheSameEntries) {
  // A "1zlp" pack: 24-byte headers whose NameLength is read from the low 16 bits, reserved ignored.
  Bytes v2 = MakePack(Path("v2.data"), {{"gems.png", Compressible(20000)}, {"x", B("xyz")}}, 0);
  Bytes v1 = B("1zlp");
  size_t pos = 4;
  while (pos < v2.size()) {
    // NameLength is the 2-byte little-endian value at header offsets 16 and 17.
    size_t nameLength = v2[pos + 16] | (v2[pos + 17] << 8);
    uint64_t stored = U64At(v2, pos + 8);
    // The 18 bytes copied are EntrySize, StoredSize and the low half of NameLength, unchanged.
    v1.insert(v1.end(), v2.begin() + static_cast<long>(pos), v2.begin() + static_cast<long>(pos) + 18);
    // These bytes are deliberately non-zero: if the reader took the first two as the high half of
    // NameLength, the name would run far past the file and the lookups below would fail.
    v1.insert(v1.end(), {0xAB, 0xCD, 0x77, 0x66, 0x55, 0x44});  // high half of NameLength, then reserved
    v1.insert(v1.end(), v2.begin() + static_cast<long>(pos) + 18,
              v2.begin() + static_cast<long>(pos + 18 + nameLength + stored));
    // Steps by the length of the v2 record; each v1 record is 6 bytes longer.
    pos += 18 + nameLength + stored;
  }
  WriteAll(Path("v1.data"), v1);
  int a = OpenPackFile(-1, Path("v1.data"), BlzPackFormat);
  int b = OpenPackFile(-1, Path("v2.data"), BlzPackFormat);
  ASSERT_TRUE(a && b);
  for (const char* name : {"gems.png", "x"}) {
    auto ra = Extract(a, name), rb = Extract(b, name);
    EXPECT_GT(ra.first, 0);
    EXPECT_EQ(ra, rb);
  }
}

TEST_F(PackFile, OpeningRejectsWhatIsNoPack) {
  // Three bytes are fewer than the 4-byte magic.
  WriteAll(Path("short"), B("2zl"));
  WriteAll(Path("magic"), B("3zlp"));
  // The magic alone makes a pack with no entries, which opens and enumerates nothing.
  WriteAll(Path("empty.data"), B("2zlp"));
  mkdir(Path("folder").c_str(), 0755);
  EXPECT_EQ(OpenPackFile(-1, Path("short"), BlzPackFormat), 0);
  EXPECT_EQ(OpenPackFile(-1, Path("magic"), BlzPackFormat), 0);
  EXPECT_EQ(OpenPackFile(-1, Path("missing"), BlzPackFormat), 0);
  EXPECT_EQ(OpenPackFile(-1, Path("folder"), BlzPackFormat), 0);
  EXPECT_EQ(OpenPackFile(-1, Path("empty.data"), 3), 0);  // no such format
  // Only -1 asks for a chosen number; -2 is rejected.
  EXPECT_EQ(OpenPackFile(-2, Path("empty.data"), BlzPackFormat), 0);
  int pack = OpenPackFile(-1, Path("empty.data"), BlzPackFormat);
  ASSERT_NE(pack, 0);
  EXPECT_EQ(ExaminePackEntries(pack), 1);
  EXPECT_EQ(AdvancePackEntry(pack), 0);
}

TEST_F(PackFile, NumbersAreChosenOrFixedAndCloseAllClosesEveryPack) {
  MakePack(Path("n.data"), {{"k", B("v")}});
  int a = OpenPackFile(-1, Path("n.data"), BlzPackFormat);
  int b = OpenPackFile(-1, Path("n.data"), BlzPackFormat);
  // Each -1 open gets its own number at or above PackDynamicNumberBase, so the same file can be
  // open twice.
  EXPECT_GE(a, PackDynamicNumberBase);
  EXPECT_GE(b, PackDynamicNumberBase);
  EXPECT_NE(a, b);
  // A fixed number gives 1 on success, not the number itself. 0 works as a fixed number even
  // though 0 is the failure result of a -1 open.
  EXPECT_EQ(OpenPackFile(7, Path("n.data"), BlzPackFormat), 1);
  EXPECT_EQ(OpenPackFile(0, Path("n.data"), BlzPackFormat), 1);
  for (int p : {a, b, 7, 0}) EXPECT_EQ(Extract(p, "k").first, 1);
  ClosePackFile(b);
  EXPECT_EQ(Extract(b, "k").first, -1);
  EXPECT_EQ(Extract(a, "k").first, 1);
  ClosePackFile(424242);  // names no pack: nothing happens
  // -1 closes every remaining pack, including the fixed numbers 7 and 0.
  ClosePackFile(-1);
  for (int p : {a, 7, 0}) {
    EXPECT_EQ(Extract(p, "k").first, -1);
    EXPECT_EQ(ExtractPackEntryToFile(p, Path("out"), "k"), -1);
  }
}

TEST_F(PackFile, ExtractToFileWritesReplacesAndLeavesNothingOnFailure) {
  Bytes text = Compressible(30000);
  MakePack(Path("f.data"), {{"t", text}, {"e", {}}});
  int pack = OpenPackFile(-1, Path("f.data"), BlzPackFormat);
  // out starts longer than the entry, so the matching text below shows the file was replaced, not
  // overwritten in place.
  WriteAll(Path("out"), Bytes(100000, 'z'));
  EXPECT_EQ(ExtractPackEntryToFile(pack, Path("out"), "t"), 30000);
  EXPECT_EQ(ReadAll(Path("out")), text);
  EXPECT_EQ(ExtractPackEntryToFile(pack, Path("empty"), "e"), 0);
  EXPECT_EQ(ReadAll(Path("empty")).size(), 0u);
  EXPECT_EQ(access(Path("empty").c_str(), F_OK), 0);
  // "T" differs from "t" only in case, so nothing matches and no file is created.
  EXPECT_EQ(ExtractPackEntryToFile(pack, Path("none"), "T"), -1);
  EXPECT_NE(access(Path("none").c_str(), F_OK), 0);
  EXPECT_EQ(ExtractPackEntryToFile(pack, Path("no/such/folder"), "t"), -1);
}

TEST_F(PackFile, APackBeingWrittenReadsBackWhatWasAdded) {
  int pack = CreatePackFile(-1, Path("w.data"), 0);
  ASSERT_NE(pack, 0);
  ASSERT_EQ(AddPackEntry(pack, "one", 3, "1"), 1);
  EXPECT_EQ(Extract(pack, "1"), std::make_pair(3, B("one")));
  ASSERT_EQ(AddPackEntry(pack, "two", 3, "2"), 1);  // drops the list built by the lookup above
  // The entry added after the first lookup is still found, so lookups do not rely on an entry list
  // made before the add.
  EXPECT_EQ(Extract(pack, "2"), std::make_pair(3, B("two")));
  EXPECT_EQ(AddPackEntry(pack, "x", -1, "bad"), 0);
  // Names are limited to 32767 bytes: one byte more is refused, and the limit itself is accepted.
  EXPECT_EQ(AddPackEntry(pack, "x", 1, std::string(32768, 'n')), 0);
  EXPECT_EQ(AddPackEntry(pack, "x", 1, std::string(32767, 'n')), 1);
  EXPECT_EQ(CreatePackFile(-1, Path("no/such/folder"), 0), 0);
  WriteAll(Path("src"), Compressible(5000));
  // Adds the contents of an existing file under the given name; a missing source file gives 0.
  EXPECT_EQ(AddPackFileEntry(pack, Path("src"), "src"), 1);
  EXPECT_EQ(AddPackFileEntry(pack, Path("missing"), "m"), 0);
  EXPECT_EQ(Extract(pack, "src"), std::make_pair(5000, Compressible(5000)));
}

// A pack cut short anywhere, or with lying fields, gives -1 for what is not all there and the
// right bytes for every entry that is; it never crashes.
TEST_F(PackFile, TruncatedPacksExtractWhatIsWhole) {
  std::vector<std::pair<std::string, Bytes>> entries = {
      {"text", Compressible(9000)}, {"noise", Noise(300, 3)}, {"e", {}}, {"tail", Compressible(700)}};
  Bytes whole = MakePack(Path("whole.data"), entries, 0);
  // ends[i] is the offset just past entry i; an entry is whole exactly when the cut keeps all of
  // it.
  std::vector<size_t> ends;  // where each entry ends in the file
  size_t pos = 4;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Record length: the 18-byte header, plus NameLength read little-endian from offsets 16 and
    // 17, plus StoredSize from offset 8.
    pos += 18 + (whole[pos + 16] | (whole[pos + 17] << 8)) + U64At(whole, pos + 8);
    ends.push_back(pos);
  }
  // The walk must end exactly at the file size, which confirms the layout read above.
  ASSERT_EQ(pos, whole.size());
  // Every prefix length from 0 to the whole file is written and opened, whole.size() + 1 files in
  // all.
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    WriteAll(Path("cut.data"), Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
    int pack = OpenPackFile(-1, Path("cut.data"), BlzPackFormat);
    // Fewer than 4 bytes cannot hold the magic, so the open fails; a cut at exactly 4 opens as an
    // empty pack.
    if (cut < 4) {
      EXPECT_EQ(pack, 0);
      continue;
    }
    ASSERT_NE(pack, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
      // 20000 bytes hold the largest entry, 9000 bytes, so a -1 comes from the cut, not the
      // buffer.
      auto r = Extract(pack, entries[i].first, 20000);
      // For example, the empty entry "e" ends at ends[1] + 18 + 1, so a cut anywhere in its header
      // still gives -1 even though it has no data.
      if (cut >= ends[i])
        EXPECT_EQ(r, std::make_pair(static_cast<int>(entries[i].second.size()), entries[i].second)) << cut;
      else
        EXPECT_EQ(r.first, -1) << "entry " << i << " cut at " << cut;
    }
    ClosePackFile(pack);
  }
}

TEST_F(PackFile, LyingHeadersAndBadStreamsFailAndThePackStaysUsable) {
  Bytes text = Compressible(9000);
  Bytes whole = MakePack(Path("good.data"), {{"c", text}, {"ok", B("fine")}}, 0);
  // entry is the offset of the first header; stream is where its stored stream begins, after the
  // 18-byte header and the 1-byte name "c".
  const size_t entry = 4, stream = 4 + 18 + 1;
  // Copies whole and overwrites bytes from at onward; at() throws on an offset past the end.
  auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    Bytes b = whole;
    for (uint8_t v : bytes) b.at(at++) = v;
    return b;
  };
  struct Case {
    const char* what;
    Bytes pack;
    // False exactly for damage to StoredSize or NameLength, the fields used to step to the next
    // header; the other cases leave the walk to "ok" intact.
    bool okFound;  // whether the entry behind the damaged one can still be located
  } cases[] = {
      {"stored size beyond the file", patched(entry + 8, {0, 0, 0, 0, 0, 0, 0, 0x80}), false},
      {"stored size one short", patched(entry + 8, {static_cast<uint8_t>(whole[entry + 8] - 1)}), false},
      {"entry size beyond any buffer", patched(entry, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), true},
      {"entry size one less than the stream's", patched(entry, {static_cast<uint8_t>(whole[entry] - 1)}), true},
      {"stream magic", patched(stream, {'1', 'z', 'l', 'c'}), true},
      {"stream size differs", patched(stream + 8, {static_cast<uint8_t>(whole[stream + 8] + 1)}), true},
      {"block size 0", patched(stream + 16, {0, 0, 0, 0, 0, 0, 0, 0}), true},
      {"block size smaller than written", patched(stream + 16, {0, 0x10, 0, 0, 0, 0, 0, 0}), true},
      {"block size huge", patched(stream + 16, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), true},
      {"first tag word", patched(stream + 25, {0xFF, 0xFF}), true},
      {"name length negative", patched(entry + 16, {0xFF, 0xFF}), false},
      {"name length beyond the file", patched(entry + 16, {0xFF, 0x7F}), false},
  };
  // Every case runs the same checks: both extractions of "c" fail, no output file is left, and
  // "ok" is found only when okFound holds.
  for (const Case& c : cases) {
    WriteAll(Path("bad.data"), c.pack);
    int pack = OpenPackFile(-1, Path("bad.data"), BlzPackFormat);
    ASSERT_NE(pack, 0) << c.what;
    // 1 << 16 bytes exceed the 9000-byte entry, so only the damage can cause -1, except where the
    // entry size itself was made huge.
    EXPECT_EQ(Extract(pack, "c", 1 << 16).first, -1) << c.what;
    EXPECT_EQ(ExtractPackEntryToFile(pack, Path("bad.out"), "c"), -1) << c.what;
    EXPECT_NE(access(Path("bad.out").c_str(), F_OK), 0) << c.what;
    // "fine" is 4 bytes.
    EXPECT_EQ(Extract(pack, "ok").first, c.okFound ? 4 : -1) << c.what;
    ClosePackFile(pack);
  }
}

}  // namespace
