// The geometry of the uninstaller's window, pages and message boxes, as plain numbers (no display needed).
#pragma once
#include <string>

#include "uninstaller/msgbox.h"

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// --- the main window (W x H inner size) ---
// Controls of a page are relative to the page's top-left corner; the others to the window's.
struct WindowLayout {
  int PictureWidth = 0, PictureHeight = 0;  // as the mode uses them, else 0
  int ContentLeft = 0, ContentTop = 0;      // L and T
  int ContentWidth = 0;                     // CW = W - L - 5
  int PageHeight = 0;                       // H - PictureHeight - 48
  bool ShowPicture = false;                 // picture control at (0, 0), its own size
  bool HasLine = false;
  Rect Line, Forward, Cancel, Brand, Page;
  Rect WelcomeHeading, WelcomeText, WelcomeProduct;
  Rect ConfirmHeading, ConfirmText, ConfirmFolder, ConfirmText2;
  Rect RemovingHeading, RemovingStatus, RemovingProgress, RemovingStatus2, RemovingStatus3;
  Rect FinishedHeading, FinishedText1, FinishedText2;
};
// imageWidth/imageHeight: the size of the decoded picture (0 when there is none).
WindowLayout ComputeWindowLayout(int w, int h, int pictureMode, int imageWidth, int imageHeight,
                                 int noSeparatorLine, int fullWidthLine);

// kMakerName + " - " + product, and " - " + version when that is not "".
std::string ComposeWindowTitle(const std::string& product, const std::string& version);

// --- the message box ---
struct BoxLayout {
  int Width = 0, Height = 0;
  bool HasImage = false;
  Rect Image, Text;
  bool HasBand = false;
  Rect Band;
  bool TwoButtons = false;
  Rect Left, Right;                    // Left only in two-button boxes
  std::string LeftLabel, RightLabel;   // after the swap that ButtonOrder 1 makes
  int LeftAnswer = 0, RightAnswer = 1;
};
// imageWidth/imageHeight: the style's picture (0 x 0 without one; hasImage says whether it exists).
BoxLayout ComputeBoxLayout(const MessageBoxStyle& style, bool hasImage, int imageWidth, int imageHeight,
                           int buttonOrder);
// Every "\n" and "\N" (backslash and letter) of a box text turned into a line feed.
std::string ExpandBoxLineBreaks(const std::string& text);
// The answer of the box's keys: Return 1, Escape and the close box 0.
constexpr int AnswerReturn = 1;
constexpr int AnswerEscape = 0;
constexpr int AnswerClose = 0;
