// The frame cache's three parts and what they share; never included by the game. The cache
// (frame_cache.cpp) takes every draw of a frame and decides how it is made: from its picture of
// the draws a frame begins with, from the overlay's picture (overlay.cpp) of the draws over a
// moving first draw, or directly; the screen layers (screen_layer.cpp) are pictures composed from
// draws, which the cache takes as draws of their own.
#pragma once
#include <SDL.h>

#include <cstddef>
#include <vector>

#include "platform/screen/screen_state.h"

namespace frame_cache {

using screen_state::DrawOp;

// --- render targets and draws (frame_cache.cpp) ---
int ScreenW();
int ScreenH();
// The software renderer draws straight into the window's pixels, which nothing else writes.
bool KeepsItsPixels(SDL_Renderer* r);
// A render target of width x height in the format the screen copies fastest.
SDL_Texture* MakeTarget(SDL_Renderer* r, int width, int height);
// Render targets can be drawn from as the screen draws: false for a scaled view.
bool Usable(SDL_Renderer* r);
SDL_Rect BoxOf(const DrawOp& op);
DrawOp ClearAsBox(DrawOp op, int w, int h);   // a whole-target clear as the box of a w x h target
void RunClipped(const DrawOp& op);            // a draw made again inside a clip
bool SetsTheScreen(const DrawOp& op);         // sets every pixel of the screen, whatever was there

// --- the overlay (overlay.cpp) ---
// While a frame is drawn, SubmitDraw asks these whether a draw is held as the overlay's; the
// overlay's own state (its picture, how much of it this frame has matched, whether the screen
// shows its cover) is kept in overlay.cpp.
bool OverlayBegins(const DrawOp& op);                    // the frame's first draw: held as its base
bool OverlayHolds(const DrawOp& op, size_t frameSize);   // a later draw: held as the base's or the overlay's next
bool OverlayComplete();        // every draw of the overlay has come after its base
size_t OverlayHeldDraws();     // how many of the frame's first draws are held
// This frame's base and the overlay's draws, made as the overlay makes them; screenKept: the
// screen still shows the last frame's pixels.
void DrawOverlaid(SDL_Renderer* r, const std::vector<DrawOp>& frame, bool screenKept);
void ForgetOverlayCover();     // the screen is painted over: the cover is drawn again
// At a frame's end: makes the overlay of the draws alike in this frame and the last, or drops
// it. overlaid: the frame was drawn as the overlay makes it; cached: the frame cache has a
// picture (which the overlay then leaves alone); screenKeeps: the screen keeps this frame's pixels.
void EndOverlayFrame(SDL_Renderer* r, const std::vector<DrawOp>& frame, const std::vector<DrawOp>& last,
                     bool overlaid, bool cached, bool screenKeeps);
void DropOverlay();

// --- the screen layers (screen_layer.cpp) ---
// While a layer is composed, a submitted draw goes into it: true when it went there.
bool DrawIntoLayer(const DrawOp& op);

}  // namespace frame_cache
