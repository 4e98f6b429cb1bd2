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

int DrawMenuBackground() {
  ClearScreenColor(MakeRGB(0, 0, 0));
  for (const BackgroundTile& t : BackgroundTiles) DrawSpriteAlpha(t.Sprite, t.X, t.Y);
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
