// The uninstaller's GTK runtime without a window: pictures decoded from memory, font heights.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/gui/gui_font.h"
#include "platform/gui/gui_image.h"
#include "uninstaller_pictures.h"

namespace {

// Put16 and Put32 append little-endian bytes, low byte first.
void Put16(std::string& s, int v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 3 x 2 24-bit BMP (rows padded to 4 bytes).
std::string SmallBmp() {
  // Each row holds 3 pixels of 3 bytes (9) plus 3 padding bytes to reach 12, so two rows make 24
  // bytes.
  std::string pixels;
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 3; ++x) pixels += std::string("\x10\x20\x30", 3);
    pixels += std::string(3, '\0');
  }
  std::string s = "BM";
  // 14 + 40 + 24 gives a file size of 78, and the pixels start at 54.
  Put32(s, 14 + 40 + static_cast<uint32_t>(pixels.size()));
  Put32(s, 0);
  Put32(s, 14 + 40);
  Put32(s, 40);
  Put32(s, 3);
  // A positive height is 2 rows, stored bottom-up as BMP does.
  Put32(s, 2);
  Put16(s, 1);
  Put16(s, 24);
  Put32(s, 0);
  Put32(s, static_cast<uint32_t>(pixels.size()));
  // The horizontal and vertical resolution, in pixels per metre.
  Put32(s, 2835);
  Put32(s, 2835);
  Put32(s, 0);
  Put32(s, 0);
  return s + pixels;
}

// A 2 x 2 32-bit icon: directory, one entry, a BMP header of doubled height, pixels, AND mask.
std::string SmallIco() {
  std::string image;
  // The header says height 4 for a 2-pixel-high icon, because in an ICO the height covers the
  // colour rows and the AND mask together.
  Put32(image, 40);
  Put32(image, 2);
  Put32(image, 4);
  Put16(image, 1);
  Put16(image, 32);
  for (int i = 0; i < 6; ++i) Put32(image, 0);
  // Four 32-bit pixels, each stored low byte first, so FF, the top byte, is the last byte of each.
  for (int i = 0; i < 4; ++i) Put32(image, 0xFF3366CCu);
  // Two 1-bit pixels per mask row take 2 bits, padded out to 4 bytes per row.
  for (int i = 0; i < 2; ++i) Put32(image, 0);  // AND mask rows, 4 bytes each
  std::string s;
  // The directory holds a reserved 0, type 1 for an icon, and one entry.
  Put16(s, 0);
  Put16(s, 1);
  Put16(s, 1);
  // The entry gives width 2, height 2, no palette, a reserved byte, 1 plane and 32 bits, then the
  // image size and its offset of 22: the 6-byte directory plus the 16-byte entry.
  s += static_cast<char>(2);
  s += static_cast<char>(2);
  s += '\0';
  s += '\0';
  Put16(s, 1);
  Put16(s, 32);
  Put32(s, static_cast<uint32_t>(image.size()));
  Put32(s, 6 + 16);
  return s + image;
}

TEST(UninstallerImages, BuiltInPicturesDecodeAt64) {
  const std::pair<const unsigned char*, int> pictures[] = {{kQuestionPicture, kQuestionPictureSize},
                                                           {kWarningPicture, kWarningPictureSize},
                                                           {kStopPicture, kStopPictureSize},
                                                           {kProgramIcon, kProgramIconSize}};
  // Image numbers 2 to 5 are used in turn, and each is freed before the next.
  int n = 2;
  for (auto& [data, size] : pictures) {
    ASSERT_EQ(gui::LoadImageFromMemory(n, data, size), 1);
    EXPECT_EQ(gui::GetImageWidth(n), 64);
    EXPECT_EQ(gui::GetImageHeight(n), 64);
    gui::FreeImageSlot(n);
    ++n;
  }
}

TEST(UninstallerImages, BmpAndIcoDecode) {
  std::string bmp = SmallBmp();
  // An explicit number returns 1 on success, while -1 lets the library pick and returns the number
  // it chose.
  ASSERT_EQ(gui::LoadImageFromMemory(5, bmp.data(), static_cast<int>(bmp.size())), 1);
  EXPECT_EQ(gui::GetImageWidth(5), 3);
  EXPECT_EQ(gui::GetImageHeight(5), 2);
  std::string ico = SmallIco();
  int chosen = gui::LoadImageFromMemory(-1, ico.data(), static_cast<int>(ico.size()));
  ASSERT_GE(chosen, gui::kFirstChosenImageNumber);
  EXPECT_EQ(gui::GetImageWidth(chosen), 2);
  gui::FreeImageSlot(5);
  gui::FreeImageSlot(chosen);
}

TEST(UninstallerImages, BadDataLeavesNoImage) {
  std::string png(reinterpret_cast<const char*>(kStopPicture), static_cast<size_t>(kStopPictureSize));
  // The known-good PNG is loaded here so each bad case below can start from it.
  ASSERT_EQ(gui::LoadImageFromMemory(0, png.data(), static_cast<int>(png.size())), 1);  // number 0 is a number like any
  ASSERT_EQ(gui::IsImageSlot(0), 1);

  std::string damaged = png;
  // Every seventh byte from offset 40 is flipped, sparing the start and the last 20 bytes, so the
  // data still begins like the PNG but its content is broken.
  for (size_t i = 40; i < damaged.size() - 20; i += 7) damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
  const std::string truncated = png.substr(0, png.size() / 2);
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>";
  // The first 20 bytes are shorter than the 54-byte BMP header.
  const std::string bmpHeaderOnly = SmallBmp().substr(0, 20);
  int i = 0;
  for (const std::string& bad : {damaged, truncated, svg, bmpHeaderOnly, std::string()}) {
    SCOPED_TRACE(i++);
    // A failed load drops the older image of that number too.
    gui::LoadImageFromMemory(0, png.data(), static_cast<int>(png.size()));
    EXPECT_EQ(gui::LoadImageFromMemory(0, bad.data(), static_cast<int>(bad.size())), 0);
    EXPECT_EQ(gui::IsImageSlot(0), 0);
    EXPECT_EQ(gui::GetImageWidth(0), 0);
    EXPECT_EQ(gui::GetImageHeight(0), 0);
  }
  // A negative size and a null pointer are both refused.
  EXPECT_EQ(gui::LoadImageFromMemory(7, png.data(), -5), 0);
  EXPECT_EQ(gui::LoadImageFromMemory(7, nullptr, 100), 0);
}

TEST(UninstallerFonts, PixelHeightFromPointsAndDpi) {
  struct Case {
    int points, dpi, pixels;
  };
  // Pixels are points x dpi / 72, rounded: 16 x 96 / 72 = 21.33 gives 21, 10 x 96 / 72 = 13.33
  // gives 13, and 9 x 100 / 72 = 12.5 gives 12.
  const Case cases[] = {
      {16, 96, 21}, {12, 96, 16}, {10, 96, 13},  // the uninstaller's fonts on a 96-dpi screen
      {10, 120, 17},                             // 16.67 rounds up
      {9, 100, 12},                              // 12.5: ties go to the even neighbour
      {12, 0, 16},                               // a screen that cannot say counts as 96 dpi
  };
  for (const Case& c : cases) EXPECT_EQ(gui::FontPixelHeight(c.points, c.dpi), c.pixels) << c.points << "pt at " << c.dpi;
}

}  // namespace
