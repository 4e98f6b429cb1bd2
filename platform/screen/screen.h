// Screen service: the display, the game's numbered windows, desktops, presenting frames, the frame cap.
#pragma once
#include <string>

// Window flags of CreateAppWindow (combine with |).
constexpr int WindowFlagSystemMenu = 1;      // title bar with a close button
constexpr int WindowFlagTitleBar = 2;        // title bar
constexpr int WindowFlagMinimizeGadget = 4;  // minimise box
constexpr int WindowFlagBorderless = 8;      // no border and no title bar
constexpr int WindowFlagInvisible = 16;      // created hidden
constexpr int WindowFlagScreenCentered = 32; // centred on the first desktop (x and y ignored)

// Show states of SetWindowShowState.
constexpr int WindowStateNormal = 0;
constexpr int WindowStateMinimised = 1;
constexpr int WindowStateMaximised = 2;

// Presentation modes of OpenFullScreen / OpenScreenInWindow.
constexpr int ScreenPresentImmediate = 0;  // no wait for the vertical retrace
constexpr int ScreenPresentSynced = 2;     // in step with the display's vertical retrace

// Starts the screen service (SDL video, fonts); nonzero when ready. Called once at start-up.
int InitSpriteSystem();

// Number of desktops (monitors), and the current size of desktop number `desktop` (0 = primary).
// LUMIVEX_DESKTOP_SIZE=WxH overrides the size of desktop 0 (headless runs).
int EnumerateDesktops();
int GetDesktopWidth(int desktop);
int GetDesktopHeight(int desktop);

// An exclusive full screen of width x height; depth is 32; hides the system cursor; nonzero on success.
int OpenFullScreen(int width, int height, int depth, const std::string& title, int presentMode);
// Window `window` (-1: a new number, returned) with an inner area of width x height; nonzero on success.
int CreateAppWindow(int window, int x, int y, int width, int height, const std::string& title, int flags);
// The handle of window `window` (what OpenScreenInWindow takes); 0 when there is no such window.
int GetWindowHandle(int window);
// A screen of width x height at (x, y) of the window's inner area; stretching and offsets are not
// supported (pass 0); nonzero on success.
int OpenScreenInWindow(int windowHandle, int x, int y, int width, int height, int autoStretch,
                       int rightOffset, int bottomOffset, int presentMode);
void SetWindowHidden(int window, int hidden);     // 1 hides, 0 shows
void ActivateWindowSlot(int window);              // raises the window and gives it the focus
void SetWindowShowState(int window, int state);   // WindowStateNormal / Minimised / Maximised
void CloseWindowSlot(int window);                 // -1 closes every window
int IsWindowSlot(int window);                     // 1 when the window exists

int GetScreenWidth();   // size of the open screen; 0 when none
int GetScreenHeight();
// The handle (as GetWindowHandle gives) of the window the screen shows in; 0 when no screen.
int GetScreenWindowHandle();

void ClearScreenColor(int colour);   // fills the back buffer (colour as MakeRGB gives)
void SetTargetFrameRate(int fps);    // PresentFrame shows at most fps frames per second
// Shows the frame drawn since the last present, then waits for the frame cap (no busy waiting).
// A lost display device is restored (sprites are uploaded again). In full screen it also
// dispatches the pending window events.
void PresentFrame();
int IsScreenInForeground();          // 1 while the screen's window is active and usable
void CloseScreenDevice();            // closes the screen and frees every sprite
