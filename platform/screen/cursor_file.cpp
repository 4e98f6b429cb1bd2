// Windows .cur parsing, bounds-checked at every field.
#include "platform/screen/cursor_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace cursor_file {

namespace {

// Little-endian reads over [p, p + n); U16 and U32 check nothing themselves, so each read follows
// a Has over its bytes.
struct Reader {
  const uint8_t* p;
  size_t n;
  // Written as len <= n - at so that at + len cannot overflow: with n = 10, Has(8, 2) holds and
  // Has(8, 3) fails.
  bool Has(size_t at, size_t len) const { return at <= n && len <= n - at; }
  uint32_t U16(size_t at) const { return uint32_t(p[at]) | uint32_t(p[at + 1]) << 8; }
  uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
};

bool DecodeBmp(const uint8_t* d, size_t n, screen_pixels::Pixels& out) {
  Reader r{d, n};
  if (!r.Has(0, 40)) return false;
  // Size, width, doubled height, bit count, compression and palette colours used, all inside the
  // 40 bytes just checked.
  uint32_t hdr = r.U32(0);
  int32_t w = int32_t(r.U32(4));
  int32_t h2 = int32_t(r.U32(8));
  uint32_t bpp = r.U16(14);
  uint32_t compression = r.U32(16);
  uint32_t used = r.U32(32);
  if (hdr < 40 || hdr > n) return false;
  if (h2 <= 0 || w <= 0) return false;   // the cursor's height counts the colour and the mask rows
  int h = h2 / 2;
  if (!screen_pixels::SizeAcceptable(w, h)) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  if (compression != 0 && !(compression == 3 && bpp == 32)) return false;
  size_t palAt = hdr;
  uint32_t palCount = 0;
  if (bpp <= 8) {
    // A palette holds `used` colours, or 2^bpp when that is 0; more than 2^bpp is refused.
    palCount = used ? used : (1u << bpp);
    if (palCount > (1u << bpp)) return false;
  }
  if (compression == 3) palAt += 12;   // the three colour masks after the header
  size_t xorAt = palAt + size_t(palCount) * 4;
  // Rows are padded to 4 bytes: 32 pixels at 24 bits take (768 + 31) / 32 * 4 = 96 bytes, and
  // their AND mask row 4.
  size_t xorStride = (size_t(w) * bpp + 31) / 32 * 4;
  size_t andStride = (size_t(w) + 31) / 32 * 4;
  size_t andAt = xorAt + xorStride * size_t(h);
  // The palette lies before xorAt, so this check also keeps the palette reads below in bounds.
  if (!r.Has(xorAt, xorStride * size_t(h))) return false;
  bool hasMask = r.Has(andAt, andStride * size_t(h));
  if (!hasMask && bpp != 32) return false;
  screen_pixels::Pixels pic;
  pic.width = w;
  pic.height = h;
  pic.px.assign(size_t(w) * h, 0);
  bool anyAlpha = false;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = d + xorAt + xorStride * size_t(h - 1 - y);   // rows bottom-up
    uint32_t* o = &pic.px[size_t(y) * w];
    for (int x = 0; x < w; ++x) {
      uint32_t argb;
      if (bpp == 32) {
        const uint8_t* q = row + size_t(x) * 4;
        argb = uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24;
        anyAlpha |= q[3] != 0;
      } else if (bpp == 24) {
        const uint8_t* q = row + size_t(x) * 3;
        argb = 0xFF000000u | uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16;
      } else {
        size_t bit = size_t(x) * bpp;
        // Pixels fill each byte from its high bits: at 4 bits, x = 2 is the high nibble of byte 1
        // (shift 4) and x = 3 its low nibble (shift 0).
        uint32_t idx = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        if (idx >= palCount) return false;
        const uint8_t* q = d + palAt + size_t(idx) * 4;
        argb = 0xFF000000u | uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16;
      }
      o[x] = argb;
    }
  }
  // Without per-pixel alpha the AND mask says which pixels are transparent.
  if (bpp != 32 || !anyAlpha) {
    if (!hasMask) return false;
    for (int y = 0; y < h; ++y) {
      const uint8_t* row = d + andAt + andStride * size_t(h - 1 - y);
      uint32_t* o = &pic.px[size_t(y) * w];
      for (int x = 0; x < w; ++x) {
        bool transparent = (row[x / 8] >> (7 - x % 8)) & 1;
        // A set mask bit makes the pixel fully transparent black; a clear one makes it opaque.
        o[x] = transparent ? 0u : (o[x] | 0xFF000000u);
      }
    }
  }
  out = std::move(pic);
  return true;
}

}  // namespace

bool ParseCursorFile(const void* data, size_t size, CursorPicture& out) {
  if (!data) return false;
  Reader r{static_cast<const uint8_t*>(data), size};
  // Reserved word 0, type 2 for a cursor, then the count of 16-byte directory entries that start
  // at byte 6.
  if (!r.Has(0, 6) || r.U16(0) != 0 || r.U16(2) != 2) return false;
  uint32_t count = r.U16(4);
  if (count == 0 || !r.Has(6, size_t(count) * 16)) return false;
  // The largest image: the cursor is shown at the file's own size.
  size_t best = 0;
  uint32_t bestArea = 0;
  for (uint32_t i = 0; i < count; ++i) {
    size_t e = 6 + size_t(i) * 16;
    // A size byte of 0 stands for 256; on equal areas the earlier entry is kept.
    uint32_t w = r.p[e] ? r.p[e] : 256, h = r.p[e + 1] ? r.p[e + 1] : 256;
    if (w * h > bestArea) {
      bestArea = w * h;
      best = e;
    }
  }
  // The hotspot words, then the image's byte count and its offset in the file.
  uint32_t hotX = r.U16(best + 4), hotY = r.U16(best + 6);
  uint32_t bytes = r.U32(best + 8), offset = r.U32(best + 12);
  // At least 8 bytes, so the PNG signature comparison stays inside the image.
  if (bytes < 8 || !r.Has(offset, bytes)) return false;
  const uint8_t* img = r.p + offset;
  CursorPicture cp;
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (std::memcmp(img, kPng, 8) == 0) {
    bool hasAlpha = false;
    if (!screen_pixels::DecodePng(img, bytes, cp.pic, hasAlpha)) return false;
  } else if (!DecodeBmp(img, bytes, cp.pic)) {
    return false;
  }
  cp.hotX = int(std::min<uint32_t>(hotX, uint32_t(cp.pic.width - 1)));
  cp.hotY = int(std::min<uint32_t>(hotY, uint32_t(cp.pic.height - 1)));
  out = std::move(cp);
  return true;
}

}  // namespace cursor_file
