// Hover tracking on item boxes set up by hand, and the clicks that act on what it found.
#include <gtest/gtest.h>

#include <tuple>

#include "game/hover.h"
#include "game/loop.h"
#include "game/menu_click.h"
#include "game/menus.h"
#include "game/play.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/sprites.h"
#include "game/startup.h"

namespace {

// Sprite numbers no hover procedure ever sets: an item that still holds one was not touched.
constexpr int Untouched = -7;

MenuItem Box(int x1, int y1, int x2, int y2) { return MenuItem{Untouched, x1, y1, x1, y1, x2, y2}; }

class HoverTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareGame(); }

  void SetUp() override {
    // The main menu as rows 40 pixels apart, each box 200 x 30.
    for (int i = 1; i <= MainMenuItemCount; i++) MainMenuItems[i] = Box(100, 40 * i, 300, 40 * i + 30);
    MainMenuHover = 0;
    HoverMainMenu(0);
    GameState = StateMainMenu;
  }

  void MarkMainItems() {
    for (int i = 1; i <= MainMenuItemCount; i++) MainMenuItems[i].Sprite = Untouched;
  }

  // Item i shows its highlighted sprite and every other main item its normal one.
  void ExpectMainHighlight(int lit) {
    for (int i = 1; i <= MainMenuItemCount; i++) {
      int normal = SpriteMainItems + 2 * (i - 1);
      EXPECT_EQ(MainMenuItems[i].Sprite, i == lit ? normal + 1 : normal) << "item " << i;
    }
  }
};

// Every bound is excluded: the four edges and the corners of item 1 (100..300 x 40..70) hover
// nothing; one pixel inside hovers it.
TEST_F(HoverTest, EdgesHoverNothing) {
  const std::tuple<int, int, int> cases[] = {
      {100, 55, 0}, {300, 55, 0}, {200, 40, 0}, {200, 70, 0}, {100, 40, 0}, {300, 70, 0},
      {101, 55, 1}, {299, 55, 1}, {200, 41, 1}, {200, 69, 1},
  };
  for (const auto& [x, y, want] : cases) {
    MenuHoverTest(-1, -1);
    MenuHoverTest(x, y);
    EXPECT_EQ(MainMenuHover, want) << x << "," << y;
  }
}

// From item 1 straight onto item 2 in one pass: the value goes to 2 at once and the one call of
// the procedure shows item 2 lit; a pointer that rests calls nothing more.
TEST_F(HoverTest, MovingAndResting) {
  MenuHoverTest(150, 55);
  ASSERT_EQ(MainMenuHover, 1);
  ExpectMainHighlight(1);

  MenuHoverTest(150, 95);
  EXPECT_EQ(MainMenuHover, 2);
  ExpectMainHighlight(2);

  MarkMainItems();
  MenuHoverTest(151, 96);
  EXPECT_EQ(MainMenuHover, 2);
  EXPECT_EQ(MainMenuItems[1].Sprite, Untouched) << "resting on an item must not call the procedure";

  // Between two rows is off every item: cleared in that pass, then nothing per frame.
  MenuHoverTest(150, 75);
  EXPECT_EQ(MainMenuHover, 0);
  ExpectMainHighlight(0);
  MarkMainItems();
  MenuHoverTest(150, 76);
  EXPECT_EQ(MainMenuItems[1].Sprite, Untouched);
}

// The window reports -1 on both axes once the pointer is outside it: one pass clears the
// highlight on every screen, and the play screen's pause button goes dark.
TEST_F(HoverTest, LeavingTheWindowClearsWithinOnePass) {
  MenuHoverTest(150, 55);
  ASSERT_EQ(MainMenuHover, 1);
  MenuHoverTest(-1, -1);
  EXPECT_EQ(MainMenuHover, 0);
  ExpectMainHighlight(0);

  // Boxes that reach into negative coordinates still do not hold (-1, -1) when -1 is a bound.
  PauseMenuItems[1] = Box(-1, -1, 50, 50);
  PauseMenuItems[2] = Box(60, 0, 90, 20);
  PauseMenuItems[3] = Box(60, 30, 90, 50);
  PauseMenuHover = 0;
  GameState = StatePauseMenu;
  MenuHoverTest(70, 10);
  ASSERT_EQ(PauseMenuHover, 2);
  MenuHoverTest(-1, -1);
  EXPECT_EQ(PauseMenuHover, 0);
  EXPECT_EQ(PauseMenuItems[2].Sprite, SpritePauseItems + 2);
}

// YES and NO lie on one row; where their boxes overlap the pointer counts as YES. Each question
// keeps its own sprites, so a highlight in one does not show in the other.
TEST_F(HoverTest, YesWinsTheOverlap) {
  QuitMenuItems[1] = Box(100, 500, 400, 530);
  QuitMenuItems[2] = Box(350, 500, 600, 530);
  AbandonMenuItems[1] = QuitMenuItems[1];
  AbandonMenuItems[2] = QuitMenuItems[2];
  HoverAbandonMenu(0);
  QuitMenuHover = 0;
  GameState = StateQuitMenu;

  const std::tuple<int, int> cases[] = {{360, 1}, {399, 1}, {400, 2}, {450, 2}, {200, 1}};
  for (const auto& [x, want] : cases) {
    MenuHoverTest(x, 515);
    EXPECT_EQ(QuitMenuHover, want) << x;
  }
  MenuHoverTest(200, 515);
  EXPECT_EQ(QuitMenuItems[1].Sprite, SpriteYes + 1);
  EXPECT_EQ(QuitMenuItems[2].Sprite, SpriteNo);
  EXPECT_EQ(AbandonMenuItems[1].Sprite, SpriteYes);
}

// A missing text gives an item an empty label (X1 = X2): nothing on its row ever hovers it, and
// a click there does nothing.
TEST_F(HoverTest, EmptyLabelIsNeverHovered) {
  SizeMenuItems[1] = Box(200, 100, 200, 130);
  for (int i = 2; i <= SizeMenuItemCount; i++) SizeMenuItems[i] = Box(100, 100 + 50 * i, 300, 130 + 50 * i);
  SizeMenuHover = 0;
  GameState = StateSizeMenu;
  for (int x : {199, 200, 201}) {
    MenuHoverTest(x, 115);
    EXPECT_EQ(SizeMenuHover, 0) << x;
  }
  BoardSize = 0;
  MenuClick(200, 115);
  EXPECT_EQ(GameState, StateSizeMenu);
  EXPECT_EQ(BoardSize, 0);
}

// The resolution row is hoverable only while the edited mode is the window mode; otherwise a
// pointer inside its box is over nothing, also where item 6's box lies behind it.
TEST_F(HoverTest, SettingsResolutionRow) {
  for (int i = 1; i <= 5; i++) SettingsItems[i] = Box(50, 100 + 40 * i, 550, 130 + 40 * i);
  SettingsItems[6] = Box(50, 300, 200, 360);  // reaches under the resolution row (300..330)
  SettingsItems[7] = Box(400, 400, 550, 430);
  SettingsHover = 0;
  GameState = StateSettings;

  for (int mode : {ScreenFullscreen, ScreenBorderless}) {
    EditGameScreen = mode;
    MenuHoverTest(100, 340);  // OK alone
    ASSERT_EQ(SettingsHover, 6);
    MenuHoverTest(100, 315);  // resolution row over OK's box
    EXPECT_EQ(SettingsHover, 0) << mode;
    MenuClick(100, 315);
    EXPECT_EQ(GameState, StateSettings);
  }
  EditGameScreen = ScreenWindowed;
  MenuHoverTest(100, 315);
  EXPECT_EQ(SettingsHover, 5);

  // CANCEL returns to the main menu with nothing highlighted there.
  MainMenuHover = 3;
  MenuHoverTest(500, 415);
  ASSERT_EQ(SettingsHover, 7);
  MenuClick(500, 415);
  EXPECT_EQ(GameState, StateMainMenu);
  EXPECT_EQ(SettingsHover, 0);
  EXPECT_EQ(MainMenuHover, 0);
  ExpectMainHighlight(0);
  for (int i = 1; i <= SettingsItemCount; i++) SettingsItems[i] = MenuItem{};
}

// The pause button lights under the pointer while the game runs and nothing is dragged; a drag
// over it and the ended game leave its picture alone.
TEST_F(HoverTest, PauseButton) {
  PauseButtonX = 1000;
  PauseButtonY = 20;
  PauseButtonX2 = 1030;
  PauseButtonY2 = 50;
  GameState = StatePlay;
  GameRunning = 1;
  Dragging = 0;
  PauseButtonSprite = SpritePauseButton;

  MenuHoverTest(1015, 35);
  EXPECT_EQ(PauseButtonSprite, SpritePauseButtonLit);
  MenuHoverTest(1030, 35);
  EXPECT_EQ(PauseButtonSprite, SpritePauseButton);

  Dragging = 1;
  MenuHoverTest(1015, 35);
  EXPECT_EQ(PauseButtonSprite, SpritePauseButton) << "a drag passing over the button leaves it unlit";
  Dragging = 0;
  MenuHoverTest(1015, 35);
  GameRunning = 0;
  MenuHoverTest(-1, -1);
  EXPECT_EQ(PauseButtonSprite, SpritePauseButtonLit);
}

// The click acts on the value the last hover step left, not on the pointer: with no value it does
// nothing at all, and a later move that the hover step has not seen yet does not matter.
TEST_F(HoverTest, ClickActsOnTheLastHoverStep) {
  MenuHoverTest(150, 175);  // item 4, HELP
  ASSERT_EQ(MainMenuHover, 4);
  HelpItems[1] = Box(100, 600, 300, 630);
  HelpBackHover = 1;
  HelpItems[1].Sprite = SpriteHelpBack + 1;
  MenuClick(-1, -1);
  EXPECT_EQ(GameState, StateHelp);
  EXPECT_EQ(HelpBackHover, 0) << "a page is entered afresh";
  EXPECT_EQ(HelpItems[1].Sprite, SpriteHelpBack);
  EXPECT_EQ(MainMenuHover, 0);

  MenuClick(200, 615);  // the pointer is on BACK, but no hover step has run since
  EXPECT_EQ(GameState, StateHelp);
  MenuHoverTest(200, 615);
  MenuClick(200, 615);
  EXPECT_EQ(GameState, StateMainMenu);
}

}  // namespace
