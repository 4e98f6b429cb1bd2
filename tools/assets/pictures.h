// The picture maker's catalogue: every picture of the data pack, the language flags and the
// pointer, each drawn by one procedure onto a fresh surface.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace assets {

// Fonts the drawings with lettering use; loaded once by the maker before any drawing.
struct Fonts {
  cairo_font_face_t* regular = nullptr;
  cairo_font_face_t* bold = nullptr;
};
extern Fonts gFonts;

struct Picture {
  std::string name;       // the file name written, and the pack entry name
  int width, height;
  bool opaque;            // drawn without blending by the game: every pixel fully opaque
  void (*draw)(cairo_t* cr, int width, int height, int arg);
  int arg;
  bool text;              // uses gFonts (such pictures are drawn one after another)
};

// Everything the maker writes except "Lumivex.pointer" (see WriteCursor).
std::vector<Picture> Catalogue();

// Board artwork (pictures_board.cpp).
void DrawGemTile(cairo_t* cr, int w, int h, int k);
void DrawFxTile(cairo_t* cr, int w, int h, int k);
void DrawShape(cairo_t* cr, int w, int h, int k);
void DrawShapeIcon(cairo_t* cr, int w, int h, int k);
void DrawFrameEdge(cairo_t* cr, int w, int h, int side);
void DrawDecor(cairo_t* cr, int w, int h, int corner);
void DrawBarCap(cairo_t* cr, int w, int h, int right);
void DrawPauseButton(cairo_t* cr, int w, int h, int lit);

// Screens (pictures_screens.cpp).
void DrawPanel(cairo_t* cr, int w, int h, int kind);
void DrawStrip(cairo_t* cr, int w, int h, int kind);
void DrawShadow(cairo_t* cr, int w, int h, int);
void DrawLogo(cairo_t* cr, int w, int h, int);
void DrawSplash(cairo_t* cr, int w, int h, int);
void DrawFlag(cairo_t* cr, int w, int h, int country);
void DrawPointer(cairo_t* cr, int w, int h, int);

// Writes a 32 x 32 Windows cursor file from the pointer drawing; the hotspot is the arrow's tip.
bool WriteCursor(const std::string& path);

}  // namespace assets
