// The uninstaller's geometry: the window for each picture mode, the separator line, and the message box.
#include <gtest/gtest.h>

#include "uninstaller/inputs.h"
#include "uninstaller/layout.h"

namespace {

// With the window at 600 by 400 and no picture, the page keeps a 5-pixel margin (x 5, width 590,
// height 352); a left picture 160 wide gives x 165 and width 430, a top one 70 high gives y 75 and
// height 282, and a tiled picture takes a 205-pixel column at any size.
TEST(UninstallerWindowLayout, PagesStandWherePictureModeSays) {
  struct Case {
    const char* name;
    int mode, imageW, imageH;
    Rect page;
  };
  const Case cases[] = {
      {"none", PictureNone, 0, 0, {5, 5, 590, 352}},
      {"left 160", PictureLeft, 160, 90, {165, 5, 430, 352}},
      {"top 70", PictureTop, 300, 70, {5, 75, 590, 282}},
      {"tiled, any width", PictureTiled, 37, 64, {210, 5, 385, 352}},
      {"tiled, wide picture", PictureTiled, 500, 500, {210, 5, 385, 352}},
      {"left, picture did not decode", PictureLeft, 0, 0, {5, 5, 590, 352}},
      {"unknown mode", 7, 100, 100, {5, 0, 590, 352}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last two arguments switch off the separator line and turn on its full width; both are
    // off here.
    WindowLayout g = ComputeWindowLayout(600, 400, c.mode, c.imageW, c.imageH, 0, 0);
    EXPECT_EQ(g.Page, c.page);
    EXPECT_EQ(g.ContentWidth, c.page.w);
    EXPECT_EQ(g.PageHeight, c.page.h);
  }
}

// Cancel stands at 600 - 5 - 80 = 515 and Forward 100 further left at 415; the brand starts at the
// page's x, and the page controls are placed relative to the page.
TEST(UninstallerWindowLayout, ButtonsBrandAndPageControls) {
  WindowLayout g = ComputeWindowLayout(600, 400, PictureLeft, 160, 90, 0, 0);
  EXPECT_TRUE(g.ShowPicture);
  EXPECT_EQ(g.Forward, (Rect{415, 370, 80, 25}));
  EXPECT_EQ(g.Cancel, (Rect{515, 370, 80, 25}));
  EXPECT_EQ(g.Brand, (Rect{165, 375, 110, 20}));
  EXPECT_EQ(g.WelcomeProduct, (Rect{0, 120, 430, 60}));
  EXPECT_EQ(g.ConfirmFolder, (Rect{5, 55, 420, 22}));
  EXPECT_EQ(g.ConfirmText2, (Rect{5, 105, 420, 60}));
  EXPECT_EQ(g.RemovingStatus, (Rect{0, 35, 410, 50}));
  EXPECT_EQ(g.RemovingProgress, (Rect{5, 55, 420, 20}));
  EXPECT_EQ(g.RemovingStatus3, (Rect{0, 75, 410, 18}));
  EXPECT_EQ(g.FinishedText2, (Rect{0, 115, 430, 60}));
}

// The line at y 360 spans all 600 pixels only when full width is exactly 1 and the mode is none or
// top; otherwise it follows the page. Its rectangle goes unchecked when noLine is set.
TEST(UninstallerWindowLayout, SeparatorLine) {
  struct Case {
    const char* name;
    int mode, noLine, fullWidth;
    bool hasLine;
    Rect line;
  };
  const Case cases[] = {
      {"none, full width", PictureNone, 0, 1, true, {0, 360, 600, 1}},
      {"top, full width", PictureTop, 0, 1, true, {0, 360, 600, 1}},
      {"left ignores full width", PictureLeft, 0, 1, true, {165, 360, 430, 1}},
      {"tiled ignores full width", PictureTiled, 0, 1, true, {210, 360, 385, 1}},
      {"full width only when exactly 1", PictureNone, 0, 2, true, {5, 360, 590, 1}},
      {"page width", PictureNone, 0, 0, true, {5, 360, 590, 1}},
      {"no line", PictureNone, 1, 1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowLayout g = ComputeWindowLayout(600, 400, c.mode, 160, 70, c.noLine, c.fullWidth);
    EXPECT_EQ(g.HasLine, c.hasLine);
    if (c.hasLine) {
      EXPECT_EQ(g.Line, c.line);
    }
  }
}

TEST(UninstallerWindowLayout, Title) {
  EXPECT_EQ(ComposeWindowTitle("Lumivex", "1.2"), "Kestrix - Lumivex - 1.2");
  EXPECT_EQ(ComposeWindowTitle("Lumivex", ""), "Kestrix - Lumivex");
}

// Fixes band style 3 and image 2, so each test varies only size, labels and the left button's
// place.
MessageBoxStyle Style(int width, int height, const std::string& buttons, int leftPosition) {
  MessageBoxStyle s;
  s.Width = width;
  s.Height = height;
  s.Buttons = buttons;
  s.BandStyle = 3;
  s.LeftButtonPosition = leftPosition;
  s.Image = 2;
  return s;
}

TEST(UninstallerBoxLayout, TheUninstallersBoxes) {
  // QuestionBox (420) and WarningBox (440) with their 64 x 64 pictures and ButtonOrder 1.
  BoxLayout q = ComputeBoxLayout(Style(420, 120, "No|Yes", 1), true, 64, 64, 1);
  // At 420 by 120 the band takes the bottom 35 pixels from y 85. The text starts at 5 + 64 + 5 =
  // 74, is 341 wide and ends at the band. The right button is 5 inside the right edge at 325, and
  // the left one is 95 further left at 230.
  EXPECT_EQ(q.Height, 120);
  EXPECT_EQ(q.Image, (Rect{5, 5, 64, 64}));
  EXPECT_EQ(q.Text, (Rect{74, 5, 341, 80}));
  EXPECT_EQ(q.Band, (Rect{0, 85, 420, 35}));
  EXPECT_EQ(q.Right, (Rect{325, 90, 90, 25}));
  EXPECT_EQ(q.Left, (Rect{230, 90, 90, 25}));
  // The affirmative (second) label stands on the left and answers 1.
  EXPECT_EQ(q.LeftLabel, "Yes");
  EXPECT_EQ(q.LeftAnswer, 1);
  EXPECT_EQ(q.RightLabel, "No");
  EXPECT_EQ(q.RightAnswer, 0);

  // Only the width grows by 20, so every x measured from the right edge and the text width grow by
  // 20.
  BoxLayout w = ComputeBoxLayout(Style(440, 120, "No|Yes", 1), true, 64, 64, 1);
  EXPECT_EQ(w.Text, (Rect{74, 5, 361, 80}));
  EXPECT_EQ(w.Right.x, 345);
  EXPECT_EQ(w.Left.x, 250);

  BoxLayout e = ComputeBoxLayout(Style(420, 120, "OK", 0), true, 64, 64, 1);
  EXPECT_FALSE(e.TwoButtons);
  EXPECT_EQ(e.RightLabel, "OK");
  EXPECT_EQ(e.Right, (Rect{325, 90, 90, 25}));
}

TEST(UninstallerBoxLayout, ButtonOrderZeroKeepsLabelsInPlace) {
  // Order 0 keeps the written order: the first label is the left button and answers 0.
  BoxLayout b = ComputeBoxLayout(Style(420, 120, "No|Yes", 1), true, 64, 64, 0);
  EXPECT_EQ(b.LeftLabel, "No");
  EXPECT_EQ(b.LeftAnswer, 0);
  EXPECT_EQ(b.RightLabel, "Yes");
  EXPECT_EQ(b.RightAnswer, 1);
  // A one-button box answers as the right button: 1 with order 0, 0 with order 1.
  EXPECT_EQ(ComputeBoxLayout(Style(420, 120, "OK", 0), true, 64, 64, 0).RightAnswer, 1);
  EXPECT_EQ(ComputeBoxLayout(Style(420, 120, "OK", 0), true, 64, 64, 1).RightAnswer, 0);
}

// leftPosition 0 puts the left button at the text column's x (74 with a picture, 5 without), and 1
// puts it beside the right button.
TEST(UninstallerBoxLayout, LabelsAndLeftButtonPlace) {
  struct Case {
    const char* buttons;
    int leftPosition;
    bool image;
    bool two;
    const char* first;
    const char* second;
    int leftX;
  };
  const Case cases[] = {
      {"", 0, true, false, "", "", 0},             // one button with an empty label
      {"A|B|C", 0, true, true, "A", "B", 74},      // up to a further "|"; next to the picture's column
      {"A|", 0, false, true, "A", "", 5},          // without a picture at x = 5
      {"|B", 1, false, true, "", "B", 230},        // next to the right button
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons);
    BoxLayout b = ComputeBoxLayout(Style(420, 120, c.buttons, c.leftPosition), c.image, 64, 64, 0);
    EXPECT_EQ(b.TwoButtons, c.two);
    if (c.two) {
      EXPECT_EQ(b.LeftLabel, c.first);
      EXPECT_EQ(b.RightLabel, c.second);
      EXPECT_EQ(b.Left.x, c.leftX);
    } else {
      EXPECT_EQ(b.RightLabel, c.buttons);
    }
  }
}

// A 100-high picture needs 5 + 100 + 5 = 110. The band still takes the bottom 35, so the button's
// y is 110 - 35 + 5 = 80 and the text is 75 - 5 = 70 high.
TEST(UninstallerBoxLayout, HeightGrowsToFitPicture) {
  BoxLayout b = ComputeBoxLayout(Style(420, 80, "OK", 0), true, 64, 100, 1);
  EXPECT_EQ(b.Height, 110);
  EXPECT_EQ(b.Right.y, 80);
  EXPECT_EQ(b.Text.h, 70);
  // Without a picture the height is kept and the text starts at the edge.
  BoxLayout n = ComputeBoxLayout(Style(420, 80, "OK", 0), false, 0, 0, 1);
  EXPECT_EQ(n.Height, 80);
  EXPECT_EQ(n.Text, (Rect{5, 5, 410, 40}));
}

// Style 1 is a one-pixel line under the text column, style 2 one across the box, style 3 a 35-high
// band, and style 0 nothing.
TEST(UninstallerBoxLayout, Bands) {
  MessageBoxStyle s = Style(420, 120, "OK", 0);
  const std::pair<int, Rect> withPicture[] = {{1, {74, 85, 341, 1}}, {2, {0, 85, 420, 1}}, {3, {0, 85, 420, 35}}};
  for (auto& [style, rect] : withPicture) {
    s.BandStyle = style;
    BoxLayout b = ComputeBoxLayout(s, true, 64, 64, 1);
    EXPECT_TRUE(b.HasBand);
    EXPECT_EQ(b.Band, rect) << "band style " << style;
  }
  s.BandStyle = 1;
  EXPECT_EQ(ComputeBoxLayout(s, false, 0, 0, 1).Band, (Rect{5, 85, 410, 1}));
  s.BandStyle = 0;
  EXPECT_FALSE(ComputeBoxLayout(s, true, 64, 64, 1).HasBand);
}

// A backslash followed by n or N becomes a newline; before any other character, or at the end, it
// stays.
TEST(UninstallerBoxLayout, LineBreaks) {
  EXPECT_EQ(ExpandBoxLineBreaks("one\\ntwo\\Nthree"), "one\ntwo\nthree");
  EXPECT_EQ(ExpandBoxLineBreaks("C:\\new\\Name"), "C:\new\name");  // the rule applies in any text
  EXPECT_EQ(ExpandBoxLineBreaks("end\\"), "end\\");
  EXPECT_EQ(ExpandBoxLineBreaks("a\\x"), "a\\x");
}

}  // namespace
