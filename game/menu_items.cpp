// Menu items: every menu's item list. The builders (game/menus.cpp) fill them in; the hover step
// and the hover procedures change their sprites.
#include "game/menu_items.h"

MenuItem MainMenuItems[MainMenuItemCount + 1];
MenuItem SizeMenuItems[SizeMenuItemCount + 1];
MenuItem ModeMenuItems[ModeMenuItemCount + 1];
MenuItem PauseMenuItems[PauseMenuItemCount + 1];
MenuItem GameOverItems[GameOverItemCount + 1];
MenuItem QuitMenuItems[YesNoItemCount + 1];
MenuItem AbandonMenuItems[YesNoItemCount + 1];
MenuItem HelpItems[BackItemCount + 1];
MenuItem CreditsItems[BackItemCount + 1];
