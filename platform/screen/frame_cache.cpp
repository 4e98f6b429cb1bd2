// The frame cache: the draws a frame begins with, when they are the same frame after frame, come
// from one picture of them in a render target instead of being drawn again.
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/internal.h"
#include "platform/screen/screen_state.h"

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

int ScreenW() { return platform_internal::ScreenPixelWidth(); }
int ScreenH() { return platform_internal::ScreenPixelHeight(); }

void DrawCache(SDL_Renderer* r) {
  SDL_SetTextureBlendMode(gCache, SDL_BLENDMODE_NONE);
  SDL_SetTextureAlphaMod(gCache, 255);
  SDL_Rect all{0, 0, ScreenW(), ScreenH()};
  SDL_RenderCopy(r, gCache, nullptr, &all);
}

bool CoversScreen(const DrawOp& op) {
  return op.x <= 0 && op.y <= 0 && int64_t(op.x) + op.w >= ScreenW() && int64_t(op.y) + op.h >= ScreenH();
}

// Worth a picture of its own: the prefix sets every pixel (so the screen's earlier content does not
// show through) and draws well over a screen's worth of pixels, the cost of the picture's copy.
bool WorthCaching(const std::vector<DrawOp>& ops, size_t n) {
  if (n < 2) return false;
  const DrawOp& first = ops[0];
  bool setsAll = first.kind == DrawOp::Clear ||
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
  // Draws without a present in between (tests, tools) are not kept beyond a frame's worth.
  constexpr size_t kMostKept = size_t(1) << 16;
  if (gThisFrame.size() < kMostKept) gThisFrame.push_back(op);
  if (gSkipping) {
    if (gMatched < gCached.size() && gCached[gMatched] == op) {
      ++gMatched;
      return;
    }
    SettleDraws();
  }
  RunDraw(op);
}

void SettleDraws() {
  if (!gSkipping) return;
  gSkipping = false;
  SDL_Renderer* r = Renderer();
  if (!r) return;
  if (gMatched == gCached.size()) {
    DrawCache(r);
  } else {
    for (size_t i = 0; i < gMatched; ++i) RunDraw(gCached[i]);
  }
}

void EndFrameDraws() {
  SettleDraws();
  SDL_Renderer* r = Renderer();
  size_t prefix = 0;
  while (prefix < gThisFrame.size() && prefix < gLastFrame.size() && gThisFrame[prefix] == gLastFrame[prefix])
    ++prefix;
  // The cache still fits while every frame begins with all of it. A new or longer prefix is drawn
  // into it once it has held for three frames, so that draws that change every other frame do
  // not pay for a picture each time.
  const bool fits = gCache && gCached.size() <= prefix;
  const bool longer = !fits || prefix > gCached.size();
  if (longer && prefix == gLastPrefix && WorthCaching(gThisFrame, prefix) && Usable(r)) {
    if (!Build(r, prefix)) DropFrameCache();
  } else if (!fits) {
    DropFrameCache();
  }
  gLastPrefix = prefix;
  gLastFrame.swap(gThisFrame);
  gThisFrame.clear();
  gMatched = 0;
  gSkipping = gCache != nullptr;
}

void DropFrameCache() {
  if (gCache) SDL_DestroyTexture(gCache);
  gCache = nullptr;
  gCached.clear();
  gSkipping = false;
  gMatched = 0;
}

}  // namespace screen_state
