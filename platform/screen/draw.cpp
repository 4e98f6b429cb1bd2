// Software drawing onto a sprite's pixels: boxes, linear gradients, antialiased text, pictures.
#include "platform/screen/draw.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/screen/screen_state.h"

using screen_pixels::ColourToArgb;
using screen_state::Sprite;

namespace {

// The state that BeginDrawing resets and the Set calls change; drawing calls act on gTarget and
// draw nothing without it.
Sprite* gTarget = nullptr;
int gMode = DrawingModeDefault;
uint32_t gFront = 0xFFFFFFFFu;   // 0xAARRGGBB
uint32_t gBack = 0xFF000000u;
uint32_t gFontHandle = 0;
struct Stop {
  float pos;
  uint32_t argb;
};
std::vector<Stop> gStops;
int gGx1 = 0, gGy1 = 0, gGx2 = 1, gGy2 = 0;

// Rounded mix of two channel values: Lerp8(0, 255, 128) = (32640 + 127) / 255 = 128.
inline uint32_t Lerp8(uint32_t a, uint32_t b, uint32_t k) {  // k 0..255
  return (a * (255 - k) + b * k + 127) / 255;
}

// One pixel of the target gets colour c (0xAARRGGBB) at coverage k (1..255). Without alpha
// blending the colour replaces the pixel's (mixed by the coverage of antialiased edges) and the
// pixel keeps its alpha; with it, the colour goes over the pixel by its own alpha.
inline void Plot(uint32_t& d, uint32_t c, uint32_t k, bool blend) {
  uint32_t db = d & 0xFF, dg = (d >> 8) & 0xFF, dr = (d >> 16) & 0xFF, da = d >> 24;
  uint32_t cb = c & 0xFF, cg = (c >> 8) & 0xFF, cr = (c >> 16) & 0xFF;
  if (!blend) {
    if (k == 255) {
      d = (d & 0xFF000000u) | (c & 0x00FFFFFFu);
      return;
    }
    d = (da << 24) | (Lerp8(dr, cr, k) << 16) | (Lerp8(dg, cg, k) << 8) | Lerp8(db, cb, k);
    return;
  }
  // The colour's alpha scaled by coverage and rounded: alpha 255 at k = 128 gives 128; a result of
  // 0 leaves the pixel as it was.
  uint32_t sa = ((c >> 24) * k + 127) / 255;
  if (sa == 0) return;
  if (gTarget->keyed || da == 255) {
    d = (da << 24) | (Lerp8(dr, cr, sa) << 16) | (Lerp8(dg, cg, sa) << 8) | Lerp8(db, cb, sa);
    return;
  }
  // Over a translucent pixel: the standard "over" of straight-alpha colours.
  float fs = sa / 255.0f, fd = da / 255.0f * (1.0f - fs);
  // E.g. sa = 128 over da = 128: fs is about 0.502 and fd about 0.25, so the alpha becomes 192; oa
  // is above 0 because sa is, so mix never divides by 0.
  float oa = fs + fd;
  auto mix = [&](uint32_t s, uint32_t t) { return uint32_t(std::lround((s * fs + t * fd) / oa)); };
  uint32_t a8 = uint32_t(std::lround(oa * 255.0f));
  d = (a8 << 24) | (mix(cr, dr) << 16) | (mix(cg, dg) << 8) | mix(cb, db);
}

bool Blending() { return (gMode & DrawingModeAlphaBlend) != 0; }

void Touch() {
  if (gTarget) ++gTarget->version;
}

// Clips a box to the target; false when nothing is left.
bool Clip(int& x, int& y, int& w, int& h) {
  if (!gTarget || w <= 0 || h <= 0) return false;
  // 64-bit ends so that x + w cannot overflow; x = -5, w = 10 on a 100-wide target becomes x = 0,
  // w = 5.
  int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
  int64_t x1 = std::min<int64_t>(int64_t(x) + w, gTarget->pic().width);
  int64_t y1 = std::min<int64_t>(int64_t(y) + h, gTarget->pic().height);
  if (x0 >= x1 || y0 >= y1) return false;
  x = int(x0);
  y = int(y0);
  w = int(x1 - x0);
  h = int(y1 - y0);
  return true;
}

void FillSolid(int x, int y, int w, int h, uint32_t c) {
  if (!Clip(x, y, w, h)) return;
  bool blend = Blending();
  screen_pixels::Pixels& pic = gTarget->Edit();
  for (int j = 0; j < h; ++j) {
    uint32_t* row = &pic.px[size_t(y + j) * pic.width + x];
    for (int i = 0; i < w; ++i) Plot(row[i], c, 255, blend);
  }
  Touch();
}

// The stops in position order: 0 is the back colour and 1 the front colour unless a stop was
// added at exactly that position.
std::vector<Stop> GradientStops() {
  std::vector<Stop> s = gStops;
  bool has0 = false, has1 = false;
  for (const Stop& t : s) {
    has0 |= t.pos == 0.0f;
    has1 |= t.pos == 1.0f;
  }
  if (!has0) s.push_back({0.0f, gBack});
  if (!has1) s.push_back({1.0f, gFront});
  // stable_sort keeps stops at one position in the order they were added, so GradientAt lands on
  // the last of them.
  std::stable_sort(s.begin(), s.end(), [](const Stop& a, const Stop& b) { return a.pos < b.pos; });
  return s;
}

uint32_t GradientAt(const std::vector<Stop>& s, double t) {
  t = std::clamp(t, 0.0, 1.0);
  size_t i = 0;
  while (i + 1 < s.size() && s[i + 1].pos <= t) ++i;
  if (i + 1 >= s.size() || t <= s[i].pos) return s[i].argb;
  const Stop& a = s[i];
  const Stop& b = s[i + 1];
  // Every byte, alpha included, is mixed on its own: halfway from 0xFF000000 to 0xFFFFFFFF each
  // colour channel gives lround(127.5) = 128.
  double f = (t - a.pos) / (b.pos - a.pos);
  uint32_t out = 0;
  for (int sh = 0; sh <= 24; sh += 8) {
    double ca = (a.argb >> sh) & 0xFF, cb = (b.argb >> sh) & 0xFF;
    out |= uint32_t(std::clamp(std::lround(ca + (cb - ca) * f), 0L, 255L)) << sh;
  }
  return out;
}

void FillGradient(int x, int y, int w, int h) {
  if (!Clip(x, y, w, h)) return;
  std::vector<Stop> stops = GradientStops();
  double dx = gGx2 - gGx1, dy = gGy2 - gGy1;
  double len2 = dx * dx + dy * dy;
  bool blend = Blending();
  // The pixel's projection on the gradient line over its squared length: on the line from (0, 0)
  // to (100, 0), x = 25 gives 0.25; a line of length 0 gives 0, the first stop's colour,
  // everywhere.
  auto tAt = [&](int px, int py) { return len2 == 0 ? 0.0 : ((px - gGx1) * dx + (py - gGy1) * dy) / len2; };
  // A horizontal gradient has one colour per column: work it out once.
  std::vector<uint32_t> column;
  if (dy == 0 && len2 != 0) {
    column.resize(size_t(w));
    for (int i = 0; i < w; ++i) column[size_t(i)] = GradientAt(stops, tAt(x + i, 0));
  }
  screen_pixels::Pixels& pic = gTarget->Edit();
  for (int j = 0; j < h; ++j) {
    uint32_t* row = &pic.px[size_t(y + j) * pic.width + x];
    for (int i = 0; i < w; ++i) {
      uint32_t c = column.empty() ? GradientAt(stops, tAt(x + i, y + j)) : column[size_t(i)];
      Plot(row[i], c, 255, blend);
    }
  }
  Touch();
}

screen_state::Font* CurrentFont() {
  screen_state::Font* f = screen_state::FindFontByHandle(gFontHandle);
  return f ? f : screen_state::DefaultFont();
}

int DrawText(int x, int y, const std::string& text, uint32_t front, uint32_t back) {
  screen_state::Font* f = CurrentFont();
  // Without a target nothing is drawn, but the text's width is still added to x as the end.
  if (!gTarget || !f) return x + (f ? screen_state::TextWidth(f, text) : 0);
  bool blend = Blending();
  screen_pixels::Pixels& pic = gTarget->Edit();
  const int tw = pic.width, th = pic.height;
  // A row far above or below the target shows nothing wherever it is; kept near, the font's
  // offsets added to it cannot overflow.
  y = static_cast<int>(std::clamp<int64_t>(y, -(1 << 20), int64_t(th) + (1 << 20)));
  // Nothing past the target's right edge is laid out, for the background as for the glyphs.
  if (!(gMode & DrawingModeTransparent)) {
    // The width is limited by the room between x and the right edge (kept within -1 and INT_MAX -
    // 1); the box is one cell high and goes through FillSolid, so it is clipped and honours
    // blending.
    int w = screen_state::TextWidth(f, text, static_cast<int>(std::clamp<int64_t>(int64_t(tw) - x, -1, INT_MAX - 1)));
    FillSolid(x, y, w, screen_state::CellHeight(f), back);
  }
  uint32_t* px = pic.px.data();
  int end = screen_state::RenderText(
      f, x, y, text,
      [&](int gx, int gy, int k) {
        // Each glyph pixel is checked against the target before it is plotted at its coverage k.
        if (gx < 0 || gy < 0 || gx >= tw || gy >= th) return;
        Plot(px[size_t(gy) * tw + gx], front, uint32_t(k), blend);
      },
      tw, th);
  Touch();
  return end;
}

}  // namespace

namespace screen_state {
void ForgetDrawingTarget(uint32_t handle) {
  // Later drawing calls then find no target and draw nothing until BeginDrawing succeeds.
  if (gTarget && gTarget->handle == handle) gTarget = nullptr;
}
}  // namespace screen_state

int MakeRGB(int r, int g, int b) {
  // Red in the low byte, then green and blue, each cut to 8 bits: MakeRGB(255, 0, 0) = 0xFF, and
  // 256 counts as 0.
  return int(uint32_t(r & 0xFF) | (uint32_t(g & 0xFF) << 8) | (uint32_t(b & 0xFF) << 16));
}

int MakeRGBA(int r, int g, int b, int a) {
  return int(uint32_t(MakeRGB(r, g, b)) | (uint32_t(a & 0xFF) << 24));
}

int GetSpriteDrawTarget(int sprite) {
  Sprite* s = screen_state::FindSprite(sprite);
  return s ? int(s->handle) : 0;
}

int BeginDrawing(int target) {
  gTarget = nullptr;
  // The old target is dropped first, so a failed call (no such sprite, or one without pixels)
  // leaves none and returns 0.
  Sprite* s = target > 0 ? screen_state::FindSpriteByHandle(uint32_t(target)) : nullptr;
  if (!s || s->pic().px.empty()) return 0;
  gTarget = s;
  gMode = DrawingModeDefault;
  gFront = 0xFFFFFFFFu;
  gBack = 0xFF000000u;
  gFontHandle = 0;
  gStops.clear();
  gGx1 = 0;
  gGy1 = 0;
  // The default gradient runs from the left edge to the sprite's width along its top row.
  gGx2 = s->pic().width;
  gGy2 = 0;
  return 1;
}

void EndDrawing() { gTarget = nullptr; }

void SetDrawingMode(int mode) { gMode = mode; }
void SetFrontColor(int colour) { gFront = ColourToArgb(colour); }
void SetBackColor(int colour) { gBack = ColourToArgb(colour); }

void FillBoxColor(int x, int y, int width, int height, int colour) {
  FillSolid(x, y, width, height, ColourToArgb(colour));
}

void FillBox(int x, int y, int width, int height) {
  if (gMode & DrawingModeGradient) FillGradient(x, y, width, height);
  else FillSolid(x, y, width, height, gFront);
}

void AddGradientStop(float position, int colour) {
  if (!std::isfinite(position)) return;
  // NaN and infinities are dropped and other positions clamped to 0..1; stops pile up until the
  // next BeginDrawing.
  gStops.push_back({std::clamp(position, 0.0f, 1.0f), ColourToArgb(colour)});
}

void SetLinearGradient(int x1, int y1, int x2, int y2) {
  gGx1 = x1;
  gGy1 = y1;
  gGx2 = x2;
  gGy2 = y2;
}

// 0 or less selects the default font, which CurrentFont also uses when a handle finds no font.
void SetDrawingFont(int fontHandle) { gFontHandle = fontHandle > 0 ? uint32_t(fontHandle) : 0; }

int MeasureTextWidth(const std::string& text) { return screen_state::TextWidth(CurrentFont(), text); }
int MeasureTextHeight(const std::string& text) { return screen_state::CellHeight(CurrentFont()); }

int MeasureTextInk(const std::string& text, int& top, int& bottom) {
  return screen_state::TextInkRows(CurrentFont(), text, top, bottom) ? 1 : 0;
}

int DrawTextColors(int x, int y, const std::string& text, int front, int back) {
  return DrawText(x, y, text, ColourToArgb(front), ColourToArgb(back));
}

int DrawTextColor(int x, int y, const std::string& text, int front) {
  return DrawText(x, y, text, ColourToArgb(front), gBack);
}

int DrawTextPlain(int x, int y, const std::string& text) { return DrawText(x, y, text, gFront, gBack); }

void DrawImageAt(int imageHandle, int x, int y) {
  if (!gTarget || imageHandle <= 0) return;
  const screen_pixels::Pixels* im = screen_state::FindImageByHandle(uint32_t(imageHandle));
  if (!im) return;
  int cx = x, cy = y, w = im->width, h = im->height;
  if (!Clip(cx, cy, w, h)) return;
  bool blend = Blending();
  screen_pixels::Pixels& pic = gTarget->Edit();
  for (int j = 0; j < h; ++j) {
    // After clipping, cx - x and cy - y give where drawing starts inside the image: at x = -3 the
    // copy begins at its column 3.
    const uint32_t* src = &im->px[size_t(cy - y + j) * im->width + (cx - x)];
    uint32_t* dst = &pic.px[size_t(cy + j) * pic.width + cx];
    // With blending, the image's own alpha decides how much each pixel covers the target.
    for (int i = 0; i < w; ++i) Plot(dst[i], src[i], 255, blend);
  }
  Touch();
}
