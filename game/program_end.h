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

// A temporary file could not be written (no folder with room, a file-size limit): shows the box
// with why (the folder or file and the system's reason, in English) and ends without saving.
[[noreturn]] void TempFilesFailed(const std::string& why);

// --- Out of memory ---
// 1 once the start-up is done and the main loop runs: from then on a fatal end for lack of memory
// saves the run's settings and best scores first.
extern int StartUpDone;
// Set up first at start-up: memory that runs out anywhere (an allocation that fails uncaught, or
// OutOfMemory) ends the program on the fatal box with an English text, saving during play, with the
// temporary folder removed.
void CatchOutOfMemory();
[[noreturn]] void OutOfMemory();
