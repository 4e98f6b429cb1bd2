// The uninstaller's main window: controls and pages, the events table, the questions, the worker's view, the exits.
#include "uninstaller/window.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/file.h"
#include "platform/gui/gui_app.h"
#include "platform/gui/gui_control.h"
#include "platform/gui/gui_event.h"
#include "platform/gui/gui_font.h"
#include "platform/gui/gui_image.h"
#include "platform/gui/gui_window.h"
#include "platform/core/remove.h"
#include "platform/core/thread.h"
#include "uninstaller/inputs.h"
#include "uninstaller/msgbox.h"
#include "uninstaller/removal.h"

WindowLayout MainLayout;
std::string WindowTitle;
int BackgroundBrush = 0;

static constexpr int kPicture = 0;  // image 0: the data block's picture
static constexpr int kIconImage = 1;
static int finishedShown = 0;       // window thread: PageFinished has been switched to
static bool ending = false;         // EndUninstaller has run: the event loop returns

// --- the exits ---

int EndUninstaller() {
  int w = 0, h = 0;
  if (gui::GetWindowInnerSize(kMainWindow, w, h))
    TraceLine("window\t" + std::to_string(w) + "\t" + std::to_string(h));
  gui::CloseWindowSlot(kMainWindow);
  BackgroundBrush = 0;  // the tiled pattern went with the window
  // A worker that has switched to PageFinished is at its very end; let it return before the
  // process goes, so nothing is torn down under it.
  if (RemovalThreadId) WaitThread(RemovalThreadId, 5000);
  gui::ShutdownGui();
  CloseAllFiles();
  TraceLine("end\t" + std::to_string(Page.load()));
  std::fflush(nullptr);
  ending = true;
  return 0;
}

static void ViewShowFinished(const std::string& cancelLabel, const std::string& leftover);

int ConfirmQuit() {
  if (ShowMessageBox(QuestionBox, UninstallText(17), BoxCentredOnScreen, kMainWindow) == 1) EndUninstaller();
  return 0;
}

void AskAbort() {
  HoldRemoval();
  if (ShowMessageBox(WarningBox, UninstallText(17), BoxCentredOnScreen, kMainWindow) == 1) AbortRequested = 1;
  ReleaseRemoval();
  // Without a worker nobody would ever switch to PageFinished, and the window could not be left:
  // a confirmed abort then ends the removal here, as the worker's end step would.
  if (RemovalThreadId == 0 && AbortRequested == 1 && RemovalRunning == 1) {
    RemovalRunning = 0;
    ViewShowFinished(UninstallText(4), "");
    Page = PageFinished;
  }
}

// --- the worker's view: its changes are handed to the window thread in order ---

// The page, and the two buttons' labels as they stand with it: 1 when the label is whole, and the
// size in pixels it is set in (0: the theme's).
static void TracePage(int page) {
  TraceLine("page\t" + std::to_string(page));
  for (int button : {kForwardButton, kCancelButton})
    TraceLine("label\t" + gui::GetControlText(button) + "\t" + std::to_string(gui::GetControlTextFits(button)) +
              "\t" + std::to_string(gui::GetControlFontPixels(button)));
}

static void ViewSetStatus(int line, const std::string& text) {
  gui::RunOnMainThread([line, text] {
    int control = line == 1 ? kRemovingStatus : line == 2 ? kRemovingStatus2 : line == 3 ? kRemovingStatus3 : 0;
    if (control) gui::SetControlText(control, text);
    TraceLine("status\t" + std::to_string(line) + "\t" + text);
  });
}

// What the removal left (platform/remove.h's notes).
static void ViewNote(const std::string& line) {
  gui::RunOnMainThread([line] { TraceLine(line); });
}

static void ViewStepProgress() {
  gui::RunOnMainThread([] { gui::StepProgressBar(kRemovingProgress); });
}

static void ViewShowFinished(const std::string& cancelLabel, const std::string& leftover) {
  gui::RunOnMainThread([cancelLabel, leftover] {
    if (!leftover.empty()) {
      gui::SetControlText(kFinishedText1, leftover);
      TraceLine("leftover\t" + leftover);
    }
    gui::SetControlHidden(kPageRemovingControl, 1);
    gui::SetControlHidden(kPageFinishedControl, 0);
    gui::SetControlDisabled(kForwardButton, 1);
    gui::SetControlDisabled(kCancelButton, 0);
    gui::SetControlText(kCancelButton, cancelLabel);
    finishedShown = 1;
    if (gui::IsControlSlot(kRemovingProgress))
      TraceLine("progress\t" + std::to_string(gui::GetProgressBarValue(kRemovingProgress)) + "\t" +
                std::to_string(ProgressTotal));
    TracePage(PageFinished);
  });
}

bool ScriptWaitReached(const std::string& what) {
  if (what == "finished") return finishedShown && Page == PageFinished && !gui::IsMainThreadWorkPending();
  if (what.rfind("page-", 0) == 0) return Page == std::atoi(what.c_str() + 5) && !gui::IsMainThreadWorkPending();
  return false;
}

// --- building the window ---

static void Text(int control, const Rect& r, const std::string& text, int flags, int font, int front) {
  const bool custom = UseCustomColours != 0;
  gui::CreateTextControlStyled(control, r.x, r.y, r.w, r.h, text, flags, font, custom ? front : -1,
                               custom ? BackgroundColour : -1);
}

// The pages' fonts: the headings bold (0 at 16 points, 2 at 10), every other text in the regular
// weight of its size (4 at 12 points, 3 at 10).
constexpr int kHeadingFont = 0, kSmallHeadingFont = 2, kTextFont = 4, kSmallTextFont = 3;

static void MakePage(int control, const WindowLayout& g) {
  gui::CreateContainerControl(control, g.Page.x, g.Page.y, g.Page.w, g.Page.h);
  if (UseCustomColours != 0) gui::SetControlColor(control, gui::kColourBack, BackgroundColour);
}

int BuildMainWindow() {
  const int W = WindowWidth, H = WindowHeight;
  // Before the window: the brush, the geometry, the first page, the shell folders, the title.
  const bool hasPicture = gui::IsImageSlot(kPicture) != 0;
  MainLayout = ComputeWindowLayout(W, H, PictureMode, gui::GetImageWidth(kPicture), gui::GetImageHeight(kPicture),
                                   NoSeparatorLine, FullWidthLine);
  Page = PageWelcome;
  ComputeProgressTotal();  // the shell folders were computed before (main.cpp)
  WindowTitle = ComposeWindowTitle(InstalledProduct, InstalledVersion);

  if (!gui::CreateAppWindow(kMainWindow, 0, 0, W, H, WindowTitle, gui::kWindowCentred | gui::kWindowInvisible))
    return 0;
  gui::SetWindowIcon(kMainWindow, kIconImage);
  const bool custom = UseCustomColours != 0;
  if (PictureMode == PictureTiled && hasPicture) {
    gui::SetWindowBackgroundPicture(kMainWindow, kPicture);
    BackgroundBrush = 1;
  } else if (custom) {
    gui::SetWindowBackColor(kMainWindow, BackgroundColour);
  }

  const WindowLayout& g = MainLayout;
  if ((PictureMode == PictureLeft || PictureMode == PictureTop) && hasPicture && g.ShowPicture)
    gui::CreateImageControl(kPictureControl, 0, 0, kPicture);
  if (g.HasLine)
    gui::CreateBoxControl(kSeparatorLine, g.Line.x, g.Line.y, g.Line.w, g.Line.h, custom ? LineColour : 0x808080);
  gui::CreateButtonControl(kForwardButton, g.Forward.x, g.Forward.y, g.Forward.w, g.Forward.h, UninstallText(1));
  gui::SetControlScriptName(kForwardButton, "forward");
  gui::CreateButtonControl(kCancelButton, g.Cancel.x, g.Cancel.y, g.Cancel.w, g.Cancel.h, UninstallText(2));
  gui::SetControlScriptName(kCancelButton, "cancel");
  // Side by side, the two buttons show every label of the run at one size.
  gui::FitButtonLabelsTogether({kForwardButton, kCancelButton},
                               {UninstallText(1), UninstallText(2), UninstallText(3), UninstallText(4)});
  gui::CreateTextControlStyled(kBrandText, g.Brand.x, g.Brand.y, g.Brand.w, g.Brand.h, kMakerName, 0, -1, 0x000000,
                               custom ? BackgroundColour : -1);
  if (!custom) gui::SetControlDisabled(kBrandText, 1);

  MakePage(kPageWelcomeControl, g);
  Text(kWelcomeHeading, g.WelcomeHeading, UninstallText(5), gui::kTextCentred, kHeadingFont, HeadingColour);
  Text(kWelcomeText, g.WelcomeText, UninstallText(6), gui::kTextCentred, kTextFont, TextColour);
  Text(kWelcomeProduct, g.WelcomeProduct, InstalledProduct, gui::kTextCentred, kTextFont, TextColour);
  gui::EndContainerControl();

  MakePage(kPageConfirmControl, g);
  Text(kConfirmHeading, g.ConfirmHeading, UninstallText(7), 0, kSmallHeadingFont, HeadingColour);
  Text(kConfirmText, g.ConfirmText, UninstallText(8), 0, kSmallTextFont, TextColour);
  gui::CreateEditControl(kConfirmFolder, g.ConfirmFolder.x, g.ConfirmFolder.y, g.ConfirmFolder.w, g.ConfirmFolder.h,
                         InstallDir);
  gui::SetControlFont(kConfirmFolder, kSmallTextFont);
  Text(kConfirmText2, g.ConfirmText2, UninstallText(9), 0, kSmallTextFont, TextColour);
  gui::EndContainerControl();

  MakePage(kPageRemovingControl, g);
  Text(kRemovingHeading, g.RemovingHeading, UninstallText(10), 0, kSmallHeadingFont, HeadingColour);
  Text(kRemovingStatus, g.RemovingStatus, "", 0, kSmallTextFont, TextColour);
  if (RemoveListedFiles != 0) {
    const Rect& r = g.RemovingProgress;
    gui::CreateProgressBarControl(kRemovingProgress, r.x, r.y, r.w, r.h, 0, ProgressTotal);
    gui::SetProgressBarStep(kRemovingProgress, 1);
  } else {
    Text(kRemovingStatus2, g.RemovingStatus2, "", 0, kSmallTextFont, TextColour);
    Text(kRemovingStatus3, g.RemovingStatus3, "", 0, kSmallTextFont, TextColour);
  }
  gui::EndContainerControl();

  MakePage(kPageFinishedControl, g);
  Text(kFinishedHeading, g.FinishedHeading, UninstallText(14), 0, kSmallHeadingFont, HeadingColour);
  Text(kFinishedText1, g.FinishedText1, UninstallText(15), gui::kTextCentred, kTextFont, TextColour);
  Text(kFinishedText2, g.FinishedText2, UninstallText(16), gui::kTextCentred, kTextFont, TextColour);
  gui::EndContainerControl();

  for (int page : {kPageWelcomeControl, kPageConfirmControl, kPageRemovingControl, kPageFinishedControl})
    gui::SetControlHidden(page, 1);
  gui::SetControlHidden(kPageWelcomeControl, 0);

  RemovalHooks.SetStatus = ViewSetStatus;
  RemovalHooks.StepProgress = ViewStepProgress;
  RemovalHooks.ShowFinished = ViewShowFinished;
  RemovalHooks.Note = ViewNote;

  gui::SetWindowHidden(kMainWindow, 0);
  TracePage(PageWelcome);
  return 1;
}

// --- events ---

static void OnForward() {
  switch (Page.load()) {
    case PageWelcome:
      gui::SetControlHidden(kPageWelcomeControl, 1);
      gui::SetControlHidden(kPageConfirmControl, 0);
      gui::SetControlText(kForwardButton, UninstallText(3));
      Page = PageConfirm;
      TracePage(PageConfirm);
      break;
    case PageConfirm:
      gui::SetControlHidden(kPageConfirmControl, 1);
      gui::SetControlHidden(kPageRemovingControl, 0);
      gui::SetControlDisabled(kForwardButton, 1);
      gui::SetControlDisabled(kCancelButton, 1);
      TracePage(PageRemoving);
      // Page, RemovalRunning and AbortRequested are set before the worker starts. When it cannot
      // start, the page stays with both buttons disabled and the close box asks the abort question.
      StartRemoval();
      break;
    default:
      break;  // the button is disabled from here on
  }
}

static void OnCancelOrClose() {
  switch (Page.load()) {
    case PageWelcome:
    case PageConfirm:
      ConfirmQuit();
      break;
    case PageRemoving:
      if (RemovalRunning == 1)
        AskAbort();
      else
        ConfirmQuit();
      break;
    case PageFinished:
      EndUninstaller();
      break;
    default:
      break;
  }
}

int RunMainWindow() {
  while (!ending) {
    int event = gui::WaitForWindowEvent();
    if (gui::CurrentEventWindow() != kMainWindow) continue;
    if (event == gui::kEventControl) {
      int control = gui::CurrentEventControl();
      if (gui::IsControlDisabled(control)) continue;
      if (control == kForwardButton) OnForward();
      if (control == kCancelButton) OnCancelOrClose();
    } else if (event == gui::kEventClose) {
      OnCancelOrClose();
    }
  }
  return 0;
}
