// The menu background: a grid of random gems that scrolls up one pixel per frame.
#pragma once
#include <vector>

// One gem of the background: one of GemSprites[1..ShapeCount] at its top-left corner.
struct BackgroundTile {
  int Sprite;
  int X, Y;
};

// --- The background ---
// Every tile in row order: top row first, left to right; a row holds columns + 1 tiles.
extern std::vector<BackgroundTile> BackgroundTiles;
// The screen layer that holds the grid composed as one picture (frame_draw.cpp).
constexpr int BackgroundLayer = 1;
// The gems are drawn dimmed to this opacity (of 255) over black, so that the logo and the panels
// read first.
constexpr int BackgroundTileAlpha = 120;
// Column count of the grid (BuildBackgroundTiles), passed to its scroll step.
extern int BackgroundColumns;
// Counts the changes of which gems the grid holds (a build, a row replaced), not its scrolling.
extern int BackgroundGems;
// Rows replaced since the last build: where it grew as much as BackgroundGems, only rows changed.
extern int BackgroundRowsReplaced;

// Fills the list for a width x height screen with tiles of `tile` pixels; returns the column
// count (width / tile + 1). Run at start-up and at every screen re-open.
int BuildBackgroundTiles(int width, int height, int tile);
// Moves every tile up one pixel; once the top row has passed -tile it is replaced by a new row
// one tile below the bottom row. Run once per frame from StateIntro to StateQuitMenu.
void ScrollBackgroundTiles(int columns, int tile);
