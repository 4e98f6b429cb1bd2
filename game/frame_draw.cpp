#include "game/frame_draw.h"

#include "game/background.h"
#include "game/board_draw.h"
#include "game/menu_draw.h"
#include "game/menu_screens.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/sprites.h"
#include "game/state.h"
#include "platform/screen/draw.h"
#include "platform/system/input.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprite.h"

// What the menu background's composed picture shows: the background's gem count and rows replaced
// when it was last composed (Gems -1 before the first time).
static struct {
  int Gems = -1;
  int Rows = 0;
} BackgroundLayerShows;

// The tile grid as one picture on black, copied at the top row's height each frame. When rows have
// scrolled out and been replaced since it was composed, the picture is moved up by as many rows and
// only the new rows are composed; it is composed whole when the gems change otherwise or the picture
// was lost. False where the screen keeps no such picture.
static bool DrawComposedBackground() {
  if (BackgroundTiles.empty() || BackgroundColumns <= 0 || TileSize <= 0) return false;
  const BackgroundTile& first = BackgroundTiles.front();
  const int rowLength = BackgroundColumns + 1;
  const int rows = (static_cast<int>(BackgroundTiles.size()) + rowLength - 1) / rowLength;
  // Wherever the grid does not reach, the black under it is cleared as before.
  if (first.X > 0 || first.Y > 0 || first.X + rowLength * TileSize < ScreenWidth ||
      first.Y + rows * TileSize < ScreenHeight)
    ClearScreenColor(MakeRGB(0, 0, 0));
  if (BackgroundLayerShows.Gems == BackgroundGems && DrawScreenLayer(BackgroundLayer, first.X, first.Y) != 0) return true;
  const int replaced = BackgroundRowsReplaced - BackgroundLayerShows.Rows;
  size_t from = 0;   // the first tile to compose
  if (BackgroundLayerShows.Gems >= 0 && replaced > 0 && replaced < rows && BackgroundGems - BackgroundLayerShows.Gems == replaced &&
      ScrollScreenLayer(BackgroundLayer, replaced * TileSize) != 0) {
    from = BackgroundTiles.size() - static_cast<size_t>(replaced) * rowLength;
  } else if (BeginScreenLayer(BackgroundLayer, rowLength * TileSize, rows * TileSize) == 0) {
    return false;
  }
  for (size_t i = from; i < BackgroundTiles.size(); ++i) {
    const BackgroundTile& t = BackgroundTiles[i];
    DrawSpriteFaded(t.Sprite, t.X - first.X, t.Y - first.Y, BackgroundTileAlpha);
  }
  EndScreenLayer();
  BackgroundLayerShows.Gems = BackgroundGems;
  BackgroundLayerShows.Rows = BackgroundRowsReplaced;
  return DrawScreenLayer(BackgroundLayer, first.X, first.Y) != 0;
}

int DrawMenuBackground() {
  if (DrawComposedBackground()) return 0;
  ClearScreenColor(MakeRGB(0, 0, 0));
  for (const BackgroundTile& t : BackgroundTiles) DrawSpriteFaded(t.Sprite, t.X, t.Y, BackgroundTileAlpha);
  return 0;
}

void DrawFrame() {
  const int layer = MenuScreenOf(GameState).Layer;
  if (layer == LayerSplash) {
    // No clearing: the splash is the screen's width and covers it.
    DrawSpriteOpaque(SpriteSplash, 0, 0);
  } else if (layer == LayerIntro) {
    DrawMenuBackground();
    DrawSpriteAlpha(SpriteLogo, LogoX, LogoY);
  } else if (layer == LayerMenu) {
    DrawMenuBackground();
    DrawSpriteAlpha(SpriteLogo, LogoX, LogoY);
    DrawMenuScreen();
  } else {
    DrawBoardScreen();
    DrawOverlayMenu();
  }

  // The pointer is the last thing drawn, above the overlay menus; the splash and intro show none.
  if (GameScreen == ScreenFullscreen) {
    PollMouse();
    if (layer != LayerSplash && layer != LayerIntro) DrawSpriteAlpha(SpritePointer, GetMouseX(), GetMouseY());
  }
}
