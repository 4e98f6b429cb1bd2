// Picture service: numbered pictures decoded from PNG (8-bit BGRA in memory), scaled and drawn onto sprites.
// This module also owns EnablePngDecoder.
#pragma once
#include <functional>
#include <string>

// Registers the PNG decoder (libpng is always linked in; kept for the start-up sequence).
void EnablePngDecoder();

// Picture numbers: fixed numbers chosen by the program, -1 for a new number that the call returns;
// 0 on failure (bad or damaged data never crashes).
int LoadImageFromMemory(int image, const void* data, int size);
int LoadImageFromMemorySized(int image, const void* data, int size);
int LoadImageFromFile(int image, const std::string& path);
int GetImageWidth(int image);    // 0 when no such picture
int GetImageHeight(int image);
// Scales the picture smoothly (area average when shrinking, bilinear when growing); mode is 0.
int ResizeImageTo(int image, int width, int height, int mode);
void FreeImageSlot(int image);   // -1 frees every picture
int IsImageSlot(int image);
int GetImageHandle(int image);   // what DrawImageAt takes; 0 when no such picture

// Decoding ahead (start-up): the PNG bytes are copied and decoded on worker threads, so that a
// later LoadImageFromMemory, LoadSpriteFromMemory or LoadSpriteFromMemoryOpaque of exactly the
// same bytes takes the finished picture (waiting for it if it is still being decoded) instead of
// decoding them itself. Those calls give the same results, on good and on damaged data alike.
void DecodePictureAhead(const void* data, int size);
// Runs feed on a thread of its own, to read pictures and hand them to DecodePictureAhead while the
// caller goes on (on the calling thread when no thread can be had). ForgetPicturesAhead waits for it.
void FeedPicturesAhead(std::function<void()> feed);
// Drops what was decoded ahead and not taken, after the feeder and the decodes under way have finished.
void ForgetPicturesAhead();
