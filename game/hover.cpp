// Menu hover: the screens' hover values, the procedures that show a screen's items with one of them
// highlighted, which item of a list lies under the pointer, the pause button's box and the
// per-frame hover step on one screen's record.
#include "game/hover.h"

#include "game/layout.h"
#include "game/sprites.h"

int32_t MainMenuHover = 0;
int32_t SizeMenuHover = 0;
int32_t ModeMenuHover = 0;
int32_t HelpBackHover = 0;
int32_t CreditsBackHover = 0;
int32_t SettingsHover = 0;
int32_t QuitMenuHover = 0;
int32_t PauseMenuHover = 0;
int32_t AbandonMenuHover = 0;
int32_t GameOverHover = 0;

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
bool InsideItem(const MenuItem& item, int x, int y) {
  return item.X1 < x && x < item.X2 && item.Y1 < y && y < item.Y2;
}

// Where two boxes of one row overlap (YES and NO), the lower number wins.
int ItemUnderPointer(const MenuItem* items, int count, int x, int y) {
  for (int i = 1; i <= count; i++)
    if (InsideItem(items[i], x, y)) return i;
  return 0;
}

// The button is lit from the pointer alone; the click tests the same box itself.
bool InsidePauseButton(int x, int y) {
  const Box& b = BoardLayout.PauseButtonHit;
  return b.X < x && x < b.X + b.W && b.Y < y && y < b.Y + b.H;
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

void HoverStep(const MenuScreen& screen, int x, int y) {
  if (screen.Hover != nullptr) {
    const int hovered = screen.ItemAt ? screen.ItemAt(x, y) : ItemUnderPointer(screen.Items, screen.ItemCount, x, y);
    UpdateHover(*screen.Hover, hovered, screen.ShowHover);
  } else if (screen.PointerStep != nullptr) {
    screen.PointerStep(x, y);
  }
}
