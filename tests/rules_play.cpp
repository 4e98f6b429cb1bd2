// The rules of play on boards set up by hand, without a screen or sound: moves from a slot onto a
// cell, anchors, placement, refills, line clears, the fade, game over and what the rules report
// of each. Where the pointer's pixels land is the layout's (tests/rules_layout.cpp) and the front
// end's (tests/game_play.cpp).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "game/constant_data.h"
#include "game/play.h"
#include "game/scores.h"
#include "tests/play_board.h"

namespace {

// The shapes as pictures of their boxes, rows top to bottom ('#' a cell).
const char* const ShapePictures[12] = {
    "", "#", "##", "###/#..", ".#./###/.#.", "#/#/#/#", ".##/##.", ".#/##", "#/#/#", "##/##",
    ".#./###", "###/###/###"};

// Highest anchor column as an offset from BoardLastColumn, and highest anchor row, per shape.
const int AnchorColumnLess[12] = {0, 0, 1, 2, 2, 0, 2, 1, 0, 1, 2, 2};
const int AnchorLastRow[12] = {0, 7, 7, 6, 5, 4, 6, 6, 5, 6, 6, 5};

class PlayTest : public PlayBoard {
 protected:
  static void SetUpTestSuite() {
    ConstantReader data;
    ReadShapeCells(data);
  }

  void SetUp() override {
    for (auto& row : BestScores)
      for (auto& v : row) v = 0;
    reports.clear();
    PlayListener = [](const PlayReport& r) { reports.push_back(r); };
    Start(ModeEasy, SizeSmall);
  }
  void TearDown() override { PlayListener = nullptr; }

  // The reports heard since the last call, in words.
  static std::vector<std::string> Reported() {
    static const char* const names[] = {"started", "picked up", "rejected", "placed", "lines", "score", "over"};
    std::vector<std::string> said;
    for (const PlayReport& r : reports) {
      std::string s = names[r.Event];
      if (r.Event == PlayLinesCleared) s += " " + std::to_string(r.Lines);
      if (r.Event == PlayGameOver && r.NewBest) s += ", new best";
      said.push_back(s);
    }
    reports.clear();
    return said;
  }

  // Which cells hold something, as rows of '#' and '.'.
  std::string Picture() {
    std::string s;
    for (int row = 0; row < BoardRows; row++) {
      for (int column = 0; column <= BoardLastColumn; column++)
        s += Board[column][row].Kind == 0 ? '.' : '#';
      s += '\n';
    }
    return s;
  }
  static std::string EmptyPicture(int columns) {
    std::string s;
    for (int row = 0; row < BoardRows; row++) s += std::string(columns, '.') + '\n';
    return s;
  }
  static std::string WithShape(std::string picture, int columns, int k, int column, int row) {
    int dy = 0, dx = 0;
    for (const char* p = ShapePictures[k]; *p; p++) {
      if (*p == '/') {
        dy++;
        dx = 0;
        continue;
      }
      if (*p == '#') picture[(row + dy) * (columns + 1) + column + dx] = '#';
      dx++;
    }
    return picture;
  }

  static inline std::vector<PlayReport> reports;
};

TEST_F(PlayTest, EveryShapeIsPlacedExactlyAtItsValidAnchors) {
  for (int size : {SizeSmall, SizeMedium, SizeLarge}) {
    const int columns = size == SizeSmall ? 8 : size == SizeMedium ? 12 : 16;
    for (int k = 1; k <= 11; k++) {
      for (int row = -1; row <= 8; row++) {
        for (int column = -1; column <= columns; column++) {
          Start(ModeEasy, size);
          Slots[0].Shape = k;
          Dragging = 1;
          DragShape = k;
          DragSlot = 0;
          TryPlaceShape(k, column, row);
          bool valid = column >= 0 && row >= 0 && column <= columns - 1 - AnchorColumnLess[k] &&
                       row <= AnchorLastRow[k];
          SCOPED_TRACE(::testing::Message() << "size " << size << " shape " << k << " at ("
                                            << column << ", " << row << ")");
          EXPECT_EQ(Dragging, 0);
          if (valid) {
            ASSERT_EQ(Picture(), WithShape(EmptyPicture(columns), columns, k, column, row));
            EXPECT_EQ(Score, 10);
            for (int c = 0; c < columns; c++)
              for (int r = 0; r < BoardRows; r++)
                if (Board[c][r].Kind != 0) EXPECT_EQ(Board[c][r].Kind, k);
          } else {
            ASSERT_EQ(Picture(), EmptyPicture(columns));
            EXPECT_EQ(Score, 0);
            EXPECT_EQ(Slots[0].Shape, k);
          }
        }
      }
    }
  }
}

TEST_F(PlayTest, ADropOffTheBoardReturnsTheShape) {
  PickUp(1, 1);
  Reported();
  DropShapeOffBoard();
  EXPECT_EQ(Reported(), std::vector<std::string>{"rejected"});
  EXPECT_EQ(Picture(), EmptyPicture(8));
  EXPECT_EQ(Dragging, 0);
  EXPECT_EQ(Slots[1].Shape, 1);
  // Without a drag neither drop does anything.
  DropShapeOffBoard();
  DropShapeOnCell(0, 0);
  EXPECT_EQ(Reported(), std::vector<std::string>{});
  EXPECT_EQ(Picture(), EmptyPicture(8));
}

TEST_F(PlayTest, AFilledCellUnderTheShapeRejectsAndChangesNothing) {
  Fill(3, 4, 5);
  const auto board = Board;
  PickUp(2, 9);
  const int otherShapes[2] = {Slots[0].Shape, Slots[1].Shape};
  Reported();
  DropOnCell(2, 3);  // the square's cells (2,3) (3,3) (2,4) (3,4)
  EXPECT_EQ(Reported(), std::vector<std::string>{"rejected"});
  EXPECT_EQ(FreeCellCount, 3);
  EXPECT_EQ(Dragging, 0);
  EXPECT_EQ(Score, 0);
  for (int c = 0; c < 8; c++)
    for (int r = 0; r < BoardRows; r++) EXPECT_EQ(Board[c][r].Kind, board[c][r].Kind);
  EXPECT_EQ(Slots[2].Shape, 9);
  EXPECT_EQ(Slots[0].Shape, otherShapes[0]);
  EXPECT_EQ(Slots[1].Shape, otherShapes[1]);
}

TEST_F(PlayTest, APickUpNeedsASlotThatOffersAShape) {
  struct Case {
    int slot;
    int shape;  // offered in the slot
    bool picks;
  };
  const Case cases[] = {{0, 4, true}, {2, 4, true}, {1, 0, false}, {-1, 4, false}, {SlotCount, 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "slot " << c.slot << " offering " << c.shape);
    Start(ModeNormal, SizeSmall);
    if (c.slot >= 0 && c.slot < SlotCount) Slots[c.slot].Shape = c.shape;
    PickUpSlot(c.slot);
    EXPECT_EQ(Dragging, c.picks ? 1 : 0);
    if (c.picks) {
      EXPECT_EQ(DragShape, 4);
      EXPECT_EQ(DragSlot, c.slot);
      EXPECT_EQ(Slots[c.slot].Shape, 4);  // kept during the drag
    }
  }
  // While one shape is dragged another pick-up takes nothing.
  Start(ModeEasy, SizeSmall);
  PickUp(0, 2);
  Slots[2].Shape = 3;
  PickUpSlot(2);
  EXPECT_EQ(DragSlot, 0);
  EXPECT_EQ(DragShape, 2);
  DropOnCell(0, 0);
  EXPECT_EQ(Dragging, 0);
  EXPECT_EQ(Board[0][0].Kind, 2);
}

TEST_F(PlayTest, ARowAndAColumnAtOnceScore50AndClearEachCellOnce) {
  for (int size : {SizeSmall, SizeLarge}) {
    SCOPED_TRACE(::testing::Message() << "size " << size);
    Start(ModeEasy, size);
    const int columns = BoardLastColumn + 1;
    for (int c = 0; c < columns; c++)
      if (c != 2) Fill(c, 3, 1 + (c % 11));
    for (int r = 0; r < BoardRows; r++)
      if (r != 3) Fill(2, r, 1 + ((r + 5) % 11));
    Fill(columns - 1, 0, 4);  // a bystander that stays
    // The records expected, column-major, with the kind each cell held.
    std::vector<std::tuple<int, int, int>> expected;
    for (int c = 0; c < columns; c++)
      for (int r = 0; r < BoardRows; r++)
        if (c == 2 || r == 3) expected.emplace_back(c, r, c == 2 && r == 3 ? 1 : Board[c][r].Kind);
    // Shape 1 fills the crossing with kind 1, which its record keeps.
    PickUp(0, 1);
    Reported();
    DropOnCell(2, 3);
    EXPECT_EQ(Reported(), (std::vector<std::string>{"placed", "lines 2", "score"}));
    EXPECT_EQ(Score, 50);
    EXPECT_EQ(LineBonus, 40);
    EXPECT_EQ(ClearEffectActive, 1);
    EXPECT_EQ(ClearEffectFrame, 0);
    ASSERT_EQ(ClearEffects.size(), static_cast<size_t>(8 + BoardLastColumn));
    for (size_t i = 0; i < expected.size(); i++) {
      auto [c, r, kind] = expected[i];
      EXPECT_EQ(ClearEffects[i].Column, c);
      EXPECT_EQ(ClearEffects[i].Row, r);
      EXPECT_EQ(ClearEffects[i].Kind, kind);
      EXPECT_EQ(Board[c][r].Kind, 0);
      EXPECT_EQ(Board[c][r].Mark, 0);
    }
    std::string left = EmptyPicture(columns);
    left[columns - 1] = '#';
    EXPECT_EQ(Picture(), left);
  }
}

TEST_F(PlayTest, AFullLineNeedsEveryCellOfIt) {
  // Eight cells make a row on the small board, not on the large one; no line leaves all as it was.
  for (int size : {SizeSmall, SizeLarge}) {
    Start(ModeEasy, size);
    for (int c = 0; c < 8; c++) Fill(c, 0, 3);
    for (int r = 0; r < 7; r++) Fill(BoardLastColumn, r + 1, 3);
    ClearEffects.assign(1, ClearEffect{1, 2, 3});
    int lines = CheckLines();
    if (size == SizeSmall) {
      EXPECT_EQ(lines, 2);  // row 0, and column 7 with its cell in row 0
      EXPECT_EQ(ClearEffects.size(), 15u);
    } else {
      EXPECT_EQ(lines, 0);
      EXPECT_EQ(ClearEffectActive, 0);
      ASSERT_EQ(ClearEffects.size(), 1u);
      EXPECT_EQ(ClearEffects[0].Column, 2);
      EXPECT_EQ(Board[0][0].Kind, 3);
    }
  }
}

TEST_F(PlayTest, TheFadeRuns16FramesOfPlayThenTestsForGameOver) {
  // Full but for (0, 3) and one cell in each other row and column: filling (0, 3) clears row 3
  // and column 0, and no row then has three free cells side by side for a 3 x 3 square.
  Start(ModeNormal, SizeSmall);
  const int gaps[][2] = {{0, 3}, {1, 0}, {2, 1}, {3, 2}, {4, 4}, {5, 5}, {6, 6}, {7, 7}};
  for (int c = 0; c < 8; c++)
    for (int r = 0; r < BoardRows; r++) Fill(c, r, 2);
  for (const auto& g : gaps) Fill(g[0], g[1], 0);
  Slots[1].Shape = 11;
  Slots[2].Shape = 11;
  PickUp(0, 1);
  DropOnCell(0, 3);
  ASSERT_EQ(ClearEffectActive, 1);
  ASSERT_EQ(ClearEffects.size(), 15u);
  EXPECT_EQ(Score, 50);
  EXPECT_EQ(Slots[0].Shape, 0);
  // No shape can be picked up during the fade.
  PickUpSlot(1);
  EXPECT_EQ(Dragging, 0);

  // Frames 0 to 15 of the fade are drawn; the step of the 16th ends it.
  std::vector<int> drawn;
  Reported();
  for (int frame = 1; frame <= 16; frame++) {
    ASSERT_EQ(ClearEffectActive, 1) << "frame " << frame;
    drawn.push_back(ClearEffectFrame);
    EXPECT_EQ(Reported(), std::vector<std::string>{});
    ClearEffectStep();
  }
  EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(ClearEffectFrame, 16);
  EXPECT_EQ(ClearEffectActive, 0);
  // The game ended at the end of the fade, with an empty slot in normal mode.
  EXPECT_EQ(FittingShapes, 0);
  EXPECT_EQ(GameRunning, 0);
  EXPECT_EQ(Reported(), std::vector<std::string>{"over, new best"});  // no file: any score is a best
  ClearEffectStep();
  EXPECT_EQ(ClearEffectFrame, 16);
}

TEST_F(PlayTest, TheSlotsAreRefilledByGameMode) {
  // U: the slot got a new shape; E: it offers nothing; K: it kept its shape.
  struct Case {
    int mode;
    const char* afterEach[3];  // the three slots after placements from slots 0, 1, 2
  };
  const Case cases[] = {
      {ModeEasy, {"UKK", "KUK", "KKU"}},
      {ModeNormal, {"EKK", "KEK", "UUU"}},
      {ModeUnpredictable, {"UUU", "UUU", "UUU"}},
  };
  for (const Case& c : cases) {
    Start(c.mode, SizeSmall);
    for (int placement = 0; placement < 3; placement++) {
      SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " placement " << placement);
      int kept[3];
      for (int s = 0; s < 3; s++) kept[s] = Slots[s].Shape;
      PickUp(placement, 1);
      DropOnCell(2 * placement, 0);
      ASSERT_EQ(Score, 10 * (placement + 1));
      for (int s = 0; s < 3; s++) {
        char want = c.afterEach[placement][s];
        if (want == 'U') {
          EXPECT_GE(Slots[s].Shape, 1);
          EXPECT_LE(Slots[s].Shape, 11);
        } else if (want == 'E') {
          EXPECT_EQ(Slots[s].Shape, 0);
        } else {
          EXPECT_EQ(Slots[s].Shape, kept[s]);
        }
      }
    }
    if (c.mode == ModeNormal) {
      EXPECT_EQ(ShapesLeft, 3);
    }
  }
}

TEST_F(PlayTest, AnEmptyNormalSlotIsNeverPickedUpOrTested) {
  Start(ModeNormal, SizeSmall);
  PickUp(0, 1);
  DropOnCell(0, 0);
  ASSERT_EQ(Slots[0].Shape, 0);
  PickUpSlot(0);
  EXPECT_EQ(Dragging, 0);
  EXPECT_EQ(PieceFits(0), 0);
  EXPECT_EQ(PieceFits(12), 0);
  EXPECT_EQ(PieceFits(-3), 0);
}

// The game-over test tries every anchor, the last column and the last row included: each shape's
// only free place on a full board is at a corner of its anchor range, and the game goes on.
TEST_F(PlayTest, GameOverFindsTheOnlyPlaceAtTheLastAnchors) {
  for (int size : {SizeSmall, SizeLarge}) {
    for (int k = 1; k <= 11; k++) {
      Start(ModeEasy, size);
      const int lastColumn = BoardLastColumn - AnchorColumnLess[k], lastRow = AnchorLastRow[k];
      const int places[][2] = {{lastColumn, lastRow}, {lastColumn, 0}, {0, lastRow}};
      for (const auto& p : places) {
        SCOPED_TRACE(::testing::Message() << "size " << size << " shape " << k << " at (" << p[0]
                                          << ", " << p[1] << ")");
        for (int c = 0; c <= BoardLastColumn; c++)
          for (int r = 0; r < BoardRows; r++) Fill(c, r, 6);
        for (const ShapeCell& cell : ShapeCells[k]) Fill(p[0] + cell.DX, p[1] + cell.DY, 0);
        for (Slot& s : Slots) s.Shape = k;
        Reported();
        GameOverCheck();
        EXPECT_EQ(FittingShapes, 3);
        EXPECT_EQ(GameRunning, 1);
        EXPECT_EQ(Reported(), std::vector<std::string>{});
      }
    }
  }
}

TEST_F(PlayTest, TheGameCannotEndBeforeTheFirstPlacement) {
  // A full board fits nothing, yet rejects and frames never run the game-over test.
  for (int c = 0; c < 8; c++)
    for (int r = 0; r < BoardRows; r++) Fill(c, r, 6);
  PickUp(0, 1);
  DropOnCell(4, 4);
  EXPECT_EQ(Dragging, 0);
  for (int i = 0; i < 20; i++) ClearEffectStep();
  EXPECT_EQ(GameRunning, 1);
  EXPECT_EQ(PieceFits(1), 0);
}

// The best itself is raised by the game-over panel once it is drawn (game/menus.cpp); the rules
// decide it by the same comparison that chooses the sound.
TEST_F(PlayTest, GameOverReportsANewBestOnlyWhenStrictlyHigher) {
  const int bests[] = {0, 9, 10, 11, -20};
  for (int before : bests) {
    SCOPED_TRACE(::testing::Message() << "best before " << before);
    BestScores[ModeNormal][SizeSmall] = before;
    PickUpTheLastMove();
    Reported();
    DropOnCell(1, 0);
    EXPECT_EQ(Reported(), (std::vector<std::string>{
                              "placed", "score", before < 10 ? "over, new best" : "over"}));
    EXPECT_EQ(BestScores[ModeNormal][SizeSmall], before);
    EXPECT_EQ(ClearEffectActive, 0);
    EXPECT_EQ(Score, 10);
    EXPECT_EQ(GameRunning, 0);
    // Game over stops the rules, whatever the screen: no pick-up, no drop, no fade step.
    PickUpSlot(1);
    EXPECT_EQ(Dragging, 0);
  }
}

TEST_F(PlayTest, NewGameResetsTheRunningState) {
  Start(ModeUnpredictable, SizeMedium);
  PickUp(0, 1);
  Score = 1234;
  ClearEffectActive = 1;
  Reported();
  Start(ModeUnpredictable, SizeLarge);
  EXPECT_EQ(Reported(), std::vector<std::string>{"started"});
  EXPECT_EQ(GameRunning, 1);
  EXPECT_EQ(Dragging, 0);
  EXPECT_EQ(Score, 0);
  EXPECT_EQ(ClearEffectActive, 0);
  EXPECT_EQ(ShapesLeft, 3);
  EXPECT_EQ(BoardLastColumn, 15);
  EXPECT_EQ(Picture(), EmptyPicture(16));
  for (const Slot& s : Slots) {
    EXPECT_GE(s.Shape, 1);
    EXPECT_LE(s.Shape, 11);
  }
}

TEST_F(PlayTest, EveryDrawIsAnIndependentFairChoiceOfEleven) {
  Start(ModeUnpredictable, SizeSmall);
  const int refills = 11000;
  std::array<int, 12> count{};
  int sameAsLeft = 0;
  for (int i = 0; i < refills; i++) {
    TrayRefill();
    for (const Slot& s : Slots) {
      ASSERT_GE(s.Shape, 1);
      ASSERT_LE(s.Shape, 11);
      count[s.Shape]++;
    }
    if (Slots[0].Shape == Slots[1].Shape) sameAsLeft++;
  }
  // 33,000 draws: 3,000 expected per shape, about 52 either way; 1,000 repeats expected, about 30.
  for (int k = 1; k <= 11; k++) {
    EXPECT_GT(count[k], 2700) << "shape " << k;
    EXPECT_LT(count[k], 3300) << "shape " << k;
  }
  EXPECT_GT(sameAsLeft, 820);
  EXPECT_LT(sameAsLeft, 1180);
}

}  // namespace
