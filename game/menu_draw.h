// Menu drawing: the panels and items of the menu states and of the overlay menus over the board.
#pragma once

// The panel and items of the current menu state (StateMainMenu to StateQuitMenu), drawn over the
// background and the logo.
// Called by DrawFrame.
void DrawMenuScreen();
// The shadow, panel and items of the pause menu, the abandon question or the game-over panel
// (StatePauseMenu to StateGameOver), drawn over the board screen. Called by DrawFrame.
void DrawOverlayMenu();
