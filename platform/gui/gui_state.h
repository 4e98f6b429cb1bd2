// The tables behind the uninstaller's GTK runtime (windows, controls, images, fonts, events); only platform/gui_*.cpp include it.
#pragma once
#include <gtk/gtk.h>

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gui::detail {

struct WindowSlot {
  GtkWidget* window = nullptr;  // the GtkWindow
  GtkWidget* root = nullptr;    // the GtkLayout that holds the controls, sized to the inner size
  int w = 0, h = 0;             // inner size
  int order = 0;                // creation order: the highest open one is on top
  bool hidden = true;
  bool disabled = false;
  int backColour = -1;
  cairo_pattern_t* tile = nullptr;  // the tiled background picture
  int parent = 0;
  std::vector<std::pair<int, int>> shortcuts;  // key, event number
};

enum class ControlKind { Container, Text, Button, Edit, Progress, Image, Box };

struct ControlSlot {
  ControlKind kind = ControlKind::Text;
  GtkWidget* widget = nullptr;
  int window = 0;
  int container = 0;  // the page it lies on, 0 for the window's own surface
  int x = 0, y = 0, w = 0, h = 0;
  bool hidden = false;
  bool disabled = false;
  std::string text;
  int flags = 0;
  int font = -1;
  int front = -1;
  int back = -1;
  GtkCssProvider* css = nullptr;
  int minimum = 0, maximum = 100, value = 0, step = 1;  // progress bars
  int image = -1;                                       // pictures: the image drawn
  int fitPixels = 0;      // buttons: the font size in pixels the label was fitted in; 0 as the theme has it
  int sharedPixels = 0;   // buttons of a set fitted together: the size they share; 0 when none
  bool textFits = true;   // buttons: the label is whole within the button
  std::string scriptName;
};

struct FontSlot {
  std::string face;
  int points = 0;
  int flags = 0;
  int pixelHeight = 0;
  PangoFontDescription* description = nullptr;
};

struct Event {
  int kind;
  int window;
  int detail;
};

std::map<int, WindowSlot>& Windows();
std::map<int, ControlSlot>& Controls();
std::map<int, GdkPixbuf*>& Images();
std::map<int, FontSlot>& Fonts();
std::deque<Event>& Events();

WindowSlot* FindWindow(int window);
ControlSlot* FindControl(int control);
const FontSlot* FindFont(int font);
GdkPixbuf* FindImage(int image);

// The surface new controls go onto: the open container's GtkLayout, else the current window's.
int CurrentWindow();
void SetCurrentWindow(int window);
int CurrentContainer();
void SetCurrentContainer(int control);

// A free number from `first` up, for operations asked for number -1.
template <class Map>
int ChooseNumber(const Map& map, int first) {
  int n = first;
  while (map.count(n)) ++n;
  return n;
}

// Windows colour (red lowest) to cairo's 0..1 components.
inline void SetSourceColour(cairo_t* cr, int colour) {
  cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                       ((colour >> 16) & 0xFF) / 255.0);
}
std::string CssColour(int colour);

// Drops the controls that lay on a window that is being closed.
void ForgetControlsOf(int window);
// Re-applies a control's font and colours to a GTK widget that draws itself (buttons, edits).
void ApplyControlCss(ControlSlot& slot);

}  // namespace gui::detail
