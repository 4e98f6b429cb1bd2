// Sprite service: numbered pictures kept in memory, drawn onto the screen at their display size.
#pragma once
#include <string>

// Flag of LoadSpriteFromMemory and CopySpriteTo: keep the picture's per-pixel alpha.
constexpr int SpriteAlphaBlending = 8;

// Sprite numbers: fixed numbers 0 to 1,048,575 chosen by the program; -1 asks the service for a new
// number, which the call returns. Otherwise a call returns nonzero on success and 0 on failure.

// A PNG picture (size bytes at data). With SpriteAlphaBlending it keeps its alpha channel; a picture
// without one gets black as its transparent colour key.
int LoadSpriteFromMemory(int sprite, const void* data, int size, int flags);
// A PNG picture with its alpha dropped; black is the transparent colour key.
int LoadSpriteFromMemoryOpaque(int sprite, const void* data, int size);
// A black picture of width x height; black is its transparent colour key.
int CreateBlankSprite(int sprite, int width, int height);
// A new sprite `to` with the pixels of `from` (alpha or colour key kept); its display size is the
// picture size of `from`.
int CopySpriteTo(int from, int to, int flags);
// Tones the sprite's picture down: each pixel's colour goes toward its own grey, keeping
// `saturationPercent` % of its colourfulness, and is then scaled to `brightnessPercent` %; alpha
// and colour key stay. 0 when there is no such sprite.
int ToneSprite(int sprite, int saturationPercent, int brightnessPercent);
void FreeSpriteSlot(int sprite);   // -1 frees every sprite
int IsSpriteSlot(int sprite);

// Display size: what drawing and GetSpriteWidth/GetSpriteHeight use; the picture is scaled to it.
void SetSpriteDisplaySize(int sprite, int width, int height);
int GetSpriteWidth(int sprite);    // display size; 0 when no such sprite
int GetSpriteHeight(int sprite);
int GetSpritePictureWidth(int sprite);   // the picture's own size; 0 when no such sprite
int GetSpritePictureHeight(int sprite);

// Drawing onto the screen's back buffer; (x, y) is the top-left corner. A missing sprite draws nothing.
void DrawSpriteOpaque(int sprite, int x, int y);            // colours only, alpha and key ignored
void DrawSpriteAlpha(int sprite, int x, int y);             // blended by alpha (key pixels transparent)
void DrawSpriteFaded(int sprite, int x, int y, int alpha);  // as DrawSpriteAlpha, alpha times a/255
void SetSpriteFiltering(int on);   // 1: smooth scaling to the display size, 0: nearest pixel
// The sprite is only ever shown at its display size from now on: once it is drawn scaled, its
// picture becomes the shown one at that size (alpha made from the key), and the picture at its
// own size is let go. For pictures that are not drawn on again; drawing on one ends this.
void KeepSpriteAtDisplaySize(int sprite);

// Screen layers: pictures the screen composes itself from sprite draws and keeps where it draws
// from, so that many draws that move together cost one copy per frame. Between BeginScreenLayer
// and EndScreenLayer the sprite draws go into the layer (black at first), in layer coordinates,
// instead of onto the screen; BeginScreenLayer gives 0 where the screen keeps none (a scaled
// view, no render targets), and the caller then draws onto the screen itself. DrawScreenLayer
// copies the layer, opaque, with its top-left corner at (x, y); 0 when the layer is gone (never
// made, freed, or lost with the renderer), to be composed again.
int BeginScreenLayer(int layer, int width, int height);
// Moves the layer's picture up by `rows` rows and begins composing the rows that frees at its
// bottom, black at first, as BeginScreenLayer does (draws in layer coordinates, kept to those rows;
// EndScreenLayer ends it); the rest of the picture is not drawn again. 0 when the layer is gone or
// cannot be scrolled so, which is then composed whole.
int ScrollScreenLayer(int layer, int rows);
void EndScreenLayer();
int DrawScreenLayer(int layer, int x, int y);
void FreeScreenLayer(int layer);   // -1: every layer

// Copies a rectangle of the back buffer (inside the screen) into the sprite, replacing it.
int GrabScreenToSprite(int sprite, int x, int y, int width, int height);
// Writes the sprite's picture as a 32-bit BMP file, replacing a file of that name.
int SaveSpriteToFile(int sprite, const std::string& path);
