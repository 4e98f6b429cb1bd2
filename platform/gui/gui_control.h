// The uninstaller's controls: numbered pages, texts, buttons, edit boxes, progress bars, pictures and colour boxes.
#pragma once
#include <string>
#include <vector>

namespace gui {

constexpr int kFirstChosenControlNumber = 1 << 20;

// Every creating operation takes a number (-1 chooses one) and a rectangle relative to the
// surface it is created on (the window, or the open container), and returns the number, or 0
// on failure (no window to put it on, a bad image).

// A page: a child area whose controls are placed relative to its top-left corner. Controls
// created until EndContainerControl go onto it.
int CreateContainerControl(int control, int x, int y, int w, int h);
void EndContainerControl();

// Text flags: texts are left-aligned and wrap within their box; line feeds break lines and
// ampersands show as they are.
constexpr int kTextCentred = 1;
// A text with a font (-1 default) and front and back colours (-1 default).
int CreateTextControlStyled(int control, int x, int y, int w, int h, const std::string& text,
                            int flags, int font, int frontColour, int backColour);
int CreateButtonControl(int control, int x, int y, int w, int h, const std::string& text);
// A read-only one-line edit box with a sunken border.
int CreateEditControl(int control, int x, int y, int w, int h, const std::string& text);
// A smooth progress bar from min to max, advanced by StepProgressBar in steps of `step`.
int CreateProgressBarControl(int control, int x, int y, int w, int h, int min, int max);
int SetProgressBarStep(int control, int step);
int StepProgressBar(int control);
int GetProgressBarValue(int control);  // -1 without such a bar
// A picture at its own size, drawn with its alpha channel.
int CreateImageControl(int control, int x, int y, int image);
// An empty box filled with one colour (-1: nothing drawn): lines and bands.
int CreateBoxControl(int control, int x, int y, int w, int h, int colour);

int IsControlSlot(int control);
int SetControlHidden(int control, int hidden);
int SetControlDisabled(int control, int disabled);
int IsControlDisabled(int control);
int SetControlText(int control, const std::string& text);
std::string GetControlText(int control);
int SetControlFont(int control, int font);
// which: 1 front colour, 2 back colour; colour -1 gives the default back.
constexpr int kColourFront = 1;
constexpr int kColourBack = 2;
int SetControlColor(int control, int which, int colour);
// 1 when the control's text is whole: a button's label that is wider than the button is set in a
// smaller font until it fits, and this tells whether it came to fit.
int GetControlTextFits(int control);
// The buttons show every label of `labels` at one size: the largest at which each of those labels
// stands whole on each of the buttons (the theme's when all fit there), from now on, whatever
// label they are given. A label outside the set that needs a smaller size still gets it.
int FitButtonLabelsTogether(const std::vector<int>& buttons, const std::vector<std::string>& labels);
// The font size in pixels a button's label is set in; 0 when it is the theme's.
int GetControlFontPixels(int control);

}  // namespace gui
