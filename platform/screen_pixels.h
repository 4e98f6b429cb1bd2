// Screen-side pixel work shared by sprites, pictures, drawing and cursors: buffers, resampling, PNG decoding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace screen_pixels {

// A picture in memory: 0xAARRGGBB words (B, G, R, A bytes in memory), straight alpha, rows top first.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> px;
};

// Largest picture side and area the service accepts (a guard against absurd headers).
constexpr int kMaxSide = 16384;
constexpr int64_t kMaxArea = int64_t(1) << 26;
bool SizeAcceptable(int width, int height);

// Decodes a PNG from size bytes. hasAlpha tells whether the file carries transparency (an alpha
// channel or a tRNS chunk). False on any damage; never reads outside [data, data + size).
bool DecodePng(const void* data, size_t size, Pixels& out, bool& hasAlpha);

// Scales src to width x height. smooth: area average on a shrinking axis and bilinear on a growing
// one, weighted by alpha (fully transparent results keep the plain colour average, so that opaque
// drawing still shows the picture's colours); otherwise nearest pixel.
void Resample(const Pixels& src, int width, int height, bool smooth, Pixels& out);

// Colour value (red in the lowest byte, alpha in the highest) <-> 0xAARRGGBB.
inline uint32_t ColourToArgb(int colour) {
  uint32_t c = static_cast<uint32_t>(colour);
  return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
}

}  // namespace screen_pixels
