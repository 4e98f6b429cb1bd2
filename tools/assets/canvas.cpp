/*
 * Provides colour arithmetic on 0..1 RGB triples, path builders, an in-place box blur for ARGB32
 * image surfaces, soft shadows built on that blur, flattening onto a solid colour, and PNG output.
 * SoftShadow copies the caller's current path, fills it into a scratch mask sized to the path's
 * device-space box plus padding, blurs that mask with BlurSurface and paints the caller's colour
 * through it. EncodePng converts cairo's premultiplied pixels to straight RGBA bytes with ToRgba
 * and streams them through libpng into a vector, and WritePng saves that vector to a file.
 */
#include "tools/assets/canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace assets {

const Rgb kBackground = {38 / 255.0, 35 / 255.0, 32 / 255.0};

// Each byte is divided by 255 and nothing is clamped, so FromBytes(255, 0, 0) gives {1, 0, 0}.
Rgb FromBytes(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// Per-channel linear interpolation with t left unclamped, so values outside 0..1 extrapolate;
// Mix(black, white, 0.25) gives 0.25 grey.
Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Lighten({0.2, 0, 0}, 0.5) moves each channel halfway to 1, giving {0.6, 0.5, 0.5}.
Rgb Lighten(Rgb c, double t) { return Mix(c, {1, 1, 1}, t); }
Rgb Darken(Rgb c, double t) { return Mix(c, {0, 0, 0}, t); }

void SetColour(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void AddStop(cairo_pattern_t* p, double offset, Rgb c, double alpha) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

// The radius is capped at half the shorter side so the corner arcs never overlap; with w = 10, h =
// 4, r = 5, r becomes 2 and the short ends are semicircles.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min(r, std::min(w, h) / 2);
  // A new sub-path keeps the first arc from being joined by a line to any earlier current point.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// xy is a flat x0, y0, x1, y1, ... list; an odd trailing value is ignored, and the first
// cairo_line_to after the new sub-path acts as a move.
void Polygon(cairo_t* cr, const std::vector<double>& xy) {
  cairo_new_sub_path(cr);
  for (size_t i = 0; i + 1 < xy.size(); i += 2) cairo_line_to(cr, xy[i], xy[i + 1]);
  cairo_close_path(cr);
}

// The caller owns the returned surface and must release it with cairo_surface_destroy.
cairo_surface_t* NewSurface(int width, int height) {
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

// One horizontal and one vertical running-sum pass over the four premultiplied channels.
static void BoxBlurPass(uint8_t* data, int w, int h, int stride, int radius) {
  // Results go into this buffer instead of straight into the image, so the running sums keep
  // reading unblurred values; it is sized by the longer side because both passes share it.
  std::vector<uint32_t> line(std::max(w, h) * 4);
  const int span = 2 * radius + 1;
  for (int y = 0; y < h; ++y) {
    uint8_t* row = data + y * stride;
    for (int c = 0; c < 4; ++c) {
      uint32_t sum = 0;
      // Indices are clamped, so edge pixels repeat outward; with radius 1 the row 0, 0, 90 becomes
      // 0, 30, 60, each value a truncated mean of three samples. Averaging all four channels alike
      // keeps each colour byte no larger than its alpha, as premultiplied data requires.
      for (int i = -radius; i <= radius; ++i) sum += row[std::clamp(i, 0, w - 1) * 4 + c];
      for (int x = 0; x < w; ++x) {
        line[x * 4 + c] = sum / span;
        sum += row[std::clamp(x + radius + 1, 0, w - 1) * 4 + c];
        sum -= row[std::clamp(x - radius, 0, w - 1) * 4 + c];
      }
    }
    // The row is written back only after all four channels are summed, since every sum reads from
    // it.
    for (int x = 0; x < w * 4; ++x) row[x] = static_cast<uint8_t>(line[x]);
  }
  for (int x = 0; x < w; ++x) {
    for (int c = 0; c < 4; ++c) {
      uint32_t sum = 0;
      // px returns a reference to channel c of column x at row y, with y clamped into the image.
      auto px = [&](int y) -> uint8_t& { return data[std::clamp(y, 0, h - 1) * stride + x * 4 + c]; };
      for (int i = -radius; i <= radius; ++i) sum += px(i);
      for (int y = 0; y < h; ++y) {
        line[y * 4 + c] = sum / span;
        sum += px(y + radius + 1);
        sum -= px(y - radius);
      }
    }
    for (int y = 0; y < h; ++y)
      for (int c = 0; c < 4; ++c) data[y * stride + x * 4 + c] = static_cast<uint8_t>(line[y * 4 + c]);
  }
}

void BlurSurface(cairo_surface_t* s, int radius) {
  // Radius 0 or below leaves the surface untouched.
  if (radius <= 0) return;
  // Cairo requires a flush before its pixel data is read directly and mark_dirty after it is
  // changed.
  cairo_surface_flush(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  // Three boxes of radius/3 reach about radius in total: radius 7 gives three 5-wide boxes
  // reaching 6 pixels, and any radius from 1 to 5 uses 1.
  const int r = std::max(1, radius / 3);
  for (int i = 0; i < 3; ++i) BoxBlurPass(data, w, h, stride, r);
  cairo_surface_mark_dirty(s);
}

void SoftShadow(cairo_t* cr, Rgb colour, double dx, double dy, int radius, double alpha) {
  // Only the path's own box (plus the blur's reach) is drawn and blurred.
  cairo_path_t* path = cairo_copy_path(cr);
  double x1, y1, x2, y2;
  cairo_save(cr);
  // Under the identity matrix the extents come out in device pixels, which is the space the mask
  // is built in.
  cairo_identity_matrix(cr);
  cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
  cairo_restore(cr);
  // The caller's path is cleared here, including the early return when the path encloses no area.
  cairo_new_path(cr);
  if (x2 <= x1 || y2 <= y1) {
    cairo_path_destroy(path);
    return;
  }
  // The padding leaves room for the blur to spread; extents from 10 to 30 with radius 4 give pad
  // 6, origin 4 and a mask 32 pixels wide.
  const int pad = radius + 2;
  const int ox = static_cast<int>(std::floor(x1)) - pad, oy = static_cast<int>(std::floor(y1)) - pad;
  const int w = static_cast<int>(std::ceil(x2)) + pad - ox, h = static_cast<int>(std::ceil(y2)) + pad - oy;
  cairo_surface_t* mask = NewSurface(w, h);
  cairo_t* m = cairo_create(mask);
  cairo_translate(m, -ox, -oy);
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  // The copied path is in the caller's user space, so the mask context applies the caller's matrix
  // after shifting by the mask origin, which puts the shape on the same pixels it would cover in
  // the caller's surface.
  cairo_transform(m, &matrix);
  cairo_append_path(m, path);
  cairo_set_source_rgba(m, 0, 0, 0, 1);
  cairo_fill(m);
  cairo_destroy(m);
  cairo_path_destroy(path);
  BlurSurface(mask, radius);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  SetColour(cr, colour, alpha);
  // The offset is added under the identity matrix, so dx and dy are in device pixels whatever
  // transform the caller has set.
  cairo_mask_surface(cr, mask, ox + dx, oy + dy);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

// The surface is first drawn over back into a copy; because back is opaque, every pixel of the
// copy ends with alpha 255.
void FlattenOnto(cairo_surface_t* s, Rgb back) {
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  cairo_surface_t* copy = NewSurface(w, h);
  cairo_t* cr = cairo_create(copy);
  SetColour(cr, back);
  cairo_paint(cr);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cr = cairo_create(s);
  // SOURCE replaces the old pixels with the copy instead of blending the copy over them a second
  // time.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, copy, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(copy);
}

namespace {

// Rows come out tightly packed, w * 4 bytes each, unlike the padded cairo stride, and each pixel
// is read as one native 32-bit value with alpha in the top byte.
void ToRgba(cairo_surface_t* s, std::vector<uint8_t>& rgba) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const uint8_t* data = cairo_image_surface_get_data(s);
  rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    uint8_t* out = rgba.data() + static_cast<size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (a == 0) {
        r = g = b = 0;
      } else if (a < 255) {  // cairo keeps premultiplied colour
        // Undoes premultiplication with rounding: a = 128 and stored r = 64 give (16320 + 64) /
        // 128 = 128; the cap at 255 absorbs rounding above full intensity.
        r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
      }
      out[x * 4 + 0] = static_cast<uint8_t>(r);
      out[x * 4 + 1] = static_cast<uint8_t>(g);
      out[x * 4 + 2] = static_cast<uint8_t>(b);
      out[x * 4 + 3] = static_cast<uint8_t>(a);
    }
  }
}

// libpng write callback that appends each chunk to the vector registered as the I/O pointer.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Nothing is buffered outside the vector, so there is nothing to flush.
void NoFlush(png_structp) {}

}  // namespace

bool EncodePng(cairo_surface_t* s, std::vector<uint8_t>& out) {
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  std::vector<uint8_t> rgba;
  ToRgba(s, rgba);
  out.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // On any libpng error control jumps back to this setjmp, the structures are freed and false is
  // returned; out may then hold a partial stream.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_compression_level(png, 9);
  // Without the Paeth and average filters the game's decoder unfilters the large, mostly flat
  // panels about a third faster, for files of nearly the same size.
  png_set_filter(png, 0, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_UP);
  // 8 bits per channel, RGBA, not interlaced, so each row is exactly the w * 4 bytes that ToRgba
  // produced.
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, rgba.data() + static_cast<size_t>(y) * w * 4);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePng(cairo_surface_t* s, const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!EncodePng(s, bytes)) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose runs even after a short write, so the file is always closed; false means the encode,
  // the open, the write or the close failed.
  return std::fclose(f) == 0 && ok;
}

}  // namespace assets
