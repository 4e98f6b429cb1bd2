// The layout: the screen size, its aspect class, every position that PlaceLayout sets, the board's
// cells, and the slot or cell under the pointer.
#include "game/layout.h"

#include <cmath>
#include <string>

#include "platform/core/text.h"

int ScreenWidth = 0;
int ScreenHeight = 0;
int AspectCode = 0;

int TileSize = 0;
int BoardTop = 0;
int ButtonSize = 0;

Layout BoardLayout;

SlotRect SlotBoxes[SlotCount];
int BoardLeft = 0;

int AspectRatioCode(int width, int height) {
  if (height <= 0) return AspectOther;
  // The class is decided on the printed ratio, so neighbours such as 1360x768 ("1.77") and
  // 1366x768 ("1.78") land in the same class.
  std::string r = FloatToString(static_cast<double>(width) / static_cast<double>(height), 2);
  if (r == "1.50") return Aspect3x2;
  if (r == "1.33") return Aspect4x3;
  if (r == "1.25") return Aspect5x4;
  if (r == "1.77" || r == "1.78") return Aspect16x9;
  if (r == "1.60") return Aspect16x10;
  if (r == "1.89" || r == "1.90") return Aspect17x9;
  if (r == "2.37" || r == "2.38" || r == "2.39") return Aspect21x9;
  return AspectOther;
}

// The bottom bar's boxes all follow one pattern from their inside's left x0 and width w.
static BarBox PlaceBarBox(int x0, int w) {
  const int T = TileSize;
  const int H = ScreenHeight;
  return BarBox{{x0 + 1, H - T + 1, w - 2, T / 2 - 2},
                {x0, H - 3 * T / 2, w, T / 2},
                {x0, H - T / 2, w, T / 2},
                {x0 - T / 2, H - 3 * T / 2, T, 3 * T / 2},
                {x0 + w - T / 2, H - 3 * T / 2, T, 3 * T / 2}};
}

void PlaceLayout() {
  const int W = ScreenWidth;
  const int H = ScreenHeight;
  AspectCode = AspectRatioCode(W, H);

  const int T0 = W / 20;
  TileSize = T0;
  switch (AspectCode) {
    case Aspect16x9:
      BoardTop = T0;
      break;
    case Aspect16x10:
      BoardTop = H / 2 - 5 * T0;
      break;
    default:
      // 3:2, 4:3, 5:4, 17:9, the wide 21:9 (which has no rule of its own) and every other ratio.
      BoardTop = H / 2 - 4 * T0;
      break;
  }
  // BoardTop keeps the value from the odd unit; only TileSize is made even.
  if (TileSize % 2 != 0) TileSize -= 1;
  const int T = TileSize;
  ButtonSize = static_cast<int>(std::lround(T * 1.5));
  const int R = ButtonSize;
  const int Wh = W / 2;

  Layout& L = BoardLayout;
  L.PauseButton = PlaceBarBox(Wh - 8 * T, T / 2);
  L.ModeBox = PlaceBarBox(Wh - 6 * T, 5 * T / 2);
  L.ScoreBox = PlaceBarBox(Wh + 7 * T / 2, 3 * T / 2);
  L.BestBox = PlaceBarBox(Wh + 13 * T / 2, 3 * T / 2);
  L.PauseButtonHit = {L.PauseButton.Content.X, L.PauseButton.Content.Y, T / 2, T / 2};

  SlotBoxes[1].X1 = Wh - R / 2;
  SlotBoxes[0].X1 = SlotBoxes[1].X1 - R;
  SlotBoxes[2].X1 = SlotBoxes[1].X1 + R;
  for (SlotRect& s : SlotBoxes) {
    s.Y1 = H - R;
    s.X2 = s.X1 + R;
    s.Y2 = H;
  }

  const int left = SlotBoxes[0].X1, right = SlotBoxes[2].X1 + R, top = SlotBoxes[0].Y1;
  L.TrayTop = {left, top - T, SlotCount * R, T};
  L.TrayLeft = {left - T, top, T, R};
  L.TrayRight = {right, top, T, R};
  L.TrayCornerLeft = {left - T, top - T, 2 * T, 2 * T};
  L.TrayCornerRight = {right - T, top - T, 2 * T, 2 * T};
}

void PlaceBoard(int columns) { BoardLeft = ScreenWidth / 2 - (columns * TileSize) / 2; }

int CellX(int column) { return BoardLeft + column * TileSize; }
int CellY(int row) { return BoardTop + row * TileSize; }

// The slots lie side by side, so at most one box holds a point.
int SlotAt(int x, int y) {
  for (int slot = 0; slot < SlotCount; slot++) {
    const SlotRect& s = SlotBoxes[slot];
    if (s.X1 < x && x < s.X2 && s.Y1 < y && y < s.Y2) return slot;
  }
  return NoSlot;
}

// Snap boxes span three quarters of a tile and never overlap, so the first hit is the only one.
bool CellAtCorner(int x, int y, int columns, int& column, int& row) {
  const int T = TileSize;
  for (int r = 0; r < BoardRows; r++) {
    for (int c = 0; c < columns; c++) {
      const int cellX = CellX(c), cellY = CellY(r);
      if (cellX - T / 4 < x && x < cellX + T / 2 && cellY - T / 4 < y && y < cellY + T / 2) {
        column = c;
        row = r;
        return true;
      }
    }
  }
  return false;
}
