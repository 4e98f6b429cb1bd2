// The uninstaller's own modal message box: the style record, the three styles it uses, the button order.
#pragma once
#include <string>

// The maker's name: the brand text of the main window and the start of every title.
inline constexpr const char* kMakerName = "Kestrix";

// The style of a box. Colours are Windows colour values (red in the lowest byte); -1 = default.
struct MessageBoxStyle {
  int X = 0, Y = 0;        // where the box stands when it is not centred
  int Width = 0;           // inner width
  int Height = 0;          // inner height, raised to fit the picture
  std::string Title;
  int BackColour = -1;     // of the box and its text
  int TextAlignment = 0;   // 0 left, 1 centred
  int TextColour = -1;
  int Font = -1;           // font number; -1 the default font
  int Image = -1;          // picture at the top left; -1 none
  std::string Buttons;     // one label, or two separated by "|"
  int BandStyle = 0;       // 0 none, 1 line beside the picture, 2 line over the width, 3 band behind the buttons
  int BandColour = -1;
  int LeftButtonPosition = 0;  // two-button boxes: 0 next to the picture's column, 1 next to the right button
};

// --- the styles (made at start-up, titled and labelled once the language is known) ---
extern MessageBoxStyle ErrorBox;     // the fatal start-up errors: stop sign, "OK"
extern MessageBoxStyle QuestionBox;  // the quit question: question mark, text 22 | text 21
extern MessageBoxStyle WarningBox;   // the abort question: warning sign, text 22 | text 21

// 0: the affirmative answer stands on the right of two-button boxes; 1: on the left.
extern int ButtonOrder;
int SetButtonOrder(int order);  // returns 0

// Fills in the three styles with the title kMakerName and no two-button labels (start-up step 3).
void PrepareMessageBoxStyles();
// Start-up step 9: kMakerName + " - " + product as title, text 22 "|" text 21 as the two-button labels.
void LabelMessageBoxStyles(const std::string& product, const std::string& negative, const std::string& affirmative);

// Placements.
constexpr int BoxAtPosition = 0;
constexpr int BoxCentredOnScreen = 1;
constexpr int BoxCentredOnParent = 2;
// Shows the box and waits for its answer: 1 or 0. parent is a window number or -1 for none; while
// the box is open the parent takes no input and the events of other windows are dropped.
int ShowMessageBox(const MessageBoxStyle& style, const std::string& text, int placement, int parent);

// When the trace is on (LUMIVEX_UNINSTALL_TRACE), every box is written to stdout as it opens:
// "box<TAB>title<TAB>text<TAB>left label<TAB>right label<TAB>image" (line feeds in the text as "\n"), and
// "answer<TAB>n" when it closes. The window adds "page<TAB>n" as pages change, "status<TAB>line<TAB>text",
// "progress<TAB>value<TAB>maximum" on PageFinished, "window<TAB>w<TAB>h" (its inner size) and
// "end<TAB>page" as the program ends.
extern int TraceOn;
void TraceLine(const std::string& line);
