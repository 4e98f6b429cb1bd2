// The hover step on the screen table's records, and the clicks that act on what it found, on item
// boxes set up by hand.
#include <gtest/gtest.h>

#include "game/hover.h"
#include "game/loop.h"
#include "game/menu_click.h"
#include "game/menu_screens.h"
#include "game/play.h"
#include "game/play_front.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/sprites.h"
#include "game/startup.h"
#include "tests/menu_boxes.h"

namespace {

class HoverTest : public MenuBoxes {
 protected:
  static void SetUpTestSuite() { PrepareGame(); }

  // A game running with nothing dragged, its pause button unlit in the box 1000..1030 x 20..50.
  static void RunningGameWithPauseButton() {
    BoardLayout.PauseButtonHit = {1000, 20, 30, 30};
    GameRunning = 1;
    Dragging = 0;
    PauseButtonSprite = SpritePauseButton;
  }
};

// Every state's hover step runs on its own record: the state's hover value follows the pointer and
// the state's own items show the highlight. In play the pause button lights instead.
TEST_F(HoverTest, EachStateHoversItsOwnItems) {
  for (int state = StateSplash; state <= StateGameOver; state++) {
    const MenuScreen& s = MenuScreenOf(state);
    if (s.Hover == nullptr) continue;
    SCOPED_TRACE(testing::Message() << "state " << state);
    // Only the last item has a box, so whatever lights is that item.
    const int n = s.ItemCount;
    for (int i = 1; i < n; i++) s.Items[i] = Box(0, 0, 0, 0);
    s.Items[n] = Box(700, 700, 720, 720);
    *s.Hover = 0;
    GameState = state;
    MenuHoverTest(710, 710);
    EXPECT_EQ(*s.Hover, n);
    const int lit = s.Items[n].Sprite;
    MenuHoverTest(-1, -1);
    EXPECT_EQ(*s.Hover, 0);
    EXPECT_EQ(s.Items[n].Sprite, lit - 1) << "the item shows its normal sprite again";
  }

  RunningGameWithPauseButton();
  GameState = StatePlay;
  MenuHoverTest(1015, 35);
  EXPECT_EQ(PauseButtonSprite, SpritePauseButtonLit);
  GameRunning = 0;
}

// The pause button lights under the pointer while the game runs and nothing is dragged; a drag
// over it and the ended game leave its picture alone.
TEST_F(HoverTest, PauseButton) {
  const MenuScreen& play = MenuScreenOf(StatePlay);
  RunningGameWithPauseButton();

  HoverStep(play, 1015, 35);
  EXPECT_EQ(PauseButtonSprite, SpritePauseButtonLit);
  HoverStep(play, 1030, 35);
  EXPECT_EQ(PauseButtonSprite, SpritePauseButton);

  Dragging = 1;
  HoverStep(play, 1015, 35);
  EXPECT_EQ(PauseButtonSprite, SpritePauseButton) << "a drag passing over the button leaves it unlit";
  Dragging = 0;
  HoverStep(play, 1015, 35);
  GameRunning = 0;
  HoverStep(play, -1, -1);
  EXPECT_EQ(PauseButtonSprite, SpritePauseButtonLit);
}

// An item with an empty label (X1 = X2) is never hovered, so a click on its row does nothing.
TEST_F(HoverTest, EmptyLabelTakesNoClick) {
  SizeMenuItems[1] = Box(200, 100, 200, 130);
  for (int i = 2; i <= SizeMenuItemCount; i++) SizeMenuItems[i] = Box(100, 100 + 50 * i, 300, 130 + 50 * i);
  SizeMenuHover = 0;
  GameState = StateSizeMenu;
  MenuHoverTest(200, 115);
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

// The click acts on the value the last hover step left, not on the pointer: with no value it does
// nothing at all, and a later move that the hover step has not seen yet does not matter.
TEST_F(HoverTest, ClickActsOnTheLastHoverStep) {
  MenuHoverTest(150, 175);  // item 4, HELP
  ASSERT_EQ(MainMenuHover, 4);
  HelpItems[1] = Box(100, 600, 300, 630);
  HelpBackHover = 1;
  HelpItems[1].Sprite = FirstItemSprite(StateHelp) + 1;
  MenuClick(-1, -1);
  EXPECT_EQ(GameState, StateHelp);
  EXPECT_EQ(HelpBackHover, 0) << "a page is entered afresh";
  EXPECT_EQ(HelpItems[1].Sprite, FirstItemSprite(StateHelp));
  EXPECT_EQ(MainMenuHover, 0);

  MenuClick(200, 615);  // the pointer is on BACK, but no hover step has run since
  EXPECT_EQ(GameState, StateHelp);
  MenuHoverTest(200, 615);
  MenuClick(200, 615);
  EXPECT_EQ(GameState, StateMainMenu);
}

}  // namespace
