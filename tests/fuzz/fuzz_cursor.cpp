// Fuzz target: cursor files and PNG pictures from untrusted bytes.
#include <cstddef>
#include <cstdint>

#include "platform/screen/cursor_file.h"
#include "platform/screen/screen_pixels.h"

// Feeds the same bytes to the cursor-file parser and the PNG decoder. A parsed cursor must keep
// its hotspot inside the picture and hold exactly width times height pixels, or the run traps. Any
// decoded picture is then resampled to 7 by 5.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cursor_file::CursorPicture c;
  if (cursor_file::ParseCursorFile(data, size, c)) {
    if (c.hotX < 0 || c.hotY < 0 || c.hotX >= c.pic.width || c.hotY >= c.pic.height) __builtin_trap();
    if (c.pic.px.size() != size_t(c.pic.width) * c.pic.height) __builtin_trap();
  }
  screen_pixels::Pixels p;
  bool alpha = false;
  if (screen_pixels::DecodePng(data, size, p, alpha)) {
    screen_pixels::Pixels q;
    screen_pixels::Resample(p, 7, 5, true, q);
  }
  return 0;
}
