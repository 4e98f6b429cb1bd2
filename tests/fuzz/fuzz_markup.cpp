// Fuzzes the help markup and the text drawing under it: any text, with any margins and line
// height, is walked and drawn onto a sprite (and drawn plainly at any position) without a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/markup.h"
#include "game/menus.h"
#include "platform/screen/draw.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprite.h"

namespace {
constexpr int Target = 1;

int Signed(uint8_t b, int scale) { return (static_cast<int>(b) - 128) * scale; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  InitSpriteSystem();
  CreateAppWindow(0, 0, 0, 320, 200, "fuzz", WindowFlagInvisible | WindowFlagScreenCentered);
  OpenScreenInWindow(GetWindowHandle(0), 0, 0, 320, 200, 0, 0, 0, ScreenPresentImmediate);
  if (CreateBlankSprite(Target, 320, 200) == 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const int left = Signed(data[0], 4), top = Signed(data[1], 4);
  const int right = left + Signed(data[2], 8), lineHeight = Signed(data[3], 1);
  const int x = Signed(data[4], 1 << 23), y = Signed(data[5], 1 << 23);
  const std::string text(reinterpret_cast<const char*>(data + 6), size - 6);
  if (BeginDrawing(GetSpriteDrawTarget(Target)) == 0) return 0;
  SetDrawingMode((data[4] & 1) ? DrawingModeTransparent : 0);
  DrawMarkupText(left, top, right, lineHeight, text, 0xFFFFFF, 0x00FF00);
  DrawTextPlain(x, y, text);
  MeasureTextWidth(text);
  EndDrawing();
  return 0;
}
