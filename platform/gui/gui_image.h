// The uninstaller's pictures: numbered images decoded from PNG, BMP or ICO file images in memory.
#pragma once

namespace gui {

constexpr int kFirstChosenImageNumber = 1 << 20;

// Decodes a file image held in memory into image `image` (-1 chooses a number). Returns the
// chosen number for -1, else 1; 0 when the bytes are not a picture it can decode; then no image of that number
// exists (an older image of that number is dropped either way).
int LoadImageFromMemory(int image, const void* data, int size);
int IsImageSlot(int image);
int GetImageWidth(int image);   // 0 without such an image
int GetImageHeight(int image);  // 0 without such an image
void FreeImageSlot(int image);

}  // namespace gui
