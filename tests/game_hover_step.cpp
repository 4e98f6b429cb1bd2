// The hover step on item boxes set up by hand, over screen records of the test's own: which item
// the pointer is over, which one shows its highlighted sprite and when a screen's hover procedure
// runs.
#include <gtest/gtest.h>

#include <tuple>

#include "game/hover.h"
#include "game/screen_table.h"
#include "game/screens/screens.h"
#include "game/play.h"
#include "tests/menu_boxes.h"

namespace {

// What the hover step reads of the screens' records: items, hover value and hover procedure.
const MenuScreen MainScreen = {.Items = MainMenuItems, .ItemCount = MainMenuItemCount, .Hover = &MainMenuHover,
                               .ShowHover = HoverMainMenu};
const MenuScreen SizeScreen = {.Items = SizeMenuItems, .ItemCount = SizeMenuItemCount, .Hover = &SizeMenuHover,
                               .ShowHover = HoverSizeMenu};
const MenuScreen PauseScreen = {.Items = PauseMenuItems, .ItemCount = PauseMenuItemCount,
                                .Hover = &PauseMenuHover, .ShowHover = HoverPauseMenu};
const MenuScreen QuitScreen = {.Items = QuitMenuItems, .ItemCount = YesNoItemCount, .Hover = &QuitMenuHover,
                               .ShowHover = HoverQuitMenu};

using HoverStepTest = MenuBoxes;

// Every bound is excluded: the four edges and the corners of item 1 (100..300 x 40..70) hover
// nothing; one pixel inside hovers it.
TEST_F(HoverStepTest, EdgesHoverNothing) {
  const std::tuple<int, int, int> cases[] = {
      {100, 55, 0}, {300, 55, 0}, {200, 40, 0}, {200, 70, 0}, {100, 40, 0}, {300, 70, 0},
      {101, 55, 1}, {299, 55, 1}, {200, 41, 1}, {200, 69, 1},
  };
  for (const auto& [x, y, want] : cases) {
    HoverStep(MainScreen, -1, -1);
    HoverStep(MainScreen, x, y);
    EXPECT_EQ(MainMenuHover, want) << x << "," << y;
  }
}

// From item 1 straight onto item 2 in one pass: the value goes to 2 at once and the one call of
// the procedure shows item 2 lit; a pointer that rests calls nothing more.
TEST_F(HoverStepTest, MovingAndResting) {
  HoverStep(MainScreen, 150, 55);
  ASSERT_EQ(MainMenuHover, 1);
  ExpectMainHighlight(1);

  HoverStep(MainScreen, 150, 95);
  EXPECT_EQ(MainMenuHover, 2);
  ExpectMainHighlight(2);

  MarkMainItems();
  HoverStep(MainScreen, 151, 96);
  EXPECT_EQ(MainMenuHover, 2);
  EXPECT_EQ(MainMenuItems[1].Sprite, Untouched) << "resting on an item must not call the procedure";

  // Between two rows is off every item: cleared in that pass, then nothing per frame.
  HoverStep(MainScreen, 150, 75);
  EXPECT_EQ(MainMenuHover, 0);
  ExpectMainHighlight(0);
  MarkMainItems();
  HoverStep(MainScreen, 150, 76);
  EXPECT_EQ(MainMenuItems[1].Sprite, Untouched);
}

// The window reports -1 on both axes once the pointer is outside it: one pass clears the
// highlight. A screen's step leaves every other screen's value and pictures as they are.
TEST_F(HoverStepTest, LeavingTheWindowClearsWithinOnePass) {
  HoverStep(MainScreen, 150, 55);
  ASSERT_EQ(MainMenuHover, 1);
  HoverStep(MainScreen, -1, -1);
  EXPECT_EQ(MainMenuHover, 0);
  ExpectMainHighlight(0);

  // Boxes that reach into negative coordinates still do not hold (-1, -1) when -1 is a bound.
  PauseMenuItems[1] = Box(-1, -1, 50, 50);
  PauseMenuItems[2] = Box(60, 0, 90, 20);
  PauseMenuItems[3] = Box(60, 30, 90, 50);
  PauseMenuHover = 0;
  HoverStep(MainScreen, 150, 95);
  HoverStep(PauseScreen, 70, 10);
  ASSERT_EQ(PauseMenuHover, 2);
  HoverStep(PauseScreen, -1, -1);
  EXPECT_EQ(PauseMenuHover, 0);
  EXPECT_EQ(PauseMenuItems[2].Sprite, FirstItemSprite(StatePauseMenu) + 2);
  EXPECT_EQ(MainMenuHover, 2) << "the main menu keeps its value while another screen is shown";
  ExpectMainHighlight(2);
}

// YES and NO lie on one row; where their boxes overlap the pointer counts as YES. Each question
// keeps its own sprites, so a highlight in one does not show in the other.
TEST_F(HoverStepTest, YesWinsTheOverlap) {
  QuitMenuItems[1] = Box(100, 500, 400, 530);
  QuitMenuItems[2] = Box(350, 500, 600, 530);
  AbandonMenuItems[1] = QuitMenuItems[1];
  AbandonMenuItems[2] = QuitMenuItems[2];
  HoverAbandonMenu(0);
  QuitMenuHover = 0;

  const std::tuple<int, int> cases[] = {{360, 1}, {399, 1}, {400, 2}, {450, 2}, {200, 1}};
  for (const auto& [x, want] : cases) {
    HoverStep(QuitScreen, x, 515);
    EXPECT_EQ(QuitMenuHover, want) << x;
  }
  HoverStep(QuitScreen, 200, 515);
  EXPECT_EQ(QuitMenuItems[1].Sprite, FirstItemSprite(StateQuitMenu) + 1);
  EXPECT_EQ(QuitMenuItems[2].Sprite, (FirstItemSprite(StateQuitMenu) + 2));
  EXPECT_EQ(AbandonMenuItems[1].Sprite, FirstItemSprite(StateQuitMenu));
}

// A missing text gives an item an empty label (X1 = X2): nothing on its row ever hovers it.
TEST_F(HoverStepTest, EmptyLabelIsNeverHovered) {
  SizeMenuItems[1] = Box(200, 100, 200, 130);
  for (int i = 2; i <= SizeMenuItemCount; i++) SizeMenuItems[i] = Box(100, 100 + 50 * i, 300, 130 + 50 * i);
  SizeMenuHover = 0;
  for (int x : {199, 200, 201}) {
    HoverStep(SizeScreen, x, 115);
    EXPECT_EQ(SizeMenuHover, 0) << x;
  }
}

}  // namespace
