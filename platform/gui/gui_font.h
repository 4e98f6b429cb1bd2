// The uninstaller's fonts: numbered font slots by face name, point size and style.
#pragma once
#include <string>

namespace gui {

constexpr int kFontBold = 1;
constexpr int kFontItalic = 2;
constexpr int kFirstChosenFontNumber = 1 << 20;

// Height in pixels of a font of `points` on a screen of `dpi` dots per inch: points x dpi / 72,
// rounded to the nearest (ties to even).
int FontPixelHeight(int points, int dpi);

// A font by face name (matched by fontconfig, so a missing face gives its nearest match), point
// size and style flags. Number -1 chooses a new number and returns it; a fixed number gives 1;
// 0 on failure.
int CreateFontSlot(int font, const std::string& face, int points, int flags);
int IsFontSlot(int font);
void FreeFontSlot(int font);

}  // namespace gui
