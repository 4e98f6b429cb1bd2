// The frame cache: the draws a frame begins with, when they are the same frame after frame, come
// from one picture of them in a render target instead of being drawn again; where the screen keeps
// its last frame, only the boxes that the draws after them cover now or covered then are drawn
// again; draws alike frame after frame over a moving first draw come, where they are opaque, from
// one picture of them. And the screen layers: pictures composed from draws into render targets of
// their own.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <map>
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
// first draw and the overlay's draws are made, clipped, as they would be whole.
struct Overlay {
  std::vector<DrawOp> ops;        // the draws after the first, in order
  SDL_Texture* texture = nullptr; // the draws over black, the size of box
  SDL_Rect box{};
  std::vector<SDL_Rect> cover, rest;
};
Overlay gOverlay;
bool gOverlayHeld = false;        // this frame's first gOverlayBase draws are held, and gOverlayMatched after them
size_t gOverlayBase = 0;
size_t gOverlayMatched = 0;
size_t gLastOverlayLength = 0;

int ScreenW() { return platform_internal::ScreenPixelWidth(); }
int ScreenH() { return platform_internal::ScreenPixelHeight(); }

void DrawCache(SDL_Renderer* r) {
  SDL_SetTextureBlendMode(gCache, SDL_BLENDMODE_NONE);
  SDL_SetTextureAlphaMod(gCache, 255);
  SDL_Rect all{0, 0, ScreenW(), ScreenH()};
  SDL_RenderCopy(r, gCache, nullptr, &all);
}

struct Layer {
  SDL_Texture* texture = nullptr;
  uint32_t handle = 0;   // this composition's; 0 while it is being composed
  int w = 0, h = 0;
};
std::map<int, Layer> gLayers;
Layer* gComposing = nullptr;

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
      DrawOp op = gThisFrame[i];
      SDL_Rect box = BoxOf(op), in;
      if (!SDL_IntersectRect(&box, &clip, &in)) continue;
      if (op.kind == DrawOp::Clear && op.whole) {   // a clear would ignore the clip
        op.whole = false;
        op.x = op.y = 0;
        op.w = ScreenW();
        op.h = ScreenH();
      }
      screen_state::RunDraw(op);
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
}

// A draw made again inside a clip: a clear of the whole screen would ignore the clip.
void RunClipped(DrawOp op) {
  if (op.kind == DrawOp::Clear && op.whole) {
    op.whole = false;
    op.x = op.y = 0;
    op.w = ScreenW();
    op.h = ScreenH();
  }
  screen_state::RunDraw(op);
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

// Makes the overlay of this frame's n draws from `from` on: false when it cannot be made or would not pay.
bool BuildOverlay(SDL_Renderer* r, size_t from, size_t n) {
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
  // Which pixels of the box some draw sets opaque: a copy, an opaque fill, or a blend of a pixel of
  // full alpha, which the blend copies.
  const int bw = o.box.w, bh = o.box.h;
  std::vector<uint8_t> set(size_t(bw) * bh, 0);
  for (const DrawOp& op : o.ops) {
    SDL_Rect b = BoxOf(op), in;
    if (!SDL_IntersectRect(&b, &o.box, &in)) continue;
    const bool copies = op.kind == DrawOp::Layer || ((op.kind == DrawOp::Clear || op.kind == DrawOp::Box ||
                                                      op.kind == DrawOp::Picture) && op.mode == SDL_BLENDMODE_NONE &&
                                                     op.mod == 255);
    std::shared_ptr<const screen_pixels::Pixels> px;
    if (!copies) {
      if (op.kind != DrawOp::Picture || op.mod != 255 || op.mode != SDL_BLENDMODE_BLEND) continue;
      px = screen_state::ShownPixels(op);
      if (!px || px->width != op.w || px->height != op.h) continue;
    }
    for (int y = in.y; y < in.y + in.h; ++y) {
      uint8_t* row = &set[size_t(y - o.box.y) * bw];
      for (int x = in.x; x < in.x + in.w; ++x)
        if (copies || px->px[size_t(y - op.y) * op.w + (x - op.x)] >= 0xFF000000u) row[x - o.box.x] = 1;
    }
  }
  // Tiles set all over, joined along rows and then down; only large boxes pay for their draws.
  constexpr int kTile = 8;
  std::vector<SDL_Rect> cover;
  for (int ty = 0; ty < bh; ty += kTile) {
    const int th = std::min(kTile, bh - ty);
    auto full = [&](int tx) {
      const int tw = std::min(kTile, bw - tx);
      for (int y = ty; y < ty + th; ++y)
        for (int x = tx; x < tx + tw; ++x)
          if (!set[size_t(y) * bw + x]) return false;
      return true;
    };
    for (int tx = 0; tx < bw;) {
      if (!full(tx)) {
        tx += kTile;
        continue;
      }
      int end = tx;
      while (end < bw && full(end)) end += kTile;
      SDL_Rect run{o.box.x + tx, o.box.y + ty, std::min(end, bw) - tx, th};
      bool joined = false;
      for (SDL_Rect& c : cover)
        if (c.x == run.x && c.w == run.w && c.y + c.h == run.y) {
          c.h += run.h;
          joined = true;
          break;
        }
      if (!joined) cover.push_back(run);
      tx = end;
    }
  }
  for (const SDL_Rect& c : cover)
    if (int64_t(c.w) * c.h >= 24 * 24) o.cover.push_back(c);
  if (o.cover.empty()) return false;
  std::sort(o.cover.begin(), o.cover.end(),
            [](const SDL_Rect& a, const SDL_Rect& b) { return int64_t(a.w) * a.h > int64_t(b.w) * b.h; });
  if (o.cover.size() > 48) o.cover.resize(48);
  o.rest = Outside(o.cover);
  o.texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, bw, bh);
  if (!o.texture) return false;
  if (SDL_SetRenderTarget(r, o.texture) != 0) {
    SDL_DestroyTexture(o.texture);
    return false;
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  for (DrawOp op : o.ops) {   // a clear of the whole screen clears the whole picture, as it should
    op.x -= o.box.x;
    op.y -= o.box.y;
    screen_state::RunDraw(op);
  }
  SDL_SetRenderTarget(r, nullptr);
  gOverlay = std::move(o);
  return true;
}

// This frame's first draw and the overlay's draws, made as the overlay makes them.
void DrawOverlaid(SDL_Renderer* r) {
  for (const SDL_Rect& clip : gOverlay.rest) {
    SDL_RenderSetClipRect(r, &clip);
    for (size_t i = 0; i < gOverlayBase; ++i) RunClipped(gThisFrame[i]);
    for (const DrawOp& op : gOverlay.ops) {
      SDL_Rect box = BoxOf(op), in;
      if (SDL_IntersectRect(&box, &clip, &in)) RunClipped(op);
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetTextureBlendMode(gOverlay.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureAlphaMod(gOverlay.texture, 255);
  for (const SDL_Rect& c : gOverlay.cover) {
    SDL_Rect from{c.x - gOverlay.box.x, c.y - gOverlay.box.y, c.w, c.h};
    SDL_RenderCopy(r, gOverlay.texture, &from, &c);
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
  if (!gCache || tw != ScreenW() || th != ScreenH()) {
    DropCachePicture();
    gCache = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ScreenW(), ScreenH());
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
    RunDraw(op);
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
  if (unchanged)
    gSkipping = false;
  else
    SettleDraws();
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
    SDL_Rect box{op.x, op.y, op.w, op.h};
    SDL_RenderCopy(r, layer.texture, nullptr, &box);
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
    l.texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  l.w = width;
  l.h = height;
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

void EndScreenLayer() {
  if (!gComposing) return;
  gComposing->handle = screen_state::NewHandle();
  gComposing = nullptr;
  if (SDL_Renderer* r = screen_state::Renderer()) SDL_SetRenderTarget(r, nullptr);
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
