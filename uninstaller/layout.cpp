// The geometry of the uninstaller's window, pages and message boxes.
#include "uninstaller/layout.h"

#include "uninstaller/inputs.h"

// The content origin (L, T) comes from the picture mode and everything else hangs off it and the
// inner size: w 600, h 400 and PictureLeft with a 150-wide picture give L 155, T 5, CW 440 and
// PageHeight 352.
WindowLayout ComputeWindowLayout(int w, int h, int pictureMode, int imageWidth, int imageHeight,
                                 int noSeparatorLine, int fullWidthLine) {
  WindowLayout g;
  switch (pictureMode) {
    case PictureNone:
      g.ContentLeft = 5;
      g.ContentTop = 5;
      break;
    case PictureTiled:  // the picture's own size plays no part
      g.ContentLeft = 210;
      g.ContentTop = 5;
      break;
    case PictureLeft:
      g.PictureWidth = imageWidth;
      g.ContentLeft = g.PictureWidth + 5;
      g.ContentTop = 5;
      g.ShowPicture = imageWidth > 0;
      break;
    case PictureTop:
      g.PictureHeight = imageHeight;
      g.ContentLeft = 5;
      g.ContentTop = g.PictureHeight + 5;
      g.ShowPicture = imageHeight > 0;
      break;
    default:
      g.ContentLeft = 5;
      g.ContentTop = 0;
      break;
  }
  const int L = g.ContentLeft, CW = w - L - 5;
  g.ContentWidth = CW;
  // Only PictureTop sets PictureHeight, so pages shrink below a top picture; in the four named
  // modes the page bottom lands at T + PageHeight = h - 43, just above the line at h - 40.
  g.PageHeight = h - g.PictureHeight - 48;

  g.HasLine = noSeparatorLine == 0;
  if (fullWidthLine == 1 && (pictureMode == PictureNone || pictureMode == PictureTop))
    g.Line = {0, h - 40, w, 1};
  else
    g.Line = {L, h - 40, CW, 1};
  // Cancel ends 5 pixels from the right edge and Forward ends 20 pixels before Cancel.
  g.Forward = {w - 185, h - 30, 80, 25};
  g.Cancel = {w - 85, h - 30, 80, 25};
  g.Brand = {L, h - 25, 110, 20};
  g.Page = {L, g.ContentTop, CW, g.PageHeight};

  g.WelcomeHeading = {0, 0, CW, 60};
  g.WelcomeText = {0, 60, CW, 60};
  g.WelcomeProduct = {0, 120, CW, 60};
  g.ConfirmHeading = {0, 0, CW, 18};
  g.ConfirmText = {0, 35, CW, 18};
  g.ConfirmFolder = {5, 55, CW - 10, 22};
  g.ConfirmText2 = {5, 105, CW - 10, 60};
  g.RemovingHeading = {0, 0, CW, 18};
  g.RemovingStatus = {0, 35, CW - 20, 50};
  g.RemovingProgress = {5, 55, CW - 10, 20};
  g.RemovingStatus2 = {0, 55, CW - 20, 18};
  g.RemovingStatus3 = {0, 75, CW - 20, 18};
  g.FinishedHeading = {0, 0, CW, 18};
  g.FinishedText1 = {0, 55, CW, 60};
  g.FinishedText2 = {0, 115, CW, 60};
  return g;
}

std::string ComposeWindowTitle(const std::string& product, const std::string& version) {
  std::string title = std::string(kMakerName) + " - " + product;
  if (!version.empty()) title += " - " + version;
  return title;
}

BoxLayout ComputeBoxLayout(const MessageBoxStyle& style, bool hasImage, int imageWidth, int imageHeight,
                           int buttonOrder) {
  BoxLayout b;
  const int W = style.Width;
  const int IW = hasImage ? imageWidth : 0, IH = hasImage ? imageHeight : 0;
  b.Width = W;
  b.HasImage = hasImage;
  int H = style.Height;
  // The style's height is only ever raised: a 128-high picture in a 120-high style gives H 138,
  // while a 48-high one leaves 120.
  if (hasImage && style.Height < IH + 10) H = IH + 10;
  b.Height = H;
  if (hasImage) {
    b.Image = {5, 5, IW, IH};
    // With a 48-wide picture and W 420 the text starts at x 58 and is 357 wide, ending 5 pixels
    // from the right; it stops 40 pixels above the bottom to leave room for the band and buttons.
    b.Text = {IW + 10, 5, W - IW - 15, H - 40};
  } else {
    b.Text = {5, 5, W - 10, H - 40};
  }

  b.HasBand = style.BandStyle > 0;
  switch (style.BandStyle) {
    case 1:
      b.Band = hasImage ? Rect{IW + 10, H - 35, W - IW - 15, 1} : Rect{5, H - 35, W - 10, 1};
      break;
    case 2:
      b.Band = {0, H - 35, W, 1};
      break;
    case 3:
      b.Band = {0, H - 35, W, 35};
      break;
    default:  // no band, and styles above 3 draw nothing either
      b.HasBand = false;
      break;
  }

  // Only the first two labels count: "No|Yes|Later" gives "No" and "Yes", and a label with no bar
  // makes a one-button box.
  size_t bar = style.Buttons.find('|');
  b.TwoButtons = bar != std::string::npos;
  b.Right = {W - 95, H - 30, 90, 25};
  if (!b.TwoButtons) {
    b.RightLabel = style.Buttons;
    // A lone button answers 1 under order 0 and 0 under order 1, the order main sets.
    b.RightAnswer = buttonOrder == 0 ? 1 : 0;
    return b;
  }
  std::string first = style.Buttons.substr(0, bar);
  size_t next = style.Buttons.find('|', bar + 1);
  std::string second = style.Buttons.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
  // Position 1 puts the left button at W - 190, ending 5 pixels before the right one at W - 95;
  // position 0 aligns it with the text column.
  int leftX = style.LeftButtonPosition == 0 ? (hasImage ? IW + 10 : 5) : W - 190;
  b.Left = {leftX, H - 30, 90, 25};
  // The second label always answers 1, the first 0, whichever side they stand on.
  if (buttonOrder == 1) {
    b.LeftLabel = second;
    b.RightLabel = first;
    b.LeftAnswer = 1;
    b.RightAnswer = 0;
  } else {
    b.LeftLabel = first;
    b.RightLabel = second;
    b.LeftAnswer = 0;
    b.RightAnswer = 1;
  }
  return b;
}

// Backslash and letter are consumed together, so a backslash before any other character or at the
// very end stays, and two backslashes before n give one backslash and then a line feed.
std::string ExpandBoxLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'N')) {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}
