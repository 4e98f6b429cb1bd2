// Marked-up text: the word-wrapping walk of the help page, with line commands n{N} and
// highlights c{...}.
#pragma once
#include <string>

// The three drawing calls the walk makes. The game uses the drawing target's (MeasureTextWidth,
// DrawTextPlain, SetFrontColor); a test can record them instead. The walk itself draws nothing.
struct MarkupPainter {
  int (*Measure)(const std::string& text);             // width in the current font
  int (*Draw)(int x, int y, const std::string& text);  // returns the x just behind the text
  void (*SetColour)(int colour);                       // the front colour of what follows
};

// Walks `text` through the painter from (left, top), wrapping at `right`, one line per lineHeight,
// in `colour` with c{...} in `highlight`; returns the top y of the last line. DrawMarkupText
// (game/menus.h) walks it onto the current drawing target.
int WalkMarkupText(const MarkupPainter& painter, int left, int top, int right, int lineHeight,
                   const std::string& text, int colour, int highlight);
