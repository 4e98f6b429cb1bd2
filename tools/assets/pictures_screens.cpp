// The menu panels and strips, the board's veil, the logo, the studio splash, the flags and the
// pointer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/assets/gems.h"
#include "tools/assets/pictures.h"

namespace assets {

Fonts gFonts;

namespace {

const Rgb kGoldLight = FromBytes(250, 224, 150);
const Rgb kGold = FromBytes(196, 146, 68);
const Rgb kGoldDark = FromBytes(92, 60, 26);

void GoldFrame(cairo_t* cr, double x, double y, double w, double h, double r, double border) {
  // Outer body of the frame.
  cairo_pattern_t* body = cairo_pattern_create_linear(x, y, x + w * 0.35, y + h);
  AddStop(body, 0, kGoldLight);
  AddStop(body, 0.3, kGold);
  AddStop(body, 0.7, kGoldDark);
  AddStop(body, 1, kGold);
  RoundedRect(cr, x, y, w, h, r);
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);
  // A bevel: light on the outer upper left, dark on the lower right, then an inner groove.
  cairo_set_line_width(cr, border * 0.12);
  RoundedRect(cr, x + border * 0.1, y + border * 0.1, w - border * 0.2, h - border * 0.2, r * 0.9);
  cairo_pattern_t* bevel = cairo_pattern_create_linear(x, y, x + w, y + h);
  AddStop(bevel, 0, {1, 1, 1}, 0.55);
  AddStop(bevel, 1, {0, 0, 0}, 0.45);
  cairo_set_source(cr, bevel);
  cairo_stroke(cr);
  cairo_pattern_destroy(bevel);
  cairo_set_line_width(cr, border * 0.08);
  RoundedRect(cr, x + border * 0.55, y + border * 0.55, w - border * 1.1, h - border * 1.1, r * 0.7);
  SetColour(cr, kGoldLight, 0.7);
  cairo_stroke(cr);
  RoundedRect(cr, x + border * 0.85, y + border * 0.85, w - border * 1.7, h - border * 1.7, r * 0.6);
  SetColour(cr, FromBytes(20, 14, 8));
  cairo_fill(cr);
}

void Divider(cairo_t* cr, double x0, double x1, double y, double thick) {
  cairo_pattern_t* line = cairo_pattern_create_linear(x0, y, x1, y);
  AddStop(line, 0, kGold, 0);
  AddStop(line, 0.5, kGoldLight, 0.9);
  AddStop(line, 1, kGold, 0);
  cairo_rectangle(cr, x0, y - thick / 2, x1 - x0, thick);
  cairo_set_source(cr, line);
  cairo_fill(cr);
  cairo_pattern_destroy(line);
  const double cx = (x0 + x1) / 2, s = thick * 4;
  Polygon(cr, {cx, y - s, cx + s, y, cx, y + s, cx - s, y});
  SetColour(cr, kGoldLight);
  cairo_fill(cr);
}

// Text centred on (cx, baseline), in a face of gFonts, with a soft shadow and a fill.
void CentredText(cairo_t* cr, cairo_font_face_t* face, const char* text, double size, double cx,
                 double baseline, Rgb colour, double spacing = 0) {
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text, &ext);
  const double width = ext.x_advance + spacing * (std::strlen(text) - 1);
  double x = cx - width / 2;
  for (const char* p = text; *p; ++p) {
    const char ch[2] = {*p, 0};
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, ch);
    cairo_text_extents(cr, ch, &ext);
    x += ext.x_advance + spacing;
  }
  cairo_path_t* path = cairo_copy_path(cr);
  SoftShadow(cr, {0, 0, 0}, size * 0.03, size * 0.05, static_cast<int>(size * 0.08), 0.7);
  cairo_append_path(cr, path);
  SetColour(cr, colour);
  cairo_fill(cr);
  cairo_path_destroy(path);
}

// Shades the picture w x h in `colour` at `alpha` through a mask that shape(mask's context)
// paints in opaque black and that is then blurred by `radius`.
template <class Shape>
void BlurredShade(cairo_t* cr, int w, int h, Rgb colour, double alpha, int radius, Shape shape) {
  cairo_surface_t* mask = NewSurface(w, h);
  cairo_t* mc = cairo_create(mask);
  cairo_set_source_rgba(mc, 0, 0, 0, 1);
  shape(mc);
  cairo_destroy(mc);
  BlurSurface(mask, radius);
  SetColour(cr, colour, alpha);
  cairo_mask_surface(cr, mask, 0, 0);
  cairo_surface_destroy(mask);
}

}  // namespace

// kind: 0 main menu, 1 the square panels, 2 credits and help, 3 settings. The inner area is
// flat ColourBackground: the game fills every text's cell with that colour, so any shading
// there would show each text as a patch.
void DrawPanel(cairo_t* cr, int w, int h, int kind) {
  const double margin = 10, border = 40, r = 46;
  RoundedRect(cr, margin, margin, w - 2 * margin, h - 2 * margin, r);
  SoftShadow(cr, {0, 0, 0}, 3, 6, 10, 0.7);
  GoldFrame(cr, margin, margin, w - 2 * margin, h - 2 * margin, r, border);
  const double in = margin + border;
  RoundedRect(cr, in, in, w - 2 * in, h - 2 * in, 20);
  SetColour(cr, kBackground);
  cairo_fill(cr);
  // Under the title, which the game draws at row 110.
  Divider(cr, w * 0.18, w * 0.82, 238, 3);
  // Stones set into the frame: one at each corner, a larger one at the top.
  const int corners[4] = {1, 5, 4, 2};
  const double c = margin + border * 0.55;
  const double pos[4][2] = {{c, c}, {w - c, c}, {c, h - c}, {w - c, h - c}};
  for (int i = 0; i < 4; ++i) DrawGem(cr, corners[i], pos[i][0] - 30, pos[i][1] - 30, 60, 0);
  const int crown = kind == 0 ? 9 : (kind == 1 ? 6 : (kind == 2 ? 4 : 7));
  DrawGem(cr, crown, w / 2.0 - 40, margin + border * 0.5 - 40, 80, 0);
}

// kind: 0 menu items (1030 x 90), 1 settings rows (1262 x 65), 2 BACK items (1272 x 65). The
// game writes the labels over the strip, so all it carries is a faint band.
void DrawStrip(cairo_t* cr, int w, int h, int kind) {
  cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, w, 0);
  const Rgb warm = FromBytes(255, 236, 200);
  AddStop(band, 0, warm, 0);
  AddStop(band, 0.12, warm, 0.07);
  AddStop(band, 0.88, warm, 0.07);
  AddStop(band, 1, warm, 0);
  cairo_rectangle(cr, 0, h * 0.08, w, h * 0.84);
  cairo_set_source(cr, band);
  cairo_fill(cr);
  cairo_pattern_destroy(band);
  cairo_pattern_t* line = cairo_pattern_create_linear(0, 0, w, 0);
  AddStop(line, 0, kGold, 0);
  AddStop(line, 0.5, kGold, 0.35);
  AddStop(line, 1, kGold, 0);
  cairo_set_source(cr, line);
  cairo_rectangle(cr, 0, h * 0.08, w, 1.5);
  cairo_rectangle(cr, 0, h * 0.92 - 1.5, w, 1.5);
  cairo_fill(cr);
  cairo_pattern_destroy(line);
}

void DrawShadow(cairo_t* cr, int w, int h, int) {
  cairo_pattern_t* veil = cairo_pattern_create_radial(w / 2.0, h / 2.0, 0, w / 2.0, h / 2.0, w * 0.6);
  cairo_pattern_add_color_stop_rgba(veil, 0, 0.02, 0.02, 0.03, 0.55);
  cairo_pattern_add_color_stop_rgba(veil, 1, 0.02, 0.02, 0.03, 0.78);
  cairo_set_source(cr, veil);
  cairo_paint(cr);
  cairo_pattern_destroy(veil);
}

void DrawLogo(cairo_t* cr, int w, int h, int) {
  const char* name = "LUMIVEX";
  cairo_set_font_face(cr, gFonts.bold);
  double size = h * 0.62;
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, name, &ext);
  const double spacing = size * 0.04;
  const double maxWidth = w * 0.78;
  const double full = ext.width + spacing * 6;
  if (full > maxWidth) {
    size *= maxWidth / full;
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, name, &ext);
  }
  const double sp = size * 0.04;
  const double textWidth = ext.x_advance + sp * 6;
  const double x0 = (w - textWidth) / 2, baseline = h * 0.74;
  double x = x0;
  for (const char* p = name; *p; ++p) {
    const char ch[2] = {*p, 0};
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, ch);
    cairo_text_extents_t e;
    cairo_text_extents(cr, ch, &e);
    x += e.x_advance + sp;
  }
  cairo_path_t* path = cairo_copy_path(cr);
  // A soft dark backing behind the whole word, so that no gem of the moving backdrop shows
  // between or inside its letters: a rounded band round the letters, blurred so that it fades
  // out well inside the picture.
  cairo_new_path(cr);
  const double padX = size * 0.22, top = baseline - size * 0.86, bottom = baseline + size * 0.16;
  BlurredShade(cr, w, h, FromBytes(12, 9, 6), 0.88, static_cast<int>(size * 0.12), [&](cairo_t* bc) {
    RoundedRect(bc, x0 - padX, top, textWidth + 2 * padX, bottom - top, (bottom - top) / 2);
    cairo_fill(bc);
  });
  // A wide dark halo keeps the word legible over the brightest gems of the moving backdrop:
  // the letters drawn fat and blurred, fading out well inside the picture. Then a drop shadow
  // and a dark rim, then the gold letters over them.
  BlurredShade(cr, w, h, FromBytes(14, 10, 6), 0.9, static_cast<int>(size * 0.06), [&](cairo_t* hc) {
    cairo_append_path(hc, path);
    cairo_set_line_width(hc, size * 0.2);
    cairo_set_line_join(hc, CAIRO_LINE_JOIN_ROUND);
    cairo_fill_preserve(hc);
    cairo_stroke(hc);
  });
  cairo_append_path(cr, path);
  SoftShadow(cr, {0, 0, 0}, size * 0.03, size * 0.05, static_cast<int>(size * 0.07), 0.8);
  cairo_append_path(cr, path);
  cairo_set_line_width(cr, size * 0.10);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColour(cr, FromBytes(52, 32, 12));
  cairo_stroke(cr);
  cairo_append_path(cr, path);
  cairo_pattern_t* gold = cairo_pattern_create_linear(0, baseline - size * 0.75, 0, baseline);
  AddStop(gold, 0, FromBytes(255, 246, 204));
  AddStop(gold, 0.45, kGoldLight);
  AddStop(gold, 0.55, kGold);
  AddStop(gold, 1, FromBytes(140, 92, 34));
  cairo_set_source(cr, gold);
  cairo_fill(cr);
  cairo_pattern_destroy(gold);
  // A facet line of light across the letters.
  cairo_save(cr);
  cairo_append_path(cr, path);
  cairo_clip(cr);
  cairo_move_to(cr, 0, baseline - size * 0.5);
  cairo_line_to(cr, w, baseline - size * 0.62);
  cairo_line_to(cr, w, baseline - size * 0.56);
  cairo_line_to(cr, 0, baseline - size * 0.44);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_path_destroy(path);
  // Gem accents: a diamond crowning the word and a stone at each end.
  const double g = size * 0.42;
  DrawGem(cr, 9, w / 2.0 - g / 2, baseline - size * 0.78 - g * 0.78, g, 0);
  const double side = size * 0.36;
  DrawGem(cr, 1, x0 - side * 1.25, baseline - size * 0.36 - side / 2, side, 0);
  DrawGem(cr, 5, x0 + textWidth + side * 0.25, baseline - size * 0.36 - side / 2, side, 0);
}

// The studio's card: a quilt of gems above its name.
void DrawSplash(cairo_t* cr, int w, int h, int) {
  cairo_pattern_t* back = cairo_pattern_create_radial(w / 2.0, h * 0.45, 0, w / 2.0, h * 0.45,
                                                      std::hypot(w, h) * 0.55);
  AddStop(back, 0, FromBytes(60, 54, 48));
  AddStop(back, 0.6, kBackground);
  AddStop(back, 1, FromBytes(16, 14, 12));
  cairo_set_source(cr, back);
  cairo_paint(cr);
  cairo_pattern_destroy(back);
  const double cell = h * 0.075;
  const double cx = w / 2.0, cy = h * 0.40;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, M_PI / 4);
  const int n = 4;
  RoundedRect(cr, -cell * n / 2 - cell * 0.2, -cell * n / 2 - cell * 0.2, cell * (n + 0.4),
              cell * (n + 0.4), cell * 0.3);
  SetColour(cr, FromBytes(20, 18, 16));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, cell * 0.08);
  SetColour(cr, kGold);
  cairo_stroke(cr);
  cairo_restore(cr);
  // The patches sit upright on the tilted quilt, each gem lit from the same side.
  const int order[16] = {1, 2, 3, 4, 6, 9, 5, 7, 8, 11, 10, 2, 3, 4, 7, 1};
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const double u = (c - (n - 1) / 2.0) * cell, v = (r - (n - 1) / 2.0) * cell;
      const double px = cx + (u - v) * M_SQRT1_2, py = cy + (u + v) * M_SQRT1_2;
      DrawGem(cr, order[r * n + c], px - cell * 0.55, py - cell * 0.55, cell * 1.1, 0);
    }
  const double textSize = h * 0.062;
  CentredText(cr, gFonts.regular, "quiltmoor game studio", textSize, cx, h * 0.78,
              FromBytes(238, 226, 204), textSize * 0.04);
  Divider(cr, w * 0.3, w * 0.7, h * 0.83, h * 0.003);
}

// country: 0 United Kingdom, 1 Germany, 2 France, 3 the Netherlands.
void DrawFlag(cairo_t* cr, int w, int h, int country) {
  auto band = [&](double x, double y, double bw, double bh, int r, int g, int b) {
    cairo_rectangle(cr, x, y, bw, bh);
    SetColour(cr, FromBytes(r, g, b));
    cairo_fill(cr);
  };
  switch (country) {
    case 0: {
      band(0, 0, w, h, 1, 33, 105);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
      for (int pass = 0; pass < 2; ++pass) {
        cairo_set_line_width(cr, pass == 0 ? h * 0.2 : h * 0.07);
        if (pass == 0)
          SetColour(cr, {1, 1, 1});
        else
          SetColour(cr, FromBytes(200, 16, 46));
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, w, h);
        cairo_move_to(cr, w, 0);
        cairo_line_to(cr, 0, h);
        cairo_stroke(cr);
      }
      band(w * 0.5 - h * 0.17, 0, h * 0.34, h, 255, 255, 255);
      band(0, h * 0.33, w, h * 0.34, 255, 255, 255);
      band(w * 0.5 - h * 0.1, 0, h * 0.2, h, 200, 16, 46);
      band(0, h * 0.4, w, h * 0.2, 200, 16, 46);
      break;
    }
    case 1:
      band(0, 0, w, h / 3.0, 0, 0, 0);
      band(0, h / 3.0, w, h / 3.0, 221, 0, 0);
      band(0, 2 * h / 3.0, w, h / 3.0 + 1, 255, 206, 0);
      break;
    case 2:
      band(0, 0, w / 3.0, h, 0, 35, 149);
      band(w / 3.0, 0, w / 3.0, h, 255, 255, 255);
      band(2 * w / 3.0, 0, w / 3.0 + 1, h, 237, 41, 57);
      break;
    default:
      band(0, 0, w, h / 3.0, 174, 28, 40);
      band(0, h / 3.0, w, h / 3.0, 255, 255, 255);
      band(0, 2 * h / 3.0, w, h / 3.0 + 1, 33, 70, 139);
      break;
  }
}

// A gold arrow whose tip is the picture's top-left pixel: the game draws the pointer picture
// with its top-left corner at the mouse, and the cursor file's hotspot is (0, 0).
void DrawPointer(cairo_t* cr, int w, int h, int) {
  const double s = w / 32.0;
  cairo_scale(cr, s, s);
  const std::vector<double> arrow = {0.6, 0.6, 0.6, 22.5, 6.2, 17.4, 10.2, 26.6, 14.2, 24.9,
                                     10.3, 15.9, 17.6, 15.9};
  Polygon(cr, arrow);
  SoftShadow(cr, {0, 0, 0}, 1.2 * s, 1.6 * s, static_cast<int>(2 * s), 0.6);
  Polygon(cr, arrow);
  cairo_pattern_t* gold = cairo_pattern_create_linear(0, 0, 14, 26);
  AddStop(gold, 0, FromBytes(255, 244, 200));
  AddStop(gold, 0.5, kGoldLight);
  AddStop(gold, 1, kGold);
  cairo_set_source(cr, gold);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(gold);
  cairo_set_line_width(cr, 1.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  SetColour(cr, FromBytes(40, 24, 8));
  cairo_stroke(cr);
}

bool WriteCursor(const std::string& path) {
  const int n = 32;
  cairo_surface_t* s = NewSurface(n, n);
  cairo_t* cr = cairo_create(s);
  DrawPointer(cr, n, n, 0);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  std::vector<uint8_t> out;
  auto u16 = [&](unsigned v) { out.push_back(v & 255); out.push_back((v >> 8) & 255); };
  auto u32 = [&](uint32_t v) { u16(v & 0xffff); u16(v >> 16); };
  const uint32_t pixels = n * n * 4, mask = n * (n / 8);  // rows of 32 bits need no padding
  const uint32_t image = 40 + pixels + mask;
  // The file header, then one directory entry: a cursor of 32 x 32 with its hotspot at (0, 0).
  u16(0); u16(2); u16(1);
  out.push_back(n); out.push_back(n); out.push_back(0); out.push_back(0);
  u16(0); u16(0);
  u32(image); u32(6 + 16);
  // The bitmap header: the height counts the colour rows and the mask rows together.
  u32(40); u32(n); u32(2 * n); u16(1); u16(32); u32(0); u32(pixels + mask);
  u32(0); u32(0); u32(0); u32(0);
  // Colour rows bottom-up, as straight (not premultiplied) BGRA.
  for (int y = n - 1; y >= 0; --y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < n; ++x) {
      const uint32_t p = row[x], a = p >> 24;
      uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (a > 0 && a < 255) {
        r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
      }
      out.push_back(b); out.push_back(g); out.push_back(r); out.push_back(a);
    }
  }
  // The AND mask, bottom-up: 1 where the pixel is fully transparent.
  for (int y = n - 1; y >= 0; --y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int byte = 0; byte < n / 8; ++byte) {
      uint8_t bits = 0;
      for (int bit = 0; bit < 8; ++bit)
        if ((row[byte * 8 + bit] >> 24) == 0) bits |= 0x80 >> bit;
      out.push_back(bits);
    }
  }
  cairo_surface_destroy(s);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace assets
