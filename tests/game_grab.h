// In-process tests: a box of the back buffer read back as 0xRRGGBB words, through a saved BMP.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/screen.h"
#include "platform/screen/sprite.h"

namespace {

constexpr int GrabSprite = 900001;

// Rows top first.
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> px;  // 0xRRGGBB
  uint32_t At(int x, int y) const { return px[size_t(y) * width + x]; }
};

// A box of the back buffer; also kept as `keepAs` when that is not empty.
inline Image GrabBox(int x, int y, int w, int h, const std::string& keepAs = "") {
  Image img;
  // CTest runs the cases side by side: each process has a file of its own.
  const std::string path =
      keepAs.empty() ? ::testing::TempDir() + "lumivex-grab-" + std::to_string(getpid()) + ".bmp" : keepAs;
  if (GrabScreenToSprite(GrabSprite, x, y, w, h) == 0) return img;
  if (SaveSpriteToFile(GrabSprite, path) == 0) return img;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
  if (b.size() < 54) return img;
  auto u32 = [&](size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; };
  const uint32_t offset = u32(10);
  img.width = int(u32(18));
  img.height = int(u32(22));
  if (b.size() < offset + size_t(img.width) * img.height * 4) return {};
  img.px.resize(size_t(img.width) * img.height);
  for (int yy = 0; yy < img.height; yy++)
    for (int xx = 0; xx < img.width; xx++) {
      const uint8_t* p = &b[offset + (size_t(img.height - 1 - yy) * img.width + xx) * 4];
      img.px[size_t(yy) * img.width + xx] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
  return img;
}

// The whole back buffer.
inline Image Grab(const std::string& keepAs = "") { return GrabBox(0, 0, ScreenWidth, ScreenHeight, keepAs); }

}  // namespace
