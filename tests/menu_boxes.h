// Menu item boxes set up by hand: the main menu as rows of boxes with no item lit, the checks of
// which item shows its highlighted sprite. Shared by the hover step's tests and the clicks'.
#pragma once
#include <gtest/gtest.h>

#include "game/hover.h"
#include "game/screen_table.h"
#include "game/screens/screens.h"
#include "game/layout.h"
#include "game/menu_items.h"
#include "game/play.h"
#include "game/sprites.h"
#include "game/state.h"

// Sprite numbers no hover procedure ever sets: an item that still holds one was not touched.
constexpr int Untouched = -7;

inline MenuItem Box(int x1, int y1, int x2, int y2) { return MenuItem{Untouched, x1, y1, x1, y1, x2, y2}; }

class MenuBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The main menu as rows 40 pixels apart, each box 200 x 30.
    for (int i = 1; i <= MainMenuItemCount; i++) MainMenuItems[i] = Box(100, 40 * i, 300, 40 * i + 30);
    MainMenuHover = 0;
    HoverMainMenu(0);
    GameState = StateMainMenu;
  }

  static void MarkMainItems() {
    for (int i = 1; i <= MainMenuItemCount; i++) MainMenuItems[i].Sprite = Untouched;
  }

  // Item i shows its highlighted sprite and every other main item its normal one.
  static void ExpectMainHighlight(int lit) {
    for (int i = 1; i <= MainMenuItemCount; i++) {
      int normal = FirstItemSprite(StateMainMenu) + 2 * (i - 1);
      EXPECT_EQ(MainMenuItems[i].Sprite, i == lit ? normal + 1 : normal) << "item " << i;
    }
  }

};
