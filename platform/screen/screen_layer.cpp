// The screen layers: pictures composed from draws into render targets of their own, drawn onto
// the screen as one draw each.
#include <SDL.h>

#include <map>

#include "platform/screen/frame_cache.h"
#include "platform/screen/sprite.h"

namespace {

using frame_cache::DrawOp;

// A layer's picture is kept as a ring of rows: its row 0 is the texture's row `top`, and the rows
// after it go on from there, round to the texture's row 0 after its last. A scroll moves `top`
// and composes only the rows it frees; the picture is drawn in two parts where top is not 0.
struct Layer {
  SDL_Texture* texture = nullptr;
  uint32_t handle = 0;   // this composition's; 0 while it is being composed
  int w = 0, h = 0;
  int top = 0;
};

struct Layers {
  std::map<int, Layer> byNumber;
  Layer* composing = nullptr;
  // Composing only some rows (a scroll): they are the clip, and shift is added to the rows of the
  // layer's draws to give the texture's.
  bool composingRows = false;
  int shift = 0;
};
Layers gLayers;

}  // namespace

namespace frame_cache {

bool DrawIntoLayer(const DrawOp& op) {
  if (!gLayers.composing) return false;
  if (!gLayers.composingRows) {
    screen_state::RunDraw(op);
    return true;
  }
  DrawOp moved = ClearAsBox(op, gLayers.composing->w, gLayers.composing->h);
  moved.y += gLayers.shift;
  screen_state::RunDraw(moved);
  return true;
}

}  // namespace frame_cache

namespace screen_state {

bool ComposingLayer() { return gLayers.composing != nullptr; }

void TargetSize(int& width, int& height) {
  width = gLayers.composing ? gLayers.composing->w : frame_cache::ScreenW();
  height = gLayers.composing ? gLayers.composing->h : frame_cache::ScreenH();
}

void RunLayerDraw(const DrawOp& op) {
  SDL_Renderer* r = Renderer();
  for (auto& [n, layer] : gLayers.byNumber) {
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
  for (auto& [n, layer] : gLayers.byNumber)
    if (layer.handle == handle && layer.texture) return true;
  return false;
}

void DropLayers() {
  EndScreenLayer();
  for (auto& [n, layer] : gLayers.byNumber)
    if (layer.texture) SDL_DestroyTexture(layer.texture);
  gLayers.byNumber.clear();
}

}  // namespace screen_state

int BeginScreenLayer(int layer, int width, int height) {
  SDL_Renderer* r = screen_state::Renderer();
  if (gLayers.composing || layer < 0 || !frame_cache::Usable(r) || !screen_pixels::SizeAcceptable(width, height))
    return 0;
  screen_state::SettleDraws();
  Layer& l = gLayers.byNumber[layer];
  if (l.texture && (l.w != width || l.h != height)) {
    SDL_DestroyTexture(l.texture);
    l.texture = nullptr;
  }
  if (!l.texture)
    l.texture = frame_cache::MakeTarget(r, width, height);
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
  gLayers.composing = &l;
  return 1;
}

int ScrollScreenLayer(int layer, int rows) {
  SDL_Renderer* r = screen_state::Renderer();
  auto it = gLayers.byNumber.find(layer);
  if (gLayers.composing || it == gLayers.byNumber.end() || !frame_cache::Usable(r)) return 0;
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
  gLayers.composingRows = true;
  gLayers.shift = l.top - (l.h - rows);
  l.top = (l.top + rows) % l.h;
  l.handle = 0;
  SDL_RenderSetClipRect(r, &freed);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderFillRect(r, &freed);
  gLayers.composing = &l;
  return 1;
}

void EndScreenLayer() {
  if (!gLayers.composing) return;
  gLayers.composing->handle = screen_state::NewHandle();
  gLayers.composing = nullptr;
  gLayers.composingRows = false;
  gLayers.shift = 0;
  if (SDL_Renderer* r = screen_state::Renderer()) {
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderTarget(r, nullptr);
  }
}

int DrawScreenLayer(int layer, int x, int y) {
  auto it = gLayers.byNumber.find(layer);
  if (gLayers.composing || it == gLayers.byNumber.end() || !it->second.texture || it->second.handle == 0 ||
      !screen_state::Renderer())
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
  auto it = gLayers.byNumber.find(layer);
  if (it == gLayers.byNumber.end()) return;
  screen_state::SettleDraws();
  if (gLayers.composing == &it->second) EndScreenLayer();
  if (it->second.texture) SDL_DestroyTexture(it->second.texture);
  gLayers.byNumber.erase(it);
}
