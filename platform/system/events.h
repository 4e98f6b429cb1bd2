// Window events: the UI library's start and end, and the codes PollWindowEvent hands the game in the window modes.
#pragma once

// Process-wide set-up of the UI library (and the input script read); reports nothing. When
// CatchEndSignals came first, the library leaves the ending signals to it.
void InitUiLibraries();
// The UI library shut down, last of the program's end (every window is closed by then).
void EndUiLibraries();

constexpr int EventActivated = 0x3330;    // the game window became the active window
constexpr int EventMinimized = 0x3333;    // the game window was minimised
constexpr int EventRestored = 0x3335;     // the game window was restored after a minimise
constexpr int EventLeftClick = 0x3338;    // queued at every left release over the window, after its 0x202
constexpr int EventDeactivated = 0x333A;  // the game window stopped being the active window
constexpr int EventRepaint = 0x333B;      // the window must be painted again
constexpr int EventCloseWindow = 0x333C;  // the user asked to close the window
constexpr int WM_LBUTTONDOWN = 0x201;     // left button down over the window
constexpr int WM_LBUTTONUP = 0x202;       // left button up over the window (a release outside is not seen)
constexpr int WM_LBUTTONDBLCLK = 0x203;   // the second press of a double click, in place of 0x201

// The next event code without waiting; 0 when nothing is pending.
int PollWindowEvent();
