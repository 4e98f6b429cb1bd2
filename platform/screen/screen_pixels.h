// Screen-side pixel work shared by sprites, pictures, drawing and cursors: buffers, resampling, PNG decoding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace screen_pixels {

// Blocks for the pixel buffers. Fresh memory is what start-up pays for most here: a page fault
// per 4 KiB, some 10 us each on this kind of machine, for well over 100 MB of pictures and their
// copies. So blocks of 64 KiB and more come from an arena of our own, in huge pages where the
// system gives them (one fault per 2 MiB); a freed block gives its pages back at once and is kept
// for the next one of its size (measured: start-up a little faster, and some 85 MB less resident
// at the main menu than the heap's blocks). Under a sanitizer every block comes from the ordinary
// heap, so that its checks still see the buffers.
void* AllocateBlock(size_t bytes);
void FreeBlock(void* block, size_t bytes);

template <class T>
struct BlockAllocator {
  using value_type = T;
  BlockAllocator() = default;
  template <class U>
  BlockAllocator(const BlockAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateBlock(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { FreeBlock(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const BlockAllocator<U>&) const noexcept { return true; }
};

// A picture in memory: 0xAARRGGBB words (B, G, R, A bytes in memory), straight alpha, rows top first.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t, BlockAllocator<uint32_t>> px;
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
