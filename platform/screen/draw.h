// 2D drawing onto sprites: boxes, gradients, text and pictures on one drawing target at a time.
#pragma once
#include <string>

// Colours are 32-bit values: red in the lowest byte, then green, blue and alpha. The alpha byte
// counts only in DrawingModeAlphaBlend, where a MakeRGB colour (alpha 0) draws nothing: use MakeRGBA.
int MakeRGB(int r, int g, int b);
int MakeRGBA(int r, int g, int b, int a);

// Drawing modes (SetDrawingMode); 1 and 16 combine.
constexpr int DrawingModeDefault = 0;       // colours written, the target's alpha kept; text fills its
                                            // cell with the back colour
constexpr int DrawingModeTransparent = 1;   // text without its background cell
constexpr int DrawingModeAlphaBlend = 16;   // blended over the target by the colour's alpha
constexpr int DrawingModeGradient = 32;     // FillBox paints the gradient (AddGradientStop, SetLinearGradient)

// The drawing target of a sprite; 0 when there is no such sprite.
int GetSpriteDrawTarget(int sprite);
// Starts drawing on a target in the default mode, white front and black back colour, gradient
// reset to back -> front; 0 when it cannot start. Ends any drawing in progress first.
int BeginDrawing(int target);
void EndDrawing();

void SetDrawingMode(int mode);
void SetFrontColor(int colour);
void SetBackColor(int colour);
void FillBoxColor(int x, int y, int width, int height, int colour);
void FillBox(int x, int y, int width, int height);   // front colour, or the gradient in gradient mode
// Gradient stops: position 0 is the back colour and 1 the front colour unless stops are added there.
void AddGradientStop(float position, int colour);
// Linear gradient along the line (x1, y1) -> (x2, y2); a pixel takes the colour of its projection.
void SetLinearGradient(int x1, int y1, int x2, int y2);

void SetDrawingFont(int fontHandle);               // a handle from GetFontHandle; 0: the default font
int MeasureTextWidth(const std::string& text);     // in pixels, in the drawing font
int MeasureTextHeight(const std::string& text);    // the font's cell height (ascent + descent)
// The rows the text's letters cover when drawn at y = 0, accents and descenders included: the
// first in `top`, the last in `bottom` (either may lie outside the cell). 0 when nothing has ink.
int MeasureTextInk(const std::string& text, int& top, int& bottom);
// Text with its top-left corner at (x, y); each returns the x just behind the text.
int DrawTextColors(int x, int y, const std::string& text, int front, int back);
int DrawTextColor(int x, int y, const std::string& text, int front);   // current back colour
int DrawTextPlain(int x, int y, const std::string& text);              // current colours

void DrawImageAt(int imageHandle, int x, int y);   // a picture (GetImageHandle) onto the target
