// The uninstaller's main window: its controls and four pages, its events, the quit and abort questions and the exits.
#pragma once
#include "uninstaller/layout.h"

constexpr int kMainWindow = 1;

// Controls of the main window, in the order they are made.
enum MainControl {
  kPictureControl = 1,
  kSeparatorLine,
  kForwardButton,
  kCancelButton,
  kBrandText,
  kPageWelcomeControl,
  kWelcomeHeading,
  kWelcomeText,
  kWelcomeProduct,
  kPageConfirmControl,
  kConfirmHeading,
  kConfirmText,
  kConfirmFolder,
  kConfirmText2,
  kPageRemovingControl,
  kRemovingHeading,
  kRemovingStatus,
  kRemovingProgress,
  kRemovingStatus2,
  kRemovingStatus3,
  kPageFinishedControl,
  kFinishedHeading,
  kFinishedText1,
  kFinishedText2,
};

// --- window values ---
extern WindowLayout MainLayout;   // the geometry of the current data block
extern std::string WindowTitle;   // kMakerName + " - " + product (+ " - " + version)
extern int BackgroundBrush;       // PictureTiled: 1 while image 0 tiles the window, else 0

// Asks text 17 in QuestionBox over the main window. On yes it ends the program; otherwise 0.
int ConfirmQuit();
// The abort question while the worker runs: the worker is held while it is open; yes sets AbortRequested.
void AskAbort();

// The last part of start-up: the values before the window, the window and its controls, then shows it.
// 1 when the window is up; 0 when no window could be made (the caller ends the program).
int BuildMainWindow();
// The window thread's event loop; returns 0 (the exit code) once one of the exits has ended the
// uninstaller (EndUninstaller), and main returns it.
int RunMainWindow();

// Every end of the uninstaller: closes the windows, frees the brush and shuts the services down;
// the caller then returns to main, which ends the process with exit code 0. Returns 0.
int EndUninstaller();

// The script's waits (tests): "finished" once PageFinished is shown, "page-N" once page N is.
bool ScriptWaitReached(const std::string& what);
