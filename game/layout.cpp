// The fixed layout: the screen size, its aspect class and every position that PlaceLayout sets.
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

int PauseButtonX, PauseButtonY;
int PauseButtonTopEdgeX, PauseButtonTopEdgeY;
int PauseButtonBottomEdgeX, PauseButtonBottomEdgeY;
int PauseButtonLeftCapX, PauseButtonLeftCapY;
int PauseButtonRightCapX, PauseButtonRightCapY;
int ModeBoxX, ModeBoxY;
int ModeBoxTopEdgeX, ModeBoxTopEdgeY;
int ModeBoxBottomEdgeX, ModeBoxBottomEdgeY;
int ModeBoxLeftCapX, ModeBoxLeftCapY;
int ModeBoxRightCapX, ModeBoxRightCapY;
int ScoreBoxX, ScoreBoxY;
int ScoreBoxTopEdgeX, ScoreBoxTopEdgeY;
int ScoreBoxBottomEdgeX, ScoreBoxBottomEdgeY;
int ScoreBoxLeftCapX, ScoreBoxLeftCapY;
int ScoreBoxRightCapX, ScoreBoxRightCapY;
int BestBoxX, BestBoxY;
int BestBoxTopEdgeX, BestBoxTopEdgeY;
int BestBoxBottomEdgeX, BestBoxBottomEdgeY;
int BestBoxLeftCapX, BestBoxLeftCapY;
int BestBoxRightCapX, BestBoxRightCapY;
int PauseButtonX2, PauseButtonY2;

SlotRect Slots[3];

int TrayTopEdgeX, TrayTopEdgeY;
int TrayLeftEdgeX, TrayLeftEdgeY;
int TrayRightEdgeX, TrayRightEdgeY;
int TrayCornerLeftX, TrayCornerLeftY;
int TrayCornerRightX, TrayCornerRightY;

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

// The bottom bar's boxes all follow one pattern from their inner left x0 and inner width w.
static void PlaceBarBox(int x0, int w, int& x, int& y, int& topX, int& topY, int& bottomX,
                        int& bottomY, int& leftX, int& leftY, int& rightX, int& rightY) {
  const int T = TileSize;
  const int H = ScreenHeight;
  x = x0 + 1;
  y = H - T + 1;
  topX = x0;
  topY = H - 3 * T / 2;
  bottomX = x0;
  bottomY = H - T / 2;
  leftX = x0 - T / 2;
  leftY = H - 3 * T / 2;
  rightX = x0 + w - T / 2;
  rightY = H - 3 * T / 2;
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

  PlaceBarBox(Wh - 8 * T, T / 2, PauseButtonX, PauseButtonY, PauseButtonTopEdgeX,
              PauseButtonTopEdgeY, PauseButtonBottomEdgeX, PauseButtonBottomEdgeY,
              PauseButtonLeftCapX, PauseButtonLeftCapY, PauseButtonRightCapX, PauseButtonRightCapY);
  PlaceBarBox(Wh - 6 * T, 5 * T / 2, ModeBoxX, ModeBoxY, ModeBoxTopEdgeX, ModeBoxTopEdgeY,
              ModeBoxBottomEdgeX, ModeBoxBottomEdgeY, ModeBoxLeftCapX, ModeBoxLeftCapY,
              ModeBoxRightCapX, ModeBoxRightCapY);
  PlaceBarBox(Wh + 7 * T / 2, 3 * T / 2, ScoreBoxX, ScoreBoxY, ScoreBoxTopEdgeX, ScoreBoxTopEdgeY,
              ScoreBoxBottomEdgeX, ScoreBoxBottomEdgeY, ScoreBoxLeftCapX, ScoreBoxLeftCapY,
              ScoreBoxRightCapX, ScoreBoxRightCapY);
  PlaceBarBox(Wh + 13 * T / 2, 3 * T / 2, BestBoxX, BestBoxY, BestBoxTopEdgeX, BestBoxTopEdgeY,
              BestBoxBottomEdgeX, BestBoxBottomEdgeY, BestBoxLeftCapX, BestBoxLeftCapY,
              BestBoxRightCapX, BestBoxRightCapY);

  PauseButtonX2 = PauseButtonX + T / 2;
  PauseButtonY2 = PauseButtonY + T / 2;

  Slots[1].X1 = Wh - R / 2;
  Slots[0].X1 = Slots[1].X1 - R;
  Slots[2].X1 = Slots[1].X1 + R;
  for (SlotRect& s : Slots) {
    s.Y1 = H - R;
    s.X2 = s.X1 + R;
    s.Y2 = H;
  }

  TrayTopEdgeX = Slots[0].X1;
  TrayTopEdgeY = Slots[0].Y1 - T;
  TrayLeftEdgeX = Slots[0].X1 - T;
  TrayLeftEdgeY = Slots[0].Y1;
  TrayRightEdgeX = Slots[2].X1 + R;
  TrayRightEdgeY = Slots[0].Y1;
  TrayCornerLeftX = Slots[0].X1 - T;
  TrayCornerLeftY = Slots[0].Y1 - T;
  TrayCornerRightX = Slots[2].X1 + R - T;
  TrayCornerRightY = Slots[0].Y1 - T;
}
