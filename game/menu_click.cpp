// Menu clicks: a left click acts as the current screen's record says (game/screens/).
#include "game/menu_click.h"

#include "game/menu_screens.h"
#include "game/state.h"

void MenuClick(int x, int y) {
  const MenuScreen& s = MenuScreenOf(GameState);
  if (s.Click != nullptr) s.Click(x, y);
}
