// A board to play on in a test: a game started in a given mode and size, cells filled by hand,
// and a shape picked up from a slot and dropped on a cell, as moves of the rules. Shared by the
// rules' tests and the front end's.
#pragma once
#include <gtest/gtest.h>

#include "game/play.h"
#include "game/scores.h"

class PlayBoard : public ::testing::Test {
 protected:
  static void Start(int mode, int size) {
    GameMode = mode;
    BoardSize = size;
    StartNewGame();
  }

  static void Fill(int column, int row, int kind) { Board[column][row].Kind = kind; }

  // Offers `shape` in `slot` and picks it up from there.
  static void PickUp(int slot, int shape) {
    Slots[slot].Shape = shape;
    PickUpSlot(slot);
    ASSERT_EQ(Dragging, 1);
  }
  // A normal game on the small board with one move left: free cells on the diagonal and at
  // (1, 0), shape 1 picked up from slot 0 and a domino in each other slot. Once shape 1 fills
  // (1, 0) no line is full and no two free cells touch, so the dominoes fit nowhere.
  static void PickUpTheLastMove() {
    Start(ModeNormal, SizeSmall);
    for (int c = 0; c < 8; c++)
      for (int r = 0; r < BoardRows; r++)
        if (c != r && !(c == 1 && r == 0)) Fill(c, r, 8);
    Slots[1].Shape = 2;
    Slots[2].Shape = 2;
    PickUp(0, 1);
  }

  // Drops the dragged shape with the corner of its box on the cell.
  static void DropOnCell(int column, int row) { DropShapeOnCell(column, row); }
};
