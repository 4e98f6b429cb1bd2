// The constant data block: the shapes' cells and the window sizes, as the start-up reads them.
#pragma once
#include <cstddef>
#include <string>

// The block the start-up reads once, front to back: the 43 cell pairs of the shapes (column,
// row as signed bytes), the highest index of the window-size table as a little-endian int32,
// then that many + 1 window sizes as zero-ended UTF-16LE texts.

// The number of window sizes the block holds.
extern const int WindowSizeCount;

// A cursor over the block; reads past its end give zeros, so a short block cannot overrun.
struct ConstantReader {
  size_t at = 0;
  int ReadInt8();
  int ReadInt32();
  std::string ReadUtf16Text();
};

// Fills ShapeCells[1] to [ShapeCount] from the cell pairs at the reader's place, which is the block's start.
// Called by PrepareGame, and by the rules' tests that run without it.
void ReadShapeCells(ConstantReader& data);
