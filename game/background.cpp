/*
 * Keeps the menu background's tile list: BuildBackgroundTiles fills it row by row and returns the
 * column count, which the caller hands back to ScrollBackgroundTiles on each frame. The scroll
 * shifts every tile up one pixel and swaps the top row for a new one below the bottom.
 * BackgroundGems and BackgroundRowsReplaced record which of these two kinds of change happened.
 */
#include "game/background.h"

#include "game/shapes.h"
#include "game/sprites.h"
#include "platform/core/system.h"

std::vector<BackgroundTile> BackgroundTiles;
int BackgroundColumns = 0;
int BackgroundGems = 0;
int BackgroundRowsReplaced = 0;

static BackgroundTile RandomTile(int x, int y) {
  // Never the empty-cell picture: a gem of the 11, in its toned-down copy.
  return BackgroundTile{BackdropGemSprites[RandomInRange(ShapeCount, 1)], x, y};
}

int BuildBackgroundTiles(int width, int height, int tile) {
  BackgroundTiles.clear();
  BackgroundGems += 1;
  BackgroundRowsReplaced = 0;
  // A non-positive tile size leaves the list empty and reports 0 columns, which also avoids
  // dividing by zero.
  if (tile <= 0) return 0;
  // For a 1920 x 1080 screen with 100-pixel tiles: columns 20 and rows 11, so there are 12 rows of
  // 21 tiles at x 0..2000 and y 0..1100.
  int columns = width / tile + 1;
  int rows = height / tile + 1;
  // Both bounds are included, so the grid reaches a tile past every edge.
  for (int r = 0; r <= rows; r++)
    for (int c = 0; c <= columns; c++) BackgroundTiles.push_back(RandomTile(c * tile, r * tile));
  return columns;
}

void ScrollBackgroundTiles(int columns, int tile) {
  // The first tile starts the top row, so with 100-pixel tiles the row is replaced once its Y
  // reaches -101. The new row goes one tile below the last tile's Y, before this frame's shift.
  if (!BackgroundTiles.empty() && BackgroundTiles.front().Y < -tile && columns >= 0) {
    size_t rowLength = static_cast<size_t>(columns) + 1;
    if (rowLength <= BackgroundTiles.size()) {
      BackgroundTiles.erase(BackgroundTiles.begin(), BackgroundTiles.begin() + rowLength);
      int lastY = BackgroundTiles.empty() ? 0 : BackgroundTiles.back().Y;
      for (int i = 0; i <= columns; i++) BackgroundTiles.push_back(RandomTile(i * tile, lastY + tile));
      BackgroundGems += 1;
      BackgroundRowsReplaced += 1;
    }
  }
  for (BackgroundTile& t : BackgroundTiles) t.Y -= 1;
}
