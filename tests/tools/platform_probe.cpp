// A program over the platform alone: opens a window or a full screen, runs the frame loop and prints
// every window event, foreground change, polled mouse change and key transition it sees.
//   platform_probe window|fullscreen [PASSES [PASS SOUND]]  (SOUND starts after PASS's present)
//   platform_probe random COUNT      (COUNT numbers from RandomInRange(1000000, 1))
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/system/events.h"
#include "platform/system/input.h"
#include "platform/screen/screen.h"
#include "platform/system/sound.h"
#include "platform/core/system.h"

int main(int argc, char** argv) {
  // Line buffering sends each printed line out as soon as it ends, so a process reading this
  // program's output through a pipe sees every event when it happens.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  SetCommandLine(argc, argv);
  InitUiLibraries();
  // Random mode needs COUNT as well; a COUNT that is not a number reads as 0 through atol and
  // prints nothing.
  if (argc > 2 && std::strcmp(argv[1], "random") == 0) {
    for (long i = std::atol(argv[2]); i > 0; --i) std::printf("%d\n", RandomInRange(1000000, 1));
    return 0;
  }
  bool full = argc > 1 && std::strcmp(argv[1], "fullscreen") == 0;
  // The default is 600 passes; a PASSES that is not a number reads as 0, so the loop never runs
  // and only "open" and "end" are printed.
  long passes = argc > 2 ? std::atol(argv[2]) : 600;
  // PASS and SOUND are read only when both are given; with soundPass 0 no pass matches, because
  // passes count from 1, so no sound plays.
  const long soundPass = argc > 4 ? std::atol(argv[3]) : 0;
  const int sound = argc > 4 ? std::atoi(argv[4]) : 0;
  if (!InitSpriteSystem() || !InitKeyboardInput() || !InitMouseInput()) {
    std::printf("init failed\n");
    return 1;
  }
  const int w = 320, h = 240;
  bool opened;
  if (full) {
    opened = OpenFullScreen(w, h, 32, "probe", ScreenPresentImmediate) != 0;
  } else {
    // The && stops at a failed window, so the screen is opened only in a window that exists; the
    // window is created invisible.
    opened = CreateAppWindow(0, 0, 0, w, h, "probe",
                             WindowFlagSystemMenu | WindowFlagTitleBar | WindowFlagInvisible |
                                 WindowFlagScreenCentered) != 0 &&
             OpenScreenInWindow(GetWindowHandle(0), 0, 0, w, h, 0, 0, 0, ScreenPresentImmediate) != 0;
    // The hidden state is changed only after the screen has been opened in the window.
    if (opened) SetWindowHidden(0, 0);
  }
  if (!opened) {
    std::printf("screen failed\n");
    return 1;
  }
  std::printf("open %s %d %d\n", full ? "fullscreen" : "window", w, h);
  // keyDown[k] keeps the last state seen for keys[k], so a line is printed only when that state
  // changes.
  const int keys[] = {1, 49, 50, 60, 74, 78};
  bool keyDown[sizeof keys / sizeof keys[0]] = {};
  // These start values differ from any reading the loop expects, so the first pass prints the
  // foreground state, and in full screen the mouse state, once.
  int foreground = -1, mx = -99999, my = -99999, mb = -1;
  bool quit = false;
  for (long pass = 1; pass <= passes && !quit; ++pass) {
    if (!full) {
      // The queue is drained until it returns 0. A close event only sets quit, so the rest of this
      // pass still runs before the loop ends.
      for (int e; (e = PollWindowEvent()) != 0;) {
        std::printf("pass %ld event 0x%X at %d %d\n", pass, e, GetWindowMouseX(0), GetWindowMouseY(0));
        if (e == EventCloseWindow) quit = true;
      }
    }
    PresentFrame();
    if (pass == soundPass) {
      PlaySoundChannel(sound, 0, 100);
      std::printf("pass %ld sound %d\n", pass, sound);
    }
    int fg = IsScreenInForeground();
    if (fg != foreground) std::printf("pass %ld foreground %d\n", pass, fg);
    foreground = fg;
    // While the screen is not in front, the mouse is marked released and the pass ends here, so no
    // mouse or key lines are printed for it.
    if (!fg) {
      SetMouseReleased(1);
      continue;
    }
    // The mouse is polled only in full screen; in a window the pointer position is printed with
    // each window event instead.
    if (full) {
      PollMouse();
      int b = IsMouseButtonDown(1);
      if (GetMouseX() != mx || GetMouseY() != my || b != mb)
        std::printf("pass %ld mouse %d %d button %d\n", pass, GetMouseX(), GetMouseY(), b);
      mx = GetMouseX();
      my = GetMouseY();
      mb = b;
    }
    PollKeyboard();
    for (size_t k = 0; k < sizeof keys / sizeof keys[0]; ++k) {
      if (WasKeyReleased(keys[k])) std::printf("pass %ld released %d\n", pass, keys[k]);
      bool d = IsKeyDown(keys[k]) != 0;
      if (d != keyDown[k]) std::printf("pass %ld %s %d\n", pass, d ? "down" : "up", keys[k]);
      keyDown[k] = d;
    }
  }
  // Shutdown runs in reverse of start-up: sound, then the screen, then the window slots, then the
  // UI libraries set up at start.
  std::printf("end\n");
  CloseSoundSystem();
  CloseScreenDevice();
  CloseWindowSlot(-1);
  EndUiLibraries();
  return 0;
}
