// The frame cache: the draws a frame begins with, when they are the same frame after frame, come
// from one picture of them in a render target instead of being drawn again; where the screen keeps
// its last frame, only the boxes that the draws after them cover now or covered then are drawn
// again. And the screen layers: pictures composed from draws into render targets of their own.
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
    screen_state::DropFrameCache();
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
  }
  RunDraw(op);
}

void SettleDraws() {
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
    if (!Build(r, prefix)) DropFrameCache();
  } else if (!fits) {
    DropFrameCache();
  }
  gLastPrefix = prefix;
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
  if (gHolding) SettleDraws();
  if (gCache) SDL_DestroyTexture(gCache);
  gCache = nullptr;
  gCached.clear();
  gSkipping = false;
  gHolding = false;
  gShownIsCached = false;
  gScreenKept = false;
  gMatched = 0;
}

}  // namespace screen_state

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
