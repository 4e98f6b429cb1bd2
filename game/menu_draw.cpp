// Menu drawing: the current screen's panel and items, from its record in the screen table.
#include "game/menu_draw.h"

#include "game/menu_screens.h"
#include "game/sprites.h"
#include "game/state.h"
#include "platform/screen/sprite.h"

// Each item shows its current Sprite: the hover step switches it between normal and highlighted.
static void DrawPanel(const MenuScreen& s) {
  DrawSpriteAlpha(s.Panel, s.PanelAt->X, s.PanelAt->Y);
  for (int i = 1; i <= s.ItemCount; i++) DrawSpriteAlpha(s.Items[i].Sprite, s.Items[i].X, s.Items[i].Y);
}

void DrawMenuScreen() {
  const MenuScreen& s = MenuScreenOf(GameState);
  if (s.Layer == LayerMenu && s.Panel != 0) DrawPanel(s);
}

void DrawOverlayMenu() {
  const MenuScreen& s = MenuScreenOf(GameState);
  if (s.Layer != LayerBoard || s.Panel == 0) return;
  DrawSpriteAlpha(SpriteShadow, 0, 0);
  DrawPanel(s);
}
