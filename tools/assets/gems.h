// The jewel look of the game: the eleven gems, the empty socket, and the eleven shapes' cells.
#pragma once

#include "tools/assets/canvas.h"

namespace assets {

enum class Cut {
  Step,       // concentric squares
  Brilliant,  // polygon with a crown of star facets
  Cabochon,   // smooth dome
  Emerald,    // rectangle with cut corners and stepped rings
  Trillion,   // triangle
};

struct Gem {
  const char* name;
  Rgb colour;
  Cut cut;
  int sides;        // outline corners for polygonal cuts
  double rotation;  // of the outline, radians
  double table;     // size of the flat top relative to the outline
};

// Gems 1..11, one per shape; index 0 is unused.
extern const Gem kGems[12];

// The shapes' cells (column, row) from the top-left of their box, 1..11.
struct ShapeDef {
  int count;
  int cells[9][2];
  int columns, rows;
};
extern const ShapeDef kShapes[12];

// Draws gem k (1..11) centred in the square (x, y, size). `glow` 0 draws the stone as it sits
// on the board; 1 draws the bright version of the clearing effect.
void DrawGem(cairo_t* cr, int k, double x, double y, double size, double glow);

// The dark, recessed plate of an empty board cell, filling the square (x, y, size).
void DrawSocket(cairo_t* cr, double x, double y, double size);

// The plate on which a gem sits in a filled cell.
void DrawSetting(cairo_t* cr, int k, double x, double y, double size);

}  // namespace assets
