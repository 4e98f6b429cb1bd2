// Helpers shared by the screen tests: PNG bytes made in memory, a headless screen, pixel reads.
#pragma once
#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/screen/screen.h"
#include "platform/screen/screen_state.h"
#include "platform/screen/sprite.h"

// PNG bytes of a picture given as 0xAARRGGBB words; withAlpha false writes an RGB file.
inline std::vector<uint8_t> MakePng(int w, int h, const std::vector<uint32_t>& argb, bool withAlpha = true) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = w;
  img.height = h;
  img.format = withAlpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  std::vector<uint8_t> px;
  for (uint32_t p : argb) {
    px.push_back(uint8_t(p));
    px.push_back(uint8_t(p >> 8));
    px.push_back(uint8_t(p >> 16));
    if (withAlpha) px.push_back(uint8_t(p >> 24));
  }
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// Opens a small headless screen in window 0 for a whole test suite.
inline void OpenTestScreen(int w, int h) {
  InitSpriteSystem();
  CreateAppWindow(0, 0, 0, w, h, "test", WindowFlagInvisible | WindowFlagScreenCentered);
  OpenScreenInWindow(GetWindowHandle(0), 0, 0, w, h, 0, 0, 0, ScreenPresentImmediate);
}

// The back buffer's pixel (0xXXRRGGBB; alpha bits set) through a screen grab.
inline uint32_t ScreenPixel(int x, int y) {
  constexpr int kProbe = 990001;
  if (!GrabScreenToSprite(kProbe, x, y, 1, 1)) return 0xDEADBEEF;
  uint32_t p = screen_state::FindSprite(kProbe)->pic().px[0] & 0xFFFFFF;
  FreeSpriteSlot(kProbe);
  return p;
}

// The picture pixel of a sprite (0xAARRGGBB).
inline uint32_t SpritePixel(int sprite, int x, int y) {
  screen_state::Sprite* s = screen_state::FindSprite(sprite);
  return s->pic().px[size_t(y) * s->pic().width + x];
}

inline int Channel(uint32_t p, int shift) { return int((p >> shift) & 0xFF); }
