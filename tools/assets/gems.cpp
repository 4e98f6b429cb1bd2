/*
 * Draws gem pictures and their sockets onto a cairo context at a given square cell. kGems gives
 * each gem a colour, a cut, a side count, a rotation and a table scale; DrawGem derives a centre
 * and radius from the cut, builds the outline polygon, casts a drop shadow or light halo through
 * SoftShadow, fills the facets in rings (step cut) or star patterns (brilliant and trillion), then
 * adds the table, the outline stroke, a clipped highlight streak and sparkles. Every facet is
 * shaded by FillFacet from its direction relative to the gem's centre against a fixed upper-left
 * light. DrawSetting draws an empty socket with DrawSocket, tints its hole with the gem's colour
 * and then draws the gem with no glow.
 */
#include "tools/assets/gems.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assets {

// Hues spread round the wheel, and brightness and cut vary too, so that two gems never differ
// by hue alone: a player who cannot tell red from green still sees a dark square step cut
// beside a mid-bright cut-cornered emerald.
const Gem kGems[12] = {
    {"", {0, 0, 0}, Cut::Cabochon, 0, 0, 0},
    {"ruby", {0.80, 0.06, 0.16}, Cut::Step, 4, M_PI / 4, 0.40},
    {"topaz", {0.98, 0.52, 0.08}, Cut::Brilliant, 8, M_PI / 8, 0.46},
    {"citrine", {1.00, 0.86, 0.18}, Cut::Cabochon, 0, 0, 0},
    {"emerald", {0.06, 0.62, 0.30}, Cut::Emerald, 8, 0, 0.42},
    {"sapphire", {0.12, 0.24, 0.82}, Cut::Brilliant, 4, 0, 0.42},
    {"amethyst", {0.56, 0.20, 0.76}, Cut::Brilliant, 6, M_PI / 6, 0.44},
    {"aquamarine", {0.30, 0.84, 0.92}, Cut::Trillion, 3, -M_PI / 2, 0.40},
    {"rose", {0.96, 0.50, 0.72}, Cut::Step, 5, -M_PI / 2, 0.42},
    {"diamond", {0.90, 0.93, 0.97}, Cut::Brilliant, 12, 0, 0.50},
    {"smoky quartz", {0.50, 0.30, 0.14}, Cut::Step, 6, 0, 0.38},
    {"peridot", {0.66, 0.90, 0.20}, Cut::Brilliant, 5, -M_PI / 2, 0.40},
};

// Each entry gives a count, that many (column, row) cell offsets, and then the width and height of
// those cells' bounding box; entry 3 spans columns 0 to 2 and rows 0 to 1, hence 3 by 2. Entry 0
// is empty.
const ShapeDef kShapes[12] = {
    {0, {}, 0, 0},
    {1, {{0, 0}}, 1, 1},
    {2, {{0, 0}, {1, 0}}, 2, 1},
    {4, {{0, 0}, {1, 0}, {2, 0}, {0, 1}}, 3, 2},
    {5, {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}, 3, 3},
    {4, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 1, 4},
    {4, {{1, 0}, {2, 0}, {0, 1}, {1, 1}}, 3, 2},
    {3, {{1, 0}, {0, 1}, {1, 1}}, 2, 2},
    {3, {{0, 0}, {0, 1}, {0, 2}}, 1, 3},
    {4, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 2, 2},
    {4, {{1, 0}, {0, 1}, {1, 1}, {2, 1}}, 3, 2},
    {9, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}, 3, 3},
};

namespace {

struct Pt {
  double x, y;
};

Pt Lerp(Pt a, Pt b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Light falls from the upper left.
constexpr double kLightX = -0.6, kLightY = -0.8;

// Brightness 0..1 of a facet whose centroid lies in direction (dx, dy) from the gem's centre.
double FacetLight(double dx, double dy) {
  const double len = std::hypot(dx, dy);
  // A facet centred on the gem's centre has no direction, so it gets a fixed, slightly lit value.
  if (len < 1e-9) return 0.6;
  // The light vector has unit length, so this lies in 0..1: a facet up and to the left at (-3, -4)
  // scores 0.5 + 0.5 * (1.8 + 3.2) / 5 = 1, a facet down and to the right scores 0, and a sideways
  // one 0.5.
  return 0.5 + 0.5 * (dx * kLightX + dy * kLightY) / len;
}

void FillFacet(cairo_t* cr, const std::vector<Pt>& pts, Pt centre, Rgb colour, double bias) {
  Pt c{0, 0};
  // The centroid is the mean of the vertices, which is enough to tell which side of the gem a
  // facet faces.
  for (const Pt& p : pts) c.x += p.x / pts.size(), c.y += p.y / pts.size();
  double b = FacetLight(c.x - centre.x, c.y - centre.y) + bias;
  b = std::clamp(b, 0.0, 1.0);
  // Below 0.5 the colour darkens by up to 0.55 at b = 0; above it lightens by up to 0.45 at b = 1,
  // so b = 0.9 lightens by 0.36.
  Rgb shade = b < 0.5 ? Darken(colour, (0.5 - b) * 1.1) : Lighten(colour, (b - 0.5) * 0.9);
  cairo_new_path(cr);
  for (const Pt& p : pts) cairo_line_to(cr, p.x, p.y);
  cairo_close_path(cr);
  SetColour(cr, shade);
  cairo_fill_preserve(cr);
  // Hairline edges between facets catch the light.
  SetColour(cr, Lighten(colour, 0.35), 0.35);
  // The stroke uses whatever line width and join DrawGem set before drawing the facets.
  cairo_stroke(cr);
}

// The corners of the gem's outline at the given radius.
std::vector<Pt> Outline(const Gem& g, Pt c, double r) {
  std::vector<Pt> pts;
  if (g.cut == Cut::Emerald) {
    // A rectangle a little taller than wide, its corners cut off.
    const double w = r * 0.78, h = r * 0.92, k = r * 0.26;
    // With w = 0.78 r, h = 0.92 r and k = 0.26 r, the eight corners run clockwise from the top
    // edge's left end.
    pts = {{c.x - w + k, c.y - h}, {c.x + w - k, c.y - h}, {c.x + w, c.y - h + k},
           {c.x + w, c.y + h - k}, {c.x + w - k, c.y + h}, {c.x - w + k, c.y + h},
           {c.x - w, c.y + h - k}, {c.x - w, c.y - h + k}};
    return pts;
  }
  for (int i = 0; i < g.sides; ++i) {
    // Vertices start at the rotation angle; in cairo's downward y axis, -π/2 puts the first vertex
    // straight up, which is how the three-sided aquamarine points upward.
    const double a = g.rotation + 2 * M_PI * i / g.sides;
    pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return pts;
}

std::vector<Pt> Scaled(const std::vector<Pt>& pts, Pt c, double s) {
  std::vector<Pt> out;
  // Each point moves toward c to the fraction s of its distance, so s = 0.4 gives a copy 40% the
  // size with the same vertex order, which the facet builders rely on when pairing outer[i] with
  // table[i].
  for (const Pt& p : pts) out.push_back(Lerp(c, p, s));
  return out;
}

void PathOf(cairo_t* cr, const std::vector<Pt>& pts) {
  cairo_new_path(cr);
  for (const Pt& p : pts) cairo_line_to(cr, p.x, p.y);
  cairo_close_path(cr);
}

void Sparkle(cairo_t* cr, Pt p, double r, double alpha) {
  // A radial glow fades from alpha at the centre to nothing at r, and two thin diamonds, each 2r
  // long and 2 * 0.09 r wide, cross it horizontally and vertically.
  cairo_pattern_t* glow = cairo_pattern_create_radial(p.x, p.y, 0, p.x, p.y, r);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, alpha);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
  cairo_set_source(cr, glow);
  cairo_arc(cr, p.x, p.y, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  // Four thin rays.
  cairo_set_source_rgba(cr, 1, 1, 1, alpha);
  const double t = r * 0.09;
  for (int i = 0; i < 2; ++i) {
    cairo_new_path(cr);
    if (i == 0) {
      cairo_move_to(cr, p.x - r, p.y);
      cairo_line_to(cr, p.x, p.y - t);
      cairo_line_to(cr, p.x + r, p.y);
      cairo_line_to(cr, p.x, p.y + t);
    } else {
      cairo_move_to(cr, p.x, p.y - r);
      cairo_line_to(cr, p.x + t, p.y);
      cairo_line_to(cr, p.x, p.y + r);
      cairo_line_to(cr, p.x - t, p.y);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

void DrawCabochon(cairo_t* cr, Pt c, double r, Rgb colour) {
  // The gradient runs from a small circle up and to the left of centre out to the rim, so the
  // brightest spot sits off-centre toward the light and the edge darkens to 45% toward black.
  cairo_pattern_t* dome = cairo_pattern_create_radial(c.x - r * 0.35, c.y - r * 0.4, r * 0.05,
                                                      c.x, c.y, r);
  AddStop(dome, 0, Lighten(colour, 0.75));
  AddStop(dome, 0.35, Lighten(colour, 0.15));
  AddStop(dome, 0.8, colour);
  AddStop(dome, 1, Darken(colour, 0.45));
  cairo_set_source(cr, dome);
  cairo_arc(cr, c.x, c.y, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(dome);
  // A ring of reflected light near the lower rim tells a dome from a flat disc.
  cairo_pattern_t* rim = cairo_pattern_create_radial(c.x + r * 0.2, c.y + r * 0.25, r * 0.55,
                                                     c.x + r * 0.1, c.y + r * 0.15, r * 0.95);
  // Transparent at both ends with a 0.45 alpha peak at 0.7, the gradient draws a ring rather than
  // a disc.
  AddStop(rim, 0, Lighten(colour, 0.5), 0);
  AddStop(rim, 0.7, Lighten(colour, 0.5), 0.45);
  AddStop(rim, 1, Lighten(colour, 0.5), 0);
  cairo_set_source(cr, rim);
  cairo_arc(cr, c.x, c.y, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(rim);
}

void DrawStepCut(cairo_t* cr, const std::vector<Pt>& outer, const std::vector<Pt>& table, Pt c,
                 Rgb colour) {
  // Each of the n edges gets three trapezoids stepping from the outline to the table, so a square
  // gem has 12 facets; biases alternate -0.04, +0.08, -0.04 so adjacent rings read as separate
  // steps.
  const int rings = 3;
  const size_t n = outer.size();
  for (int k = 0; k < rings; ++k) {
    const double t0 = double(k) / rings, t1 = double(k + 1) / rings;
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      std::vector<Pt> q = {Lerp(outer[i], table[i], t0), Lerp(outer[j], table[j], t0),
                           Lerp(outer[j], table[j], t1), Lerp(outer[i], table[i], t1)};
      FillFacet(cr, q, c, colour, (k % 2 ? 0.08 : -0.04));
    }
  }
}

void DrawBrilliant(cairo_t* cr, const std::vector<Pt>& outer, const std::vector<Pt>& table, Pt c,
                   Rgb colour) {
  const size_t n = outer.size();
  std::vector<Pt> star(n), mid(n);
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    mid[i] = Lerp(outer[i], outer[j], 0.5);
    // Each star point lies 45% of the way from the midpoint of table edge i toward the midpoint of
    // outer edge i.
    star[i] = Lerp(Lerp(table[i], table[j], 0.5), mid[i], 0.45);
  }
  // Four facets per edge fill the band between outline and table: two triangles on the outer
  // edge's halves, one triangle on the table edge, and a kite joining table corner i, the previous
  // and current star points and outer corner i, so an eight-sided brilliant has 32 facets.
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n, p = (i + n - 1) % n;
    FillFacet(cr, {outer[i], mid[i], star[i]}, c, colour, -0.06);
    FillFacet(cr, {mid[i], outer[j], star[i]}, c, colour, 0.06);
    FillFacet(cr, {table[i], table[j], star[i]}, c, colour, 0.12);
    FillFacet(cr, {table[i], star[p], outer[i], star[i]}, c, colour, -0.12);
  }
}

}  // namespace

// k must index kGems (0 to 11), since it is used without a check. glow above 0 lightens the colour
// by up to 0.45, swaps the drop shadow for a light halo, enlarges the first sparkle and adds a
// second.
void DrawGem(cairo_t* cr, int k, double x, double y, double size, double glow) {
  const Gem& g = kGems[k];
  Pt c{x + size / 2, y + size / 2};
  Rgb colour = Lighten(g.colour, 0.45 * glow);
  double r = size * 0.39;
  if (g.cut == Cut::Trillion) {
    r = size * 0.47;
    c.y += size * 0.09;
  } else if (g.cut != Cut::Cabochon && g.cut != Cut::Emerald) {
    // Polygon cuts use a circumradius whose geometric mean with the inradius is 0.38 size, so
    // polygons of different side counts look about equally big; a square gets 0.452 size to its
    // corners and 0.320 size to its edges.
    r = size * 0.38 / std::sqrt(std::cos(M_PI / g.sides));
  }
  // A five-sided step cut pointing up reaches r above its centre but only about 0.81 r below it,
  // so it is moved down a little toward the middle of the cell.
  if (g.cut == Cut::Step && g.sides == 5) c.y += size * 0.03;
  const std::vector<Pt> outer =
      g.cut == Cut::Cabochon ? std::vector<Pt>{} : Outline(g, c, r);
  // Each fill, stroke or shadow consumes the current path, so the outline is rebuilt before every
  // use.
  auto silhouette = [&] {
    if (g.cut == Cut::Cabochon) {
      cairo_new_path(cr);
      cairo_arc(cr, c.x, c.y, r, 0, 2 * M_PI);
    } else {
      PathOf(cr, outer);
    }
  };

  // Line width, join, source and transform changes stay inside this save and restore, so the
  // caller's context is left as it was.
  cairo_save(cr);
  if (glow > 0) {
    silhouette();
    // The shadow radius truncates to whole pixels, so a 64-pixel cell gets a 9-pixel halo, and one
    // under 8 pixels gets radius 0, which SoftShadow leaves unblurred.
    SoftShadow(cr, Lighten(colour, 0.6), 0, 0, static_cast<int>(size * 0.14), 0.95 * glow);
  } else {
    silhouette();
    // The drop shadow falls down and to the right, away from the upper-left light.
    SoftShadow(cr, {0, 0, 0}, size * 0.035, size * 0.05, static_cast<int>(size * 0.07), 0.65);
  }

  if (g.cut == Cut::Cabochon) {
    DrawCabochon(cr, c, r, colour);
  } else {
    const std::vector<Pt> table = Scaled(outer, c, g.table);
    cairo_set_line_width(cr, std::max(0.6, size * 0.006));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Trillion cuts share the brilliant's star facets; Step and Emerald cuts get the stepped
    // rings.
    if (g.cut == Cut::Brilliant || g.cut == Cut::Trillion)
      DrawBrilliant(cr, outer, table, c, colour);
    else
      DrawStepCut(cr, outer, table, c, colour);
    // The table: a flat window with a soft gradient.
    cairo_pattern_t* top = cairo_pattern_create_linear(c.x - r * 0.5, c.y - r * 0.5,
                                                       c.x + r * 0.5, c.y + r * 0.5);
    AddStop(top, 0, Lighten(colour, 0.45));
    AddStop(top, 0.55, colour);
    AddStop(top, 1, Darken(colour, 0.2));
    PathOf(cr, table);
    cairo_set_source(cr, top);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(top);
    SetColour(cr, Lighten(colour, 0.5), 0.5);
    cairo_stroke(cr);
  }

  // Outline.
  silhouette();
  cairo_set_line_width(cr, std::max(1.0, size * 0.018));
  SetColour(cr, Darken(colour, 0.55), 0.9);
  cairo_stroke(cr);

  // Highlight: a soft streak on the upper left, and a sparkle.
  cairo_save(cr);
  silhouette();
  // Clipping to the outline keeps the highlight streak inside the gem.
  cairo_clip(cr);
  cairo_translate(cr, c.x - r * 0.28, c.y - r * 0.42);
  cairo_rotate(cr, -0.6);
  // After the rotation, the y scale squashes the circle of radius 0.42 r into a tilted ellipse
  // about 0.18 r across its short axis.
  cairo_scale(cr, 1.0, 0.42);
  cairo_pattern_t* hl = cairo_pattern_create_radial(0, 0, 0, 0, 0, r * 0.42);
  cairo_pattern_add_color_stop_rgba(hl, 0, 1, 1, 1, 0.75);
  cairo_pattern_add_color_stop_rgba(hl, 1, 1, 1, 1, 0);
  cairo_set_source(cr, hl);
  cairo_arc(cr, 0, 0, r * 0.42, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(hl);
  cairo_restore(cr);
  // The first sparkle grows from 0.11 size without glow to 0.17 size at glow 1.
  Sparkle(cr, {c.x - r * 0.45, c.y - r * 0.5}, size * (0.11 + 0.06 * glow), 0.9);
  if (glow > 0) Sparkle(cr, {c.x + r * 0.4, c.y + r * 0.3}, size * 0.12, 0.8);
  cairo_restore(cr);
}

void DrawSocket(cairo_t* cr, double x, double y, double size) {
  cairo_save(cr);
  // The cell's own square: nothing of the background shows between two cells.
  cairo_rectangle(cr, x, y, size, size);
  // The lip sits 6% in from the cell's edges and the hole 11%, with corner radii of 16% and 12.8%
  // of the size.
  SetColour(cr, FromBytes(24, 22, 20));
  cairo_fill(cr);
  const double in = size * 0.06, rr = size * 0.16;
  // A recess: dark where the light from the upper left cannot reach, a lit lip below right.
  cairo_pattern_t* lip = cairo_pattern_create_linear(x, y, x + size, y + size);
  AddStop(lip, 0, FromBytes(10, 9, 8));
  AddStop(lip, 0.5, FromBytes(30, 27, 25));
  AddStop(lip, 1, FromBytes(78, 72, 66));
  RoundedRect(cr, x + in, y + in, size - 2 * in, size - 2 * in, rr);
  cairo_set_source(cr, lip);
  cairo_fill(cr);
  cairo_pattern_destroy(lip);
  const double in2 = size * 0.11;
  cairo_pattern_t* hole = cairo_pattern_create_radial(x + size * 0.55, y + size * 0.58, size * 0.05,
                                                      x + size / 2, y + size / 2, size * 0.5);
  AddStop(hole, 0, FromBytes(40, 37, 34));
  AddStop(hole, 1, FromBytes(16, 14, 13));
  RoundedRect(cr, x + in2, y + in2, size - 2 * in2, size - 2 * in2, rr * 0.8);
  cairo_set_source(cr, hole);
  cairo_fill(cr);
  cairo_pattern_destroy(hole);
  // Inner shadow along the top and left edges of the hole.
  cairo_save(cr);
  RoundedRect(cr, x + in2, y + in2, size - 2 * in2, size - 2 * in2, rr * 0.8);
  // The clip confines the thick stroke to the hole, so only the part of it inside the hole shows
  // as shadow.
  cairo_clip(cr);
  cairo_set_line_width(cr, size * 0.05);
  RoundedRect(cr, x + in2 - size * 0.012, y + in2 - size * 0.012, size - 2 * in2, size - 2 * in2,
              rr * 0.8);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_restore(cr);
}

void DrawSetting(cairo_t* cr, int k, double x, double y, double size) {
  DrawSocket(cr, x, y, size);
  // The hole's tint is the gem's colour moved 55% of the way to black.
  const Rgb tint = Darken(kGems[k].colour, 0.55);
  const double in2 = size * 0.11;
  cairo_save(cr);
  cairo_pattern_t* glow = cairo_pattern_create_radial(x + size / 2, y + size / 2, size * 0.1,
                                                      x + size / 2, y + size / 2, size * 0.55);
  // Alpha falls from 0.85 at the centre to 0.35 at the edge, and the rectangle uses the same 11%
  // inset as the socket's hole.
  AddStop(glow, 0, tint, 0.85);
  AddStop(glow, 1, tint, 0.35);
  RoundedRect(cr, x + in2, y + in2, size - 2 * in2, size - 2 * in2, size * 0.13);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  cairo_restore(cr);
  // The gem is drawn with glow 0, so it gets a drop shadow and a single sparkle.
  DrawGem(cr, k, x, y, size, 0);
}

}  // namespace assets
