// The constant data block: the shapes' cells and the window sizes, as the start-up reads them.
#include "game/constant_data.h"

#include <array>
#include <cstdint>

#include "game/play.h"
#include "game/shapes.h"
#include "platform/core/text.h"

namespace {

// The cell count of each shape, with index 0 unused. The counts add up to 43, the number of pairs
// that follow.
constexpr int ShapeCellCounts[ShapeCount + 1] = {0, 1, 2, 4, 5, 4, 4, 3, 3, 4, 4, 9};
// The (DX, DY) offsets of every shape's cells, stored shape after shape in the order of
// ShapeCellCounts.
constexpr signed char ShapeCellPairs[43][2] = {
    {0, 0},                                                                  // 1
    {0, 0}, {1, 0},                                                          // 2
    {0, 0}, {1, 0}, {2, 0}, {0, 1},                                          // 3
    {1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2},                                  // 4
    {0, 0}, {0, 1}, {0, 2}, {0, 3},                                          // 5
    {1, 0}, {2, 0}, {0, 1}, {1, 1},                                          // 6
    {1, 0}, {0, 1}, {1, 1},                                                  // 7
    {0, 0}, {0, 1}, {0, 2},                                                  // 8
    {0, 0}, {1, 0}, {0, 1}, {1, 1},                                          // 9
    {1, 0}, {0, 1}, {1, 1}, {2, 1},                                          // 10
    {0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2},  // 11
};
constexpr const char* WindowSizes[] = {"1024x576",  "1280x720",  "1366x768",
                                       "1920x1080", "2048x1152", "2560x1440",
                                       "2880x1620", "3200x1800", "3840x2160"};
constexpr int SizeCount = sizeof(WindowSizes) / sizeof(WindowSizes[0]);

// Byte length of the block: 2 bytes per pair, 4 for the size index, and each size as UTF-16 with
// its terminator. For example, "1024x576" takes (8 + 1) * 2 = 18 bytes.
constexpr size_t ConstantDataSize() {
  size_t n = 43 * 2 + 4;
  for (const char* s : WindowSizes) {
    size_t len = 0;
    while (s[len] != 0) len++;
    n += (len + 1) * 2;
  }
  return n;
}

// Layout: the pairs, then the last size index, then the size texts, so readers must take them in
// this order.
constexpr std::array<unsigned char, ConstantDataSize()> MakeConstantData() {
  std::array<unsigned char, ConstantDataSize()> d{};
  size_t at = 0;
  for (const auto& pair : ShapeCellPairs) {
    d[at++] = static_cast<unsigned char>(pair[0]);
    d[at++] = static_cast<unsigned char>(pair[1]);
  }
  const unsigned last = SizeCount - 1;
  // The index is stored low byte first: 9 sizes give 8, 0, 0, 0.
  for (int i = 0; i < 4; i++) d[at++] = static_cast<unsigned char>((last >> (8 * i)) & 0xFF);
  for (const char* s : WindowSizes) {
    for (size_t i = 0; s[i] != 0; i++) {
      d[at++] = static_cast<unsigned char>(s[i]);
      d[at++] = 0;
    }
    d[at++] = 0;
    d[at++] = 0;
  }
  return d;
}

constexpr auto ConstantData = MakeConstantData();

}  // namespace

const int WindowSizeCount = SizeCount;

// Past the end it returns 0 and does not advance. The cast keeps negative offsets negative.
int ConstantReader::ReadInt8() { return at < ConstantData.size() ? static_cast<signed char>(ConstantData[at++]) : 0; }

int ConstantReader::ReadInt32() {
  uint32_t v = 0;
  // The mask undoes the sign extension of ReadInt8, so a byte of 255 adds 0xFF and not -1.
  for (int i = 0; i < 4; i++) v |= static_cast<uint32_t>(ReadInt8() & 0xFF) << (8 * i);
  return static_cast<int>(v);
}

std::string ConstantReader::ReadUtf16Text() {
  std::u16string s;
  // Reads low-byte-first code units until a zero unit, or until fewer than two bytes remain.
  while (at + 1 < ConstantData.size()) {
    char16_t c = static_cast<char16_t>(ConstantData[at] | (ConstantData[at + 1] << 8));
    at += 2;
    if (c == 0) break;
    s.push_back(c);
  }
  return Utf16ToUtf8(s);
}

// Expects the reader at the block's start, since the pairs come first, and consumes 86 bytes.
// Clearing first makes a repeated read replace the cells instead of appending to them.
void ReadShapeCells(ConstantReader& data) {
  for (auto& cells : ShapeCells) cells.clear();
  for (int k = 1; k <= ShapeCount; k++) {
    for (int i = 0; i < ShapeCellCounts[k]; i++) {
      ShapeCell c;
      c.DX = static_cast<int8_t>(data.ReadInt8());
      c.DY = static_cast<int8_t>(data.ReadInt8());
      ShapeCells[k].push_back(c);
    }
  }
}
