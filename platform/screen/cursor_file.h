// Windows .cur file reader: the ICO container with a hotspot, BMP-coded (1/4/8/24/32-bit) or PNG-coded images.
#pragma once
#include <cstddef>

#include "platform/screen/screen_pixels.h"

namespace cursor_file {

struct CursorPicture {
  screen_pixels::Pixels pic;   // straight alpha
  int hotX = 0, hotY = 0;      // inside the picture
};

// Takes the largest image of the file. False on any damage; never reads outside [data, data + size).
bool ParseCursorFile(const void* data, size_t size, CursorPicture& out);

}  // namespace cursor_file
