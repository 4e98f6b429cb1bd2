// Menu hover: which item of a list lies under the pointer, the pause button's box and the
// per-frame hover step on one screen's record.
#include "game/hover.h"

#include "game/layout.h"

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
