// Picture service: numbered pictures decoded from PNG (8-bit BGRA in memory), scaled and drawn onto sprites.
// This module also owns EnablePngDecoder.
#pragma once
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
