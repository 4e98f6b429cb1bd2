/*
 * Starts the platform services, chooses the screen size and opens the screen in one of three
 * modes, logging each result as a label, two tabs and a value. StartServices runs the four service
 * inits in table order. A result of 0 logs FAILED, shows the fatal box with that service's suffix
 * and calls EndProgram. ChooseScreenSize must run before OpenGameScreen, which opens at whatever
 * ScreenWidth and ScreenHeight hold. Opening sets the shared ScreenOpened, and in the two window
 * modes PointerCursor.
 */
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
#include "platform/core/system.h"

// The maker's address in the title is a reserved name: the game has no web site of its own.
const int WindowFlagsWindowed = WindowFlagTitleBar | WindowFlagSystemMenu | WindowFlagMinimizeGadget |
                                WindowFlagInvisible | WindowFlagScreenCentered;
const int WindowFlagsBorderless = WindowFlagBorderless | WindowFlagInvisible | WindowFlagScreenCentered;

const char* const GameWindowTitle = "Lumivex 1.0.0.0 - Tessolar Interactive (tessolar.invalid)";

int ScreenOpened = 0;
int PointerCursor = 0;

// Every log line of this file goes through here, for example "InitSound:" followed by two tabs and
// "OK".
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
    // Any nonzero init result counts as success.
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
  // Desktop 0 is the one measured; its size is logged even in windowed mode, where TakeWindowSize
  // replaces it next.
  ScreenWidth = GetDesktopWidth(0);
  ScreenHeight = GetDesktopHeight(0);
  LogResult("ScreenWidth:", ScreenWidth);
  LogResult("ScreenHeight:", ScreenHeight);
  if (GameScreen == ScreenWindowed) TakeWindowSize(Resolution);
}

void TakeWindowSize(int resolution) {
  // With an empty table the size is left as it was, the desktop's when called from
  // ChooseScreenSize.
  if (ResolutionTable.empty()) return;
  const std::string& text = ResolutionTable[static_cast<size_t>(ClampResolution(resolution))].Text;
  // The entry text is split at "x", so "1280x720" gives width 1280 (field 1) and height 720 (field
  // 2).
  ScreenWidth = ParseInteger(SplitField(text, 1, "x"));
  ScreenHeight = ParseInteger(SplitField(text, 2, "x"));
}

static void OpenScreenInGameWindow(int flags, const char* label) {
  // A failed window creation sets ScreenOpened to 0 and returns before the screen or the cursor is
  // touched.
  if (CreateAppWindow(GameWindow, 0, 0, ScreenWidth, ScreenHeight, GameWindowTitle, flags) == 0) {
    LogResult(label, "FAILED");
    ScreenOpened = 0;
    return;
  }
  // The platform result is stored as it is, so any nonzero value counts as an open screen.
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
      // Fullscreen opens at 32-bit depth and needs neither the game window nor the cursor.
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

// AspectCode is logged only after PlaceLayout has run, so the log shows the value the layout step
// left.
void ComputeLayout() {
  PlaceLayout();
  LogResult("AspectRatio:", AspectCode);
}
