#include "game/menu_draw.h"

#include "game/menus.h"
#include "game/settings_screen.h"
#include "game/sprites.h"
#include "game/state.h"
#include "platform/screen/sprite.h"

// Each item shows its current Sprite: the hover step switches it between normal and highlighted.
static void DrawPanel(int panel, int x, int y, const MenuItem* items, int count) {
  DrawSpriteAlpha(panel, x, y);
  for (int i = 1; i <= count; i++) DrawSpriteAlpha(items[i].Sprite, items[i].X, items[i].Y);
}

void DrawMenuScreen() {
  switch (GameState) {
    case StateMainMenu:
      DrawPanel(SpriteMainPanel, MainPanelX, MainPanelY, MainMenuItems, MainMenuItemCount);
      break;
    case StateSizeMenu:
      DrawPanel(SpriteSizePanel, SizePanelX, SizePanelY, SizeMenuItems, SizeMenuItemCount);
      break;
    case StateModeMenu:
      DrawPanel(SpriteModePanel, ModePanelX, ModePanelY, ModeMenuItems, ModeMenuItemCount);
      break;
    case StateHelp:
      DrawPanel(SpriteHelpPanel, HelpPanelX, HelpPanelY, HelpItems, BackItemCount);
      break;
    case StateCredits:
      DrawPanel(SpriteCreditsPanel, CreditsPanelX, CreditsPanelY, CreditsItems, BackItemCount);
      break;
    case StateQuitMenu:
      DrawPanel(SpriteYesNoPanel, QuitPanelX, QuitPanelY, QuitMenuItems, YesNoItemCount);
      break;
    case StateSettings:
      DrawPanel(SpriteSettingsPanel, SettingsPanelX, SettingsPanelY, SettingsItems, SettingsItemCount);
      break;
    default:
      break;
  }
}

void DrawOverlayMenu() {
  if (GameState != StatePauseMenu && GameState != StateAbandonMenu && GameState != StateGameOver) return;
  DrawSpriteAlpha(SpriteShadow, 0, 0);
  if (GameState == StatePauseMenu)
    DrawPanel(SpritePausePanel, PausePanelX, PausePanelY, PauseMenuItems, PauseMenuItemCount);
  else if (GameState == StateAbandonMenu)
    DrawPanel(SpriteYesNoPanel, AbandonPanelX, AbandonPanelY, AbandonMenuItems, YesNoItemCount);
  else
    DrawPanel(SpriteGameOverPanel, GameOverPanelX, GameOverPanelY, GameOverItems, GameOverItemCount);
}
