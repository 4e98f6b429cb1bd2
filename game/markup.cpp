#include "game/markup.h"

#include <climits>
#include <cstdint>
#include <vector>

// Markup lives inside one blank-separated word. A word "n{N}" moves the pen; in any other word
// the first "c{" switches to the highlight and the first "}" after it switches back, so a
// highlight may open in one word and close several words later. Further braces in a word are
// plain text, although the wrap test measured the word without them; the help texts of every
// language are written to that rule, so it is kept.

static std::vector<std::string> SplitAtBlanks(const std::string& text) {
  // n blanks give n + 1 words; two blanks in a row give an empty word.
  std::vector<std::string> words(1);
  for (char c : text) {
    if (c == ' ')
      words.emplace_back();
    else
      words.back() += c;
  }
  return words;
}

static bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
static bool EndsWith(const std::string& s, char c) { return !s.empty() && s.back() == c; }

static std::string RemoveAll(const std::string& s, const std::string& what) {
  std::string out;
  size_t at = 0;
  for (size_t hit; (hit = s.find(what, at)) != std::string::npos; at = hit + what.size()) out.append(s, at, hit - at);
  out.append(s, at, std::string::npos);
  return out;
}

// The integer the text begins with: an optional sign and digits; 0 when it begins with neither.
// Saturates instead of overflowing, so a silly help text cannot break the arithmetic.
static int64_t LeadingInteger(const std::string& s) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; i++) {
    value = value * 10 + (s[i] - '0');
    if (value > INT_MAX) value = INT_MAX;
  }
  return negative ? -value : value;
}

// The pen never leaves this band: far beyond the tallest screen on either side, so a line command
// with a huge number ends off every screen, and no add of the text drawing can overflow.
static constexpr int64_t MarkupPenLimit = 1 << 16;

static int ClampToScreen(int64_t v) {
  if (v > MarkupPenLimit) return static_cast<int>(MarkupPenLimit);
  if (v < -MarkupPenLimit) return static_cast<int>(-MarkupPenLimit);
  return static_cast<int>(v);
}

int WalkMarkupText(const MarkupPainter& painter, int left, int top, int right, int lineHeight,
                   const std::string& text, int colour, int highlight) {
  int x = left;
  int y = top;
  painter.SetColour(colour);
  auto draw = [&](const std::string& run) { x = painter.Draw(x, y, run); };

  for (std::string word : SplitAtBlanks(text)) {
    if (StartsWith(word, "n{") && EndsWith(word, '}') && word.size() >= 3) {
      int64_t n = LeadingInteger(word.substr(2, word.size() - 3));
      x = left;
      y = ClampToScreen(static_cast<int64_t>(y) + n * lineHeight);
      continue;
    }

    const std::string shown = RemoveAll(RemoveAll(word, "c{"), "}");
    // Tested for every word, the first of a line too: a word wider than the column leaves the
    // line above it empty.
    if (static_cast<int64_t>(x) + painter.Measure(shown) > right) {
      x = left;
      y = ClampToScreen(static_cast<int64_t>(y) + lineHeight);
    }

    size_t open = word.find("c{");
    if (open != std::string::npos) {
      if (open > 0) draw(word.substr(0, open));
      painter.SetColour(highlight);
      word = word.substr(open + 2);
    }

    size_t close = word.find('}');
    if (close == std::string::npos) {
      draw(word + " ");
    } else if (EndsWith(word, '}')) {
      draw(word.substr(0, word.size() - 1) + " ");
      painter.SetColour(colour);
    } else {
      draw(word.substr(0, close));
      painter.SetColour(colour);
      draw(word.substr(close + 1) + " ");
    }
  }
  return y;
}
