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
    EXPECT_EQ(SlotBoxes[0].X1, c.slot0);
    EXPECT_EQ(SlotBoxes[1].X1, c.slot1);
    EXPECT_EQ(SlotBoxes[2].X1, c.slot2);
    for (const SlotRect& s : SlotBoxes) {
      EXPECT_EQ(s.Y1, c.slotTop);
      EXPECT_EQ(s.X2, s.X1 + c.button);
      EXPECT_EQ(s.Y2, c.height);
    }
    EXPECT_EQ(BoardLayout.PauseButton.Content.X, c.pauseX);
    EXPECT_EQ(BoardLayout.PauseButton.Content.Y, c.pauseY);
    const Box& hit = BoardLayout.PauseButtonHit;
    EXPECT_EQ(hit.X + hit.W, c.pauseX + c.tile / 2);
    EXPECT_EQ(hit.Y + hit.H, c.pauseY + c.tile / 2);
  }
}

// The smallest window, in full: the bar's four boxes with their edges and caps, the pause button's
// hit box and the tray. T 50, R 75, the bar's insides from 112, 212, 687 and 837.
TEST(Layout, BottomBarAndTrayAt1024x576) {
  ScreenWidth = 1024;
  ScreenHeight = 576;
  PlaceLayout();
  const Layout& L = BoardLayout;
  struct Piece {
    const char* name;
    const Box& box;
    int x, y, w, h;
  };
  const Piece pieces[] = {
      {"pause", L.PauseButton.Content, 113, 527, 23, 23},
      {"pause top", L.PauseButton.TopEdge, 112, 501, 25, 25},
      {"pause bottom", L.PauseButton.BottomEdge, 112, 551, 25, 25},
      {"pause left cap", L.PauseButton.LeftCap, 87, 501, 50, 75},
      {"pause right cap", L.PauseButton.RightCap, 112, 501, 50, 75},
      {"pause hit", L.PauseButtonHit, 113, 527, 25, 25},
      {"mode", L.ModeBox.Content, 213, 527, 123, 23},
      {"mode top", L.ModeBox.TopEdge, 212, 501, 125, 25},
      {"mode bottom", L.ModeBox.BottomEdge, 212, 551, 125, 25},
      {"mode left cap", L.ModeBox.LeftCap, 187, 501, 50, 75},
      {"mode right cap", L.ModeBox.RightCap, 312, 501, 50, 75},
      {"score", L.ScoreBox.Content, 688, 527, 73, 23},
      {"score top", L.ScoreBox.TopEdge, 687, 501, 75, 25},
      {"score bottom", L.ScoreBox.BottomEdge, 687, 551, 75, 25},
      {"score left cap", L.ScoreBox.LeftCap, 662, 501, 50, 75},
      {"score right cap", L.ScoreBox.RightCap, 737, 501, 50, 75},
      {"best", L.BestBox.Content, 838, 527, 73, 23},
      {"best top", L.BestBox.TopEdge, 837, 501, 75, 25},
      {"best bottom", L.BestBox.BottomEdge, 837, 551, 75, 25},
      {"best left cap", L.BestBox.LeftCap, 812, 501, 50, 75},
      {"best right cap", L.BestBox.RightCap, 887, 501, 50, 75},
      {"tray top", L.TrayTop, 400, 451, 225, 50},
      {"tray left", L.TrayLeft, 350, 501, 50, 75},
      {"tray right", L.TrayRight, 625, 501, 50, 75},
      {"tray corner left", L.TrayCornerLeft, 350, 451, 100, 100},
      {"tray corner right", L.TrayCornerRight, 575, 451, 100, 100},
  };
  for (const Piece& p : pieces) {
    EXPECT_EQ(p.box.X, p.x) << p.name;
    EXPECT_EQ(p.box.Y, p.y) << p.name;
    EXPECT_EQ(p.box.W, p.w) << p.name;
    EXPECT_EQ(p.box.H, p.h) << p.name;
  }
}

// The board of a game is centred on the screen: 1920 wide, T 96, the large board from 960 - 768.
TEST(Layout, TheBoardIsCentredForItsColumns) {
  ScreenWidth = 1920;
  ScreenHeight = 1080;
  PlaceLayout();
  const int cases[][2] = {{8, 576}, {12, 384}, {16, 192}};
  for (const auto& c : cases) {
    PlaceBoard(c[0]);
    EXPECT_EQ(BoardLeft, c[1]) << c[0] << " columns";
    EXPECT_EQ(CellX(c[0] - 1), c[1] + (c[0] - 1) * 96);
  }
  EXPECT_EQ(CellY(0), BoardTop);
  EXPECT_EQ(CellY(BoardRows - 1), BoardTop + 7 * 96);
}

// A press picks from the slot whose box holds it strictly; its edges and the space above the
// slots hold no slot. 1920 x 1080: slots 144 wide from 744, their top at 936.
TEST(Layout, ThePointerNamesASlotOnlyStrictlyInsideItsBox) {
  ScreenWidth = 1920;
  ScreenHeight = 1080;
  PlaceLayout();
  const SlotRect s = SlotBoxes[1];
  const int mx = (s.X1 + s.X2) / 2, my = (s.Y1 + s.Y2) / 2;
  const int cases[][3] = {
      {mx, my, 1},          {s.X1, my, NoSlot},     {s.X2, my, NoSlot},      {mx, s.Y1, NoSlot},
      {mx, s.Y2, NoSlot},   {s.X1 + 1, s.Y2 - 1, 1}, {mx, s.Y1 - 10, NoSlot}, {745, 1000, 0},
      {1031, 1000, 1},      {1175, 1000, 2},         {-1, -1, NoSlot},
  };
  for (const auto& c : cases) EXPECT_EQ(SlotAt(c[0], c[1]), c[2]) << "press at " << c[0] << ", " << c[1];
}

// The corner of a dropped shape's box anchors on a cell when it lies in the cell's snap box: from
// a quarter tile above and left of the cell's corner to half a tile inside, bounds excluded, which
// leaves gaps between the boxes. T 96, the board's top at 96.
TEST(Layout, SnapBoxesExcludeTheirBoundsAndLeaveGaps) {
  ScreenWidth = 1920;
  ScreenHeight = 1080;
  PlaceLayout();
  ASSERT_EQ(TileSize, 96);
  PlaceBoard(8);
  struct Case {
    int dx, dy;       // corner point from the left/top edge of cell (2, 3)
    int column, row;  // the cell hit, or -1
  };
  const Case cases[] = {
      {0, 0, 2, 3},    {-23, -23, 2, 3}, {47, 47, 2, 3},  {-24, 0, -1, -1}, {0, -24, -1, -1},
      {48, 0, -1, -1}, {60, 0, -1, -1},  {72, 0, -1, -1}, {73, 0, 3, 3},    {0, 48, -1, -1},
      {0, 72, -1, -1}, {0, 73, 2, 4},    {47, 48, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "corner +" << c.dx << ", +" << c.dy);
    int column = -1, row = -1;
    const bool hit = CellAtCorner(CellX(2) + c.dx, CellY(3) + c.dy, 8, column, row);
    EXPECT_EQ(hit, c.column >= 0);
    if (hit) {
      EXPECT_EQ(column, c.column);
      EXPECT_EQ(row, c.row);
    }
  }
  // The board's last cells anchor; a cell beyond the columns given does not, nor a release
  // outside the window, which reads -1, -1.
  int column = -1, row = -1;
  EXPECT_TRUE(CellAtCorner(CellX(7), CellY(7), 8, column, row));
  EXPECT_EQ(column, 7);
  EXPECT_EQ(row, 7);
  EXPECT_FALSE(CellAtCorner(CellX(8), CellY(0), 8, column, row));
  EXPECT_FALSE(CellAtCorner(CellX(0), CellY(8), 8, column, row));
  EXPECT_FALSE(CellAtCorner(-1, -1, 8, column, row));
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
