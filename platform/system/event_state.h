// Input state of the event service: live and polled keys, pointer and buttons, focus, the event queue.
// Shared by the keyboard, mouse, window-event and input-script code; never included by the game.
#pragma once
#include <cstdint>

#include "platform/system/input.h"

struct SDL_Window;

namespace platform_events {

// Everything the user (or the input script) does lands here first; the Poll* operations copy the
// live state into the polled state that the game's tests read.
struct InputState {
  bool keyLive[KeyCodeLimit] = {};
  bool keyPolled[KeyCodeLimit] = {};
  bool keyMemory[KeyCodeLimit] = {};  // down at that key's previous WasKeyReleased test
  bool keyboardReady = false;
  bool keyboardRead = false;          // the last PollKeyboard read the keyboard

  bool mouseReady = false;
  bool pointerKnown = false;          // a position has been reported since start-up
  bool pointerInWindow = false;       // SDL says the pointer is over the game window (user input only)
  int pointerX = 0, pointerY = 0;     // game window / screen pixels, may lie outside
  unsigned buttonsLive = 0;           // bit b-1 for button b (1 left, 2 right, 3 middle)
  unsigned buttonsPolled = 0;
  int mouseX = 0, mouseY = 0;         // position of the last PollMouse
  bool mouseReleased = false;         // SetMouseReleased freed the pointer; PollMouse takes it back

  bool focused = true;                // the game window is the active window
  bool minimised = false;

  bool lastPressValid = false;        // double-click tracking of the left button
  uint32_t lastPressMs = 0;
  int lastPressX = 0, lastPressY = 0;
};
extern InputState Input;

void EnsureStarted();   // reads the input script once; a malformed one ends the program (status 2)
void InstallScreenHooks();  // the service's part of every present (platform/internal.h)
bool ScriptActive();
uint32_t ScriptClockMs();  // the scripted clock: 60 frames per second of frame numbers

// The same entry points serve SDL's events and the script's actions.
void KeyChanged(int code, bool down);
void PointerMoved(int x, int y);
void ButtonChanged(int button, bool down, uint32_t timeMs);
void FocusChanged(bool active);
void MinimisedChanged(bool minimised);
void RepaintNeeded();
void CloseRequested();
void QueueWindowEvent(int code);
void ClearWindowEvents();
bool PointerInsideGameWindow();
bool GameInnerSize(int& width, int& height);  // inner size of the game window, else of the screen
SDL_Window* GameWindow();  // the screen's window, else window slot 0; nullptr when neither exists

// Script hooks (script.cpp).
bool LoadInputScript();             // false when no script is configured
void ApplyDueScriptActions(uint64_t frame);

// Scan code of an SDL scancode (input.cpp); 0 for SDL_SCANCODE_UNKNOWN.
int ScanCodeFromSdl(int sdlScancode);
// Scan code of a script key name (F2, M, N, ESCAPE, KP_PLUS, KP_MINUS or a number); -1 when unknown.
int ScanCodeFromName(const char* name);

}  // namespace platform_events
