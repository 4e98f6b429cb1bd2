// The uninstaller's GTK runtime: start, end, screen facts and the hand-over of work to the window thread.
#include "platform/gui/gui_app.h"

#include <cstdio>
#include <mutex>

#include "platform/gui/gui_font.h"
#include "platform/gui/gui_image.h"
#include "platform/gui/gui_state.h"
#include "platform/gui/gui_window.h"

namespace gui {
namespace detail {

// Each registry is a function-local static, built on first use and keyed by the number handed out
// for its window, control, image or font.
std::map<int, WindowSlot>& Windows() {
  static std::map<int, WindowSlot> m;
  return m;
}
std::map<int, ControlSlot>& Controls() {
  static std::map<int, ControlSlot> m;
  return m;
}
std::map<int, GdkPixbuf*>& Images() {
  static std::map<int, GdkPixbuf*> m;
  return m;
}
std::map<int, FontSlot>& Fonts() {
  static std::map<int, FontSlot> m;
  return m;
}
std::deque<Event>& Events() {
  static std::deque<Event> q;
  return q;
}

// The pointer lives in a std::map node, so it stays valid until that entry is erased.
WindowSlot* FindWindow(int window) {
  auto it = Windows().find(window);
  return it == Windows().end() ? nullptr : &it->second;
}
ControlSlot* FindControl(int control) {
  auto it = Controls().find(control);
  return it == Controls().end() ? nullptr : &it->second;
}
const FontSlot* FindFont(int font) {
  auto it = Fonts().find(font);
  return it == Fonts().end() ? nullptr : &it->second;
}
GdkPixbuf* FindImage(int image) {
  auto it = Images().find(image);
  return it == Images().end() ? nullptr : it->second;
}

static int currentWindow = 0;
static int currentContainer = 0;
int CurrentWindow() { return currentWindow; }
// A new current window always starts with no container, so controls go onto its root until a page
// is begun.
void SetCurrentWindow(int window) {
  currentWindow = window;
  currentContainer = 0;
}
int CurrentContainer() { return currentContainer; }
void SetCurrentContainer(int control) { currentContainer = control; }

std::string CssColour(int colour) {
  char buf[16];
  // Red sits in the lowest byte, so 0x336699 becomes "#996633".
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  return buf;
}

}  // namespace detail

using namespace detail;

static bool started = false;

// Windows' controls are tighter than the theme's: a 25-pixel button or a 22-pixel edit box must
// show its text, so the padding and minimum heights the theme adds are taken away.
static const char* kCompactCss =
    "button { min-height: 0; min-width: 0; padding: 0 6px; }\n"
    "entry { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
    "progressbar trough { min-height: 14px; }\n"
    "progressbar progress { min-height: 14px; }\n";

int InitGui() {
  if (started) return 1;
  // Without a display this returns 0 and started stays false, so a later call may try again.
  if (!gtk_init_check(nullptr, nullptr)) return 0;
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kCompactCss, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The screen keeps its own reference, so the compact rules stay in force after ours is dropped.
  g_object_unref(css);
  started = true;
  return 1;
}

int IsGuiStarted() { return started ? 1 : 0; }

void ShutdownGui() {
  if (!started) return;
  std::vector<int> open;
  // The numbers are copied out first, so closing a slot may change the map without disturbing this
  // loop.
  for (auto& [n, w] : Windows()) open.push_back(n);
  for (int n : open) CloseWindowSlot(n);
  std::vector<int> images;
  for (auto& [n, p] : Images()) images.push_back(n);
  for (int n : images) FreeImageSlot(n);
  std::vector<int> fonts;
  for (auto& [n, f] : Fonts()) fonts.push_back(n);
  for (int n : fonts) FreeFontSlot(n);
  Events().clear();
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

int ScreenDpi() {
  if (!started) return 96;
  double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
  // The screen reports -1 when no resolution is set, and !(dpi > 0) also catches NaN; 120.4 rounds
  // to 120.
  if (!(dpi > 0)) return 96;
  return static_cast<int>(dpi + 0.5);
}

int GetSystemColour(int kind) {
  if (kind != kColourButtonFace) return 0xF0F0F0;
  if (!started) return 0xF0F0F0;
  // The probe is never shown; sinking its floating reference and then dropping it destroys it.
  GtkWidget* probe = gtk_button_new();
  GdkRGBA rgba{};
  int colour = 0xF0F0F0;
  if (gtk_style_context_lookup_color(gtk_widget_get_style_context(probe), "theme_bg_color", &rgba)) {
    // Example: a channel of 0.5 gives 0.5 * 255 + 0.5 = 128.
    auto c = [](double v) { return static_cast<int>(v * 255.0 + 0.5) & 0xFF; };
    colour = c(rgba.red) | (c(rgba.green) << 8) | (c(rgba.blue) << 16);
  }
  g_object_ref_sink(probe);
  g_object_unref(probe);
  return colour;
}

// --- work for the window thread ---

static std::mutex workLock;
static std::deque<std::function<void()>> work;
// workScheduled keeps at most one idle source queued; workRunning counts batches being run, so
// work is still reported as pending while it executes.
static bool workScheduled = false;
static int workRunning = 0;

static gboolean RunHandedWork(gpointer) {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> g(workLock);
    // The whole queue is taken and workScheduled cleared under the lock, so work added while this
    // batch runs schedules a fresh idle source; running outside the lock lets a task call
    // RunOnMainThread itself.
    batch.swap(work);
    workScheduled = false;
    ++workRunning;
  }
  for (auto& fn : batch) fn();
  {
    std::lock_guard<std::mutex> g(workLock);
    --workRunning;
  }
  // Each idle source runs once; RunOnMainThread adds the next one.
  return G_SOURCE_REMOVE;
}

void RunOnMainThread(std::function<void()> fn) {
  std::lock_guard<std::mutex> g(workLock);
  work.push_back(std::move(fn));
  if (!workScheduled) {
    workScheduled = true;
    g_idle_add(RunHandedWork, nullptr);
  }
}

int IsMainThreadWorkPending() {
  std::lock_guard<std::mutex> g(workLock);
  return (!work.empty() || workRunning) ? 1 : 0;
}

}  // namespace gui
