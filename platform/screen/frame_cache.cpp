// The frame cache: the draws a frame begins with, when they are the same frame after frame, come
// from one picture of them in a render target instead of being drawn again; where the screen keeps
// its last frame, only the boxes that the draws after them cover now or covered then are drawn
// again; draws alike frame after frame over a moving first draw come, where they are opaque, from
// one picture of them. And the screen layers: pictures composed from draws into render targets of
// their own.
#include <SDL.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/internal.h"
#include "platform/screen/screen_state.h"
#include "platform/screen/sprite.h"

using screen_state::DrawOp;

namespace {

std::vector<DrawOp> gThisFrame;  // every draw of the frame so far
std::vector<DrawOp> gLastFrame;
std::vector<DrawOp> gCached;     // what the cache picture holds
// Made on the current renderer: DropAllTextures drops it before any renderer goes.
SDL_Texture* gCache = nullptr;
bool gSkipping = false;          // this frame began with gCached's first gMatched draws, not yet made
size_t gMatched = 0;
size_t gLastPrefix = 0;          // the prefix the last frame shared with the one before it
bool gShownIsCached = false;     // the last frame presented was the cache picture's draws and no more
// The draws after the cache picture's are held until the frame ends, to be drawn only where the
// frame differs from the last one (gThisFrame holds them).
bool gHolding = false;
// The screen still shows gLastFrame: the renderer draws into the window's own pixels, which stay
// as they are between presents, and no window event has come since (one may replace them).
bool gScreenKept = false;
std::atomic<bool> gWindowChanged{false};

// The overlay: draws that come, the same frame after frame, after a first draw that covers the
// screen and changes (a menu's panel and items over its moving backdrop). Where one of them sets
// every pixel opaque, the result does not depend on what is under it: those boxes (cover) come
// from one picture of the draws, and the first draw is not made there; everywhere else (rest) the
// first draw is made, clipped, and the overlay's draws where they change its pixels (pixels of no
// alpha do not), by SDL or, on the software renderer's screen, blended here as SDL blends.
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
Overlay gOverlay;
bool gOverlayHeld = false;        // this frame's first gOverlayBase draws are held, and gOverlayMatched after them
size_t gOverlayBase = 0;
size_t gOverlayMatched = 0;
size_t gLastOverlayLength = 0;
bool gOverlaid = false;           // this frame was drawn as the overlay makes it
// The screen's pixels in the overlay's cover are its picture's: the last frame was drawn overlaid and
// nothing after, and the screen keeps its pixels.
bool gCoverShown = false;

int ScreenW() { return platform_internal::ScreenPixelWidth(); }
int ScreenH() { return platform_internal::ScreenPixelHeight(); }

void DrawCache(SDL_Renderer* r) {
  SDL_SetTextureBlendMode(gCache, SDL_BLENDMODE_NONE);
  SDL_SetTextureAlphaMod(gCache, 255);
  SDL_Rect all{0, 0, ScreenW(), ScreenH()};
  SDL_RenderCopy(r, gCache, &all, &all);
}

// A layer's picture is kept as a ring of rows: its row 0 is the texture's row `top`, and the rows
// after it go on from there, round to the texture's row 0 after its last. A scroll moves `top`
// and composes only the rows it frees; the picture is drawn in two parts where top is not 0.
struct Layer {
  SDL_Texture* texture = nullptr;
  uint32_t handle = 0;   // this composition's; 0 while it is being composed
  int w = 0, h = 0;
  int top = 0;
};
std::map<int, Layer> gLayers;
Layer* gComposing = nullptr;
// Composing only some rows (a scroll): they are the clip, and gComposeShift is added to the rows of
// the layer's draws to give the texture's.
bool gComposingRows = false;
int gComposeShift = 0;

bool CoversScreen(const DrawOp& op) {
  return op.x <= 0 && op.y <= 0 && int64_t(op.x) + op.w >= ScreenW() && int64_t(op.y) + op.h >= ScreenH();
}

// Worth a picture of its own: the prefix sets every pixel (so the screen's earlier content does not
// show through) and draws well over a screen's worth of pixels, the cost of the picture's copy.
bool WorthCaching(const std::vector<DrawOp>& ops, size_t n) {
  if (n < 2) return false;
  const DrawOp& first = ops[0];
  bool setsAll = first.kind == DrawOp::Clear || (first.kind == DrawOp::Layer && CoversScreen(first)) ||
                 (first.mode == SDL_BLENDMODE_NONE && first.mod == 255 && CoversScreen(first));
  if (!setsAll) return false;
  const int64_t w = ScreenW(), h = ScreenH();
  int64_t drawn = 0;
  for (size_t i = 0; i < n; ++i) {
    const DrawOp& op = ops[i];
    int64_t x0 = std::max<int64_t>(op.x, 0), y0 = std::max<int64_t>(op.y, 0);
    int64_t x1 = std::min<int64_t>(int64_t(op.x) + op.w, w), y1 = std::min<int64_t>(int64_t(op.y) + op.h, h);
    if (x1 > x0 && y1 > y0) drawn += (x1 - x0) * (y1 - y0);
  }
  return drawn * 2 >= w * h * 3;
}

int OnWindowEvent(void*, SDL_Event* e) {
  if (e->type == SDL_WINDOWEVENT) gWindowChanged = true;
  return 0;
}

// The software renderer draws straight into the window's pixels, which nothing else writes.
bool KeepsItsPixels(SDL_Renderer* r) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(r, &info) == 0 && info.name && std::string_view(info.name) == "software";
}

// Render targets where the software renderer draws are made in the screen's own format, and with
// rows whose length in bytes is not a multiple of 8 (a pixel wider than asked when the width is
// even): copied onto the screen, such a picture goes through the C library's copy of memory, row by
// row, where SDL's own copying loops for aligned rows and the conversion of other formats take
// several times as long.
SDL_Texture* MakeTarget(SDL_Renderer* r, int width, int height) {
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  if (KeepsItsPixels(r)) {
    SDL_Window* window = SDL_RenderGetWindow(r);
    SDL_Surface* screen = window ? SDL_GetWindowSurface(window) : nullptr;
    if (screen && screen->format->format == SDL_PIXELFORMAT_RGB888) format = SDL_PIXELFORMAT_RGB888;
    if (width % 2 == 0) ++width;
  }
  return SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, width, height);
}

SDL_Rect BoxOf(const DrawOp& op) {
  if (op.kind == DrawOp::Clear && op.whole) return SDL_Rect{0, 0, ScreenW(), ScreenH()};
  return SDL_Rect{op.x, op.y, op.w, op.h};
}

// The draws after the cache picture's, this frame's and the last one's, as boxes on the screen;
// boxes that overlap much become the one box around them. False when they cover much of the
// screen, which is then drawn whole.
bool ChangedBoxes(std::vector<SDL_Rect>& boxes) {
  const size_t n = gCached.size();
  if (gLastFrame.size() < n || !std::equal(gCached.begin(), gCached.end(), gLastFrame.begin())) return false;
  const SDL_Rect screen{0, 0, ScreenW(), ScreenH()};
  auto add = [&](const std::vector<DrawOp>& ops) {
    for (size_t i = n; i < ops.size(); ++i) {
      SDL_Rect box = BoxOf(ops[i]), in;
      if (SDL_IntersectRect(&box, &screen, &in)) boxes.push_back(in);
    }
  };
  add(gLastFrame);
  add(gThisFrame);
  auto area = [](const SDL_Rect& b) { return int64_t(b.w) * b.h; };
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < boxes.size() && !merged; ++i)
      for (size_t j = i + 1; j < boxes.size() && !merged; ++j) {
        SDL_Rect both;
        SDL_UnionRect(&boxes[i], &boxes[j], &both);
        SDL_Rect common;
        const int64_t shared = SDL_IntersectRect(&boxes[i], &boxes[j], &common) ? area(common) : 0;
        if (area(both) <= area(boxes[i]) + area(boxes[j]) - shared + area(both) / 4) {
          boxes[i] = both;
          boxes.erase(boxes.begin() + ptrdiff_t(j));
          merged = true;
        }
      }
  }
  int64_t drawn = 0;
  for (const SDL_Rect& b : boxes) drawn += area(b);
  return drawn * 2 <= area(screen);
}

// A clear of the whole target ignores the clip: as a box over a target of w x h, it keeps to it.
DrawOp ClearAsBox(DrawOp op, int w, int h) {
  if (op.kind == DrawOp::Clear && op.whole) {
    op.whole = false;
    op.x = op.y = 0;
    op.w = w;
    op.h = h;
  }
  return op;
}

// A draw made again inside a clip.
void RunClipped(const DrawOp& op) { screen_state::RunDraw(ClearAsBox(op, ScreenW(), ScreenH())); }

// The held draws, drawn whole: the cache picture, then each of them.
void DrawHeld(SDL_Renderer* r) {
  DrawCache(r);
  for (size_t i = gCached.size(); i < gThisFrame.size(); ++i) screen_state::RunDraw(gThisFrame[i]);
}

// The held draws, drawn only inside the changed boxes; elsewhere the screen shows the last frame,
// which is the cache picture there as this frame is. Inside each box the cache picture and every
// draw that reaches it are drawn again, clipped, which gives the pixels of drawing them whole.
void DrawHeldInside(SDL_Renderer* r, const std::vector<SDL_Rect>& boxes) {
  for (const SDL_Rect& clip : boxes) {
    SDL_RenderSetClipRect(r, &clip);
    DrawCache(r);
    for (size_t i = gCached.size(); i < gThisFrame.size(); ++i) {
      const DrawOp& op = gThisFrame[i];
      SDL_Rect box = BoxOf(op), in;
      if (SDL_IntersectRect(&box, &clip, &in)) RunClipped(op);
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
}

void DropCachePicture();

// Sets every pixel of the screen, whatever was there.
bool SetsTheScreen(const DrawOp& op) {
  if (op.kind == DrawOp::Clear) return op.whole;
  return (op.kind == DrawOp::Layer || (op.mode == SDL_BLENDMODE_NONE && op.mod == 255)) && CoversScreen(op);
}

// The draws a frame begins with under an overlay: one that sets the screen, and the clears and
// layers that follow it (a backdrop that does not reach every edge is drawn over a clear).
size_t BaseLength(const std::vector<DrawOp>& ops) {
  if (ops.empty() || !SetsTheScreen(ops[0])) return 0;
  size_t n = 1;
  while (n < ops.size() && (ops[n].kind == DrawOp::Clear || ops[n].kind == DrawOp::Layer)) ++n;
  return n;
}

void DropOverlay() {
  if (gOverlay.texture) SDL_DestroyTexture(gOverlay.texture);
  gOverlay = Overlay{};
  gOverlayHeld = false;
  gOverlayMatched = 0;
  gCoverShown = false;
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

// Makes the overlay of this frame's n draws from `from` on: false when it cannot be made or would not pay.
bool BuildOverlay(SDL_Renderer* r, size_t from, size_t n) {
  // The last overlay's picture is drawn on again when it has the size this one needs.
  std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)> last(gOverlay.texture, SDL_DestroyTexture);
  gOverlay.texture = nullptr;
  DropOverlay();
  Overlay o;
  o.ops.assign(gThisFrame.begin() + ptrdiff_t(from), gThisFrame.begin() + ptrdiff_t(from + n));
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
  if (!any) return false;
  // The draws' pixels, each picture's made once (a picture whose pixels were let go makes them anew).
  std::map<std::pair<uint32_t, uint64_t>, std::shared_ptr<const screen_pixels::Pixels>> shown;
  auto shownPixels = [&](const DrawOp& op) {
    auto [it, made] = shown.try_emplace({op.handle, op.stamp});
    if (made) it->second = screen_state::ShownPixels(op);
    return it->second;
  };
  // What the draws do to each pixel of the box: kSet where one sets it opaque (a copy, an opaque
  // fill, or a blend of a pixel of full alpha, which the blend copies), kTouched where one may
  // change it otherwise, and nothing where every draw that reaches it blends a pixel of no alpha,
  // which leaves the pixel under it as it is.
  constexpr uint8_t kTouched = 1, kSet = 2;
  const int bw = o.box.w, bh = o.box.h;
  std::vector<uint8_t> done(size_t(bw) * bh, 0);
  for (const DrawOp& op : o.ops) {
    SDL_Rect b = BoxOf(op), in;
    if (!SDL_IntersectRect(&b, &o.box, &in)) continue;
    const bool copies = op.kind == DrawOp::Layer || ((op.kind == DrawOp::Clear || op.kind == DrawOp::Box ||
                                                      op.kind == DrawOp::Picture) && op.mode == SDL_BLENDMODE_NONE &&
                                                     op.mod == 255);
    std::shared_ptr<const screen_pixels::Pixels> px;
    if (!copies && op.kind == DrawOp::Picture && op.mode == SDL_BLENDMODE_BLEND) {
      px = shownPixels(op);
      if (px && (px->width != op.w || px->height != op.h)) px.reset();
    }
    for (int y = in.y; y < in.y + in.h; ++y) {
      uint8_t* d = &done[size_t(y - o.box.y) * bw + (in.x - o.box.x)];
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
  // Each tile's pixels at a glance: kSet where all are set, kTouched where some draw reaches one.
  constexpr int kTile = 8;   // a row of a tile is read as one 64-bit word
  constexpr uint64_t kRowSet = 0x0101010101010101u * kSet;
  const int tilesX = (bw + kTile - 1) / kTile, tilesY = (bh + kTile - 1) / kTile;
  std::vector<uint8_t> tiles(size_t(tilesX) * tilesY, 0);
  for (int ty = 0; ty < tilesY; ++ty)
    for (int tx = 0; tx < tilesX; ++tx) {
      const int x0 = tx * kTile, w = std::min(kTile, bw - x0);
      bool all = true, any = false;
      for (int y = ty * kTile; y < std::min(ty * kTile + kTile, bh); ++y) {
        const uint8_t* p = &done[size_t(y) * bw + x0];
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
      tiles[size_t(ty) * tilesX + tx] = uint8_t((all ? kSet : 0) | (any ? kTouched : 0));
    }
  auto tileAt = [&](int tx, int ty) { return tiles[size_t(ty / kTile) * tilesX + size_t(tx / kTile)]; };
  // Tiles set all over, joined along rows and then down; only large boxes pay for their draws.
  for (const SDL_Rect& c : TileRuns(o.box, kTile, 0, [&](int tx, int ty) { return (tileAt(tx, ty) & kSet) != 0; }))
    if (int64_t(c.w) * c.h >= 24 * 24) o.cover.push_back(c);
  if (o.cover.empty()) return false;
  std::sort(o.cover.begin(), o.cover.end(),
            [](const SDL_Rect& a, const SDL_Rect& b) { return int64_t(a.w) * a.h > int64_t(b.w) * b.h; });
  if (o.cover.size() > 48) o.cover.resize(48);
  o.rest = Outside(o.cover);
  // The tiles outside cover that some draw changes; short gaps are bridged, as a draw costs more
  // than blending a few tiles of no alpha.
  for (const SDL_Rect& c : o.cover)   // cover is on the tiles' grid
    for (int ty = c.y - o.box.y; ty < c.y - o.box.y + c.h; ty += kTile)
      for (int tx = c.x - o.box.x; tx < c.x - o.box.x + c.w; tx += kTile)
        tiles[size_t(ty / kTile) * tilesX + size_t(tx / kTile)] = 0;
  o.changed = TileRuns(o.box, kTile, 2, [&](int tx, int ty) { return (tileAt(tx, ty) & kTouched) != 0; });
  if (ScreenPixelsToBlendOn(r)) {
    for (const SDL_Rect& c : o.cover)   // the pixels of cover need no blend
      for (int y = c.y; y < c.y + c.h; ++y)
        std::fill_n(&done[size_t(y - o.box.y) * bw + (c.x - o.box.x)], c.w, uint8_t(0));
    struct Span {
      int x, y, n;
      const uint32_t* from;
      bool copies;
    };
    std::vector<Span> spans;   // in the draws' order
    std::vector<std::shared_ptr<const screen_pixels::Pixels>> read;   // what the spans point into
    bool blendable = true;
    for (const DrawOp& op : o.ops) {
      SDL_Rect b = BoxOf(op), in;
      if (!SDL_IntersectRect(&b, &o.box, &in)) continue;
      std::shared_ptr<const screen_pixels::Pixels> px;
      const bool copies = op.mode == SDL_BLENDMODE_NONE;
      if (op.kind == DrawOp::Picture && (copies || op.mode == SDL_BLENDMODE_BLEND) && op.mod == 255)
        px = shownPixels(op);
      const bool ours = px && px->width == op.w && px->height == op.h;
      for (int y = in.y; y < in.y + in.h && blendable; ++y) {
        const uint8_t* row = &done[size_t(y - o.box.y) * bw];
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
  int tw = 0, th = 0;
  if (last) SDL_QueryTexture(last.get(), nullptr, nullptr, &tw, &th);
  if (last && tw >= bw && tw <= bw + 1 && th == bh)   // MakeTarget may add a column
    o.texture = last.release();
  else
    o.texture = MakeTarget(r, bw, bh);
  last.reset();
  if (!o.texture) return false;
  if (SDL_SetRenderTarget(r, o.texture) != 0) {
    SDL_DestroyTexture(o.texture);
    return false;
  }
  // Only the cover is copied from the picture: the draws are made, over black, inside its boxes.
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
  gOverlay = std::move(o);
  return true;
}

// This frame's first draw and the overlay's draws, made as the overlay makes them.
void DrawOverlaid(SDL_Renderer* r) {
  // Blended here, each box's pixels follow its first draw's copy while they are still at hand.
  SDL_Surface* screen = gOverlay.runs.empty() ? nullptr : ScreenPixelsToBlendOn(r);
  const uint32_t* from = gOverlay.from.data();
  for (size_t k = 0; k < gOverlay.rest.size(); ++k) {
    SDL_RenderSetClipRect(r, &gOverlay.rest[k]);
    for (size_t i = 0; i < gOverlayBase; ++i) RunClipped(gThisFrame[i]);
    if (!screen || gOverlay.restRuns[k] == gOverlay.restRuns[k + 1]) continue;
    SDL_RenderFlush(r);
    for (size_t i = gOverlay.restRuns[k]; i < gOverlay.restRuns[k + 1]; ++i) {
      const Overlay::Run& run = gOverlay.runs[i];
      auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) + ptrdiff_t(run.y) * screen->pitch);
      if (run.copies)
        std::copy_n(from, run.n, to + run.x);
      else
        BlendRow(to + run.x, from, run.n);
      from += run.n;
    }
  }
  if (!screen) {   // SDL makes the overlay's draws where they change rest
    for (const SDL_Rect& clip : gOverlay.changed) {
      SDL_RenderSetClipRect(r, &clip);
      for (const DrawOp& op : gOverlay.ops) {
        SDL_Rect box = BoxOf(op), in;
        if (SDL_IntersectRect(&box, &clip, &in)) RunClipped(op);
      }
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
  gOverlaid = true;
  // Where the screen still shows the cover from the last frame, it is not copied again.
  if (gCoverShown && gScreenKept && !gWindowChanged) return;
  SDL_SetTextureBlendMode(gOverlay.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureAlphaMod(gOverlay.texture, 255);
  for (const SDL_Rect& c : gOverlay.cover) {
    SDL_Rect part{c.x - gOverlay.box.x, c.y - gOverlay.box.y, c.w, c.h};
    SDL_RenderCopy(r, gOverlay.texture, &part, &c);
  }
}

// Scaled views (a full screen at another display mode) are drawn directly: scaling the cache
// picture as a whole would not give quite the pixels of scaling each draw.
bool Usable(SDL_Renderer* r) {
  if (!r || ScreenW() <= 0 || ScreenH() <= 0) return false;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE)) return false;
  int lw = 0, lh = 0;
  SDL_RenderGetLogicalSize(r, &lw, &lh);
  return lw == 0 && lh == 0;
}

// Draws the first n draws of this frame into the cache picture; false when that cannot be done
// as they were drawn.
bool Build(SDL_Renderer* r, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!screen_state::DrawStillPossible(gThisFrame[i])) return false;
  int tw = 0, th = 0;
  if (gCache) SDL_QueryTexture(gCache, nullptr, nullptr, &tw, &th);
  if (!gCache || tw < ScreenW() || tw > ScreenW() + 1 || th != ScreenH()) {   // MakeTarget may add a column
    DropCachePicture();
    gCache = MakeTarget(r, ScreenW(), ScreenH());
    if (!gCache) return false;
  }
  if (SDL_SetRenderTarget(r, gCache) != 0) return false;
  for (size_t i = 0; i < n; ++i) screen_state::RunDraw(gThisFrame[i]);
  SDL_SetRenderTarget(r, nullptr);
  gCached.assign(gThisFrame.begin(), gThisFrame.begin() + ptrdiff_t(n));
  return true;
}

}  // namespace

namespace screen_state {

void SubmitDraw(const DrawOp& op) {
  if (gComposing) {
    if (!gComposingRows) {
      RunDraw(op);
      return;
    }
    DrawOp moved = ClearAsBox(op, gComposing->w, gComposing->h);
    moved.y += gComposeShift;
    RunDraw(moved);
    return;
  }
  // Draws without a present in between (tests, tools) are not kept beyond a frame's worth.
  constexpr size_t kMostKept = size_t(1) << 16;
  if (gThisFrame.size() >= kMostKept) {
    SettleDraws();
    RunDraw(op);
    return;
  }
  gThisFrame.push_back(op);
  if (gHolding) return;
  if (gSkipping) {
    if (gMatched < gCached.size() && gCached[gMatched] == op) {
      ++gMatched;
      return;
    }
    if (gMatched == gCached.size() && gScreenKept && !gWindowChanged) {
      gSkipping = false;
      gHolding = true;
      return;
    }
    SettleDraws();
    gSkipping = false;
  }
  if (gOverlay.texture && gThisFrame.size() == 1 && SetsTheScreen(op)) {
    gOverlayHeld = true;
    gOverlayBase = 1;
    gOverlayMatched = 0;
    return;
  }
  if (gOverlayHeld && gOverlayMatched == 0 && gOverlayBase + 1 == gThisFrame.size() &&
      (op.kind == DrawOp::Clear || op.kind == DrawOp::Layer)) {
    ++gOverlayBase;
    return;
  }
  if (gOverlayHeld) {
    if (gOverlayMatched < gOverlay.ops.size() && gOverlay.ops[gOverlayMatched] == op) {
      ++gOverlayMatched;
      return;
    }
    SettleDraws();
  }
  RunDraw(op);
}

void SettleDraws() {
  if (gOverlayHeld) {
    gOverlayHeld = false;
    SDL_Renderer* r = Renderer();
    if (!r) return;
    if (gOverlayMatched == gOverlay.ops.size()) {
      DrawOverlaid(r);
    } else {
      for (size_t i = 0; i < gOverlayBase + gOverlayMatched && i < gThisFrame.size(); ++i) RunDraw(gThisFrame[i]);
    }
    return;
  }
  if (gHolding) {
    gHolding = false;
    if (SDL_Renderer* r = Renderer()) DrawHeld(r);
    return;
  }
  // Nothing of the cache picture's draws is owed yet: the frame may still begin with them.
  if (!gSkipping || gMatched == 0) return;
  gSkipping = false;
  SDL_Renderer* r = Renderer();
  if (!r) return;
  if (gMatched == gCached.size()) {
    DrawCache(r);
  } else {
    for (size_t i = 0; i < gMatched; ++i) RunDraw(gCached[i]);
  }
}

bool EndFrameDraws(bool mustPresent) {
  // Every draw of this frame came from the cache picture, and the screen shows that already: the
  // frame is neither drawn nor presented again.
  const bool unchanged = !mustPresent && gSkipping && gShownIsCached && gMatched == gCached.size() &&
                         gThisFrame.size() == gMatched;
  SDL_Renderer* r = Renderer();
  // Held draws that are the last frame's own leave the screen as it is.
  const bool sameAsShown = !mustPresent && gHolding && !gWindowChanged && gThisFrame == gLastFrame;
  std::vector<SDL_Rect> boxes;
  if (sameAsShown) {
    gHolding = false;
  } else if (gHolding && r && !mustPresent && !gWindowChanged && ChangedBoxes(boxes)) {
    gHolding = false;
    DrawHeldInside(r, boxes);
  }
  // A window painted over is drawn whole.
  if (mustPresent) gCoverShown = false;
  if (unchanged)
    gSkipping = false;
  else
    SettleDraws();
  // Nothing drawn after the overlay's draws: the cover stays on the screen as the overlay drew it.
  gCoverShown = gOverlaid && gThisFrame.size() == gOverlayBase + gOverlay.ops.size();
  gOverlaid = false;
  size_t prefix = 0;
  while (prefix < gThisFrame.size() && prefix < gLastFrame.size() && gThisFrame[prefix] == gLastFrame[prefix])
    ++prefix;
  // The cache still fits while every frame begins with all of it. A new or longer prefix is drawn
  // into it once it has held for three frames, so that draws that change every other frame do
  // not pay for a picture each time.
  const bool fits = gCache && gCached.size() <= prefix;
  const bool longer = !fits || prefix > gCached.size();
  static const bool cacheOn = !platform_internal::SpeedDeviceOff("framecache");
  if (cacheOn && longer && prefix == gLastPrefix && WorthCaching(gThisFrame, prefix) && Usable(r)) {
    if (!Build(r, prefix)) DropCachePicture();
  } else if (!fits) {
    DropCachePicture();
  }
  gLastPrefix = prefix;
  // The overlay: the draws after a first that sets the screen, alike in this frame
  // and the last; made once they have held for two frames, dropped when a frame does not begin so.
  size_t alike = 0;
  const size_t base = BaseLength(gThisFrame), lastBase = BaseLength(gLastFrame);
  if (base > 0 && lastBase > 0)
    while (base + alike < gThisFrame.size() && lastBase + alike < gLastFrame.size() &&
           gThisFrame[base + alike] == gLastFrame[lastBase + alike])
      ++alike;
  const bool overlayFits = gOverlay.texture && alike >= gOverlay.ops.size() &&
                           std::equal(gOverlay.ops.begin(), gOverlay.ops.end(), gThisFrame.begin() + ptrdiff_t(base));
  static const bool overlayOn = !platform_internal::SpeedDeviceOff("overlay");
  if (overlayOn && alike >= 2 && alike == gLastOverlayLength && !(overlayFits && alike == gOverlay.ops.size()) &&
      !gCache && Usable(r)) {
    if (!BuildOverlay(r, base, alike)) DropOverlay();
  } else if (!overlayFits && gOverlay.texture) {
    DropOverlay();
  }
  gLastOverlayLength = alike;
  gShownIsCached = gCache != nullptr && gThisFrame.size() == gCached.size();
  // Watched anew each frame: the watch does not outlive the events subsystem.
  SDL_DelEventWatch(OnWindowEvent, nullptr);
  SDL_AddEventWatch(OnWindowEvent, nullptr);
  gWindowChanged = false;
  gScreenKept = cacheOn && r && KeepsItsPixels(r);
  if (!gScreenKept) gCoverShown = false;
  gLastFrame.swap(gThisFrame);
  gThisFrame.clear();
  gMatched = 0;
  gSkipping = gCache != nullptr;
  return !unchanged && !sameAsShown;
}

void DropFrameCache() {
  if (gHolding || gOverlayHeld) SettleDraws();
  DropOverlay();
  DropCachePicture();
}

}  // namespace screen_state

namespace {

void DropCachePicture() {
  if (gCache) SDL_DestroyTexture(gCache);
  gCache = nullptr;
  gCached.clear();
  gSkipping = false;
  gHolding = false;
  gShownIsCached = false;
  gScreenKept = false;
  gMatched = 0;
}

}  // namespace

namespace screen_state {

bool ComposingLayer() { return gComposing != nullptr; }

void TargetSize(int& width, int& height) {
  width = gComposing ? gComposing->w : ScreenW();
  height = gComposing ? gComposing->h : ScreenH();
}

void RunLayerDraw(const DrawOp& op) {
  SDL_Renderer* r = Renderer();
  for (auto& [n, layer] : gLayers) {
    if (layer.handle != op.handle || !layer.texture || !r) continue;
    SDL_SetTextureBlendMode(layer.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(layer.texture, 255);
    const int first = op.h - layer.top;   // the rows from top to the texture's end
    SDL_Rect box{op.x, op.y, op.w, first}, from{0, layer.top, op.w, first};
    SDL_RenderCopy(r, layer.texture, &from, &box);
    if (layer.top > 0) {
      SDL_Rect rest{op.x, op.y + first, op.w, layer.top}, restFrom{0, 0, op.w, layer.top};
      SDL_RenderCopy(r, layer.texture, &restFrom, &rest);
    }
    return;
  }
}

bool LayerStillThere(uint32_t handle) {
  for (auto& [n, layer] : gLayers)
    if (layer.handle == handle && layer.texture) return true;
  return false;
}

void DropLayers() {
  EndScreenLayer();
  for (auto& [n, layer] : gLayers)
    if (layer.texture) SDL_DestroyTexture(layer.texture);
  gLayers.clear();
}

}  // namespace screen_state

int BeginScreenLayer(int layer, int width, int height) {
  SDL_Renderer* r = screen_state::Renderer();
  if (gComposing || layer < 0 || !Usable(r) || !screen_pixels::SizeAcceptable(width, height)) return 0;
  screen_state::SettleDraws();
  Layer& l = gLayers[layer];
  if (l.texture && (l.w != width || l.h != height)) {
    SDL_DestroyTexture(l.texture);
    l.texture = nullptr;
  }
  if (!l.texture)
    l.texture = MakeTarget(r, width, height);
  l.w = width;
  l.h = height;
  l.top = 0;
  l.handle = 0;
  if (!l.texture || SDL_SetRenderTarget(r, l.texture) != 0) {
    FreeScreenLayer(layer);
    return 0;
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  gComposing = &l;
  return 1;
}

int ScrollScreenLayer(int layer, int rows) {
  SDL_Renderer* r = screen_state::Renderer();
  auto it = gLayers.find(layer);
  if (gComposing || it == gLayers.end() || !Usable(r)) return 0;
  Layer& l = it->second;
  // The freed rows are the texture's from top on; where they would go round its end, or the layer
  // is gone, it is composed whole.
  if (!l.texture || l.handle == 0 || rows <= 0 || rows >= l.h || l.top + rows > l.h) return 0;
  screen_state::SettleDraws();   // draws still owed show the layer as it is now
  if (SDL_SetRenderTarget(r, l.texture) != 0) {
    FreeScreenLayer(layer);
    return 0;
  }
  const SDL_Rect freed{0, l.top, l.w, rows};
  gComposingRows = true;
  gComposeShift = l.top - (l.h - rows);
  l.top = (l.top + rows) % l.h;
  l.handle = 0;
  SDL_RenderSetClipRect(r, &freed);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderFillRect(r, &freed);
  gComposing = &l;
  return 1;
}

void EndScreenLayer() {
  if (!gComposing) return;
  gComposing->handle = screen_state::NewHandle();
  gComposing = nullptr;
  gComposingRows = false;
  gComposeShift = 0;
  if (SDL_Renderer* r = screen_state::Renderer()) {
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderTarget(r, nullptr);
  }
}

int DrawScreenLayer(int layer, int x, int y) {
  auto it = gLayers.find(layer);
  if (gComposing || it == gLayers.end() || !it->second.texture || it->second.handle == 0 || !screen_state::Renderer())
    return 0;
  DrawOp op;
  op.kind = DrawOp::Layer;
  op.handle = it->second.handle;
  op.x = x;
  op.y = y;
  op.w = it->second.w;
  op.h = it->second.h;
  screen_state::SubmitDraw(op);
  return 1;
}

void FreeScreenLayer(int layer) {
  if (layer == -1) {
    screen_state::SettleDraws();
    screen_state::DropLayers();
    return;
  }
  auto it = gLayers.find(layer);
  if (it == gLayers.end()) return;
  screen_state::SettleDraws();
  if (gComposing == &it->second) EndScreenLayer();
  if (it->second.texture) SDL_DestroyTexture(it->second.texture);
  gLayers.erase(it);
}
