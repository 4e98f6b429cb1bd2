// Pictures and cursor files from outside: decoding, scaling, and damaged data giving 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/screen/cursor.h"
#include "platform/screen/cursor_file.h"
#include "platform/screen/draw.h"
#include "platform/screen/image.h"
#include "tests/screen_test_util.h"

namespace {

// Writes the low byte first, as the little-endian .cur and BMP fields need.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// A .cur file of one image: header, one directory entry with the hotspot, then the image bytes.
std::vector<uint8_t> CurFile(int w, int h, int hotX, int hotY, const std::vector<uint8_t>& image) {
  // The 6-byte header holds reserved 0, type 2 and one image; the 16-byte entry holds width,
  // height, colour count 0, reserved 0, the hotspot, the image size and an offset of 22 (6 + 16),
  // where the image bytes begin.
  std::vector<uint8_t> f;
  Put16(f, 0);
  Put16(f, 2);
  Put16(f, 1);
  f.push_back(uint8_t(w));
  f.push_back(uint8_t(h));
  f.push_back(0);
  f.push_back(0);
  Put16(f, uint32_t(hotX));
  Put16(f, uint32_t(hotY));
  Put32(f, uint32_t(image.size()));
  Put32(f, 22);
  f.insert(f.end(), image.begin(), image.end());
  return f;
}

// A 32-bit BMP-coded 4x4 cursor image: the top-left pixel opaque red, the rest transparent.
std::vector<uint8_t> Bmp32Image() {
  std::vector<uint8_t> b;
  Put32(b, 40);
  // The width is 4 and the height 8, because the colour rows and the AND-mask rows are counted
  // together; the six zero words fill the rest of the 40-byte header.
  Put32(b, 4);
  Put32(b, 8);   // colour rows + mask rows
  Put16(b, 1);
  Put16(b, 32);
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  for (int y = 3; y >= 0; --y)   // bottom-up
    for (int x = 0; x < 4; ++x) Put32(b, (x == 0 && y == 0) ? 0xFFFF0000u : 0u);
  // Each mask row is 4 pixels at one bit each, padded to a 32-bit word.
  for (int y = 0; y < 4; ++y) Put32(b, 0);   // AND mask
  return b;
}

// A 1-bit image: palette black/white, the AND mask makes the right half transparent.
std::vector<uint8_t> Bmp1Image() {
  std::vector<uint8_t> b;
  Put32(b, 40);
  Put32(b, 8);
  Put32(b, 4);
  Put16(b, 1);
  Put16(b, 1);
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  Put32(b, 0x000000);
  Put32(b, 0xFFFFFF);
  // In a little-endian word 0xF0 is the row's first byte, so the first four pixels take palette
  // index 1 (white) and the last four take index 0.
  for (int y = 0; y < 2; ++y) Put32(b, 0xF0);            // colour: left half white... first 4 bits set
  for (int y = 0; y < 2; ++y) Put32(b, 0x0F);            // mask: last 4 bits transparent
  return b;
}

std::string WriteTemp(const std::vector<uint8_t>& bytes, const char* tag) {
  std::string path = std::string("/tmp/lumivex_") + tag + "_" + std::to_string(getpid());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

TEST(ScreenFiles, CursorFilesAreReadWithTheirHotspot) {
  InitSpriteSystem();
  cursor_file::CursorPicture c;
  auto bmp = CurFile(4, 4, 1, 2, Bmp32Image());
  // The hotspot comes from the directory entry, not from the image bytes.
  ASSERT_TRUE(cursor_file::ParseCursorFile(bmp.data(), bmp.size(), c));
  EXPECT_EQ(c.pic.width, 4);
  EXPECT_EQ(c.pic.height, 4);
  EXPECT_EQ(c.hotX, 1);
  EXPECT_EQ(c.hotY, 2);
  EXPECT_EQ(c.pic.px[0], 0xFFFF0000u);
  EXPECT_EQ(c.pic.px[1] >> 24, 0u);

  auto mono = CurFile(8, 2, 0, 0, Bmp1Image());
  ASSERT_TRUE(cursor_file::ParseCursorFile(mono.data(), mono.size(), c));
  EXPECT_EQ(c.pic.px[0], 0xFFFFFFFFu);
  EXPECT_EQ(c.pic.px[7] >> 24, 0u);

  // The image can also be a whole PNG; the hotspot (5,5) lies outside the 2x2 picture and is
  // pulled in to 1.
  auto png = CurFile(2, 2, 5, 5, MakePng(2, 2, {0xFF00FF00, 0, 0, 0xFF0000FF}));
  ASSERT_TRUE(cursor_file::ParseCursorFile(png.data(), png.size(), c));
  EXPECT_EQ(c.pic.px[3], 0xFF0000FFu);
  EXPECT_EQ(c.hotX, 1) << "a hotspot outside the picture is pulled in";

  std::string path = WriteTemp(bmp, "cursor");
  // An invisible window in slot 0 gives the loaded cursor somewhere to be set.
  CreateAppWindow(0, 0, 0, 32, 32, "c", WindowFlagInvisible);
  int handle = LoadWindowCursor(path);
  EXPECT_NE(handle, 0);
  SetWindowCursor(0, handle);
  EXPECT_EQ(SetWindowCursor(0, 0), handle) << "returns the cursor it replaces";
  unlink(path.c_str());
  EXPECT_EQ(LoadWindowCursor("/tmp/no-such-cursor.cur"), 0);
  CloseWindowSlot(0);
}

TEST(ScreenFiles, DamagedCursorDataGivesZero) {
  cursor_file::CursorPicture c;
  auto good = CurFile(4, 4, 1, 2, Bmp32Image());
  for (size_t n = 0; n < good.size() - 16; ++n)   // cut anywhere before the mask ends
    EXPECT_FALSE(cursor_file::ParseCursorFile(good.data(), n, c)) << "cut at " << n;
  auto wrongType = good;
  // Byte 2 is the type field; 1 instead of 2 is refused.
  wrongType[2] = 1;
  EXPECT_FALSE(cursor_file::ParseCursorFile(wrongType.data(), wrongType.size(), c));
  auto farOffset = good;
  // Bytes 18–19 are the high half of the image offset, which now points far past the end of the
  // data.
  farOffset[18] = 0xFF;
  farOffset[19] = 0xFF;
  EXPECT_FALSE(cursor_file::ParseCursorFile(farOffset.data(), farOffset.size(), c));
  auto hugeSize = good;
  hugeSize[6 + 4 + 4] = 0x7F;   // a 2-billion-pixel-wide header
  // Byte 22 + 7 is the high byte of the BMP header's width, making the width about 2 billion.
  hugeSize[22 + 7] = 0x7F;
  EXPECT_FALSE(cursor_file::ParseCursorFile(hugeSize.data(), hugeSize.size(), c));
  auto badBpp = good;
  // Byte 22 + 14 is the BMP header's bits-per-pixel field; 7 is refused.
  badBpp[22 + 14] = 7;
  EXPECT_FALSE(cursor_file::ParseCursorFile(badBpp.data(), badBpp.size(), c));
  auto badPng = CurFile(2, 2, 0, 0, MakePng(2, 2, {1, 2, 3, 4}));
  badPng[badPng.size() - 20] ^= 0xFF;
  EXPECT_FALSE(cursor_file::ParseCursorFile(badPng.data(), badPng.size(), c));
  // Only the first 30 bytes are kept, which cuts inside the BMP header, so loading the cursor from
  // the file fails too.
  std::string path = WriteTemp(std::vector<uint8_t>(good.begin(), good.begin() + 30), "cutcursor");
  EXPECT_EQ(LoadWindowCursor(path), 0);
  unlink(path.c_str());
}

TEST(ScreenFiles, DamagedPngDataGivesZero) {
  std::vector<uint32_t> px(64, 0xFF336699);
  auto png = MakePng(8, 8, px);
  ASSERT_NE(LoadImageFromMemory(1, png.data(), int(png.size())), 0);
  // The cuts are at empty data, inside the 8-byte PNG signature, right after it, right after the
  // signature and the 25-byte IHDR chunk (33), at half, and 13 bytes short of the end.
  for (size_t n : {size_t(0), size_t(7), size_t(8), size_t(33), png.size() / 2, png.size() - 13})
    EXPECT_EQ(LoadImageFromMemory(2, png.data(), int(n)), 0) << "cut at " << n;
  auto flipped = png;
  flipped[png.size() - 20] ^= 0x55;   // inside the image data: its checksum fails
  EXPECT_EQ(LoadImageFromMemory(2, flipped.data(), int(flipped.size())), 0);
  EXPECT_EQ(LoadSpriteFromMemory(2, flipped.data(), int(flipped.size()), SpriteAlphaBlending), 0);
  EXPECT_EQ(LoadSpriteFromMemoryOpaque(2, png.data(), 20), 0);
  std::vector<uint8_t> junk(300, 0xAB);
  EXPECT_EQ(LoadImageFromMemorySized(2, junk.data(), int(junk.size())), 0);
  // Null data, a missing file and every damaged load above leave slot 2 unmade.
  EXPECT_EQ(LoadImageFromMemory(2, nullptr, 100), 0);
  EXPECT_EQ(LoadImageFromFile(2, "/tmp/no-such-picture.png"), 0);
  EXPECT_EQ(IsImageSlot(2), 0);
  FreeImageSlot(-1);
}

TEST(ScreenFiles, PicturesScaleSmoothlyAndDrawOntoSprites) {
  // Two black and two white columns.
  auto png = MakePng(4, 1, {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF});
  std::string path = WriteTemp(png, "picture");
  int n = LoadImageFromFile(-1, path);
  unlink(path.c_str());
  ASSERT_NE(n, 0);
  EXPECT_EQ(GetImageWidth(n), 4);
  // 4 → 2 averages pixel areas, so each half keeps its pure colour; a second resize to 1x1 also
  // succeeds and blends black and white to about 128.
  ASSERT_NE(ResizeImageTo(n, 2, 1, 0), 0);   // area average: each half keeps its colour
  ASSERT_NE(CreateBlankSprite(3, 2, 1), 0);
  BeginDrawing(GetSpriteDrawTarget(3));
  DrawImageAt(GetImageHandle(n), 0, 0);
  EndDrawing();
  EXPECT_EQ(SpritePixel(3, 0, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(SpritePixel(3, 1, 0) & 0xFFFFFF, 0xFFFFFFu);
  ASSERT_NE(ResizeImageTo(n, 1, 1, 0), 0);
  ASSERT_NE(ResizeImageTo(n, 1, 1, 0), 0);
  ASSERT_NE(CreateBlankSprite(4, 1, 1), 0);
  BeginDrawing(GetSpriteDrawTarget(4));
  DrawImageAt(GetImageHandle(n), 0, 0);
  EndDrawing();
  EXPECT_NEAR(Channel(SpritePixel(4, 0, 0), 8), 128, 1);
  // Growing is bilinear: 2 -> 8 pixels ramps between the two colours.
  auto two = MakePng(2, 1, {0xFF000000, 0xFFFFFFFF});
  int g = LoadImageFromMemory(-1, two.data(), int(two.size()));
  // Growing 2 → 8 pixels must give a ramp that never falls, with a middle value strictly between
  // the two ends.
  ASSERT_NE(ResizeImageTo(g, 8, 1, 0), 0);
  ASSERT_NE(CreateBlankSprite(5, 8, 1), 0);
  BeginDrawing(GetSpriteDrawTarget(5));
  DrawImageAt(GetImageHandle(g), 0, 0);
  EndDrawing();
  int prev = -1;
  for (int x = 0; x < 8; ++x) {
    int v = Channel(SpritePixel(5, x, 0), 0);
    EXPECT_GE(v, prev);
    prev = v;
  }
  EXPECT_GT(Channel(SpritePixel(5, 4, 0), 0), 60);
  EXPECT_LT(Channel(SpritePixel(5, 4, 0), 0), 200);
  // A zero width is refused.
  EXPECT_EQ(ResizeImageTo(g, 0, 5, 0), 0);
  FreeImageSlot(-1);
  FreeSpriteSlot(-1);
}

}  // namespace
