// Window events and the event service: SDL's queue translated into the game's event codes and input state.
#include "platform/system/events.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>
#include <strings.h>

#include "platform/core/system.h"
#include "platform/system/event_state.h"
#include "platform/internal.h"

namespace pi = platform_internal;

namespace platform_events {

InputState Input;

namespace {

std::deque<int> Queue;
// A window nobody reads from must not grow without end; a full queue drops the newest, as a
// desktop's message queue does.
constexpr size_t kQueueLimit = 10000;
bool Started = false;
bool Scripted = false;
bool RenderReset = false;
bool RepaintOwed = false;   // a repaint came: the next present is made even for an unchanged frame

struct DoubleClick {
  uint32_t timeMs = 500;
  int width = 4, height = 4;  // the box around the first press that the second must hit
};

// The desktop's double-click settings where GTK keeps them; the defaults otherwise. A script
// always uses the defaults, so that scripted runs do not depend on the machine.
DoubleClick ReadDoubleClickSettings() {
  DoubleClick d;
  if (Scripted) return d;
  std::string dir;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
    dir = x;
  else if (const char* h = std::getenv("HOME"); h && *h)
    dir = std::string(h) + "/.config";
  if (dir.empty()) return d;
  std::ifstream in(dir + "/gtk-3.0/settings.ini");
  std::string line;
  for (int n = 0; n < 1000 && std::getline(in, line); ++n) {
    auto value = [&](const char* key, long& out) {
      size_t k = line.find(key);
      if (k != 0) return false;
      size_t eq = line.find('=', std::strlen(key));
      if (eq == std::string::npos) return false;
      char* end = nullptr;
      long v = std::strtol(line.c_str() + eq + 1, &end, 10);
      if (end == line.c_str() + eq + 1) return false;
      out = v;
      return true;
    };
    long v = 0;
    if (value("gtk-double-click-time", v) && v > 0 && v <= 5000) d.timeMs = static_cast<uint32_t>(v);
    if (value("gtk-double-click-distance", v) && v >= 0 && v <= 100)
      d.width = d.height = static_cast<int>(2 * v);
  }
  return d;
}

const DoubleClick& DoubleClickSettings() {
  static const DoubleClick d = ReadDoubleClickSettings();
  return d;
}

bool WindowModes() { return !pi::ScreenIsFullScreen(); }

bool IsGameSdlWindow(uint32_t id) {
  SDL_Window* game = GameWindow();
  if (game && SDL_GetWindowID(game) == id) return true;
  return pi::WindowSlotFromSdlId(id) >= 0;
}

bool IsScreenSdlWindow(uint32_t id) {
  SDL_Window* game = GameWindow();
  return game && SDL_GetWindowID(game) == id;
}

// Window points to pixels, for desktops that scale windows.
void ToPixels(uint32_t windowId, int& x, int& y) {
  SDL_Window* win = SDL_GetWindowFromID(windowId);
  if (!win) return;
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetWindowSizeInPixels(win, &pw, &ph);
  SDL_GetWindowSize(win, &ww, &wh);
  if (ww > 0 && pw != ww) x = x * pw / ww;
  if (wh > 0 && ph != wh) y = y * ph / wh;
}

int ButtonFromSdl(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    case SDL_BUTTON_X1: return 4;
    case SDL_BUTTON_X2: return 5;
    default: return 0;
  }
}

void HandleWindowEvent(const SDL_WindowEvent& w) {
  if (!IsGameSdlWindow(w.windowID)) return;
  bool screen = IsScreenSdlWindow(w.windowID);
  switch (w.event) {
    case SDL_WINDOWEVENT_EXPOSED: RepaintNeeded(); break;
    case SDL_WINDOWEVENT_MINIMIZED: if (screen) MinimisedChanged(true); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: if (screen) MinimisedChanged(false); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: if (screen) FocusChanged(true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: if (screen) FocusChanged(false); break;
    case SDL_WINDOWEVENT_CLOSE: CloseRequested(); break;
    case SDL_WINDOWEVENT_ENTER: if (screen) Input.pointerInWindow = true; break;
    case SDL_WINDOWEVENT_LEAVE: if (screen) Input.pointerInWindow = false; break;
    default: break;
  }
}

void HandleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      RenderReset = true;
      return;
    default: break;
  }
  // While a script runs it is the only source of input: what the desktop reports is dropped.
  if (Scripted) return;
  switch (e.type) {
    case SDL_QUIT:
      if (Queue.empty() || Queue.back() != EventCloseWindow) CloseRequested();
      break;
    case SDL_WINDOWEVENT: HandleWindowEvent(e.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      KeyChanged(ScanCodeFromSdl(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION: {
      if (!IsScreenSdlWindow(e.motion.windowID)) break;
      int x = e.motion.x, y = e.motion.y;
      ToPixels(e.motion.windowID, x, y);
      PointerMoved(x, y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!IsScreenSdlWindow(e.button.windowID)) break;
      int b = ButtonFromSdl(e.button.button);
      if (b == 0) break;
      int x = e.button.x, y = e.button.y;
      ToPixels(e.button.windowID, x, y);
      PointerMoved(x, y);
      ButtonChanged(b, e.type == SDL_MOUSEBUTTONDOWN, e.button.timestamp);
      break;
    }
    default: break;
  }
}

}  // namespace

void EnsureStarted() {
  if (Started) return;
  Started = true;
  InstallScreenHooks();
  Scripted = LoadInputScript();
}

bool ScriptActive() {
  EnsureStarted();
  return Scripted;
}

uint32_t ScriptClockMs() { return static_cast<uint32_t>(pi::FrameNumber() * 1000 / 60); }

SDL_Window* GameWindow() {
  if (SDL_Window* w = pi::ScreenSdlWindow()) return w;
  return pi::WindowSlotSdl(0);
}

bool GameInnerSize(int& width, int& height) {
  width = height = 0;
  if (SDL_Window* w = GameWindow()) SDL_GetWindowSizeInPixels(w, &width, &height);
  if (width <= 0 || height <= 0) {
    width = pi::ScreenPixelWidth();
    height = pi::ScreenPixelHeight();
  }
  return width > 0 && height > 0;
}

bool PointerInsideGameWindow() {
  if (!Input.pointerKnown) return false;
  if (!Scripted && !Input.pointerInWindow) return false;
  int w = 0, h = 0;
  if (!GameInnerSize(w, h)) return false;
  return Input.pointerX >= 0 && Input.pointerY >= 0 && Input.pointerX < w && Input.pointerY < h;
}

void QueueWindowEvent(int code) {
  if (!WindowModes() || Queue.size() >= kQueueLimit) return;
  Queue.push_back(code);
}

void ClearWindowEvents() { Queue.clear(); }

void KeyChanged(int code, bool down) {
  if (code > 0 && code < KeyCodeLimit) Input.keyLive[code] = down;
}

void PointerMoved(int x, int y) {
  Input.pointerX = x;
  Input.pointerY = y;
  Input.pointerKnown = true;
  if (!Scripted) Input.pointerInWindow = true;
}

void ButtonChanged(int button, bool down, uint32_t timeMs) {
  if (button < 1 || button > 8) return;
  unsigned bit = 1u << (button - 1);
  bool wasDown = (Input.buttonsLive & bit) != 0;
  if (down == wasDown) return;
  if (down)
    Input.buttonsLive |= bit;
  else
    Input.buttonsLive &= ~bit;
  if (button != 1) return;
  // Only presses and releases over the window's inner area reach the window.
  if (!PointerInsideGameWindow()) return;
  if (down) {
    const DoubleClick& d = DoubleClickSettings();
    bool second = Input.lastPressValid && timeMs - Input.lastPressMs <= d.timeMs &&
                  std::abs(Input.pointerX - Input.lastPressX) * 2 <= d.width &&
                  std::abs(Input.pointerY - Input.lastPressY) * 2 <= d.height;
    if (second) {
      Input.lastPressValid = false;  // a third press starts a new pair
      QueueWindowEvent(WM_LBUTTONDBLCLK);
    } else {
      Input.lastPressValid = true;
      Input.lastPressMs = timeMs;
      Input.lastPressX = Input.pointerX;
      Input.lastPressY = Input.pointerY;
      QueueWindowEvent(WM_LBUTTONDOWN);
    }
  } else {
    QueueWindowEvent(WM_LBUTTONUP);
    QueueWindowEvent(EventLeftClick);
  }
}

void FocusChanged(bool active) {
  if (Input.focused == active) return;
  Input.focused = active;
  QueueWindowEvent(active ? EventActivated : EventDeactivated);
}

void MinimisedChanged(bool minimised) {
  if (Input.minimised == minimised) return;
  Input.minimised = minimised;
  QueueWindowEvent(minimised ? EventMinimized : EventRestored);
}

void RepaintNeeded() {
  RepaintOwed = true;
  QueueWindowEvent(EventRepaint);
}
void CloseRequested() { QueueWindowEvent(EventCloseWindow); }

}  // namespace platform_events

namespace platform_internal {

void PumpEvents() {
  platform_events::EnsureStarted();
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    // Everything is drained, also what nobody here reads, so that SDL's queue never fills up.
    SDL_Event e;
    while (SDL_PollEvent(&e)) platform_events::HandleSdlEvent(e);
  }
  platform_events::ApplyDueScriptActions(FrameNumber());
}

bool AppInForeground() {
  platform_events::EnsureStarted();
  return platform_events::Input.focused && !platform_events::Input.minimised;
}

}  // namespace platform_internal

// --- what the event service adds to the screen ---

namespace {

void OnFramePresented() {
  platform_events::EnsureStarted();
  platform_events::ApplyDueScriptActions(pi::FrameNumber());
}

bool FrameCapDisabled() { return platform_events::ScriptActive() || pi::FrameCapOffAsked(); }

bool TakeRepaintOwed() {
  bool r = platform_events::RepaintOwed;
  platform_events::RepaintOwed = false;
  return r;
}

bool TakeRenderReset() {
  bool r = platform_events::RenderReset;
  platform_events::RenderReset = false;
  return r;
}

constexpr pi::ScreenHooks kScreenHooks = {
    pi::PumpEvents,     OnFramePresented, platform_events::ClearWindowEvents, FrameCapDisabled,
    pi::AppInForeground, TakeRenderReset,  TakeRepaintOwed,
};

// Every program that links the event service has it over its screen from its first present on.
const bool kHooksInstalled = (platform_events::InstallScreenHooks(), true);

}  // namespace

void platform_events::InstallScreenHooks() { pi::SetScreenHooks(kScreenHooks); }

// --- the UI library ---

void InitUiLibraries() {
  platform_events::EnsureStarted();
  SDL_SetMainReady();
  // A click that activates the window is also a click in it, as on the desktop the game knows.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The ending signals are the system service's: SDL must not turn them into a quit event.
  if (EndSignalsCaught() != 0) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

void EndUiLibraries() { SDL_Quit(); }

int PollWindowEvent() {
  platform_events::EnsureStarted();
  if (platform_events::Queue.empty()) pi::PumpEvents();
  if (platform_events::Queue.empty()) return 0;
  int code = platform_events::Queue.front();
  platform_events::Queue.pop_front();
  return code;
}
