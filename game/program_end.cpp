// The end of the program on every path: EndProgram, and the fatal ends with their message boxes.
#include "game/program_end.h"

#include "game/languages.h"
#include "game/log.h"
#include "game/settings.h"
#include "platform/core/file.h"
#include "platform/core/prefs.h"
#include "platform/core/system.h"
#include "platform/pack/pack.h"
#include "platform/screen/screen.h"
#include "platform/system/events.h"
#include "platform/system/msgbox.h"
#include "platform/system/sound.h"

void EndRuntimeModules() {
  CloseAllFiles();
  ClosePrefsAtExit();
  ClosePackFile(-1);
  CloseSoundSystem();
  CloseScreenDevice();
  CloseWindowSlot(-1);
  EndUiLibraries();
}

void EndProgram() {
  EndLogHold();
  EndRuntimeModules();
  RemoveGameTempFolder();
  EndProcess(0);
}

// A fatal box is never blank: with no language loaded, its texts are the English ones.
static std::string FatalText(const std::string& key, const char* english) {
  const std::string& text = GetText(key);
  return text.empty() ? english : text;
}

std::string FatalBoxTitle() { return "Lumivex::" + FatalText("tErrorERROR", "Error"); }

void ShowFatalSubsystemBox(const std::string& suffix) {
  ShowSystemMessageBox(FatalBoxTitle(), FatalText("tErrorSUBSYSTEM", "A system service could not be started") + suffix, 0);
}

void ShowFatalScreenBox() {
  EndLogHold();
  ShowSystemMessageBox(FatalBoxTitle(), FatalText("tErrorSCREEN", "The screen could not be opened."), 0);
}

void AssetFailed(const std::string& name) {
  EndLogHold();
  WriteLog("Load asset (" + name + "):" + Tabs(2) + "FAILED");
  if (GetScreenWindowHandle() != 0) CloseScreenDevice();
  if (GameScreen != ScreenFullscreen && IsWindowSlot(GameWindow) == 1) CloseWindowSlot(GameWindow);
  ShowSystemMessageBox(FatalBoxTitle(), FatalText("tErrorASSET", "A game file is missing or damaged. Please reinstall Lumivex."), 0);
  EndProgram();
}
