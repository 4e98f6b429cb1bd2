// Keyboard and mouse: the US-layout scan-code map and the polled state the game reads.
#include "platform/system/input.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/system/event_state.h"
#include "platform/internal.h"

namespace platform_events {

namespace {

// One row of the map from SDL's scancode to the game's key code. Two rows may give the same code,
// as LANG3 and INTERNATIONAL2 both give 112, and the game then sees those keys as one.
struct ScanPair {
  SDL_Scancode sdl;
  int code;
};

// Classic PC scan codes by key position; extended keys carry 0x80 as DirectInput numbers them.
constexpr ScanPair kScanTable[] = {
    {SDL_SCANCODE_ESCAPE, 1},        {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},             {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},             {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},             {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},             {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},            {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},       {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},          {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},            {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},            {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},            {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},            {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},            {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},        {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},            {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},            {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},            {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},            {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},        {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},            {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},            {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},            {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},        {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},        {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},  {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57},        {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59},           {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},           {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},           {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},           {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},           {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},         {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},         {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},         {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},         {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},         {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},         {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},    {SDL_SCANCODE_SYSREQ, 84},
    {SDL_SCANCODE_NONUSBACKSLASH, 86}, {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},          {SDL_SCANCODE_F13, 100},
    {SDL_SCANCODE_F14, 101},         {SDL_SCANCODE_F15, 102},
    {SDL_SCANCODE_LANG3, 112},       {SDL_SCANCODE_INTERNATIONAL2, 112},
    {SDL_SCANCODE_INTERNATIONAL1, 115}, {SDL_SCANCODE_INTERNATIONAL4, 121},
    {SDL_SCANCODE_INTERNATIONAL5, 123}, {SDL_SCANCODE_INTERNATIONAL3, 125},
    {SDL_SCANCODE_KP_EQUALS, 141},   {SDL_SCANCODE_AUDIOPREV, 144},
    {SDL_SCANCODE_AUDIONEXT, 153},   {SDL_SCANCODE_KP_ENTER, 156},
    {SDL_SCANCODE_RCTRL, 157},       {SDL_SCANCODE_MUTE, 160},
    {SDL_SCANCODE_CALCULATOR, 161},  {SDL_SCANCODE_AUDIOPLAY, 162},
    {SDL_SCANCODE_AUDIOSTOP, 164},   {SDL_SCANCODE_VOLUMEDOWN, 174},
    {SDL_SCANCODE_VOLUMEUP, 176},    {SDL_SCANCODE_AC_HOME, 178},
    {SDL_SCANCODE_KP_COMMA, 179},    {SDL_SCANCODE_KP_DIVIDE, 181},
    {SDL_SCANCODE_PRINTSCREEN, 183}, {SDL_SCANCODE_RALT, 184},
    {SDL_SCANCODE_PAUSE, 197},       {SDL_SCANCODE_HOME, 199},
    {SDL_SCANCODE_UP, 200},          {SDL_SCANCODE_PAGEUP, 201},
    {SDL_SCANCODE_LEFT, 203},        {SDL_SCANCODE_RIGHT, 205},
    {SDL_SCANCODE_END, 207},         {SDL_SCANCODE_DOWN, 208},
    {SDL_SCANCODE_PAGEDOWN, 209},    {SDL_SCANCODE_INSERT, 210},
    {SDL_SCANCODE_DELETE, 211},      {SDL_SCANCODE_LGUI, 219},
    {SDL_SCANCODE_RGUI, 220},        {SDL_SCANCODE_APPLICATION, 221},
    {SDL_SCANCODE_POWER, 222},       {SDL_SCANCODE_SLEEP, 223},
    {SDL_SCANCODE_AC_SEARCH, 229},   {SDL_SCANCODE_AC_BOOKMARKS, 230},
    {SDL_SCANCODE_AC_REFRESH, 231},  {SDL_SCANCODE_AC_STOP, 232},
    {SDL_SCANCODE_AC_FORWARD, 233},  {SDL_SCANCODE_AC_BACK, 234},
    {SDL_SCANCODE_COMPUTER, 235},    {SDL_SCANCODE_MAIL, 236},
    {SDL_SCANCODE_MEDIASELECT, 237},
};

// Lookup table indexed by SDL scancode. Keys listed in kScanTable keep their classic codes, all
// below 256, and every other key gets 256 plus its scancode, so SDL scancode 300 becomes 556 and
// never collides with a classic code.
struct ScanMap {
  int code[SDL_NUM_SCANCODES];
  ScanMap() {
    // Keys without a classic code still get one of their own, above the classic range.
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) code[i] = 256 + i;
    // Unknown keys give 0, and KeyChanged accepts only codes above 0, so an unrecognised key never
    // changes the key state.
    code[SDL_SCANCODE_UNKNOWN] = 0;
    // The table rows are applied after the defaults and overwrite them, so a listed scancode takes
    // its classic code.
    for (const ScanPair& p : kScanTable) code[p.sdl] = p.code;
  }
};
// Keeps every code the map can produce inside keyLive, keyPolled and keyMemory, whose size is
// KeyCodeLimit.
static_assert(256 + SDL_NUM_SCANCODES <= KeyCodeLimit, "every key needs a code below KeyCodeLimit");

// Built on the first call rather than at program start, and shared by every later lookup.
const ScanMap& Map() {
  static const ScanMap map;
  return map;
}

}  // namespace

// A scancode outside SDL's range gives 0, the same as an unknown key, so callers need no separate
// check.
int ScanCodeFromSdl(int sdlScancode) {
  if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
  return Map().code[sdlScancode];
}

// Named keys are matched first, ignoring case; anything else must be plain decimal digits. For
// example, "f2" and "60" both give 60, while "", "0", "-5", "6a" and any number reaching
// KeyCodeLimit give -1.
int ScanCodeFromName(const char* name) {
  struct Named {
    const char* name;
    int code;
  };
  static const Named names[] = {{"F2", 60},      {"M", 50},        {"N", 49},
                                {"ESCAPE", 1},   {"KP_PLUS", 78},  {"KP_MINUS", 74}};
  for (const Named& n : names)
    if (strcasecmp(name, n.name) == 0) return n.code;
  // Rejects an empty name before the digit loop, which would otherwise leave v at 0.
  if (*name == '\0') return -1;
  long v = 0;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return -1;
    v = v * 10 + (*p - '0');
    // Checked after each digit, so a long string of digits stops here long before it can overflow
    // a long.
    if (v >= KeyCodeLimit) return -1;
  }
  return v >= 1 ? static_cast<int>(v) : -1;
}

}  // namespace platform_events

using platform_events::Input;
namespace pi = platform_internal;

namespace {
// The same range that KeyChanged accepts: code 0 (an unknown key) and any code from KeyCodeLimit
// up are refused.
bool ValidKey(int code) { return code > 0 && code < KeyCodeLimit; }
}  // namespace

// --- keyboard ---

int InitKeyboardInput() {
  platform_events::EnsureStarted();
  // A failure configured for this device returns 0 before SDL is touched. keyboardReady then stays
  // false, and PollKeyboard clears the polled keys.
  if (pi::InitShouldFail("keyboard")) return 0;
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return 0;
  Input.keyboardReady = true;
  return 1;
}

// Pumps events, which also applies any due script actions, then copies the live keys into
// keyPolled. IsKeyDown and WasKeyReleased read only this copy, so every test between two polls
// agrees. Without keyboard set-up it clears the copy and marks the keyboard unread, so both tests
// return 0.
int PollKeyboard() {
  platform_events::EnsureStarted();
  pi::PumpEvents();
  if (!Input.keyboardReady) {
    Input.keyboardRead = false;
    std::fill(std::begin(Input.keyPolled), std::end(Input.keyPolled), false);
    return 0;
  }
  std::copy(std::begin(Input.keyLive), std::end(Input.keyLive), std::begin(Input.keyPolled));
  Input.keyboardRead = true;
  return 1;
}

// Compares a key with its state at that key's own previous test, not at the previous poll. Down at
// one test and up at the next gives 1. A press and release that both fall between two polls give
// 0. A second call with no poll in between also gives 0.
int WasKeyReleased(int code) {
  if (!ValidKey(code) || !Input.keyboardRead) return 0;
  bool down = Input.keyPolled[code];
  bool wasDown = Input.keyMemory[code];
  Input.keyMemory[code] = down;
  return (!down && wasDown) ? 1 : 0;
}

int IsKeyDown(int code) {
  if (!ValidKey(code) || !Input.keyboardRead) return 0;
  return Input.keyPolled[code] ? 1 : 0;
}

// --- mouse ---

int InitMouseInput() {
  // Same order as InitKeyboardInput: a configured failure returns 0 and leaves mouseReady false.
  platform_events::EnsureStarted();
  if (pi::InitShouldFail("mouse")) return 0;
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return 0;
  Input.mouseReady = true;
  return 1;
}

// Pumps events, then takes the pointer back if SetMouseReleased freed it, hiding the cursor in
// full screen. It clamps the live pointer to the screen and copies the position and buttons into
// the polled values that the getters read.
int PollMouse() {
  platform_events::EnsureStarted();
  pi::PumpEvents();
  if (!Input.mouseReady) return 0;
  if (Input.mouseReleased) {
    Input.mouseReleased = false;
    if (pi::ScreenIsFullScreen()) SDL_ShowCursor(SDL_DISABLE);
  }
  // The pointer never leaves the screen: movement beyond an edge is lost, as with a captured mouse.
  int w = 0, h = 0;
  if (platform_events::GameInnerSize(w, h)) {
    // The clamp is written back into the live pointer. With w = 640, x = 700 becomes 639 and x =
    // -5 becomes 0. std::max keeps the upper bound at 0 or above, which std::clamp needs.
    Input.pointerX = std::clamp(Input.pointerX, 0, std::max(0, w - 1));
    Input.pointerY = std::clamp(Input.pointerY, 0, std::max(0, h - 1));
  }
  Input.mouseX = Input.pointerX;
  Input.mouseY = Input.pointerY;
  Input.buttonsPolled = Input.buttonsLive;
  return 1;
}

// Both return the position from the last PollMouse or SetMousePosition, not the live pointer.
int GetMouseX() { return Input.mouseX; }
int GetMouseY() { return Input.mouseY; }

// Buttons 1 to 8 map to bits 0 to 7; any other number returns 0 instead of shifting out of range.
int IsMouseButtonDown(int button) {
  if (button < 1 || button > 8) return 0;
  return (Input.buttonsPolled >> (button - 1)) & 1u;
}

// Passing 0 does nothing. Otherwise the polled buttons read as up until the next PollMouse copies
// the live ones again.
void SetMouseReleased(int release) {
  if (release == 0) return;
  Input.buttonsPolled = 0;
  // The window modes keep following the buttons, so that a release that comes later is still
  // the release of its press; the full-screen mouse forgets them until pressed again.
  if (pi::ScreenIsFullScreen()) Input.buttonsLive = 0;
  // The grab and capture are let go only once per release; PollMouse clears mouseReleased to allow
  // the next one.
  if (!Input.mouseReleased) {
    Input.mouseReleased = true;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
      if (SDL_Window* win = pi::ScreenSdlWindow()) SDL_SetWindowGrab(win, SDL_FALSE);
      SDL_CaptureMouse(SDL_FALSE);
      if (pi::ScreenIsFullScreen()) SDL_ShowCursor(SDL_ENABLE);
    }
  }
}

// Sets the live and polled positions together, so GetMouseX and GetMouseY report the new place
// without a poll.
void SetMousePosition(int x, int y) {
  platform_events::EnsureStarted();
  Input.pointerX = x;
  Input.pointerY = y;
  Input.pointerKnown = true;
  Input.mouseX = x;
  Input.mouseY = y;
  // Under a script, or without video, only the stored state changes and the real pointer is not
  // moved.
  if (platform_events::ScriptActive() || !SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Window* win = pi::ScreenSdlWindow();
  if (!win) return;
  // SDL warps in window points; our positions are pixels.
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetWindowSizeInPixels(win, &pw, &ph);
  SDL_GetWindowSize(win, &ww, &wh);
  // Converts pixels to window points. For example, a window 2560 pixels and 1280 points wide turns
  // x = 1000 into 500. When either size is unknown, the pixel value is used as it is.
  int wx = (pw > 0 && ww > 0) ? x * ww / pw : x;
  int wy = (ph > 0 && wh > 0) ? y * wh / ph : y;
  SDL_WarpMouseInWindow(win, wx, wy);
}

// Gives the live pointer only for the slot whose SDL window is the game window, and only while the
// pointer is inside its inner area; otherwise it returns -1.
int GetWindowMouseX(int window) {
  SDL_Window* win = pi::WindowSlotSdl(window);
  if (!win || win != platform_events::GameWindow() || !platform_events::PointerInsideGameWindow())
    return -1;
  return Input.pointerX;
}

// Same conditions as GetWindowMouseX, for the vertical position.
int GetWindowMouseY(int window) {
  SDL_Window* win = pi::WindowSlotSdl(window);
  if (!win || win != platform_events::GameWindow() || !platform_events::PointerInsideGameWindow())
    return -1;
  return Input.pointerY;
}
