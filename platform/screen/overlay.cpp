// The overlay: draws that come, the same frame after frame, after a first draw that covers the
// screen and changes (a menu's panel and items over its moving backdrop). Where one of them sets
// every pixel opaque, the result does not depend on what is under it: those boxes (cover) come
// from one picture of the draws, and the first draw is not made there; everywhere else (rest) the
// first draw is made, clipped, and the overlay's draws where they change its pixels (pixels of no
// alpha do not), by SDL or, on the software renderer's screen, blended here as SDL blends.
#include <SDL.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/internal.h"
#include "platform/screen/frame_cache.h"

namespace frame_cache {
namespace {

using screen_pixels::Pixels;

// The overlay's picture and the boxes it is drawn in.
struct Overlay {
  std::vector<DrawOp> ops;        // the draws after the first, in order
  SDL_Texture* texture = nullptr; // the draws over black, the size of box
  SDL_Rect box{};
  std::vector<SDL_Rect> cover, rest;
  std::vector<SDL_Rect> changed;  // where the overlay's draws change the pixels of rest
  // The same pixels as runs of the draws' pixels, blended here onto the screen's, when the draws
  // are all pictures blended at their size and the blend below gives SDL's pixels. The runs of
  // each box of rest come together (restRuns[i] is where those of rest[i] begin), in the draws'
  // order, and read `from` in order.
  struct Run {
    int x, y, n;
    bool copies;   // the pixels replace the screen's (a picture copied), not blended
  };
  std::vector<Run> runs;
  std::vector<size_t> restRuns;
  std::vector<uint32_t> from;
};

// The overlay and how this frame and the last ones went with it.
struct OverlayState {
  Overlay made;
  size_t base = 0;        // this frame's first draws held as its base (one that sets the screen, clears and layers)
  size_t matched = 0;     // the overlay's draws held after them
  size_t lastLength = 0;  // how many draws after their bases the last frame shared with the one before it
  // The screen's pixels in the cover are the picture's: the last frame was drawn overlaid and
  // nothing after, and the screen keeps its pixels.
  bool coverShown = false;
};
OverlayState gOverlay;

// The draws a frame begins with under an overlay: one that sets the screen, and the clears and
// layers that follow it (a backdrop that does not reach every edge is drawn over a clear).
size_t BaseLength(const std::vector<DrawOp>& ops) {
  if (ops.empty() || !SetsTheScreen(ops[0])) return 0;
  size_t n = 1;
  while (n < ops.size() && (ops[n].kind == DrawOp::Clear || ops[n].kind == DrawOp::Layer)) ++n;
  return n;
}

// The screen less the boxes, as boxes: in bands between the boxes' edges, each band's gaps, a gap
// joined to the one above it when they line up.
std::vector<SDL_Rect> Outside(const std::vector<SDL_Rect>& boxes) {
  std::vector<int> ys{0, ScreenH()};
  for (const SDL_Rect& b : boxes) {
    ys.push_back(b.y);
    ys.push_back(b.y + b.h);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<SDL_Rect> out;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const int y0 = ys[i], y1 = ys[i + 1];
    std::vector<std::pair<int, int>> taken;
    for (const SDL_Rect& b : boxes)
      if (b.y <= y0 && b.y + b.h >= y1) taken.emplace_back(b.x, b.x + b.w);
    std::sort(taken.begin(), taken.end());
    int x = 0;
    auto gap = [&](int x0, int x1) {
      if (x1 <= x0) return;
      for (SDL_Rect& o : out)
        if (o.x == x0 && o.w == x1 - x0 && o.y + o.h == y0) {
          o.h += y1 - y0;
          return;
        }
      out.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
    };
    for (auto [t0, t1] : taken) {
      gap(x, t0);
      x = std::max(x, t1);
    }
    gap(x, ScreenW());
  }
  return out;
}

// The tiles of the box for which pick(x, y) holds (x, y: the tile's corner, from the box's), as
// boxes: runs along each row of tiles, a run going on over gaps of fewer than `bridge` tiles, joined
// to the run above it when they line up.
template <class Pick>
std::vector<SDL_Rect> TileRuns(const SDL_Rect& box, int tile, int bridge, Pick pick) {
  std::vector<SDL_Rect> runs;
  for (int ty = 0; ty < box.h; ty += tile) {
    const int th = std::min(tile, box.h - ty);
    for (int tx = 0; tx < box.w;) {
      if (!pick(tx, ty)) {
        tx += tile;
        continue;
      }
      int end = tx + tile;   // past the run's last tile
      for (int next = end; next < box.w && next < end + (bridge + 1) * tile; next += tile)
        if (pick(next, ty)) end = next + tile;
      SDL_Rect run{box.x + tx, box.y + ty, std::min(end, box.w) - tx, th};
      bool joined = false;
      for (SDL_Rect& r : runs)
        if (r.x == run.x && r.w == run.w && r.y + r.h == run.y) {
          r.h += run.h;
          joined = true;
          break;
        }
      if (!joined) runs.push_back(run);
      tx = end;
    }
  }
  return runs;
}

// SDL's blend of a picture's pixel over a pixel of the software renderer's 32-bit screen (the
// alpha byte too), for pictures drawn without alpha or colour modulation: each byte the picture's times
// its alpha (255 for the alpha byte) over 256 plus the screen's times 255 less the alpha over 256,
// the picture's pixel where its alpha is full, the screen's where it is none. BlendsAsSdl says
// whether it is.
inline uint32_t Blend(uint32_t over, uint32_t under) {
  const uint32_t a = over >> 24;
  if (a == 0) return under;
  if (a == 255) return over;
  const uint32_t na = 255 - a;
  const uint32_t rb = ((((over & 0xFF00FFu) * a) >> 8) & 0xFF00FFu) + ((((under & 0xFF00FFu) * na) >> 8) & 0xFF00FFu);
  const uint32_t g = ((((over >> 8) & 0xFFu) * a) >> 8) + ((((under >> 8) & 0xFFu) * na) >> 8);
  const uint32_t alpha = ((a * 255) >> 8) + (((under >> 24) * na) >> 8);
  return alpha << 24 | g << 8 | rb;
}

// Blend along a row of n pixels, four at a time where the processor allows.
void BlendRow(uint32_t* to, const uint32_t* from, int n) {
  int i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128(), alphas = _mm_set1_epi32(int(0xFF000000u));
  const __m128i alphaWord = _mm_set1_epi64x(0x00FF000000000000LL), allWords = _mm_set1_epi16(0x00FF);
  // Two pixels' bytes as 16-bit words: the blend of each, as Blend makes it for partial alpha.
  auto half = [&](__m128i over, __m128i under) {
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(over, 0xFF), 0xFF);   // the alpha in every word
    __m128i o = _mm_srli_epi16(_mm_mullo_epi16(over, _mm_or_si128(a, alphaWord)), 8);
    __m128i u = _mm_srli_epi16(_mm_mullo_epi16(under, _mm_xor_si128(a, allWords)), 8);
    return _mm_add_epi16(o, u);
  };
  for (; i + 4 <= n; i += 4) {
    const __m128i over = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
    __m128i mixed = _mm_packus_epi16(half(_mm_unpacklo_epi8(over, zero), _mm_unpacklo_epi8(under, zero)),
                                     half(_mm_unpackhi_epi8(over, zero), _mm_unpackhi_epi8(under, zero)));
    const __m128i alpha = _mm_and_si128(over, alphas);
    const __m128i full = _mm_cmpeq_epi32(alpha, alphas), none = _mm_cmpeq_epi32(alpha, zero);
    mixed = _mm_or_si128(_mm_and_si128(full, over), _mm_andnot_si128(full, mixed));
    mixed = _mm_or_si128(_mm_and_si128(none, under), _mm_andnot_si128(none, mixed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), mixed);
  }
#endif
  for (; i < n; ++i) to[i] = Blend(from[i], to[i]);
}

// Whether Blend gives, for every alpha and a spread of colours, what SDL's blit of a picture onto
// a surface of the screen's format gives; found out once.
bool BlendsAsSdl() {
  static const bool same = [] {
    constexpr int kSide = 256;   // a row for each alpha, a column for each value under it
    SDL_Surface* over = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* under = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGB888);
    bool ok = over && under && !SDL_MUSTLOCK(over) && !SDL_MUSTLOCK(under);
    std::vector<uint32_t> was;
    if (ok) {
      for (uint32_t a = 0; a < kSide; ++a)
        for (uint32_t v = 0; v < kSide; ++v) {
          auto* o = static_cast<uint32_t*>(over->pixels) + a * uint32_t(over->pitch / 4) + v;
          auto* u = static_cast<uint32_t*>(under->pixels) + a * uint32_t(under->pitch / 4) + v;
          *o = a << 24 | ((a * 7 + v * 13) & 255) << 16 | (255 - v) << 8 | (v ^ a);
          *u = ((v * 11) & 255) << 24 | v << 16 | (255 - ((v * 3) & 255)) << 8 | ((v * 5) & 255);
          was.push_back(*u);
        }
      ok = SDL_SetSurfaceBlendMode(over, SDL_BLENDMODE_NONE) == 0 && SDL_BlitSurface(over, nullptr, under, nullptr) == 0;
      for (uint32_t a = 0; ok && a < kSide; ++a)   // a copy: the colour, the alpha byte clear
        for (uint32_t v = 0; ok && v < kSide; ++v)
          ok = static_cast<uint32_t*>(under->pixels)[a * uint32_t(under->pitch / 4) + v] ==
               (static_cast<uint32_t*>(over->pixels)[a * uint32_t(over->pitch / 4) + v] & 0xFFFFFFu);
      for (uint32_t a = 0; ok && a < kSide; ++a)
        std::copy_n(&was[a * kSide], kSide, static_cast<uint32_t*>(under->pixels) + a * uint32_t(under->pitch / 4));
      ok = ok && SDL_SetSurfaceBlendMode(over, SDL_BLENDMODE_BLEND) == 0 &&
           SDL_BlitSurface(over, nullptr, under, nullptr) == 0;
    }
    for (uint32_t a = 0; ok && a < kSide; ++a) {   // each row blended whole and pixel by pixel
      const uint32_t* o = static_cast<uint32_t*>(over->pixels) + a * uint32_t(over->pitch / 4);
      const uint32_t* u = static_cast<uint32_t*>(under->pixels) + a * uint32_t(under->pitch / 4);
      std::vector<uint32_t> row(was.begin() + a * kSide, was.begin() + (a + 1) * kSide);
      BlendRow(row.data(), o, kSide);
      for (int v = 0; ok && v < kSide; ++v) ok = row[size_t(v)] == u[v] && Blend(o[v], was[a * kSide + size_t(v)]) == u[v];
    }
    SDL_FreeSurface(over);
    SDL_FreeSurface(under);
    return ok;
  }();
  return same;
}

// The pixels the software renderer draws the screen into, when it draws them there now as they
// are (the screen itself its target, no scaling, the whole window its view) and Blend is its blend.
SDL_Surface* ScreenPixelsToBlendOn(SDL_Renderer* r) {
  if (!KeepsItsPixels(r) || SDL_GetRenderTarget(r) != nullptr) return nullptr;
  SDL_Window* window = SDL_RenderGetWindow(r);
  SDL_Surface* screen = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!screen || screen->w != ScreenW() || screen->h != ScreenH() || SDL_MUSTLOCK(screen) ||
      screen->format->format != SDL_PIXELFORMAT_RGB888)
    return nullptr;
  SDL_Rect view;
  SDL_RenderGetViewport(r, &view);
  float sx = 0, sy = 0;
  SDL_RenderGetScale(r, &sx, &sy);
  if (view.x != 0 || view.y != 0 || view.w != ScreenW() || view.h != ScreenH() || sx != 1 || sy != 1) return nullptr;
  return BlendsAsSdl() ? screen : nullptr;
}

// --- Making an overlay, phase by phase ---

// What the draws do to each pixel of the box: kSet where one sets it opaque (a copy, an opaque
// fill, or a blend of a pixel of full alpha, which the blend copies), kTouched where one may
// change it otherwise, and nothing where every draw that reaches it blends a pixel of no alpha,
// which leaves the pixel under it as it is. A tile's mark: kSet where all its pixels are set,
// kTouched where some draw reaches one.
constexpr uint8_t kTouched = 1, kSet = 2;
constexpr int kTile = 8;   // a row of a tile is read as one 64-bit word
constexpr uint64_t kRowSet = 0x0101010101010101u * kSet;

// An overlay being made, and the marks of its pixels and tiles.
struct Making {
  Overlay o;
  int bw = 0, bh = 0;            // the box's size
  std::vector<uint8_t> done;     // each pixel's mark, row after row
  int tilesX = 0, tilesY = 0;
  std::vector<uint8_t> tiles;    // each tile's mark
  // The draws' pixels, each picture's made once (a picture whose pixels were let go makes them anew).
  std::map<std::pair<uint32_t, uint64_t>, std::shared_ptr<const Pixels>> shown;

  std::shared_ptr<const Pixels> ShownPixels(const DrawOp& op) {
    auto [it, made] = shown.try_emplace({op.handle, op.stamp});
    if (made) it->second = screen_state::ShownPixels(op);
    return it->second;
  }
  uint8_t TileAt(int tx, int ty) const { return tiles[size_t(ty / kTile) * tilesX + size_t(tx / kTile)]; }
};

// The draws and the box around them on the screen: false when one can no longer be drawn as it
// was, or none reaches the screen.
bool TakeDraws(Making& m, const std::vector<DrawOp>& frame, size_t from, size_t n) {
  Overlay& o = m.o;
  o.ops.assign(frame.begin() + ptrdiff_t(from), frame.begin() + ptrdiff_t(from + n));
  const SDL_Rect screen{0, 0, ScreenW(), ScreenH()};
  bool any = false;
  for (const DrawOp& op : o.ops) {
    if (!screen_state::DrawStillPossible(op)) return false;
    SDL_Rect b = BoxOf(op), in;
    if (!SDL_IntersectRect(&b, &screen, &in)) continue;
    if (any) SDL_UnionRect(&o.box, &in, &o.box);
    else o.box = in;
    any = true;
  }
  m.bw = o.box.w;
  m.bh = o.box.h;
  return any;
}

// Each pixel's mark.
void MarkPixels(Making& m) {
  const Overlay& o = m.o;
  const int bw = m.bw;
  m.done.assign(size_t(bw) * m.bh, 0);
  for (const DrawOp& op : o.ops) {
    SDL_Rect b = BoxOf(op), in;
    if (!SDL_IntersectRect(&b, &o.box, &in)) continue;
    const bool copies = op.kind == DrawOp::Layer || ((op.kind == DrawOp::Clear || op.kind == DrawOp::Box ||
                                                      op.kind == DrawOp::Picture) && op.mode == SDL_BLENDMODE_NONE &&
                                                     op.mod == 255);
    std::shared_ptr<const Pixels> px;
    if (!copies && op.kind == DrawOp::Picture && op.mode == SDL_BLENDMODE_BLEND) {
      px = m.ShownPixels(op);
      if (px && (px->width != op.w || px->height != op.h)) px.reset();
    }
    for (int y = in.y; y < in.y + in.h; ++y) {
      uint8_t* d = &m.done[size_t(y - o.box.y) * bw + (in.x - o.box.x)];
      const uint32_t* src = px ? &px->px[size_t(y - op.y) * op.w + (in.x - op.x)] : nullptr;
      if (copies) {
        std::fill_n(d, in.w, kSet);
      } else if (!src) {
        for (int i = 0; i < in.w; ++i) d[i] = std::max(d[i], kTouched);
      } else if (op.mod == 255) {
        for (int i = 0; i < in.w; ++i) {
          const uint32_t a = src[i] >> 24;
          d[i] = a == 255 ? kSet : a != 0 ? std::max(d[i], kTouched) : d[i];
        }
      } else {
        for (int i = 0; i < in.w; ++i) d[i] = src[i] >> 24 ? std::max(d[i], kTouched) : d[i];
      }
    }
  }
}

// Each tile's mark, from its pixels' at a glance.
void MarkTiles(Making& m) {
  const int bw = m.bw, bh = m.bh;
  m.tilesX = (bw + kTile - 1) / kTile;
  m.tilesY = (bh + kTile - 1) / kTile;
  m.tiles.assign(size_t(m.tilesX) * m.tilesY, 0);
  for (int ty = 0; ty < m.tilesY; ++ty)
    for (int tx = 0; tx < m.tilesX; ++tx) {
      const int x0 = tx * kTile, w = std::min(kTile, bw - x0);
      bool all = true, any = false;
      for (int y = ty * kTile; y < std::min(ty * kTile + kTile, bh); ++y) {
        const uint8_t* p = &m.done[size_t(y) * bw + x0];
        if (w == kTile) {   // eight pixels at once
          uint64_t eight;
          std::memcpy(&eight, p, sizeof eight);
          all = all && eight == kRowSet;
          any = any || eight != 0;
        } else {
          for (int i = 0; i < w; ++i) {
            all = all && p[i] == kSet;
            any = any || p[i] != 0;
          }
        }
      }
      m.tiles[size_t(ty) * m.tilesX + tx] = uint8_t((all ? kSet : 0) | (any ? kTouched : 0));
    }
}

// The cover, from the tiles set all over joined along rows and then down (only large boxes pay
// for their draws), and the rest of the screen around it: false when there is no cover.
bool FindCover(Making& m) {
  Overlay& o = m.o;
  for (const SDL_Rect& c : TileRuns(o.box, kTile, 0, [&](int tx, int ty) { return (m.TileAt(tx, ty) & kSet) != 0; }))
    if (int64_t(c.w) * c.h >= 24 * 24) o.cover.push_back(c);
  if (o.cover.empty()) return false;
  std::sort(o.cover.begin(), o.cover.end(),
            [](const SDL_Rect& a, const SDL_Rect& b) { return int64_t(a.w) * a.h > int64_t(b.w) * b.h; });
  if (o.cover.size() > 48) o.cover.resize(48);
  o.rest = Outside(o.cover);
  return true;
}

// The tiles outside cover that some draw changes; short gaps are bridged, as a draw costs more
// than blending a few tiles of no alpha.
void FindChanged(Making& m) {
  Overlay& o = m.o;
  for (const SDL_Rect& c : o.cover)   // cover is on the tiles' grid
    for (int ty = c.y - o.box.y; ty < c.y - o.box.y + c.h; ty += kTile)
      for (int tx = c.x - o.box.x; tx < c.x - o.box.x + c.w; tx += kTile)
        m.tiles[size_t(ty / kTile) * m.tilesX + size_t(tx / kTile)] = 0;
  o.changed = TileRuns(o.box, kTile, 2, [&](int tx, int ty) { return (m.TileAt(tx, ty) & kTouched) != 0; });
}

// The runs of pixels blended here onto the screen, box of rest by box; none when a draw changes
// the pixels of rest otherwise than a picture blended or copied at its size.
void MakeBlendRuns(Making& m) {
  Overlay& o = m.o;
  const int bw = m.bw;
  for (const SDL_Rect& c : o.cover)   // the pixels of cover need no blend
    for (int y = c.y; y < c.y + c.h; ++y)
      std::fill_n(&m.done[size_t(y - o.box.y) * bw + (c.x - o.box.x)], c.w, uint8_t(0));
  struct Span {
    int x, y, n;
    const uint32_t* from;
    bool copies;
  };
  std::vector<Span> spans;   // in the draws' order
  std::vector<std::shared_ptr<const Pixels>> read;   // what the spans point into
  bool blendable = true;
  for (const DrawOp& op : o.ops) {
    SDL_Rect b = BoxOf(op), in;
    if (!SDL_IntersectRect(&b, &o.box, &in)) continue;
    std::shared_ptr<const Pixels> px;
    const bool copies = op.mode == SDL_BLENDMODE_NONE;
    if (op.kind == DrawOp::Picture && (copies || op.mode == SDL_BLENDMODE_BLEND) && op.mod == 255)
      px = m.ShownPixels(op);
    const bool ours = px && px->width == op.w && px->height == op.h;
    for (int y = in.y; y < in.y + in.h && blendable; ++y) {
      const uint8_t* row = &m.done[size_t(y - o.box.y) * bw];
      const uint32_t* src = ours ? &px->px[size_t(y - op.y) * op.w] : nullptr;
      // Whether the draw changes the pixel at x: pixels of no alpha leave it as it is.
      auto changes = [&](int x) { return row[x - o.box.x] && (!src || copies || src[x - op.x] >= 0x01000000u); };
      for (int x = in.x; x < in.x + in.w;) {
        if (!changes(x)) {
          ++x;
          continue;
        }
        if (!ours) {   // a draw that changes the pixels of rest otherwise: SDL draws them all
          blendable = false;
          break;
        }
        const int x0 = x;
        while (x < in.x + in.w && changes(x)) ++x;
        spans.push_back(Span{x0, y, x - x0, src + (x0 - op.x), copies});
      }
    }
    if (!blendable) break;
    if (ours) read.push_back(std::move(px));
  }
  if (!blendable) spans.clear();
  // By row, each row's in the draws' order, which is the order of any two on one pixel.
  std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.y < b.y; });
  for (const SDL_Rect& box : o.rest) {
    o.restRuns.push_back(o.runs.size());
    auto first = std::lower_bound(spans.begin(), spans.end(), box.y, [](const Span& a, int y) { return a.y < y; });
    for (auto it = first; it != spans.end() && it->y < box.y + box.h; ++it) {
      const Span& span = *it;
      const int x0 = std::max(span.x, box.x), x1 = std::min(span.x + span.n, box.x + box.w);
      if (x1 <= x0) continue;
      o.runs.push_back(Overlay::Run{x0, span.y, x1 - x0, span.copies});
      for (const uint32_t* p = span.from + (x0 - span.x); p < span.from + (x1 - span.x); ++p)
        o.from.push_back(span.copies ? *p & 0xFFFFFFu : *p);   // a copy leaves the alpha byte clear
    }
  }
  o.restRuns.push_back(o.runs.size());
}

// The picture: the last overlay's drawn on again when it has the size this one needs (it is
// let go otherwise), and only the cover drawn into it, the draws made over black inside its
// boxes. False when it cannot be made.
bool DrawPicture(Making& m, SDL_Renderer* r, std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)> last) {
  Overlay& o = m.o;
  int tw = 0, th = 0;
  if (last) SDL_QueryTexture(last.get(), nullptr, nullptr, &tw, &th);
  if (last && tw >= m.bw && tw <= m.bw + 1 && th == m.bh)   // MakeTarget may add a column
    o.texture = last.release();
  else
    o.texture = MakeTarget(r, m.bw, m.bh);
  last.reset();
  if (!o.texture) return false;
  if (SDL_SetRenderTarget(r, o.texture) != 0) {
    SDL_DestroyTexture(o.texture);
    return false;
  }
  for (const SDL_Rect& c : o.cover) {
    const SDL_Rect clip{c.x - o.box.x, c.y - o.box.y, c.w, c.h};
    SDL_RenderSetClipRect(r, &clip);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderFillRect(r, &clip);
    for (const DrawOp& draw : o.ops) {
      SDL_Rect b = BoxOf(draw), in;
      if (!SDL_IntersectRect(&b, &c, &in)) continue;
      DrawOp op = ClearAsBox(draw, ScreenW(), ScreenH());
      op.x -= o.box.x;
      op.y -= o.box.y;
      screen_state::RunDraw(op);
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderTarget(r, nullptr);
  return true;
}

// Makes the overlay of the frame's n draws from `from` on: false when it cannot be made or would
// not pay.
bool BuildOverlay(SDL_Renderer* r, const std::vector<DrawOp>& frame, size_t from, size_t n) {
  std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)> last(gOverlay.made.texture, SDL_DestroyTexture);
  gOverlay.made.texture = nullptr;
  DropOverlay();
  Making m;
  if (!TakeDraws(m, frame, from, n)) return false;
  MarkPixels(m);
  MarkTiles(m);
  if (!FindCover(m)) return false;
  FindChanged(m);
  if (ScreenPixelsToBlendOn(r)) MakeBlendRuns(m);
  if (!DrawPicture(m, r, std::move(last))) return false;
  gOverlay.made = std::move(m.o);
  return true;
}

}  // namespace

bool OverlayBegins(const DrawOp& op) {
  if (!gOverlay.made.texture || !SetsTheScreen(op)) return false;
  gOverlay.base = 1;
  gOverlay.matched = 0;
  return true;
}

bool OverlayHolds(const DrawOp& op, size_t frameSize) {
  if (gOverlay.matched == 0 && gOverlay.base + 1 == frameSize && (op.kind == DrawOp::Clear || op.kind == DrawOp::Layer)) {
    ++gOverlay.base;
    return true;
  }
  if (gOverlay.matched < gOverlay.made.ops.size() && gOverlay.made.ops[gOverlay.matched] == op) {
    ++gOverlay.matched;
    return true;
  }
  return false;
}

bool OverlayComplete() { return gOverlay.matched == gOverlay.made.ops.size(); }

size_t OverlayHeldDraws() { return gOverlay.base + gOverlay.matched; }

void DrawOverlaid(SDL_Renderer* r, const std::vector<DrawOp>& frame, bool screenKept) {
  const Overlay& o = gOverlay.made;
  // Blended here, each box's pixels follow its first draw's copy while they are still at hand.
  SDL_Surface* screen = o.runs.empty() ? nullptr : ScreenPixelsToBlendOn(r);
  const uint32_t* from = o.from.data();
  for (size_t k = 0; k < o.rest.size(); ++k) {
    SDL_RenderSetClipRect(r, &o.rest[k]);
    for (size_t i = 0; i < gOverlay.base; ++i) RunClipped(frame[i]);
    if (!screen || o.restRuns[k] == o.restRuns[k + 1]) continue;
    SDL_RenderFlush(r);
    for (size_t i = o.restRuns[k]; i < o.restRuns[k + 1]; ++i) {
      const Overlay::Run& run = o.runs[i];
      auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) + ptrdiff_t(run.y) * screen->pitch);
      if (run.copies)
        std::copy_n(from, run.n, to + run.x);
      else
        BlendRow(to + run.x, from, run.n);
      from += run.n;
    }
  }
  if (!screen) {   // SDL makes the overlay's draws where they change rest
    for (const SDL_Rect& clip : o.changed) {
      SDL_RenderSetClipRect(r, &clip);
      for (const DrawOp& op : o.ops) {
        SDL_Rect box = BoxOf(op), in;
        if (SDL_IntersectRect(&box, &clip, &in)) RunClipped(op);
      }
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
  // Where the screen still shows the cover from the last frame, it is not copied again.
  if (gOverlay.coverShown && screenKept) return;
  SDL_SetTextureBlendMode(o.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureAlphaMod(o.texture, 255);
  for (const SDL_Rect& c : o.cover) {
    SDL_Rect part{c.x - o.box.x, c.y - o.box.y, c.w, c.h};
    SDL_RenderCopy(r, o.texture, &part, &c);
  }
}

void ForgetOverlayCover() { gOverlay.coverShown = false; }

void EndOverlayFrame(SDL_Renderer* r, const std::vector<DrawOp>& frame, const std::vector<DrawOp>& last,
                     bool overlaid, bool cached, bool screenKeeps) {
  const Overlay& o = gOverlay.made;
  // Nothing drawn after the overlay's draws: the cover stays on the screen as the overlay drew it.
  gOverlay.coverShown = overlaid && frame.size() == gOverlay.base + o.ops.size();
  // The draws after a first that sets the screen, alike in this frame and the last; made once
  // they have held for two frames, dropped when a frame does not begin so.
  size_t alike = 0;
  const size_t base = BaseLength(frame), lastBase = BaseLength(last);
  if (base > 0 && lastBase > 0)
    while (base + alike < frame.size() && lastBase + alike < last.size() && frame[base + alike] == last[lastBase + alike])
      ++alike;
  const bool fits = o.texture && alike >= o.ops.size() &&
                    std::equal(o.ops.begin(), o.ops.end(), frame.begin() + ptrdiff_t(base));
  static const bool on = !platform_internal::SpeedDeviceOff("overlay");
  if (on && alike >= 2 && alike == gOverlay.lastLength && !(fits && alike == o.ops.size()) && !cached && Usable(r)) {
    if (!BuildOverlay(r, frame, base, alike)) DropOverlay();
  } else if (!fits && o.texture) {
    DropOverlay();
  }
  gOverlay.lastLength = alike;
  if (!screenKeeps) gOverlay.coverShown = false;
}

void DropOverlay() {
  if (gOverlay.made.texture) SDL_DestroyTexture(gOverlay.made.texture);
  gOverlay.made = Overlay{};
  gOverlay.matched = 0;
  gOverlay.coverShown = false;
}

}  // namespace frame_cache
