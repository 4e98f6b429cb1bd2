// The uninstaller's start-up: services, styles, pictures and fonts, the two inputs, the language, the fatal boxes, the window.
#include <cstdio>
#include <string>

#include "platform/core/file.h"
#include "platform/core/remove.h"
#include "platform/gui/gui_app.h"
#include "platform/gui/gui_event.h"
#include "platform/gui/gui_font.h"
#include "platform/gui/gui_image.h"
#include "uninstaller/inputs.h"
#include "uninstaller/msgbox.h"
#include "uninstaller/removal.h"
#include "uninstaller/window.h"
#include "uninstaller_pictures.h"

namespace {

// A data block without any language record has no texts for the window; it is treated like a
// block that is not there, in the words of the other fatal boxes.
constexpr const char* kNoLanguageText =
    "No language present!\nIn order to avoid any unwanted loss of data, the installation is terminated.";
// The installation folder (or the start-menu folder) is one that must never be removed.
constexpr const char* kProtectedText =
    "The folder to remove is a protected folder!\nIn order to avoid any unwanted loss of data, the installation "
    "is terminated.";
// The data block asks for a window size that cannot be opened.
constexpr const char* kNoWindowText =
    "The window cannot be opened!\nIn order to avoid any unwanted loss of data, the installation is terminated.";

void MakeFixedResources() {
  gui::LoadImageFromMemory(1, kProgramIcon, kProgramIconSize);
  gui::LoadImageFromMemory(2, kQuestionPicture, kQuestionPictureSize);
  gui::LoadImageFromMemory(3, kWarningPicture, kWarningPictureSize);
  gui::LoadImageFromMemory(4, kStopPicture, kStopPictureSize);
  gui::CreateFontSlot(0, "Arial", 16, gui::kFontBold);
  gui::CreateFontSlot(1, "Arial", 12, gui::kFontBold);
  gui::CreateFontSlot(2, "Arial", 10, gui::kFontBold);
  gui::CreateFontSlot(3, "Arial", 10, 0);
  gui::CreateFontSlot(4, "Arial", 12, 0);
}

// A fatal start-up box, then the end; main returns what this returns.
int Fatal(const std::string& text) {
  ShowMessageBox(ErrorBox, text, BoxCentredOnScreen, -1);
  return EndUninstaller();
}

}  // namespace

int main(int argc, char** argv) {
  TraceOn = GetEnvironmentText("LUMIVEX_UNINSTALL_TRACE").empty() ? 0 : 1;

  // Services; the affirmative button stands on the left.
  if (!gui::InitGui()) {
    std::fprintf(stderr, "uninstaller: no display to show the window on\n");
    return 0;
  }
  SetButtonOrder(1);
  // Start values, box styles titled with the maker's name, pictures and fonts.
  ResetUninstallInputs();
  PrepareMessageBoxStyles();
  MakeFixedResources();
  if (const std::string script = GetEnvironmentText("LUMIVEX_UNINSTALL_SCRIPT"); !script.empty())
    if (!gui::StartInputScript(script, ScriptWaitReached))
      std::fprintf(stderr, "uninstaller: cannot read the input script %s\n", script.c_str());

  // Where the program is, the user's language, "Uninstall.cfg" (a missing one is told once the
  // language is known). The program's own folder is opened once, here: it is the only folder the
  // removal may take for the installation.
  FindProgramLocation();
  OwnFolder = OpenProgramFolder(ProgramFile);
  ConfigFound = ReadUninstallConfig();

  // The program file and its data block.
  switch (ReadUninstallData(ProgramFile)) {
    case UninstallDataCannotOpen:
      return Fatal(kNoReadText);
    case UninstallDataBadMagic:
      return Fatal(kNoDataText);
    default:
      break;
  }
  if (PictureMode != 0 && !PictureData.empty())
    gui::LoadImageFromMemory(0, PictureData.data(), static_cast<int>(PictureData.size()));

  // The language, then the titles and two-button labels.
  ChooseUninstallLanguage();
  LabelMessageBoxStyles(InstalledProduct, UninstallText(22), UninstallText(21));
  if (LanguageKey.empty()) return Fatal(kNoLanguageText);

  // No configuration: nothing is known to remove.
  if (ConfigFound == 0) return Fatal(UninstallText(19) + "\n" + UninstallText(20));

  // The shell folders, then the folders the removal would work on: an installation folder that is
  // not provably the uninstaller's own (removal.h), or a protected start-menu tree, is refused
  // before anything is touched.
  ComputeShellFolders();
  if (std::string refused = RemovalRefusal(); !refused.empty()) {
    std::fprintf(stderr, "uninstaller: %s is a protected folder and is not removed\n", refused.c_str());
    return Fatal(kProtectedText);
  }

  // The window.
  if (!BuildMainWindow()) {
    std::fprintf(stderr, "uninstaller: the window of %d x %d cannot be opened\n", WindowWidth, WindowHeight);
    return Fatal(kNoWindowText);
  }
  return RunMainWindow();
}
