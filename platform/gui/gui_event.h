// The uninstaller's event loop: the event queue of every window, and the scripted input of tests.
#pragma once
#include <functional>
#include <string>

namespace gui {

constexpr int kEventNone = 0;
constexpr int kEventControl = 1;   // a button was clicked
constexpr int kEventClose = 2;     // the close box of a window was clicked
constexpr int kEventShortcut = 3;  // a keyboard shortcut of a window was pressed

// Waits for the next event of any window and returns its kind; the Current* calls then say
// whose it is. Work handed over by RunOnMainThread runs while it waits.
int WaitForWindowEvent();
int CurrentEventWindow();
int CurrentEventControl();   // for kEventControl
int CurrentEventShortcut();  // for kEventShortcut: the event number given to AddWindowShortcut

// Puts an event behind the ones waiting, as if the user had caused it.
void PostWindowEvent(int kind, int window, int controlOrShortcut);

// --- scripted input (tests) ---
// A script is a text file of steps, one a line, taken while the program waits for events:
//   click NAME         clicks the control named NAME once it is shown and enabled
//   answer N           clicks the control named "answer-N" (the message box names its buttons so)
//   close              the close box of the window on top
//   key return|escape  a key press sent to the window on top (to its focused control)
//   focus NAME         gives the control named NAME the keyboard focus
//   wait-WHAT          waits until the wait hook says WHAT has happened
//   sleep MS           waits MS milliseconds (at most 10 seconds), the windows shown meanwhile
// Several steps on one line, separated by ";", are given at once. "#" starts a comment line.
// A step that cannot be taken within 20 seconds ends the program with exit code 2.
using ScriptWaitHook = std::function<bool(const std::string& what)>;
int StartInputScript(const std::string& path, ScriptWaitHook waitHook);  // 1 when the file was read
int SetControlScriptName(int control, const std::string& name);

}  // namespace gui
