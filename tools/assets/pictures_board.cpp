// The board's artwork: gems, shapes, slot icons, the frame, its corners and the bottom bar.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/assets/gems.h"
#include "tools/assets/pictures.h"

namespace assets {

namespace {

// The frame's cross-section, as straight RGBA, at distance d from its inner edge in units of
// the edge's thickness (0 = where the board begins, 1 = the edge's outer side). Every frame
// edge, corner and bar cap is drawn from this one profile, so they join without a seam at
// any scale. Outside the rim lies the frame's soft shadow, which is gone by d = 1 so that it
// ends inside the picture; a piece that lies over another piece's rim leaves the shadow out
// there (`shadow` false), so the two shadows never add up.
struct Rgba {
  double r, g, b, a;
};

// Where a pixel's sample lies on the profile, and whether this piece paints the shadow there.
struct Reach {
  double d;
  bool shadow = true;
};

Rgba Profile(Reach at) {
  const double d = at.d;
  if (d < 0 || d >= 1) return {0, 0, 0, 0};
  if (d < 0.05) return {0.07, 0.06, 0.05, 1};
  if (d < 0.52) {
    const double t = (d - 0.05) / 0.47;
    const Rgb dark = FromBytes(92, 60, 26), mid = FromBytes(176, 128, 58),
              light = FromBytes(246, 214, 132);
    Rgb c;
    if (t < 0.22)
      c = Mix(dark, light, t / 0.22);
    else if (t < 0.38)
      c = Mix(light, mid, (t - 0.22) / 0.16);
    else if (t < 0.66)
      c = Mix(mid, dark, (t - 0.38) / 0.28);
    else if (t < 0.76)
      c = Mix(dark, light, (t - 0.66) / 0.10);  // a thin bead near the outer rim
    else
      c = Mix(light, dark, (t - 0.76) / 0.24);
    return {c.r, c.g, c.b, 1};
  }
  if (d < 0.58) return {0.16, 0.11, 0.06, 1};
  if (!at.shadow) return {0, 0, 0, 0};
  const double s = 1 - (d - 0.58) / 0.42;
  return {0, 0, 0, 0.5 * s * s};
}

// Fills the surface pixel by pixel from a function giving each sample's Reach (4 x 4 samples
// per pixel).
template <typename ReachFn>
void PaintProfile(cairo_t* cr, int w, int h, ReachFn reach) {
  cairo_surface_t* s = cairo_get_target(cr);
  cairo_surface_flush(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const Rgba p = Profile(reach(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4));
          r += p.r * p.a, g += p.g * p.a, b += p.b * p.a, a += p.a;
        }
      auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v / 16, 0.0, 1.0) * 255)); };
      row[x] = byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
    }
  }
  cairo_surface_mark_dirty(s);
}

// A gem lifted off the board: a rounded plate with its gem, for the dragged shapes and icons.
void DrawLiftedCell(cairo_t* cr, int k, double x, double y, double size) {
  const double in = size * 0.03, r = size * 0.16;
  const Rgb tint = Darken(kGems[k].colour, 0.5);
  RoundedRect(cr, x + in, y + in, size - 2 * in, size - 2 * in, r);
  cairo_pattern_t* plate = cairo_pattern_create_linear(x, y, x + size, y + size);
  AddStop(plate, 0, Lighten(tint, 0.25));
  AddStop(plate, 1, Darken(tint, 0.35));
  cairo_set_source(cr, plate);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(plate);
  cairo_set_line_width(cr, std::max(1.0, size * 0.025));
  SetColour(cr, Lighten(tint, 0.45), 0.8);
  cairo_stroke(cr);
  DrawGem(cr, k, x, y, size, 0);
}

}  // namespace

void DrawGemTile(cairo_t* cr, int w, int h, int k) {
  if (k == 0)
    DrawSocket(cr, 0, 0, w);
  else
    DrawSetting(cr, k, 0, 0, w);
}

void DrawFxTile(cairo_t* cr, int w, int h, int k) { DrawGem(cr, k, 0, 0, w, 1.0); }

void DrawShape(cairo_t* cr, int w, int h, int k) {
  const ShapeDef& s = kShapes[k];
  const double t = static_cast<double>(w) / s.columns;
  // One shadow under the whole shape, so it reads as lifted above the board.
  cairo_new_path(cr);
  for (int i = 0; i < s.count; ++i)
    RoundedRect(cr, s.cells[i][0] * t + t * 0.05, s.cells[i][1] * t + t * 0.05, t * 0.9, t * 0.9,
                t * 0.16);
  SoftShadow(cr, {0, 0, 0}, t * 0.06, t * 0.08, static_cast<int>(t * 0.1), 0.55);
  for (int i = 0; i < s.count; ++i) DrawLiftedCell(cr, k, s.cells[i][0] * t, s.cells[i][1] * t, t);
}

void DrawShapeIcon(cairo_t* cr, int w, int h, int k) {
  SetColour(cr, kBackground);
  cairo_paint(cr);
  // A faint inset rim keeps three neighbouring slots apart.
  cairo_set_line_width(cr, w * 0.02);
  RoundedRect(cr, w * 0.03, h * 0.03, w * 0.94, h * 0.94, w * 0.08);
  SetColour(cr, FromBytes(58, 53, 48));
  cairo_stroke(cr);
  // Every icon uses one cell size, that of the tallest shape, so the shapes keep their
  // proportions to one another.
  const ShapeDef& s = kShapes[k];
  const double cell = w * 0.8 / 4;
  const double x0 = (w - cell * s.columns) / 2, y0 = (h - cell * s.rows) / 2;
  for (int i = 0; i < s.count; ++i)
    DrawLiftedCell(cr, k, x0 + s.cells[i][0] * cell, y0 + s.cells[i][1] * cell, cell);
}

// side: 0 top edge (board below it), 1 bottom edge, 2 the edge left of the board,
// 3 the edge right of the board.
void DrawFrameEdge(cairo_t* cr, int w, int h, int side) {
  PaintProfile(cr, w, h, [&](double x, double y) {
    switch (side) {
      case 0: return Reach{(h - y) / h};
      case 1: return Reach{y / h};
      case 2: return Reach{(w - x) / w};
      default: return Reach{x / w};
    }
  });
}

// corner: 0 top left, 1 top right, 2 bottom left, 3 bottom right. The picture is two tiles
// square; the board's corner cell is its inner quarter, and the two quarters beside it lie
// over the ends of the frame's edges, whose shadow shows there.
void DrawDecor(cairo_t* cr, int w, int h, int corner) {
  const double t = w / 2.0;
  PaintProfile(cr, w, h, [&](double x, double y) {
    if (corner & 1) x = w - x;
    if (corner & 2) y = h - y;
    const double dx = t - x, dy = t - y;
    if (dx > 0 && dy > 0) return Reach{std::hypot(dx, dy) / t};
    if (dy > 0) return Reach{dy / t, false};
    if (dx > 0) return Reach{dx / t, false};
    return Reach{-1.0};
  });
  // A bezel-set stone where the two sides of the frame meet.
  double cx = t - 0.2 * t, cy = t - 0.2 * t;
  if (corner & 1) cx = w - cx;
  if (corner & 2) cy = h - cy;
  const double rb = 0.3 * t;
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, rb, 0, 2 * M_PI);
  SoftShadow(cr, {0, 0, 0}, t * 0.03, t * 0.05, static_cast<int>(t * 0.08), 0.6);
  cairo_pattern_t* bezel = cairo_pattern_create_linear(cx - rb, cy - rb, cx + rb, cy + rb);
  AddStop(bezel, 0, FromBytes(250, 222, 150));
  AddStop(bezel, 0.5, FromBytes(176, 128, 58));
  AddStop(bezel, 1, FromBytes(92, 60, 26));
  cairo_arc(cr, cx, cy, rb, 0, 2 * M_PI);
  cairo_set_source(cr, bezel);
  cairo_fill(cr);
  cairo_pattern_destroy(bezel);
  cairo_arc(cr, cx, cy, rb * 0.8, 0, 2 * M_PI);
  SetColour(cr, FromBytes(40, 28, 14));
  cairo_fill(cr);
  DrawGem(cr, 9, cx - rb * 1.05, cy - rb * 1.05, rb * 2.1, 0);
}

// The cap of a bottom-bar box, one tile wide and one and a half high: its outer half is the
// rounded end, its inner half lies over the box's top and bottom edges (whose shadow shows
// there) and leaves the box's content showing between them.
void DrawBarCap(cairo_t* cr, int w, int h, int right) {
  const double half = w / 2.0, top = h / 3.0, bottom = 2 * h / 3.0;
  PaintProfile(cr, w, h, [&](double x, double y) {
    if (right) x = w - x;
    const double dy = y < top ? top - y : (y > bottom ? y - bottom : 0);
    const double dx = x < half ? half - x : 0;
    if (dx == 0 && dy == 0) return Reach{-1.0};
    return Reach{std::hypot(dx, dy) / half, dx > 0};
  });
}

void DrawPauseButton(cairo_t* cr, int w, int h, int lit) {
  SetColour(cr, kBackground);
  cairo_paint(cr);
  const Rgb colour = lit ? FromBytes(49, 166, 222) : FromBytes(226, 190, 110);
  if (lit) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2.0, h / 2.0, 0, w / 2.0, h / 2.0, w * 0.55);
    AddStop(glow, 0, colour, 0.45);
    AddStop(glow, 1, colour, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
  }
  for (int i = 0; i < 2; ++i) {
    const double x = w * (i == 0 ? 0.27 : 0.57), y = h * 0.22;
    RoundedRect(cr, x, y, w * 0.16, h * 0.56, w * 0.05);
    cairo_pattern_t* bar = cairo_pattern_create_linear(x, y, x + w * 0.16, y + h * 0.56);
    AddStop(bar, 0, Lighten(colour, 0.5));
    AddStop(bar, 1, Darken(colour, 0.25));
    cairo_set_source(cr, bar);
    cairo_fill(cr);
    cairo_pattern_destroy(bar);
  }
}

}  // namespace assets
