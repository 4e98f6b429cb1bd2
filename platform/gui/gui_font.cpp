// The uninstaller's fonts: Pango font descriptions by face name, sized in pixels from the screen's dots per inch.
#include "platform/gui/gui_font.h"

#include <cmath>

#include "platform/gui/gui_app.h"
#include "platform/gui/gui_state.h"

namespace gui {
using namespace detail;

int FontPixelHeight(int points, int dpi) {
  if (dpi <= 0) dpi = 96;
  return static_cast<int>(std::nearbyint(static_cast<double>(points) * dpi / 72.0));
}

int CreateFontSlot(int font, const std::string& face, int points, int flags) {
  if (points <= 0 || face.empty()) return 0;
  const bool chosen = font == -1;
  if (chosen) font = ChooseNumber(Fonts(), kFirstChosenFontNumber);
  if (font < 0) return 0;
  FreeFontSlot(font);
  FontSlot slot;
  slot.face = face;
  slot.points = points;
  slot.flags = flags;
  slot.pixelHeight = FontPixelHeight(points, ScreenDpi());
  // The family is matched by fontconfig when the text is laid out: a face that is not
  // installed falls back to its configured substitute (Arial to Liberation Sans).
  slot.description = pango_font_description_new();
  pango_font_description_set_family(slot.description, face.c_str());
  pango_font_description_set_absolute_size(slot.description, slot.pixelHeight * PANGO_SCALE);
  pango_font_description_set_weight(slot.description,
                                    (flags & kFontBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(slot.description,
                                   (flags & kFontItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  Fonts()[font] = slot;
  return chosen ? font : 1;
}

int IsFontSlot(int font) { return FindFont(font) ? 1 : 0; }

void FreeFontSlot(int font) {
  auto it = Fonts().find(font);
  if (it == Fonts().end()) return;
  if (it->second.description) pango_font_description_free(it->second.description);
  Fonts().erase(it);
}

}  // namespace gui
