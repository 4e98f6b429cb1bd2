// Shared state of the screen-side modules (screen, sprites, drawing, fonts, pictures); never included by the game.
#pragma once
#include <climits>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/screen/screen_pixels.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace screen_state {

// First number that the services choose for -1 (the program's fixed numbers stay below it).
constexpr int kFirstChosenNumber = 1 << 20;

// Picks the number for a create call: a fixed number, or the next free chosen one for -1. -1 when
// the number is invalid (negative other than -1).
template <class T>
int PickNumber(std::map<int, T>& table, int number, int& nextChosen) {
  if (number == -1) {
    while (table.count(nextChosen)) ++nextChosen;
    return nextChosen++;
  }
  return number >= 0 ? number : -1;
}

// Handles (drawing targets, fonts, pictures) are unique over the process's life, never reused.
uint32_t NewHandle();

// --- sprites (sprite.cpp) ---
// A copy shares its source's picture until one of the two is drawn on (the menu builders copy
// templates of several megabytes and draw on only some of the copies); Edit() unshares first.
struct Sprite {
  uint32_t handle = 0;           // its drawing target
  std::shared_ptr<screen_pixels::Pixels> picture;   // straight alpha; never null
  bool keyed = false;            // black (0,0,0) is transparent; the alpha bytes are not used
  int displayW = 0, displayH = 0;
  uint64_t version = 1;          // bumped whenever the picture changes
  // The picture at its display size (alpha made from the key), rebuilt when stale; the picture
  // itself when that needs no change.
  std::shared_ptr<const screen_pixels::Pixels> shown;
  bool shownLetGo = false;       // shown is current but its pixels were let go (they are in the texture)
  int shownW = 0, shownH = 0;
  bool keepShownOnly = false;    // once shown scaled, the shown pixels replace the picture
  uint64_t shownVersion = 0;
  int shownFilter = -1;
  bool shownOpaque = false;      // every shown pixel has alpha 255
  bool shownUniform = false;     // every shown pixel is shownColour (a veil: drawn as a filled box)
  uint32_t shownColour = 0;
  SDL_Texture* texture = nullptr;
  uint64_t textureStamp = 0;     // shownStamp uploaded into texture
  uint64_t shownStamp = 0;       // counts rebuilds of shown

  const screen_pixels::Pixels& pic() const { return *picture; }
  screen_pixels::Pixels& Edit();  // the picture, this sprite's own, for drawing on
};
Sprite* FindSprite(int number);
Sprite* FindSpriteByHandle(uint32_t handle);
void DropAllTextures();          // before the renderer goes away; sprites upload again on next draw
// Makes the pictures of sprites kept at their display size (KeepSpriteAtDisplaySize) that are not
// shown yet: at least one, more while the clock is before `until`.
void SettleKeptSprites(std::chrono::steady_clock::time_point until);
void FreeAllSprites();

// --- drawing on the screen (sprite.cpp; the frame cache: frame_cache.cpp, overlay.cpp) ---
// One draw onto the screen, as the frame cache compares them: a picture is its sprite's handle
// and the stamp of its shown picture, so a sprite drawn on or replaced draws as another.
struct DrawOp {
  enum Kind : uint8_t { Clear, Box, Picture, Layer } kind = Picture;
  bool whole = false;          // Clear: the whole target, not just the box
  uint8_t mod = 255;           // Box: the colour's alpha; Picture: the alpha modulation
  int mode = 0;                // an SDL_BlendMode; 0 is none
  uint32_t colour = 0;         // Clear, Box: 0xRRGGBB
  uint32_t handle = 0;         // Picture; Layer: the layer's composition
  uint64_t stamp = 0;          // Picture
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const DrawOp&) const = default;
};
void RunDraw(const DrawOp& op);            // onto the renderer's current target, now
bool DrawStillPossible(const DrawOp& op);  // its sprite is there and shows what it showed
// A picture draw's pixels as its texture holds them; nullptr when it is no longer possible.
std::shared_ptr<const screen_pixels::Pixels> ShownPixels(const DrawOp& op);

// The frame cache. A frame that begins with the same draws as the two frames before it (a board
// under moving pieces) gets those draws from one picture of them, made once: the drawing of most
// of a screen through a software rasteriser is what a frame costs most. Where the screen keeps its
// pixels between presents (the software renderer), the draws after those are held to the frame's
// end and drawn, over the cache picture, only in the boxes they or the last frame's cover (a shape
// dragged over the board costs its boxes, not a screen). And the overlay: draws alike frame after
// frame over a first draw that sets the screen and moves (a menu over its backdrop) come, where
// they set their pixels opaque, from one picture of them, the first draw not made there. Draws go through
// SubmitDraw; whatever changes a sprite or reads the screen calls SettleDraws first, so that every
// draw still owed is made with the pictures as they were.
void SubmitDraw(const DrawOp& op);
void SettleDraws();
// Before the present; false when the frame is the one the screen shows already (every draw the
// cache picture's, presented before), which then needs no present unless mustPresent.
bool EndFrameDraws(bool mustPresent);
void DropFrameCache();    // before the renderer goes, or when the view changes
// Screen layers (screen_layer.cpp): while one is composed, draws go straight into it.
bool ComposingLayer();
void TargetSize(int& width, int& height);   // of the layer being composed, else of the screen
void RunLayerDraw(const DrawOp& op);
bool LayerStillThere(uint32_t handle);
void DropLayers();        // before the renderer goes

// --- screen (screen.cpp) ---
SDL_Renderer* Renderer();        // nullptr when no screen is open
bool ScreenOpen();

// --- pictures (image.cpp, image_ahead.cpp) ---
const screen_pixels::Pixels* FindImageByHandle(uint32_t handle);
// DecodePng, or the picture decoded ahead from exactly these bytes when there is one.
bool DecodePicture(const void* data, size_t size, screen_pixels::Pixels& out, bool& hasAlpha);

// --- fonts (font.cpp) ---
struct Font;
Font* FindFontByHandle(uint32_t handle);   // nullptr for 0 or an unknown handle
Font* DefaultFont();                        // the fallback face at 16 pixels; may be nullptr
// The text's width; with a limit, the walk stops once the pen has passed it (the width so far).
int TextWidth(Font* font, const std::string& text, int limit = INT_MAX);
int CellHeight(Font* font);
// The rows of the text's ink, from the cell's top: the first and the last row a glyph covers.
// False when no glyph has ink.
bool TextInkRows(Font* font, const std::string& text, int& top, int& bottom);
// Calls plot(x, y, coverage 1..255) for every covered pixel of the text drawn with its cell's
// top-left corner at (x, y) that lies inside the clip [0, clipWidth) x [0, clipHeight); returns
// the pen position (x behind the text). The walk stops at the first glyph whose pen lies past the
// clip's right edge, so a text far longer than a row costs only its visible part; the pen returned
// then lies past that edge.
int RenderText(Font* font, int x, int y, const std::string& text,
               const std::function<void(int, int, int)>& plot, int clipWidth = INT_MAX,
               int clipHeight = INT_MAX);
void ShutdownFonts();

// --- cursors (cursor.cpp) ---
void FreeAllCursors();

// --- drawing (draw.cpp) ---
void ForgetDrawingTarget(uint32_t handle);   // the target's sprite is going away

}  // namespace screen_state
