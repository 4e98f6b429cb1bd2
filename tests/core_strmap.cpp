// The runtime's string map and its listing order; the text conversions the hash depends on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/strmap.h"
#include "platform/core/text.h"

namespace {

std::vector<std::string> Keys(StringMap<int>& m) {
  std::vector<std::string> keys;
  m.ForEach([&](const std::string& k, int&) { keys.push_back(k); });
  return keys;
}

TEST(StringMap, LanguageNamesListInChainOrderWhateverTheInsertionOrder) {
  EXPECT_EQ(StringMapChain("English"), 112);
  EXPECT_EQ(StringMapChain("Nederlands"), 110);
  EXPECT_EQ(StringMapChain("Fran\xC3\xA7" "ais"), 381);  // hashed over UTF-16 units, not bytes
  EXPECT_EQ(StringMapChain("Deutsch"), 472);

  std::vector<std::string> names = {"English", "Nederlands", "Fran\xC3\xA7" "ais", "Deutsch"};
  const std::vector<std::string> expected = {"Nederlands", "English", "Fran\xC3\xA7" "ais", "Deutsch"};
  std::sort(names.begin(), names.end());
  do {
    StringMap<int> m;
    for (const auto& n : names) m.FindOrCreate(n) = 1;
    EXPECT_EQ(Keys(m), expected);
  } while (std::next_permutation(names.begin(), names.end()));
}

TEST(StringMap, HashUsesUtf16CodeUnitsWithWrapping) {
  // U+1F600 is the surrogate pair D83D DE00: (0xD83D * 65599 + 0xDE00) mod 2^32.
  const uint32_t pair = 0xD83Du * 65599u + 0xDE00u;
  EXPECT_EQ(StringMapHash("\xF0\x9F\x98\x80"), pair);
  EXPECT_EQ(StringMapHash("\xF0\x9F\x98\x80x"), pair * 65599u + 'x');
  EXPECT_EQ(StringMapHash(""), 0u);
  EXPECT_EQ(StringMapHash("English"), 1774572656u);  // wrapped past 2^32 several times
}

TEST(StringMap, NewestFirstWithinAChainAndOverwriteKeepsThePlace) {
  // "a", "bC" and "jK" share chain 97; "Z" (chain 90) lists before them.
  ASSERT_EQ(StringMapChain("bC"), 97);
  ASSERT_EQ(StringMapChain("jK"), 97);
  StringMap<int> m;
  m.FindOrCreate("a") = 1;
  m.FindOrCreate("bC") = 2;
  m.FindOrCreate("Z") = 3;
  m.FindOrCreate("jK") = 4;
  EXPECT_EQ(Keys(m), (std::vector<std::string>{"Z", "jK", "bC", "a"}));
  m.FindOrCreate("a") = 10;  // an existing key: same entry, same place
  EXPECT_EQ(Keys(m), (std::vector<std::string>{"Z", "jK", "bC", "a"}));
  EXPECT_EQ(m.Size(), 4);
  EXPECT_EQ(*m.Find("a"), 10);

  // The cursor operations walk the same order.
  std::vector<std::string> walked;
  MapResetIterator(m);
  while (MapNextElement(m)) walked.push_back(MapCurrentKey(m));
  EXPECT_EQ(walked, Keys(m));
  EXPECT_EQ(MapNextElement(m), 0);  // stays at the end
  MapResetIterator(m);
  ASSERT_EQ(MapNextElement(m), 1);
  EXPECT_EQ(MapCurrentElement(m), 3);
}

TEST(StringMap, LookupsThatDoNotCreate) {
  StringMap<std::string> m;
  EXPECT_EQ(m.Find("tMenuSTART"), nullptr);
  EXPECT_EQ(m.GetOrEmpty("tMenuSTART"), "");
  EXPECT_EQ(m.Size(), 0);
  MapElementAt(m, "tMenuSTART") = "Start";
  EXPECT_EQ(MapElementOrEmpty(m, "tMenuSTART"), "Start");
  EXPECT_EQ(MapFindElement(m, "tmenuSTART"), nullptr);  // keys are case-sensitive
  EXPECT_EQ(MapElementAt(m, "tMissing"), "");           // find-or-create adds an empty value
  EXPECT_EQ(m.Size(), 2);
  NewStringMap(m);
  EXPECT_EQ(m.Size(), 0);
  EXPECT_EQ(m.Find("tMenuSTART"), nullptr);
}

TEST(StringMap, ValueReferencesSurviveLaterInsertions) {
  StringMap<std::string> m;
  std::string& first = m.FindOrCreate("first");
  first = "kept";
  for (int i = 0; i < 5000; ++i) m.FindOrCreate("k" + std::to_string(i)) = "v";
  EXPECT_EQ(first, "kept");
  EXPECT_EQ(&first, m.Find("first"));
  int n = 0;
  m.ForEach([&](const std::string&, std::string&) { ++n; });
  EXPECT_EQ(n, 5001);
}

TEST(Text, ConversionsRoundTripAndReplaceMalformedInput) {
  const std::string mixed = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // A é € U+1F600
  EXPECT_EQ(Utf8ToUtf16(mixed), (std::u16string{u'A', 0x00E9, 0x20AC, 0xD83D, 0xDE00}));
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(mixed)), mixed);
  EXPECT_EQ(Latin1ToUtf8(std::string("caf\xE9\xFF")), "caf\xC3\xA9\xC3\xBF");

  struct Case { std::string in; std::u16string out; };
  const Case bad[] = {
      {"\xC3", u"\uFFFD"},                      // cut short
      {"\xC3(", u"\uFFFD("},                    // continuation missing
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xFF", u"\uFFFD"},
  };
  for (const Case& c : bad) {
    EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << c.in;
    EXPECT_FALSE(IsValidUtf8(c.in));
    EXPECT_TRUE(IsValidUtf8(SanitizeUtf8(c.in.data(), c.in.size())));
  }
  EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));  // a genuine U+FFFD
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, u'x', 0xDC00}), "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

}  // namespace
