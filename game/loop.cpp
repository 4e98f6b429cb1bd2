#include "game/loop.h"

#include "game/audio.h"
#include "game/background.h"
#include "game/frame_draw.h"
#include "game/keyboard.h"
#include "game/menu_click.h"
#include "game/menu_screens.h"
#include "game/play.h"
#include "game/play_front.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/sprites.h"
#include "platform/system/events.h"
#include "platform/system/input.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprite.h"
#include "platform/core/system.h"

// Every pending window event, in order, before anything is presented.
static void HandleWindowEvents() {
  do {
    Event = PollWindowEvent();
    switch (Event) {
      case EventRepaint:
        PresentFrame();
        break;
      case WM_LBUTTONDOWN:
        PickUpShape(GetWindowMouseX(GameWindow), GetWindowMouseY(GameWindow));
        break;
      case WM_LBUTTONUP:
        DropDraggedShape(GetWindowMouseX(GameWindow), GetWindowMouseY(GameWindow));
        break;
      case EventLeftClick:
        // The menu click acts here, on the item the previous pass's hover step found.
        MenuClick(GetWindowMouseX(GameWindow), GetWindowMouseY(GameWindow));
        break;
      case EventMinimized:
        if (GameScreen == ScreenWindowed) PauseMusic();
        break;
      case EventRestored:
      case EventActivated:
        ResumeMusic();
        break;
      case EventDeactivated:
        if (GameScreen == ScreenBorderless) {
          PauseMusic();
          // The first deactivation after a screen re-open comes from the re-open itself.
          if (ScreenChanged == 0)
            SetWindowShowState(GameWindow, WindowStateMinimised);
          else
            ScreenChanged = 0;
        }
        break;
      case EventCloseWindow:
        QuitRequested = 1;
        break;
      default:
        break;
    }
    // A click that re-opened the screen in full screen sets Event to 0: the rest is not read.
  } while (Event != 0);
}

void UpdateFrameTimers() {
  if (GameState == StateSplash) {
    IntroFrames += 1;
    if (IntroFrames > IntroHoldFrames) {
      GameState = StateIntro;
      FreeSpriteSlot(SpriteSplash);
      IntroFrames = 0;
    }
  }
  if (GameState == StateIntro) {
    ScrollBackgroundTiles(BackgroundColumns, TileSize);
    IntroFrames += 1;
    if (IntroFrames > IntroHoldFrames) {
      // A logo too tall for a step of its own still slides: at least one pixel per frame.
      LogoY -= LogoStep > 0 ? LogoStep : 1;
      if (LogoY < 0) {
        LogoY = 0;
        IntroFrames = 0;
        GameState = StateMainMenu;
      }
    }
  }
  // The menu background scrolls under every screen drawn over it.
  if (MenuScreenOf(GameState).Layer == LayerMenu) ScrollBackgroundTiles(BackgroundColumns, TileSize);
  if (GameState == StatePlay) ClearEffectStep();
}

static void ActiveFrame() {
  ResumeMusicAfterInactive();
  DrawFrame();
  UpdateFrameTimers();

  // Window modes: the hover step with the window's pointer position runs here.
  if (GameScreen == ScreenWindowed || GameScreen == ScreenBorderless)
    MenuHoverTest(GetWindowMouseX(GameWindow), GetWindowMouseY(GameWindow));

  UseScreenMouse = GameScreen == ScreenFullscreen ? 1 : 0;
  if (UseScreenMouse == 1) {
    PollMouse();
    int x = GetMouseX();
    int y = GetMouseY();
    // Full screen: the hover step with this position runs here, before the buttons.
    MenuHoverTest(x, y);
    if (IsMouseButtonDown(1) != 0) {
      PickUpShape(x, y);
      // A menu click fires on the press, once per press.
      if (ClickArmed == 1) {
        ClickArmed = 0;
        // The menu click acts here.
        MenuClick(x, y);
      }
    } else {
      DropDraggedShape(x, y);
      ClickArmed = 1;
    }
  }

  KeyboardStep();
}

static void InactiveFrame() {
  PauseInactiveMusic();
  SetMouseReleased(1);
  SleepMs(100);
  PresentFrame();
}

void MainLoopPass() {
  if (EndSignalPending() != 0) QuitRequested = 1;
  if (GameScreen == ScreenWindowed || GameScreen == ScreenBorderless) HandleWindowEvents();
  PresentFrame();
  if (IsScreenInForeground() == 1)
    ActiveFrame();
  else
    InactiveFrame();
}

void RunMainLoop() {
  do {
    MainLoopPass();
  } while (QuitRequested != 1);
}
