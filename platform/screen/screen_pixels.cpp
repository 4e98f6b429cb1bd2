// Pixel buffers, resampling and PNG decoding for the screen side.
#include "platform/screen/screen_pixels.h"
#include "platform/internal.h"

#include <png.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace screen_pixels {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUseArena = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kUseArena = false;
#else
constexpr bool kUseArena = true;
#endif
#else
constexpr bool kUseArena = true;
#endif

constexpr size_t kPage = 4096;
// Blocks from this size on come from the arena; smaller ones from the heap.
constexpr size_t kArenaFrom = size_t(64) << 10;
// Address space of the arena (reserved, not committed); blocks beyond it come from the heap.
constexpr size_t kArenaSize = size_t(1) << 30;
constexpr size_t kHugePage = size_t(2) << 20;

// The arena: one reserved range handed out front to back; a freed block is kept for the next
// block of its size (the menus are rebuilt at the same sizes).
class Arena {
 public:

  void* Get(size_t bytes) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!Reserve()) return nullptr;
    auto it = free_.find(bytes);
    if (it != free_.end() && !it->second.empty()) {
      void* p = it->second.back();
      it->second.pop_back();
      return p;
    }
    if (bytes > kArenaSize - top_.load()) return nullptr;
    char* p = base_ + top_.load();
    top_ += bytes;
    return p;
  }

  bool Put(void* p, size_t bytes) {
    char* c = static_cast<char*>(p);
    if (!base_ || c < base_ || c >= base_ + kArenaSize) return false;
    // The block stays ours for its next use, but its pages go back to the system now: lazily
    // freed pages would still count as resident, and a screen opened again at another size
    // would keep every picture of the old size (and every scaling's scratch block) resident.
    madvise(c, bytes, MADV_DONTNEED);
    std::lock_guard<std::mutex> hold(lock_);
    free_[bytes].push_back(c);
    return true;
  }

 private:
  bool Reserve() {
    if (base_) return true;
    if (failed_) return false;
    // Aligned to a huge page and asking for huge pages: a fault then brings 2 MiB, and on this
    // kind of virtual machine that is some 20 times cheaper per byte than 4 KiB at a time.
    void* p = mmap(nullptr, kArenaSize + kHugePage, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) {
      failed_ = true;
      return false;
    }
    auto at = reinterpret_cast<uintptr_t>(p);
    base_ = reinterpret_cast<char*>((at + kHugePage - 1) & ~uintptr_t(kHugePage - 1));
    madvise(base_, kArenaSize, MADV_HUGEPAGE);  // a hint; without it the pages are small
    return true;
  }

  std::mutex lock_;
  char* base_ = nullptr;
  bool failed_ = false;
  std::atomic<size_t> top_{0};
  std::map<size_t, std::vector<char*>> free_;
};

// Never destroyed: pictures held by other static objects are freed into it at the process's end.
Arena& TheArena() {
  static Arena* arena = new Arena;
  return *arena;
}

size_t ArenaSize(size_t bytes) { return (bytes + kPage - 1) & ~(kPage - 1); }

bool ArenaOn() {
  static const bool on = kUseArena && !platform_internal::SpeedDeviceOff("arena");
  return on;
}


}  // namespace

void* AllocateBlock(size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (ArenaOn() && bytes >= kArenaFrom)
    if (void* p = TheArena().Get(ArenaSize(bytes))) return p;
  void* p = std::malloc(bytes);
  if (!p) throw std::bad_alloc();
  return p;
}

void FreeBlock(void* block, size_t bytes) {
  if (!block) return;
  if (bytes == 0) bytes = 1;
  if (ArenaOn() && bytes >= kArenaFrom && TheArena().Put(block, ArenaSize(bytes))) return;
  std::free(block);
}

bool SizeAcceptable(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         int64_t(width) * height <= kMaxArea;
}

bool DecodePng(const void* data, size_t size, Pixels& out, bool& hasAlpha) {
  if (!data || size < 8) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    png_image_free(&image);
    return false;
  }
  if (!SizeAcceptable(int(std::min<png_uint_32>(image.width, kMaxSide + 1)),
                      int(std::min<png_uint_32>(image.height, kMaxSide + 1)))) {
    png_image_free(&image);
    return false;
  }
  hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_BGRA;
  Pixels p;
  p.width = int(image.width);
  p.height = int(image.height);
  p.px.assign(size_t(p.width) * p.height, 0);
  if (!png_image_finish_read(&image, nullptr, p.px.data(), png_int_32(p.width * 4), nullptr)) {
    png_image_free(&image);
    return false;
  }
  png_image_free(&image);
  out = std::move(p);
  return true;
}

namespace {

struct Tap {
  int index;
  float weight;
};

// For each output index, the source indices it reads and their weights (summing to 1).
void AxisTaps(int src, int dst, bool smooth, std::vector<int>& start, std::vector<Tap>& taps) {
  start.assign(size_t(dst) + 1, 0);
  taps.clear();
  double scale = double(src) / dst;
  for (int i = 0; i < dst; ++i) {
    start[size_t(i)] = int(taps.size());
    if (!smooth) {
      int s = std::min(src - 1, int((i + 0.5) * scale));
      taps.push_back({s, 1.0f});
    } else if (dst < src) {
      // Area average: the output pixel covers [i*scale, (i+1)*scale) of the source.
      double a = i * scale, b = (i + 1) * scale;
      int first = int(a);
      int last = std::min(src - 1, int(std::ceil(b)) - 1);
      for (int s = first; s <= last; ++s) {
        double lo = std::max(a, double(s)), hi = std::min(b, double(s + 1));
        if (hi > lo) taps.push_back({s, float((hi - lo) / scale)});
      }
    } else {
      // Bilinear between the two nearest pixel centres.
      double sx = (i + 0.5) * scale - 0.5;
      if (sx <= 0) {
        taps.push_back({0, 1.0f});
      } else if (sx >= src - 1) {
        taps.push_back({src - 1, 1.0f});
      } else {
        int s0 = int(sx);
        float f = float(sx - s0);
        taps.push_back({s0, 1.0f - f});
        if (f > 0) taps.push_back({s0 + 1, f});
      }
    }
  }
  start[size_t(dst)] = int(taps.size());
}

// Seven channels per pixel: premultiplied B, G, R, A, then the plain B, G, R average.
constexpr int kCh = 7;

}  // namespace

void Resample(const Pixels& src, int width, int height, bool smooth, Pixels& out) {
  Pixels result;
  result.width = std::max(0, width);
  result.height = std::max(0, height);
  if (result.width == 0 || result.height == 0 || src.width <= 0 || src.height <= 0) {
    result.px.assign(size_t(result.width) * result.height, 0);
    out = std::move(result);
    return;
  }
  if (width == src.width && height == src.height) {
    out = src;
    return;
  }
  result.px.assign(size_t(width) * height, 0);
  if (!smooth) {
    std::vector<int> xs(static_cast<size_t>(width)), ys(static_cast<size_t>(height));
    for (int x = 0; x < width; ++x) xs[size_t(x)] = std::min(src.width - 1, int((x + 0.5) * src.width / width));
    for (int y = 0; y < height; ++y) ys[size_t(y)] = std::min(src.height - 1, int((y + 0.5) * src.height / height));
    for (int y = 0; y < height; ++y) {
      const uint32_t* row = &src.px[size_t(ys[size_t(y)]) * src.width];
      uint32_t* o = &result.px[size_t(y) * width];
      for (int x = 0; x < width; ++x) o[x] = row[xs[size_t(x)]];
    }
    out = std::move(result);
    return;
  }
  std::vector<int> hs, vs;
  std::vector<Tap> ht, vt;
  AxisTaps(src.width, width, true, hs, ht);
  AxisTaps(src.height, height, true, vs, vt);
  // Horizontal pass into float channels, one source row at a time.
  std::vector<float, BlockAllocator<float>> mid(size_t(width) * src.height * kCh, 0.0f);
  for (int y = 0; y < src.height; ++y) {
    const uint32_t* row = &src.px[size_t(y) * src.width];
    float* m = &mid[size_t(y) * width * kCh];
    for (int x = 0; x < width; ++x, m += kCh) {
      float acc[kCh] = {0, 0, 0, 0, 0, 0, 0};
      for (int t = hs[size_t(x)]; t < hs[size_t(x) + 1]; ++t) {
        uint32_t p = row[ht[size_t(t)].index];
        float w = ht[size_t(t)].weight;
        float a = float(p >> 24) * (1.0f / 255.0f);
        float b = float(p & 0xFF), g = float((p >> 8) & 0xFF), r = float((p >> 16) & 0xFF);
        acc[0] += w * b * a;
        acc[1] += w * g * a;
        acc[2] += w * r * a;
        acc[3] += w * a;
        acc[4] += w * b;
        acc[5] += w * g;
        acc[6] += w * r;
      }
      std::memcpy(m, acc, sizeof acc);
    }
  }
  auto to8 = [](float v) { return uint32_t(std::clamp(int(std::lround(v)), 0, 255)); };
  for (int y = 0; y < height; ++y) {
    uint32_t* o = &result.px[size_t(y) * width];
    for (int x = 0; x < width; ++x) {
      float acc[kCh] = {0, 0, 0, 0, 0, 0, 0};
      for (int t = vs[size_t(y)]; t < vs[size_t(y) + 1]; ++t) {
        const float* m = &mid[(size_t(vt[size_t(t)].index) * width + x) * kCh];
        float w = vt[size_t(t)].weight;
        for (int c = 0; c < kCh; ++c) acc[c] += w * m[c];
      }
      uint32_t a8 = to8(acc[3] * 255.0f);
      uint32_t b, g, r;
      if (a8 == 0) {
        b = to8(acc[4]);
        g = to8(acc[5]);
        r = to8(acc[6]);
      } else {
        float inv = 1.0f / acc[3];
        b = to8(acc[0] * inv);
        g = to8(acc[1] * inv);
        r = to8(acc[2] * inv);
      }
      o[x] = (a8 << 24) | (r << 16) | (g << 8) | b;
    }
  }
  out = std::move(result);
}

}  // namespace screen_pixels
