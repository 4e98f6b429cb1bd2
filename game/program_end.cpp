// The end of the program on every path: EndProgram, and the fatal ends with their message boxes.
#include "game/program_end.h"

#include <cstdlib>

#include "game/languages.h"
#include "game/log.h"
#include "game/settings.h"
#include "platform/system/msgbox.h"
#include "platform/screen/screen.h"
#include "platform/system/system.h"

void EndProgram() {
  EndLogHold();
  EndRuntimeModules();
  RemoveGameTempFolder();
  std::exit(0);
}

std::string FatalBoxTitle() { return "Lumivex::" + GetText("tErrorERROR"); }

void ShowFatalSubsystemBox(const std::string& suffix) {
  ShowSystemMessageBox(FatalBoxTitle(), GetText("tErrorSUBSYSTEM") + suffix, 0);
}

void ShowFatalScreenBox() {
  EndLogHold();
  ShowSystemMessageBox(FatalBoxTitle(), GetText("tErrorSCREEN"), 0);
}

void AssetFailed(const std::string& name) {
  EndLogHold();
  WriteLog("Load asset (" + name + "):" + Tabs(2) + "FAILED");
  if (GetScreenWindowHandle() != 0) CloseScreenDevice();
  if (GameScreen != ScreenFullscreen && IsWindowSlot(GameWindow) == 1) CloseWindowSlot(GameWindow);
  ShowSystemMessageBox(FatalBoxTitle(), GetText("tErrorASSET"), 0);
  EndProgram();
}
