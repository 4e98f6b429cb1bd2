// Keyboard and mouse input: the key and button state the game polls, fed from SDL's events or an input script.
#pragma once

// Key codes are the scan codes of a US keyboard layout (the key's position, not its letter):
// Escape 1, N 49, M 50, F2 60, numeric-pad minus 74, numeric-pad plus 78. The extended keys
// (arrows, right Ctrl, ...) have 128 + their base code; a key without a classic scan code gets
// 256 + its SDL scancode, so every key has a code of its own below KeyCodeLimit.
constexpr int KeyCodeLimit = 768;

// --- keyboard ---
int InitKeyboardInput();            // nonzero when the keyboard service is ready
int PollKeyboard();                 // snapshots every key's state for the tests below; 1 when read
int WasKeyReleased(int code);       // 1 when up in the last poll but down at this key's previous test
int IsKeyDown(int code);            // 1 while the key was down at the last poll

// --- mouse ---
int InitMouseInput();               // nonzero when the mouse service is ready
int PollMouse();                    // snapshots position (kept inside the screen) and buttons; 1 when read
int GetMouseX();                    // screen x of the last poll
int GetMouseY();                    // screen y of the last poll
int IsMouseButtonDown(int button);  // 1 while the button (1 left, 2 right, 3 middle) was down at the last poll
void SetMouseReleased(int release); // nonzero: buttons cleared, the pointer freed and shown
void SetMousePosition(int x, int y);// moves the pointer (and the polled position) to screen x, y
int GetWindowMouseX(int window);    // pointer x in the window's inner area, -1 while outside it
int GetWindowMouseY(int window);    // pointer y in the window's inner area, -1 while outside it
