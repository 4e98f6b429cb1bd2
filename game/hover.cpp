// Menu hover: which item of the current menu lies under the pointer, the screens' hover values and
// the procedures that show a screen's items with one of them highlighted.
#include "game/hover.h"

#include "game/menus.h"
#include "game/play.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/settings_screen.h"
#include "game/sprites.h"
#include "game/state.h"

int32_t MainMenuHover = 0;
int32_t SizeMenuHover = 0;
int32_t ModeMenuHover = 0;
int32_t HelpBackHover = 0;
int32_t CreditsBackHover = 0;
int32_t SettingsHover = 0;
int32_t QuitMenuHover = 0;
int32_t PauseMenuHover = 0;
int32_t AbandonMenuHover = 0;

// Items 1..count get their normal sprites firstSprite, firstSprite + 2, ...; item n the one after.
static void ShowItems(MenuItem* items, int count, int firstSprite, int n) {
  for (int i = 1; i <= count; i++) items[i].Sprite = firstSprite + 2 * (i - 1);
  if (n >= 1 && n <= count) items[n].Sprite += 1;
}

void HoverMainMenu(int n) { ShowItems(MainMenuItems, MainMenuItemCount, SpriteMainItems, n); }
void HoverSizeMenu(int n) { ShowItems(SizeMenuItems, SizeMenuItemCount, SpriteSizeItems, n); }
void HoverModeMenu(int n) { ShowItems(ModeMenuItems, ModeMenuItemCount, SpriteModeItems, n); }
void HoverPauseMenu(int n) { ShowItems(PauseMenuItems, PauseMenuItemCount, SpritePauseItems, n); }
void HoverGameOverMenu(int n) { ShowItems(GameOverItems, GameOverItemCount, SpriteGameOverItems, n); }
// Both questions use the same YES and NO sprites; each list keeps its own Sprite fields.
void HoverQuitMenu(int n) { ShowItems(QuitMenuItems, YesNoItemCount, SpriteYes, n); }
void HoverAbandonMenu(int n) { ShowItems(AbandonMenuItems, YesNoItemCount, SpriteYes, n); }
void HoverHelpBack(int n) { ShowItems(HelpItems, BackItemCount, SpriteHelpBack, n); }
void HoverCreditsBack(int n) { ShowItems(CreditsItems, BackItemCount, SpriteCreditsBack, n); }

// All four bounds excluded, so a box whose label is empty (X1 = X2) holds no point.
static bool InsideItem(const MenuItem& item, int x, int y) {
  return item.X1 < x && x < item.X2 && item.Y1 < y && y < item.Y2;
}

// The first item from 1 under the pointer, or 0: where two boxes of one row overlap (YES and NO),
// the lower number wins.
static int ItemUnderPointer(const MenuItem* items, int count, int x, int y) {
  for (int i = 1; i <= count; i++)
    if (InsideItem(items[i], x, y)) return i;
  return 0;
}

// The resolution row counts only while the edited screen mode is the window mode; otherwise a
// pointer inside its box is over no item at all, so the rows behind it are not tried either.
static int SettingsItemUnderPointer(int x, int y) {
  for (int i = 1; i <= SettingsItemCount; i++) {
    if (!InsideItem(SettingsItems[i], x, y)) continue;
    if (i == SettingsResolutionItem && EditGameScreen != ScreenWindowed) return 0;
    return i;
  }
  return 0;
}

// The procedure runs only when the value changes, so a pointer resting on an item or off every
// item costs nothing per frame.
static void UpdateHover(int32_t& value, int hovered, void (*show)(int)) {
  if (hovered != 0 && hovered != value) {
    value = hovered;
    show(hovered);
  } else if (hovered == 0 && value != 0) {
    value = 0;
    show(0);
  }
}

// The button is lit from the pointer alone; the click tests the same box itself. While a shape is
// dragged, and once the game has ended, the picture stays as it is.
static void PauseButtonHover(int x, int y) {
  if (GameRunning != 1 || Dragging != 0) return;
  bool inside = PauseButtonX < x && x < PauseButtonX2 && PauseButtonY < y && y < PauseButtonY2;
  PauseButtonSprite = inside ? SpritePauseButtonLit : SpritePauseButton;
}

void MenuHoverTest(int x, int y) {
  switch (GameState) {
    case StateMainMenu:
      UpdateHover(MainMenuHover, ItemUnderPointer(MainMenuItems, MainMenuItemCount, x, y), HoverMainMenu);
      break;
    case StateSizeMenu:
      UpdateHover(SizeMenuHover, ItemUnderPointer(SizeMenuItems, SizeMenuItemCount, x, y), HoverSizeMenu);
      break;
    case StateModeMenu:
      UpdateHover(ModeMenuHover, ItemUnderPointer(ModeMenuItems, ModeMenuItemCount, x, y), HoverModeMenu);
      break;
    case StateHelp:
      UpdateHover(HelpBackHover, ItemUnderPointer(HelpItems, BackItemCount, x, y), HoverHelpBack);
      break;
    case StateCredits:
      UpdateHover(CreditsBackHover, ItemUnderPointer(CreditsItems, BackItemCount, x, y), HoverCreditsBack);
      break;
    case StateSettings:
      UpdateHover(SettingsHover, SettingsItemUnderPointer(x, y), HoverSettingsMenu);
      break;
    case StateQuitMenu:
      UpdateHover(QuitMenuHover, ItemUnderPointer(QuitMenuItems, YesNoItemCount, x, y), HoverQuitMenu);
      break;
    case StatePlay:
      PauseButtonHover(x, y);
      break;
    case StatePauseMenu:
      UpdateHover(PauseMenuHover, ItemUnderPointer(PauseMenuItems, PauseMenuItemCount, x, y), HoverPauseMenu);
      break;
    case StateAbandonMenu:
      UpdateHover(AbandonMenuHover, ItemUnderPointer(AbandonMenuItems, YesNoItemCount, x, y),
                  HoverAbandonMenu);
      break;
    case StateGameOver:
      UpdateHover(GameOverHover, ItemUnderPointer(GameOverItems, GameOverItemCount, x, y), HoverGameOverMenu);
      break;
    default:  // the splash and the intro have no items
      break;
  }
}

void ShowMenuAfresh(int state) {
  switch (state) {
    case StateMainMenu: MainMenuHover = 0; HoverMainMenu(0); break;
    case StateSizeMenu: SizeMenuHover = 0; HoverSizeMenu(0); break;
    case StateModeMenu: ModeMenuHover = 0; HoverModeMenu(0); break;
    case StateHelp: HelpBackHover = 0; HoverHelpBack(0); break;
    case StateCredits: CreditsBackHover = 0; HoverCreditsBack(0); break;
    case StateSettings: SettingsHover = 0; HoverSettingsMenu(0); break;
    case StateQuitMenu: QuitMenuHover = 0; HoverQuitMenu(0); break;
    case StatePauseMenu: PauseMenuHover = 0; HoverPauseMenu(0); break;
    case StateAbandonMenu: AbandonMenuHover = 0; HoverAbandonMenu(0); break;
    case StateGameOver: GameOverHover = 0; HoverGameOverMenu(0); break;
    default: return;  // the splash, the intro and play are no menus
  }
  GameState = state;
}
