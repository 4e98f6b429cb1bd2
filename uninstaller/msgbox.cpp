// The uninstaller's own modal message box: built from a style, it runs its own wait for events until answered.
#include "uninstaller/msgbox.h"

#include <cstdio>

#include "platform/gui/gui_app.h"
#include "platform/gui/gui_control.h"
#include "platform/gui/gui_event.h"
#include "platform/gui/gui_font.h"
#include "platform/gui/gui_image.h"
#include "platform/gui/gui_window.h"
#include "uninstaller/layout.h"

// Filled by PrepareMessageBoxStyles; until LabelMessageBoxStyles runs, QuestionBox and WarningBox
// have no bar in Buttons and so would show one blank button.
MessageBoxStyle ErrorBox;
MessageBoxStyle QuestionBox;
MessageBoxStyle WarningBox;
// Read by every ShowMessageBox through ComputeBoxLayout; it stays 0 until SetButtonOrder changes
// it.
int ButtonOrder = 0;
int TraceOn = 0;

// The pictures and the icon, made at start-up (main.cpp).
constexpr int kIconImage = 1;
// Image slots loaded in main.cpp; the picture appears only when IsImageSlot accepts the slot,
// otherwise the box is laid out without one.
constexpr int kQuestionImage = 2;
constexpr int kWarningImage = 3;
constexpr int kStopImage = 4;
constexpr int kBoxFont = 4;  // Arial 12

// Ids of the two key shortcuts, compared only inside ShowMessageBox's wait.
constexpr int kReturnShortcut = 1;
constexpr int kEscapeShortcut = 2;

int SetButtonOrder(int order) {
  ButtonOrder = order;
  return 0;
}

// Every style starts 120 high, which ComputeBoxLayout raises to fit the picture, with band style 3
// in the system button-face colour behind the buttons.
static MessageBoxStyle MakeStyle(int width, int image, const std::string& buttons, int leftPosition) {
  MessageBoxStyle s;
  s.X = 0;
  s.Y = 0;
  s.Width = width;
  s.Height = 120;
  s.Title = kMakerName;
  s.BackColour = 0xFFFFFF;
  s.TextAlignment = 0;
  s.TextColour = -1;
  s.Font = kBoxFont;
  s.Image = image;
  s.Buttons = buttons;
  s.BandStyle = 3;
  s.BandColour = gui::GetSystemColour(gui::kColourButtonFace);
  s.LeftButtonPosition = leftPosition;
  return s;
}

void PrepareMessageBoxStyles() {
  ErrorBox = MakeStyle(420, kStopImage, "OK", 0);
  QuestionBox = MakeStyle(420, kQuestionImage, "", 1);
  WarningBox = MakeStyle(440, kWarningImage, "", 1);
}

// The negative label goes first so that, by ComputeBoxLayout, it answers 0 and the affirmative one
// answers 1 on whichever side they stand.
void LabelMessageBoxStyles(const std::string& product, const std::string& negative, const std::string& affirmative) {
  std::string title = std::string(kMakerName) + " - " + product;
  ErrorBox.Title = title;
  QuestionBox.Title = title;
  WarningBox.Title = title;
  QuestionBox.Buttons = negative + "|" + affirmative;
  WarningBox.Buttons = negative + "|" + affirmative;
}

void TraceLine(const std::string& line) {
  if (!TraceOn) return;
  // Flushed per line so that a reader of stdout sees each record as the box opens or closes.
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// Only line feeds and tabs are escaped, keeping each record on one tab-separated line; every other
// character, backslashes included, passes through.
static std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

int ShowMessageBox(const MessageBoxStyle& style, const std::string& text, int placement, int parent) {
  const std::string body = ExpandBoxLineBreaks(text);
  // Image -1 or a slot IsImageSlot rejects gives hasImage false, and the layout then ignores the
  // queried size.
  const bool hasImage = style.Image != -1 && gui::IsImageSlot(style.Image);
  const BoxLayout b = ComputeBoxLayout(style, hasImage, gui::GetImageWidth(style.Image),
                                       gui::GetImageHeight(style.Image), ButtonOrder);
  // A parent number that is not an open window is treated like -1.
  const bool hasParent = parent != -1 && gui::IsWindowSlot(parent);
  TraceLine("box\t" + Escaped(style.Title) + "\t" + Escaped(body) + "\t" + Escaped(b.LeftLabel) + "\t" +
            Escaped(b.RightLabel) + "\t" + std::to_string(style.Image));

  // The parent is disabled before the box exists and enabled again on both ways out.
  if (hasParent) gui::SetWindowDisabled(parent, 1);
  // The box is built invisible and shown only once all its controls are in place.
  int flags = gui::kWindowInvisible;
  if (placement == BoxCentredOnScreen) flags |= gui::kWindowCentred;
  if (placement == BoxCentredOnParent) flags |= gui::kWindowCentredOnParent;
  int box = gui::CreateOwnedWindow(-1, style.X, style.Y, b.Width, b.Height, style.Title, flags,
                                   hasParent ? parent : 0);
  if (!box) {
    // No box can be shown: the question counts as not answered yes.
    if (hasParent) gui::SetWindowDisabled(parent, 0);
    TraceLine("answer\t0");
    return 0;
  }
  gui::SetWindowIcon(box, kIconImage);
  if (style.BackColour != -1) gui::SetWindowBackColor(box, style.BackColour);
  if (hasImage) gui::CreateImageControl(-1, b.Image.x, b.Image.y, style.Image);
  // A font number that is not a loaded font falls back to -1, the default font.
  gui::CreateTextControlStyled(-1, b.Text.x, b.Text.y, b.Text.w, b.Text.h, body,
                               style.TextAlignment == 1 ? gui::kTextCentred : 0,
                               gui::IsFontSlot(style.Font) ? style.Font : -1, style.TextColour, style.BackColour);
  if (b.HasBand) gui::CreateBoxControl(-1, b.Band.x, b.Band.y, b.Band.w, b.Band.h, style.BandColour);
  int left = 0;
  if (b.TwoButtons) {
    left = gui::CreateButtonControl(-1, b.Left.x, b.Left.y, b.Left.w, b.Left.h, b.LeftLabel);
    gui::SetControlScriptName(left, "answer-" + std::to_string(b.LeftAnswer));
  }
  int right = gui::CreateButtonControl(-1, b.Right.x, b.Right.y, b.Right.w, b.Right.h, b.RightLabel);
  gui::SetControlScriptName(right, "answer-" + std::to_string(b.RightAnswer));
  // Return answers 1 and Escape 0 whatever the labels say.
  gui::AddWindowShortcut(box, gui::kShortcutEscape, kEscapeShortcut);
  gui::AddWindowShortcut(box, gui::kShortcutReturn, kReturnShortcut);
  gui::SetWindowHidden(box, 0);

  int answer = -1;
  // Answers are only 0 or 1, so -1 keeps the loop waiting; events of the box that are none of the
  // handled kinds leave it waiting too.
  while (answer < 0) {
    int event = gui::WaitForWindowEvent();
    if (gui::CurrentEventWindow() != box) continue;  // other windows' events are dropped while it is open
    if (event == gui::kEventControl) {
      if (gui::CurrentEventControl() == right) answer = b.RightAnswer;
      if (left && gui::CurrentEventControl() == left) answer = b.LeftAnswer;
    } else if (event == gui::kEventShortcut) {
      if (gui::CurrentEventShortcut() == kReturnShortcut) answer = AnswerReturn;
      if (gui::CurrentEventShortcut() == kEscapeShortcut) answer = AnswerEscape;
    } else if (event == gui::kEventClose) {
      answer = AnswerClose;
    }
  }
  gui::CloseWindowSlot(box);
  if (hasParent) {
    // Enabled again only after the box is closed, so the parent takes no input while the box is
    // open.
    gui::SetWindowDisabled(parent, 0);
    gui::UseWindowControls(parent);
  }
  TraceLine("answer\t" + std::to_string(answer));
  return answer;
}
