// The uninstaller's GTK runtime: start and end, screen facts, system colours, work handed to the window thread.
#pragma once
#include <functional>

namespace gui {

// Starts GTK. 1 when a display could be opened, 0 otherwise (nothing else of gui works then).
int InitGui();
// Closes every window and drops every image and font. Safe to call twice.
void ShutdownGui();
int IsGuiStarted();

// The screen's vertical dots per inch; 96 when the screen cannot say.
int ScreenDpi();

// Colours are Windows colour values: red in the lowest byte, then green, then blue.
constexpr int kColourButtonFace = 15;
// The theme's colour of the given kind, as it is now; the Windows default for an unknown kind.
int GetSystemColour(int kind);

// Runs fn on the window thread, in the order of the calls, from its next turn of the event
// loop. Any thread may call it; a worker uses it to change controls, which only the window
// thread may touch.
void RunOnMainThread(std::function<void()> fn);
// 1 while work handed over by RunOnMainThread is still waiting to run.
int IsMainThreadWorkPending();

}  // namespace gui
