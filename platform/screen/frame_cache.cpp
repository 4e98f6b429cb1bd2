// The frame cache: the draws a frame begins with, when they are the same frame after frame, come
// from one picture of them in a render target instead of being drawn again; where the screen keeps
// its last frame, only the boxes that the draws after them cover now or covered then are drawn
// again. Draws alike frame after frame over a moving first draw are the overlay's (overlay.cpp).
#include "platform/screen/frame_cache.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <string_view>
#include <vector>

#include "platform/internal.h"

namespace frame_cache {
namespace {

// Where this frame's draws stand: each draw comes to SubmitDraw, which makes it at once or holds
// it; SettleDraws makes what is held, and the frame's end starts the next frame's phase.
enum class Phase : uint8_t {
  Drawing,      // each draw is made as it comes
  Skipping,     // the frame has begun with the cache picture's first `matched` draws, none made yet
  Holding,      // it began with all of them and the screen still shows the last frame: the draws
                // after them are held to the frame's end, to be drawn only where it differs
  OverlayHeld,  // its first draws are the overlay's base and draws, held
  Overlaid,     // it was drawn as the overlay makes it; draws after that are made as they come
};

struct FrameCache {
  std::vector<DrawOp> thisFrame;  // every draw of the frame so far
  std::vector<DrawOp> lastFrame;
  std::vector<DrawOp> cached;     // what the cache picture holds; every frame begins with them while it is kept
  // Made on the current renderer: DropAllTextures drops it before any renderer goes.
  SDL_Texture* picture = nullptr;
  Phase phase = Phase::Drawing;
  size_t matched = 0;             // Skipping: how many of cached this frame has begun with
  size_t lastPrefix = 0;          // the prefix the last frame shared with the one before it
  // The screen still shows lastFrame: the renderer draws into the window's own pixels, which stay
  // as they are between presents, and no window event has come since (windowChanged: one may
  // replace them; set by SDL's event watch).
  bool screenKept = false;
  std::atomic<bool> windowChanged{false};
};
FrameCache gCache;

bool ScreenStillShowsLastFrame() { return gCache.screenKept && !gCache.windowChanged; }

// The last frame presented was the cache picture's draws and no more.
bool ShownIsCachePicture() { return gCache.picture && gCache.lastFrame.size() == gCache.cached.size(); }

void DrawCache(SDL_Renderer* r) {
  SDL_SetTextureBlendMode(gCache.picture, SDL_BLENDMODE_NONE);
  SDL_SetTextureAlphaMod(gCache.picture, 255);
  SDL_Rect all{0, 0, ScreenW(), ScreenH()};
  SDL_RenderCopy(r, gCache.picture, &all, &all);
}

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
  if (e->type == SDL_WINDOWEVENT) gCache.windowChanged = true;
  return 0;
}

// The draws after the cache picture's, this frame's and the last one's, as boxes on the screen;
// boxes that overlap much become the one box around them. False when they cover much of the
// screen, which is then drawn whole.
bool ChangedBoxes(std::vector<SDL_Rect>& boxes) {
  const size_t n = gCache.cached.size();
  if (gCache.lastFrame.size() < n || !std::equal(gCache.cached.begin(), gCache.cached.end(), gCache.lastFrame.begin()))
    return false;
  const SDL_Rect screen{0, 0, ScreenW(), ScreenH()};
  auto add = [&](const std::vector<DrawOp>& ops) {
    for (size_t i = n; i < ops.size(); ++i) {
      SDL_Rect box = BoxOf(ops[i]), in;
      if (SDL_IntersectRect(&box, &screen, &in)) boxes.push_back(in);
    }
  };
  add(gCache.lastFrame);
  add(gCache.thisFrame);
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
  for (size_t i = gCache.cached.size(); i < gCache.thisFrame.size(); ++i) screen_state::RunDraw(gCache.thisFrame[i]);
}

// The held draws, drawn only inside the changed boxes; elsewhere the screen shows the last frame,
// which is the cache picture there as this frame is. Inside each box the cache picture and every
// draw that reaches it are drawn again, clipped, which gives the pixels of drawing them whole.
void DrawHeldInside(SDL_Renderer* r, const std::vector<SDL_Rect>& boxes) {
  for (const SDL_Rect& clip : boxes) {
    SDL_RenderSetClipRect(r, &clip);
    DrawCache(r);
    for (size_t i = gCache.cached.size(); i < gCache.thisFrame.size(); ++i) {
      const DrawOp& op = gCache.thisFrame[i];
      SDL_Rect box = BoxOf(op), in;
      if (SDL_IntersectRect(&box, &clip, &in)) RunClipped(op);
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
}

void DropCachePicture() {
  if (gCache.picture) SDL_DestroyTexture(gCache.picture);
  gCache.picture = nullptr;
  gCache.cached.clear();
  if (gCache.phase == Phase::Skipping || gCache.phase == Phase::Holding) gCache.phase = Phase::Drawing;
  gCache.screenKept = false;
  gCache.matched = 0;
}

// Draws the first n draws of this frame into the cache picture; false when that cannot be done
// as they were drawn.
bool Build(SDL_Renderer* r, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!screen_state::DrawStillPossible(gCache.thisFrame[i])) return false;
  int tw = 0, th = 0;
  if (gCache.picture) SDL_QueryTexture(gCache.picture, nullptr, nullptr, &tw, &th);
  if (!gCache.picture || tw < ScreenW() || tw > ScreenW() + 1 || th != ScreenH()) {   // MakeTarget may add a column
    DropCachePicture();
    gCache.picture = MakeTarget(r, ScreenW(), ScreenH());
    if (!gCache.picture) return false;
  }
  if (SDL_SetRenderTarget(r, gCache.picture) != 0) return false;
  for (size_t i = 0; i < n; ++i) screen_state::RunDraw(gCache.thisFrame[i]);
  SDL_SetRenderTarget(r, nullptr);
  gCache.cached.assign(gCache.thisFrame.begin(), gCache.thisFrame.begin() + ptrdiff_t(n));
  return true;
}

// The cache at a frame's end: the cache still fits while every frame begins with all of it. A new
// or longer prefix is drawn into it once it has held for three frames, so that draws that change
// every other frame do not pay for a picture each time.
void EndCacheFrame(SDL_Renderer* r, bool cacheOn) {
  size_t prefix = 0;
  while (prefix < gCache.thisFrame.size() && prefix < gCache.lastFrame.size() &&
         gCache.thisFrame[prefix] == gCache.lastFrame[prefix])
    ++prefix;
  const bool fits = gCache.picture && gCache.cached.size() <= prefix;
  const bool longer = !fits || prefix > gCache.cached.size();
  if (cacheOn && longer && prefix == gCache.lastPrefix && WorthCaching(gCache.thisFrame, prefix) && Usable(r)) {
    if (!Build(r, prefix)) DropCachePicture();
  } else if (!fits) {
    DropCachePicture();
  }
  gCache.lastPrefix = prefix;
}

}  // namespace

int ScreenW() { return platform_internal::ScreenPixelWidth(); }
int ScreenH() { return platform_internal::ScreenPixelHeight(); }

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

SDL_Rect BoxOf(const DrawOp& op) {
  if (op.kind == DrawOp::Clear && op.whole) return SDL_Rect{0, 0, ScreenW(), ScreenH()};
  return SDL_Rect{op.x, op.y, op.w, op.h};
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

void RunClipped(const DrawOp& op) { screen_state::RunDraw(ClearAsBox(op, ScreenW(), ScreenH())); }

bool SetsTheScreen(const DrawOp& op) {
  if (op.kind == DrawOp::Clear) return op.whole;
  return (op.kind == DrawOp::Layer || (op.mode == SDL_BLENDMODE_NONE && op.mod == 255)) && CoversScreen(op);
}

}  // namespace frame_cache

namespace screen_state {

using frame_cache::gCache;
using frame_cache::Phase;

void SubmitDraw(const DrawOp& op) {
  if (frame_cache::DrawIntoLayer(op)) return;
  // Draws without a present in between (tests, tools) are not kept beyond a frame's worth.
  constexpr size_t kMostKept = size_t(1) << 16;
  if (gCache.thisFrame.size() >= kMostKept) {
    SettleDraws();
    RunDraw(op);
    return;
  }
  gCache.thisFrame.push_back(op);
  switch (gCache.phase) {
    case Phase::Holding:
      return;
    case Phase::Skipping:
      if (gCache.matched < gCache.cached.size() && gCache.cached[gCache.matched] == op) {
        ++gCache.matched;
        return;
      }
      if (gCache.matched == gCache.cached.size() && frame_cache::ScreenStillShowsLastFrame()) {
        gCache.phase = Phase::Holding;
        return;
      }
      SettleDraws();
      gCache.phase = Phase::Drawing;
      break;
    case Phase::OverlayHeld:
      if (frame_cache::OverlayHolds(op, gCache.thisFrame.size())) return;
      SettleDraws();
      break;
    case Phase::Drawing:
    case Phase::Overlaid:
      break;
  }
  if (gCache.thisFrame.size() == 1 && frame_cache::OverlayBegins(op)) {
    gCache.phase = Phase::OverlayHeld;
    return;
  }
  RunDraw(op);
}

void SettleDraws() {
  switch (gCache.phase) {
    case Phase::OverlayHeld: {
      gCache.phase = Phase::Drawing;
      SDL_Renderer* r = Renderer();
      if (!r) return;
      if (frame_cache::OverlayComplete()) {
        frame_cache::DrawOverlaid(r, gCache.thisFrame, frame_cache::ScreenStillShowsLastFrame());
        gCache.phase = Phase::Overlaid;
      } else {
        for (size_t i = 0; i < frame_cache::OverlayHeldDraws() && i < gCache.thisFrame.size(); ++i)
          RunDraw(gCache.thisFrame[i]);
      }
      return;
    }
    case Phase::Holding:
      gCache.phase = Phase::Drawing;
      if (SDL_Renderer* r = Renderer()) frame_cache::DrawHeld(r);
      return;
    case Phase::Skipping: {
      // Nothing of the cache picture's draws is owed yet: the frame may still begin with them.
      if (gCache.matched == 0) return;
      gCache.phase = Phase::Drawing;
      SDL_Renderer* r = Renderer();
      if (!r) return;
      if (gCache.matched == gCache.cached.size()) {
        frame_cache::DrawCache(r);
      } else {
        for (size_t i = 0; i < gCache.matched; ++i) RunDraw(gCache.cached[i]);
      }
      return;
    }
    case Phase::Drawing:
    case Phase::Overlaid:
      return;
  }
}

bool EndFrameDraws(bool mustPresent) {
  // Every draw of this frame came from the cache picture, and the screen shows that already (no
  // window event may have taken its pixels): the frame is neither drawn nor presented again.
  const bool unchanged = !mustPresent && !gCache.windowChanged && gCache.phase == Phase::Skipping &&
                         frame_cache::ShownIsCachePicture() && gCache.matched == gCache.cached.size() &&
                         gCache.thisFrame.size() == gCache.matched;
  SDL_Renderer* r = Renderer();
  const bool holding = gCache.phase == Phase::Holding;
  // Held draws that are the last frame's own leave the screen as it is.
  const bool sameAsShown = !mustPresent && holding && !gCache.windowChanged && gCache.thisFrame == gCache.lastFrame;
  std::vector<SDL_Rect> boxes;
  if (sameAsShown) {
    gCache.phase = Phase::Drawing;
  } else if (holding && r && !mustPresent && !gCache.windowChanged && frame_cache::ChangedBoxes(boxes)) {
    gCache.phase = Phase::Drawing;
    frame_cache::DrawHeldInside(r, boxes);
  }
  // A window painted over is drawn whole.
  if (mustPresent) frame_cache::ForgetOverlayCover();
  if (unchanged)
    gCache.phase = Phase::Drawing;
  else
    SettleDraws();
  const bool overlaid = gCache.phase == Phase::Overlaid;
  gCache.phase = Phase::Drawing;
  static const bool cacheOn = !platform_internal::SpeedDeviceOff("framecache");
  frame_cache::EndCacheFrame(r, cacheOn);
  const bool screenKeeps = cacheOn && r && frame_cache::KeepsItsPixels(r);
  frame_cache::EndOverlayFrame(r, gCache.thisFrame, gCache.lastFrame, overlaid, gCache.picture != nullptr, screenKeeps);
  // Watched anew each frame: the watch does not outlive the events subsystem.
  SDL_DelEventWatch(frame_cache::OnWindowEvent, nullptr);
  SDL_AddEventWatch(frame_cache::OnWindowEvent, nullptr);
  gCache.windowChanged = false;
  gCache.screenKept = screenKeeps;
  gCache.lastFrame.swap(gCache.thisFrame);
  gCache.thisFrame.clear();
  gCache.matched = 0;
  gCache.phase = gCache.picture ? Phase::Skipping : Phase::Drawing;
  return !unchanged && !sameAsShown;
}

void DropFrameCache() {
  if (gCache.phase == Phase::Holding || gCache.phase == Phase::OverlayHeld) SettleDraws();
  frame_cache::DropOverlay();
  frame_cache::DropCachePicture();
}

}  // namespace screen_state
