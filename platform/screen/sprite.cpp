// Numbered sprites: pictures in memory, a copy at the display size, and a texture uploaded when stale.
#include "platform/screen/sprite.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unordered_map>

#include "platform/core/file.h"
#include "platform/internal.h"
#include "platform/screen/screen_state.h"

using screen_pixels::Pixels;
using screen_state::DrawOp;
using screen_state::Sprite;

namespace {

std::map<int, std::unique_ptr<Sprite>> gSprites;
std::unordered_map<uint32_t, Sprite*> gByHandle;
int gNextSprite = screen_state::kFirstChosenNumber;
bool gFiltering = false;
// Sprites kept at their display size and not shown yet: settled in the frames' spare time.
std::vector<int> gToSettle;

void ReleaseTexture(Sprite& s) {
  if (s.texture) SDL_DestroyTexture(s.texture);
  s.texture = nullptr;
  s.textureStamp = 0;
}

void Release(Sprite& s) {
  screen_state::SettleDraws();
  screen_state::ForgetDrawingTarget(s.handle);
  gByHandle.erase(s.handle);
  ReleaseTexture(s);
}

// Stores a picture under a number (replacing what was there); the call's result. A keyed sprite's
// alpha bytes are all 255; keyedAlready says that the picture has them.
int Put(int asked, std::shared_ptr<Pixels> pic, bool keyed, bool keyedAlready = false) {
  int n = screen_state::PickNumber(gSprites, asked, gNextSprite);
  if (n < 0) return 0;
  if (auto it = gSprites.find(n); it != gSprites.end()) {
    Release(*it->second);
    gSprites.erase(it);
  }
  auto s = std::make_unique<Sprite>();
  s->handle = screen_state::NewHandle();
  s->picture = std::move(pic);
  s->keyed = keyed;
  if (keyed && !keyedAlready)
    for (uint32_t& p : s->Edit().px) p |= 0xFF000000u;
  s->displayW = s->picture->width;
  s->displayH = s->picture->height;
  gByHandle[s->handle] = s.get();
  gSprites[n] = std::move(s);
  return asked == -1 ? n : 1;
}

int Put(int asked, Pixels&& pic, bool keyed) { return Put(asked, std::make_shared<Pixels>(std::move(pic)), keyed); }

bool HasKeyColour(const Pixels& p) {
  return std::any_of(p.px.begin(), p.px.end(), [](uint32_t c) { return (c & 0x00FFFFFFu) == 0; });
}

// The shown picture's pixels: the picture at its display size, with the colour key turned into
// alpha; the picture itself when that needs no change.
std::shared_ptr<const Pixels> MakeShown(const Sprite& s, bool scaled) {
  const bool keyNeeded = s.keyed && HasKeyColour(s.pic());
  if (!scaled && !keyNeeded) return s.picture;
  auto out = std::make_shared<Pixels>();
  if (keyNeeded) {
    Pixels k = s.pic();
    for (uint32_t& p : k.px) p = (p & 0x00FFFFFFu) ? (p | 0xFF000000u) : 0u;
    screen_pixels::Resample(k, s.displayW, s.displayH, gFiltering, *out);
  } else {
    screen_pixels::Resample(s.pic(), s.displayW, s.displayH, gFiltering, *out);
  }
  return out;
}

// Makes the shown picture current (its pixels, flags and stamp); an unscaled picture that needs no
// change is shown as it is, without a copy. A copy is let go once it is in the texture (or never
// needed there: a veil is drawn as a box), and made again only when the texture is.
void EnsureShown(Sprite& s) {
  bool scaled = s.displayW != s.pic().width || s.displayH != s.pic().height;
  int filter = scaled ? (gFiltering ? 1 : 0) : -2;
  if ((s.shown || s.shownLetGo) && s.shownVersion == s.version && s.shownFilter == filter &&
      s.shownW == s.displayW && s.shownH == s.displayH)
    return;
  s.shown = MakeShown(s, scaled);
  s.shownLetGo = false;
  s.shownW = s.shown->width;
  s.shownH = s.shown->height;
  s.shownOpaque = std::all_of(s.shown->px.begin(), s.shown->px.end(), [](uint32_t p) { return p >= 0xFF000000u; });
  const uint32_t first = s.shown->px.empty() ? 0 : s.shown->px[0];
  s.shownColour = first;
  s.shownUniform = !s.shown->px.empty() &&
                   std::all_of(s.shown->px.begin(), s.shown->px.end(), [first](uint32_t p) { return p == first; });
  s.shownVersion = s.version;
  s.shownFilter = filter;
  ++s.shownStamp;
  if (scaled && s.keepShownOnly) {
    // Only this size is ever shown: the shown pixels become the picture, and the picture at its
    // own size goes.
    s.picture = std::const_pointer_cast<Pixels>(s.shown);
    s.keyed = false;
    s.shownFilter = -2;
  } else if (s.shownUniform && s.shown != s.picture) {
    s.shown.reset();
    s.shownLetGo = true;
  }
}

SDL_Texture* EnsureTexture(Sprite& s, SDL_Renderer* r) {
  EnsureShown(s);
  if (s.texture && s.textureStamp == s.shownStamp) return s.texture;
  // The same pixels again, under the same stamp.
  std::shared_ptr<const Pixels> shown = s.shown ? s.shown : MakeShown(s, s.shownFilter != -2);
  int tw = 0, th = 0;
  if (s.texture) SDL_QueryTexture(s.texture, nullptr, nullptr, &tw, &th);
  if (!s.texture || tw != shown->width || th != shown->height) {
    ReleaseTexture(s);
    s.texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, shown->width,
                                  shown->height);
    if (!s.texture) return nullptr;
  }
  SDL_UpdateTexture(s.texture, nullptr, shown->px.data(), shown->width * 4);
  s.textureStamp = s.shownStamp;
  if (s.shown != s.picture) {
    s.shown.reset();
    s.shownLetGo = true;
  }
  return s.texture;
}

enum class How { Opaque, Alpha, Faded };

void Draw(int number, int x, int y, How how, int alpha) {
  SDL_Renderer* r = screen_state::Renderer();
  if (!r) return;
  Sprite* s = screen_state::FindSprite(number);
  if (!s || s->displayW <= 0 || s->displayH <= 0) return;
  if (!screen_pixels::SizeAcceptable(s->displayW, s->displayH)) return;
  int sw = 0, sh = 0;
  screen_state::TargetSize(sw, sh);
  // Entirely off the screen: no scaling, no upload, no draw call.
  if (x >= sw || y >= sh || int64_t(x) + s->displayW <= 0 || int64_t(y) + s->displayH <= 0) return;
  if (how == How::Faded) {
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == 0) return;
  }
  EnsureShown(*s);
  DrawOp op;
  op.x = x;
  op.y = y;
  op.w = s->displayW;
  op.h = s->displayH;
  // One colour all over (a full-screen veil): a blended box is the same picture at a fraction of
  // the cost of blending a texture of that size.
  if (s->shownUniform && how != How::Opaque) {
    uint32_t c = s->shownColour;
    int a = int(c >> 24);
    if (how == How::Faded && alpha < 255) a = (a * alpha + 127) / 255;
    if (a == 0) return;
    op.kind = DrawOp::Box;
    op.colour = c & 0x00FFFFFFu;
    op.mod = Uint8(a);
    op.mode = a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  } else {
    op.kind = DrawOp::Picture;
    op.handle = s->handle;
    op.stamp = s->shownStamp;
    op.mode = SDL_BLENDMODE_BLEND;
    if (how == How::Opaque) {
      op.mode = SDL_BLENDMODE_NONE;
    } else if (how == How::Faded && alpha < 255) {
      op.mod = Uint8(alpha);
    } else if (s->shownOpaque) {
      op.mode = SDL_BLENDMODE_NONE;  // nothing to blend: a plain copy is much cheaper
    }
  }
  screen_state::SubmitDraw(op);
}

}  // namespace

namespace screen_state {

void RunDraw(const DrawOp& op) {
  SDL_Renderer* r = Renderer();
  if (!r) return;
  SDL_Rect box{op.x, op.y, op.w, op.h};
  switch (op.kind) {
    case DrawOp::Clear:
    case DrawOp::Box:
      SDL_SetRenderDrawBlendMode(r, SDL_BlendMode(op.mode));
      SDL_SetRenderDrawColor(r, Uint8(op.colour >> 16), Uint8(op.colour >> 8), Uint8(op.colour), op.mod);
      if (op.kind == DrawOp::Clear && op.whole)
        SDL_RenderClear(r);
      else
        SDL_RenderFillRect(r, &box);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      return;
    case DrawOp::Picture: {
      Sprite* s = FindSpriteByHandle(op.handle);
      if (!s) return;
      EnsureShown(*s);
      if (s->shownStamp != op.stamp) return;
      SDL_Texture* t = EnsureTexture(*s, r);
      if (!t) return;
      SDL_SetTextureBlendMode(t, SDL_BlendMode(op.mode));
      SDL_SetTextureAlphaMod(t, op.mod);
      SDL_RenderCopy(r, t, nullptr, &box);
      return;
    }
    case DrawOp::Layer:
      RunLayerDraw(op);
      return;
  }
}

std::shared_ptr<const Pixels> ShownPixels(const DrawOp& op) {
  Sprite* s = op.kind == DrawOp::Picture ? FindSpriteByHandle(op.handle) : nullptr;
  if (!s) return nullptr;
  EnsureShown(*s);
  if (s->shownStamp != op.stamp) return nullptr;
  // Pixels let go are made again as they were uploaded.
  return s->shown ? s->shown : MakeShown(*s, s->shownFilter != -2);
}

bool DrawStillPossible(const DrawOp& op) {
  if (op.kind == DrawOp::Layer) return LayerStillThere(op.handle);
  if (op.kind != DrawOp::Picture) return true;
  Sprite* s = FindSpriteByHandle(op.handle);
  if (!s) return false;
  EnsureShown(*s);
  return s->shownStamp == op.stamp;
}

Pixels& Sprite::Edit() {
  SettleDraws();  // what the screen still owes may show this picture as it was
  // The shown picture may be this very buffer; it is rebuilt on the next draw anyway.
  if (shown == picture) shown.reset();
  keepShownOnly = false;
  if (picture.use_count() > 1) picture = std::make_shared<Pixels>(*picture);
  return *picture;
}

uint32_t NewHandle() {
  static uint32_t next = 0;
  return ++next;
}

Sprite* FindSprite(int number) {
  auto it = gSprites.find(number);
  return it == gSprites.end() ? nullptr : it->second.get();
}

Sprite* FindSpriteByHandle(uint32_t handle) {
  auto it = gByHandle.find(handle);
  return it == gByHandle.end() ? nullptr : it->second;
}

void DropAllTextures() {
  DropFrameCache();
  DropLayers();
  for (auto& [n, s] : gSprites) ReleaseTexture(*s);
}

void SettleKeptSprites(std::chrono::steady_clock::time_point until) {
  bool first = true;
  while (!gToSettle.empty() && (first || std::chrono::steady_clock::now() < until)) {
    Sprite* s = FindSprite(gToSettle.back());
    gToSettle.pop_back();
    if (!s || !s->keepShownOnly || (s->displayW == s->pic().width && s->displayH == s->pic().height)) continue;
    SettleDraws();  // the screen may still owe draws of it
    EnsureShown(*s);
    first = false;
  }
}

void FreeAllSprites() {
  gToSettle.clear();
  for (auto& [n, s] : gSprites) Release(*s);
  gSprites.clear();
  gByHandle.clear();
}

}  // namespace screen_state

int LoadSpriteFromMemory(int sprite, const void* data, int size, int flags) {
  if (!data || size <= 0) return 0;
  Pixels pic;
  bool hasAlpha = false;
  if (!screen_state::DecodePicture(data, size_t(size), pic, hasAlpha)) return 0;
  bool keyed = !(flags & SpriteAlphaBlending) || !hasAlpha;
  return Put(sprite, std::move(pic), keyed);
}

int LoadSpriteFromMemoryOpaque(int sprite, const void* data, int size) {
  return LoadSpriteFromMemory(sprite, data, size, 0);
}

int CreateBlankSprite(int sprite, int width, int height) {
  if (!screen_pixels::SizeAcceptable(width, height)) return 0;
  Pixels pic;
  pic.width = width;
  pic.height = height;
  pic.px.assign(size_t(width) * height, 0xFF000000u);
  return Put(sprite, std::move(pic), true);
}

int CopySpriteTo(int from, int to, int flags) {
  Sprite* s = screen_state::FindSprite(from);
  if (!s) return 0;
  if (to == from) return 1;
  bool keyed = s->keyed || !(flags & SpriteAlphaBlending);
  // Put may free the source (to is taken); the shared picture outlives it.
  std::shared_ptr<Pixels> shared = s->picture;
  return Put(to, std::move(shared), keyed, s->keyed);
}

int ToneSprite(int sprite, int saturationPercent, int brightnessPercent) {
  Sprite* s = screen_state::FindSprite(sprite);
  if (!s) return 0;
  screen_state::SettleDraws();
  const int sat = std::clamp(saturationPercent, 0, 100), bright = std::clamp(brightnessPercent, 0, 100);
  for (uint32_t& p : s->Edit().px) {
    const int r = int(p >> 16 & 255), g = int(p >> 8 & 255), b = int(p & 255);
    const int grey = (r * 299 + g * 587 + b * 114 + 500) / 1000;
    auto tone = [&](int c) { return uint32_t((grey * 100 + (c - grey) * sat) * bright / 10000); };
    p = (p & 0xFF000000u) | tone(r) << 16 | tone(g) << 8 | tone(b);
  }
  ++s->version;
  return 1;
}

void FreeSpriteSlot(int sprite) {
  if (sprite == -1) {
    screen_state::FreeAllSprites();
    return;
  }
  auto it = gSprites.find(sprite);
  if (it == gSprites.end()) return;
  Release(*it->second);
  gSprites.erase(it);
}

int IsSpriteSlot(int sprite) { return screen_state::FindSprite(sprite) ? 1 : 0; }

void SetSpriteDisplaySize(int sprite, int width, int height) {
  Sprite* s = screen_state::FindSprite(sprite);
  if (!s) return;
  screen_state::SettleDraws();
  s->displayW = std::max(0, width);
  s->displayH = std::max(0, height);
}

int GetSpriteWidth(int sprite) {
  Sprite* s = screen_state::FindSprite(sprite);
  return s ? s->displayW : 0;
}

int GetSpriteHeight(int sprite) {
  Sprite* s = screen_state::FindSprite(sprite);
  return s ? s->displayH : 0;
}

int GetSpritePictureWidth(int sprite) {
  Sprite* s = screen_state::FindSprite(sprite);
  return s ? s->pic().width : 0;
}

int GetSpritePictureHeight(int sprite) {
  Sprite* s = screen_state::FindSprite(sprite);
  return s ? s->pic().height : 0;
}

void DrawSpriteOpaque(int sprite, int x, int y) { Draw(sprite, x, y, How::Opaque, 255); }
void DrawSpriteAlpha(int sprite, int x, int y) { Draw(sprite, x, y, How::Alpha, 255); }
void DrawSpriteFaded(int sprite, int x, int y, int alpha) { Draw(sprite, x, y, How::Faded, alpha); }

void KeepSpriteAtDisplaySize(int sprite) {
  Sprite* s = screen_state::FindSprite(sprite);
  if (!s || s->keepShownOnly) return;
  s->keepShownOnly = true;
  gToSettle.push_back(sprite);
}

void SetSpriteFiltering(int on) {
  screen_state::SettleDraws();
  gFiltering = on != 0;
}

int GrabScreenToSprite(int sprite, int x, int y, int width, int height) {
  SDL_Renderer* r = screen_state::Renderer();
  if (!r || width <= 0 || height <= 0 || x < 0 || y < 0) return 0;
  if (int64_t(x) + width > platform_internal::ScreenPixelWidth() ||
      int64_t(y) + height > platform_internal::ScreenPixelHeight())
    return 0;
  screen_state::SettleDraws();
  Pixels pic;
  pic.width = width;
  pic.height = height;
  pic.px.assign(size_t(width) * height, 0);
  SDL_Rect rect{x, y, width, height};
  if (SDL_RenderReadPixels(r, &rect, SDL_PIXELFORMAT_ARGB8888, pic.px.data(), width * 4) != 0) return 0;
  for (uint32_t& p : pic.px) p |= 0xFF000000u;
  return Put(sprite, std::move(pic), false);
}

int SaveSpriteToFile(int sprite, const std::string& path) {
  Sprite* s = screen_state::FindSprite(sprite);
  if (!s || path.empty()) return 0;
  const int w = s->pic().width, h = s->pic().height;
  const uint32_t pixelBytes = uint32_t(w) * uint32_t(h) * 4;
  const uint32_t offset = 14 + 40;
  std::vector<uint8_t> out(offset + size_t(pixelBytes));
  auto put16 = [&](size_t at, uint32_t v) { out[at] = uint8_t(v); out[at + 1] = uint8_t(v >> 8); };
  auto put32 = [&](size_t at, uint32_t v) { put16(at, v & 0xFFFF); put16(at + 2, v >> 16); };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, offset + pixelBytes);
  put32(10, offset);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));   // positive: rows bottom-up
  put16(26, 1);
  put16(28, 32);
  put32(30, 0);             // uncompressed
  put32(34, pixelBytes);
  put32(38, 3780);          // 96 dots per inch
  put32(42, 3780);
  uint8_t* dst = out.data() + offset;
  for (int y = h - 1; y >= 0; --y) {
    const uint32_t* row = &s->pic().px[size_t(y) * w];
    for (int x = 0; x < w; ++x) {
      uint32_t p = s->keyed ? (row[x] | 0xFF000000u) : row[x];
      *dst++ = uint8_t(p);
      *dst++ = uint8_t(p >> 8);
      *dst++ = uint8_t(p >> 16);
      *dst++ = uint8_t(p >> 24);
    }
  }
  return WriteFileReplacing(path, out.data(), out.size());
}
