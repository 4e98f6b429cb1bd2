// The fixed layout: aspect class, unit and every position for the screen sizes the game meets.
#include <gtest/gtest.h>

#include "game/layout.h"

namespace {

struct LayoutCase {
  int width, height;
  int aspect, tile, boardTop, button;
  int slot0, slot1, slot2, slotTop;
  int pauseX, pauseY;
};

// 1024 wide: the unit 51 is odd, so BoardTop keeps 51 while TileSize becomes 50.
// 3840 x 1080 is no known ratio: its board starts above the screen. 2560 x 1080 is 21:9,
// which takes the layout of the unknown ratios.
const LayoutCase Cases[] = {
    {1024, 576, Aspect16x9, 50, 51, 75, 400, 475, 550, 501, 113, 527},
    {1920, 1080, Aspect16x9, 96, 96, 144, 744, 888, 1032, 936, 193, 985},
    {1280, 1024, Aspect5x4, 64, 256, 96, 496, 592, 688, 928, 129, 961},
    {1440, 900, Aspect16x10, 72, 90, 108, 558, 666, 774, 792, 145, 829},
    {2048, 1080, Aspect17x9, 102, 132, 153, 795, 948, 1101, 927, 209, 979},
    {3840, 1080, AspectOther, 192, -228, 288, 1488, 1776, 2064, 792, 385, 889},
    {2560, 1080, Aspect21x9, 128, 28, 192, 992, 1184, 1376, 888, 257, 953},
};

TEST(Layout, ScreenSizes) {
  for (const LayoutCase& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    ScreenWidth = c.width;
    ScreenHeight = c.height;
    PlaceLayout();
    EXPECT_EQ(AspectCode, c.aspect);
    EXPECT_EQ(TileSize, c.tile);
    EXPECT_EQ(BoardTop, c.boardTop);
    EXPECT_EQ(ButtonSize, c.button);
    EXPECT_EQ(Slots[0].X1, c.slot0);
    EXPECT_EQ(Slots[1].X1, c.slot1);
    EXPECT_EQ(Slots[2].X1, c.slot2);
    for (const SlotRect& s : Slots) {
      EXPECT_EQ(s.Y1, c.slotTop);
      EXPECT_EQ(s.X2, s.X1 + c.button);
      EXPECT_EQ(s.Y2, c.height);
    }
    EXPECT_EQ(PauseButtonX, c.pauseX);
    EXPECT_EQ(PauseButtonY, c.pauseY);
    EXPECT_EQ(PauseButtonX2, c.pauseX + c.tile / 2);
    EXPECT_EQ(PauseButtonY2, c.pauseY + c.tile / 2);
  }
}

// The smallest window, in full: the bar's four boxes with their edges and caps, and the tray.
TEST(Layout, BottomBarAndTrayAt1024x576) {
  ScreenWidth = 1024;
  ScreenHeight = 576;
  PlaceLayout();
  EXPECT_EQ(PauseButtonX2, 138);
  EXPECT_EQ(PauseButtonY2, 552);
  const int bar[][2] = {
      {PauseButtonTopEdgeX, 112},    {PauseButtonTopEdgeY, 501}, {PauseButtonBottomEdgeX, 112},
      {PauseButtonBottomEdgeY, 551}, {PauseButtonLeftCapX, 87},  {PauseButtonLeftCapY, 501},
      {PauseButtonRightCapX, 112},   {PauseButtonRightCapY, 501},
      {ModeBoxX, 213},               {ModeBoxY, 527},            {ModeBoxTopEdgeX, 212},
      {ModeBoxLeftCapX, 187},        {ModeBoxRightCapX, 312},    {ModeBoxBottomEdgeY, 551},
      {ScoreBoxX, 688},              {ScoreBoxY, 527},           {ScoreBoxLeftCapX, 662},
      {ScoreBoxRightCapX, 737},      {BestBoxX, 838},            {BestBoxY, 527},
      {BestBoxTopEdgeX, 837},        {BestBoxRightCapX, 887},
      {TrayTopEdgeX, 400},           {TrayTopEdgeY, 451},        {TrayLeftEdgeX, 350},
      {TrayLeftEdgeY, 501},          {TrayRightEdgeX, 625},      {TrayRightEdgeY, 501},
      {TrayCornerLeftX, 350},        {TrayCornerLeftY, 451},     {TrayCornerRightX, 575},
      {TrayCornerRightY, 451},
  };
  for (size_t i = 0; i < sizeof(bar) / sizeof(bar[0]); i++) EXPECT_EQ(bar[i][0], bar[i][1]) << "entry " << i;
}

// The class follows the ratio as printed with two decimals, not the exact fraction.
TEST(Layout, AspectClassFromPrintedRatio) {
  const int cases[][3] = {
      {1366, 768, Aspect16x9}, {1360, 768, Aspect16x9}, {1280, 720, Aspect16x9},
      {1440, 960, Aspect3x2},  {1024, 768, Aspect4x3},  {1280, 1024, Aspect5x4},
      {1680, 1050, Aspect16x10}, {2048, 1080, Aspect17x9}, {2560, 1080, Aspect21x9},
      {3440, 1440, Aspect21x9}, {3840, 1600, AspectOther}, {1280, 768, AspectOther},
      {800, 0, AspectOther},
  };
  for (const auto& c : cases) EXPECT_EQ(AspectRatioCode(c[0], c[1]), c[2]) << c[0] << "x" << c[1];
}

}  // namespace
