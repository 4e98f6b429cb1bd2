#include "game/screen.h"

#include <cmath>
#include <string>

#include "game/log.h"
#include "game/program_end.h"
#include "game/settings.h"
#include "game/window_sizes.h"
#include "platform/screen/cursor.h"
#include "platform/system/input.h"
#include "platform/screen/screen.h"
#include "platform/system/sound.h"
#include "platform/system/system.h"

// The maker's address in the title is a reserved name: the game has no web site of its own.
const int WindowFlagsWindowed = WindowFlagTitleBar | WindowFlagSystemMenu | WindowFlagMinimizeGadget |
                                WindowFlagInvisible | WindowFlagScreenCentered;
const int WindowFlagsBorderless = WindowFlagBorderless | WindowFlagInvisible | WindowFlagScreenCentered;

const char* const GameWindowTitle = "Lumivex 1.0.0.0 - Tessolar Interactive (tessolar.invalid)";

int ScreenOpened = 0;
int PointerCursor = 0;

static void LogResult(const std::string& label, const std::string& value) {
  WriteLog(label + Tabs(2) + value);
}

static void LogResult(const std::string& label, int value) { LogResult(label, IntToString(value)); }

void StartServices() {
  struct Service {
    int (*init)();
    const char* label;
    const char* suffix;
  };
  static const Service services[] = {
      {InitSpriteSystem, "InitSprite:", "  : Sprite"},
      {InitKeyboardInput, "InitKeyboard:", "  : Keyboard"},
      {InitMouseInput, "InitMouse:", "  : Mouse"},
      {InitSoundSystem, "InitSound:", "  : Sound"},
  };
  for (const Service& s : services) {
    if (s.init() != 0) {
      LogResult(s.label, "OK");
      continue;
    }
    LogResult(s.label, "FAILED");
    ShowFatalSubsystemBox(s.suffix);
    EndProgram();
  }
}

void ChooseScreenSize() {
  EnumerateDesktops();
  ScreenWidth = GetDesktopWidth(0);
  ScreenHeight = GetDesktopHeight(0);
  LogResult("ScreenWidth:", ScreenWidth);
  LogResult("ScreenHeight:", ScreenHeight);
  if (GameScreen == ScreenWindowed) TakeWindowSize(Resolution);
}

void TakeWindowSize(int resolution) {
  if (ResolutionTable.empty()) return;
  const std::string& text = ResolutionTable[static_cast<size_t>(ClampResolution(resolution))].Text;
  ScreenWidth = ParseInteger(SplitField(text, 1, "x"));
  ScreenHeight = ParseInteger(SplitField(text, 2, "x"));
}

static void OpenScreenInGameWindow(int flags, const char* label) {
  if (CreateAppWindow(GameWindow, 0, 0, ScreenWidth, ScreenHeight, GameWindowTitle, flags) == 0) {
    LogResult(label, "FAILED");
    ScreenOpened = 0;
    return;
  }
  ScreenOpened = OpenScreenInWindow(GetWindowHandle(GameWindow), 0, 0, ScreenWidth, ScreenHeight, 0, 0, 0, 2);
  // The cursor is read whatever the screen's result, on every opening in a window mode.
  PointerCursor = LoadWindowCursor(GameDir + "Lumivex.pointer");
  if (ScreenOpened == 0) {
    LogResult(label, "FAILED");
    return;
  }
  LogResult(label, "OK");
  LogResult("Screenwidth:", ScreenWidth);
  LogResult("Screenheight:", ScreenHeight);
}

void OpenGameScreen() {
  switch (GameScreen) {
    case ScreenFullscreen:
      ScreenOpened = OpenFullScreen(ScreenWidth, ScreenHeight, 32, GameWindowTitle, 2);
      if (ScreenOpened == 0) {
        LogResult("Opening screen (Fullscreen):", "FAILED");
        return;
      }
      LogResult("Opening screen (Fullscreen):", "OK");
      LogResult("Screenwidth:", ScreenWidth);
      LogResult("Screenheight:", ScreenHeight);
      return;
    case ScreenWindowed:
      OpenScreenInGameWindow(WindowFlagsWindowed, "Opening screen (Windowed):");
      return;
    case ScreenBorderless:
      OpenScreenInGameWindow(WindowFlagsBorderless, "Opening screen (Borderless):");
      return;
    default:
      // No mode of that number: nothing is opened and nothing is logged.
      ScreenOpened = 0;
      return;
  }
}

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

void ComputeLayout() {
  const int W = ScreenWidth;
  const int H = ScreenHeight;
  AspectCode = AspectRatioCode(W, H);
  LogResult("AspectRatio:", AspectCode);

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
