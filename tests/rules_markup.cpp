// The help page's marked-up text walk, recorded through a painter whose glyphs are all 10 pixels
// wide: what is drawn where, in which colour, and where the last line lies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/markup.h"

namespace {

constexpr int Normal = 1;
constexpr int Highlight = 2;
constexpr int Glyph = 10;

struct TextRun {
  int x, y;
  std::string text;
  int colour;
  bool operator==(const TextRun&) const = default;
};
std::ostream& operator<<(std::ostream& os, const TextRun& p) {
  return os << "{" << p.x << ", " << p.y << ", \"" << p.text << "\", " << p.colour << "}";
}

std::vector<TextRun> drawn;
int colour = 0;

int Measure(const std::string& text) { return Glyph * static_cast<int>(text.size()); }
int Draw(int x, int y, const std::string& text) {
  drawn.push_back({x, y, text, colour});
  return x + Measure(text);
}
void SetColour(int c) { colour = c; }

class MarkupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drawn.clear();
    colour = 0;
  }
  // Column 0 to `right`, 50 pixels a line, from (0, 100).
  int Walk(const std::string& text, int right = 200) {
    const MarkupPainter painter = {Measure, Draw, SetColour};
    return WalkMarkupText(painter, 0, 100, right, 50, text, Normal, Highlight);
  }
};

TEST_F(MarkupTest, WordsFollowEachOtherWithABlankAndWrapAtTheRightEdge) {
  // "aaaa " ends at 50, "bbbbbbbbbbbbbb" would end at 190 (fits), "cc" at 190 + 20 > 200 wraps.
  EXPECT_EQ(Walk("aaaa bbbbbbbbbbbbbb cc"), 150);
  const std::vector<TextRun> expected = {
      {0, 100, "aaaa ", Normal}, {50, 100, "bbbbbbbbbbbbbb ", Normal}, {0, 150, "cc ", Normal}};
  EXPECT_EQ(drawn, expected);
}

TEST_F(MarkupTest, AWordExactlyReachingTheRightEdgeStaysOnItsLine) {
  // The test is x + width > right: 150 + 50 = 200 is not beyond the edge.
  EXPECT_EQ(Walk("aaaaaaaaaaaaaa bbbbb"), 100);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1], (TextRun{150, 100, "bbbbb ", Normal}));
}

TEST_F(MarkupTest, AFirstWordWiderThanTheColumnLeavesTheFirstLineEmpty) {
  EXPECT_EQ(Walk("abcdefghijklmnopqrstuvwxyz next"), 200);
  const std::vector<TextRun> expected = {{0, 150, "abcdefghijklmnopqrstuvwxyz ", Normal},
                                       {0, 200, "next ", Normal}};
  EXPECT_EQ(drawn, expected);
}

TEST_F(MarkupTest, LineCommandsMoveThePenAndDrawNothing) {
  struct Case {
    const char* text;
    int lastY;
    TextRun second;
  };
  const Case cases[] = {
      {"ab n{0} cd", 100, {0, 100, "cd ", Normal}},    // back to the margin, same line
      {"ab n{2} cd", 200, {0, 200, "cd ", Normal}},    // two lines down
      {"ab n{-1} cd", 50, {0, 50, "cd ", Normal}},     // a sign is read
      {"ab n{} cd", 100, {0, 100, "cd ", Normal}},     // no digits: 0
      {"ab n{3x} cd", 250, {0, 250, "cd ", Normal}},   // the leading digits count
      {"ab n{x3} cd", 100, {0, 100, "cd ", Normal}},   // digits not at the start: 0
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(Walk(c.text), c.lastY) << c.text;
    ASSERT_EQ(drawn.size(), 2u) << c.text;
    EXPECT_EQ(drawn[0], (TextRun{0, 100, "ab ", Normal})) << c.text;
    EXPECT_EQ(drawn[1], c.second) << c.text;
  }
}

// A huge line command puts the pen far off every screen, but never where a font's offset added to
// it would overflow; the words after it are still walked from there.
TEST_F(MarkupTest, AHugeLineCommandIsClampedOffTheScreen) {
  struct Case {
    const char* text;
    int lastY;
  };
  const Case cases[] = {
      {"n{99999999999999999999}", 65536},   {"n{-99999999999999999999}", -65536},
      {"n{2147483647}", 65536},             {"n{2147483647} n{2147483647}", 65536},
      {"n{-2147483648} n{1}", -65536 + 50}, {"n{1300} ab", 65100},             {"n{1400} ab", 65536},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(Walk(c.text), c.lastY) << c.text;
  }
}

// "n{" is no line command; "n}" is an ordinary word whose brace closes a highlight.
TEST_F(MarkupTest, HalfALineCommandIsAnOrdinaryWord) {
  Walk("n{ n}");
  const std::vector<TextRun> expected = {{0, 100, "n{ ", Normal}, {30, 100, "n ", Normal}};
  EXPECT_EQ(drawn, expected);
}

TEST_F(MarkupTest, AWholeHighlightedWordIsDrawnInTheHighlightWithItsBlank) {
  Walk("c{row} end");
  const std::vector<TextRun> expected = {{0, 100, "row ", Highlight}, {40, 100, "end ", Normal}};
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(colour, Normal);
}

TEST_F(MarkupTest, TheWordsXAndCyzSplitTheirColours) {
  Walk("x c{y}z");
  const std::vector<TextRun> expected = {
      {0, 100, "x ", Normal}, {20, 100, "y", Highlight}, {30, 100, "z ", Normal}};
  EXPECT_EQ(drawn, expected);
}

TEST_F(MarkupTest, AHighlightRunsAcrossWordsUntilTheClosingBrace) {
  Walk("a c{b c d} e");
  const std::vector<TextRun> expected = {{0, 100, "a ", Normal},     {20, 100, "b ", Highlight},
                                       {40, 100, "c ", Highlight}, {60, 100, "d ", Highlight},
                                       {80, 100, "e ", Normal}};
  EXPECT_EQ(drawn, expected);
}

TEST_F(MarkupTest, TextBeforeTheOpeningBraceKeepsTheNormalColour) {
  Walk("ab(c{cd}).");
  const std::vector<TextRun> expected = {
      {0, 100, "ab(", Normal}, {30, 100, "cd", Highlight}, {50, 100, "). ", Normal}};
  EXPECT_EQ(drawn, expected);
}

TEST_F(MarkupTest, OnlyTheFirstMarksOfAWordActTheRestIsText) {
  // The wrap test measures "abcd" (8 marks removed), but the second pair is drawn as it stands.
  Walk("c{a}bc{c}d");
  const std::vector<TextRun> expected = {{0, 100, "a", Highlight}, {10, 100, "bc{c}d ", Normal}};
  EXPECT_EQ(drawn, expected);
}

TEST_F(MarkupTest, TheWrapTestMeasuresTheWordWithoutItsMarks) {
  // "c{bbbbb}" is 8 characters but measures as 5: 150 + 50 = 200 still fits.
  Walk("aaaaaaaaaaaaaa c{bbbbb}");
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1], (TextRun{150, 100, "bbbbb ", Highlight}));
}

TEST_F(MarkupTest, BlanksInARowGiveEmptyWordsThatDrawABlank) {
  EXPECT_EQ(Walk("a  b"), 100);
  const std::vector<TextRun> expected = {{0, 100, "a ", Normal}, {20, 100, " ", Normal}, {30, 100, "b ", Normal}};
  EXPECT_EQ(drawn, expected);
}

TEST_F(MarkupTest, AnEmptyTextDrawsOneBlankAndReturnsTheTop) {
  EXPECT_EQ(Walk(""), 100);
  const std::vector<TextRun> expected = {{0, 100, " ", Normal}};
  EXPECT_EQ(drawn, expected);
}

}  // namespace
