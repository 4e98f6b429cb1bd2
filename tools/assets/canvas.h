// Cairo drawing helpers shared by the picture maker: colours, paths, soft shadows and PNG output.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

struct Rgb {
  double r, g, b;  // 0..1
};

Rgb FromBytes(int r, int g, int b);
Rgb Mix(Rgb a, Rgb b, double t);  // t = 0 gives a, 1 gives b
Rgb Lighten(Rgb c, double t);     // towards white
Rgb Darken(Rgb c, double t);      // towards black
void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void AddStop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0);

// The back colour of every text on panels; opaque pictures use it where they have no motif.
extern const Rgb kBackground;  // RGB(38, 35, 32)

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Polygon(cairo_t* cr, const std::vector<double>& xy);

// Paints the current path of `cr` as a soft shadow: filled in `colour`, blurred by `radius`
// pixels and offset by (dx, dy). The path is consumed.
void SoftShadow(cairo_t* cr, Rgb colour, double dx, double dy, int radius, double alpha);

// A surface of the given size, cleared to transparent.
cairo_surface_t* NewSurface(int width, int height);

// Box blur of an ARGB32 surface in place (three passes approximate a Gaussian).
void BlurSurface(cairo_surface_t* s, int radius);

// Writes an ARGB32 surface as an 8-bit RGBA PNG, without time stamps or text chunks, so equal
// pixels always give equal bytes. Returns false on an I/O error.
bool WritePng(cairo_surface_t* s, const std::string& path);
// Encodes into memory instead (same bytes as WritePng).
bool EncodePng(cairo_surface_t* s, std::vector<uint8_t>& out);

// Forces every pixel fully opaque by compositing over `back` (for pictures drawn opaque).
void FlattenOnto(cairo_surface_t* s, Rgb back);

}  // namespace assets
