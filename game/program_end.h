// The end of the program on every path: EndProgram, and the fatal ends with their message boxes
// (a service, the screen, an asset).
#pragma once
#include <string>

// The end path of every run, normal or fatal: shuts the platform down, exit code 0.
[[noreturn]] void EndProgram();
// The platform's services shut down (EndProgram): open files written out and closed, the
// preference file, the packs, the sounds, the screen and the windows closed, the UI library ended.
void EndRuntimeModules();

// --- Fatal boxes ---
// Their title: "Lumivex::" + the text of "tErrorERROR". While no language is loaded (or it lacks a
// text), each box shows the English text of the game's own language file.
std::string FatalBoxTitle();
// A service that did not start: the text of "tErrorSUBSYSTEM" + suffix ("  : Sprite", "  : Keyboard",
// "  : Mouse", "  : Sound"). Shows the box and returns; the caller then calls EndProgram.
void ShowFatalSubsystemBox(const std::string& suffix);
// The screen could not be opened: the text of "tErrorSCREEN". Shows the box and returns.
void ShowFatalScreenBox();
// A missing asset: logs "Load asset (" + name + "):" FAILED, closes the screen and the game window,
// shows the box with the text of "tErrorASSET" and ends the program without saving.
[[noreturn]] void AssetFailed(const std::string& name);
