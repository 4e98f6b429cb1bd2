// The uninstaller's windows: GtkWindows of a fixed inner size, their backgrounds, icons and shortcuts.
#include "platform/gui/gui_window.h"

#include <gdk/gdkkeysyms.h>

#include "platform/gui/gui_app.h"
#include "platform/gui/gui_event.h"
#include "platform/gui/gui_state.h"

namespace gui {
using namespace detail;

static int windowOrder = 0;

static gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
  int window = GPOINTER_TO_INT(data);
  WindowSlot* w = FindWindow(window);
  // A disabled window takes no input, not even its close box; the program decides what a
  // close means, so GTK never destroys the window by itself.
  if (w && !w->disabled) PostWindowEvent(kEventClose, window, 0);
  return TRUE;
}

static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  int window = GPOINTER_TO_INT(data);
  WindowSlot* w = FindWindow(window);
  if (!w || w->disabled) return FALSE;
  int key = 0;
  switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      key = kShortcutReturn;
      break;
    case GDK_KEY_Escape:
      key = kShortcutEscape;
      break;
    default:
      return FALSE;
  }
  // Taken before the focused control sees the key: Return answers as the shortcut says even
  // when another button has the focus.
  for (auto& [k, eventNumber] : w->shortcuts)
    if (k == key) {
      PostWindowEvent(kEventShortcut, window, eventNumber);
      return TRUE;
    }
  return FALSE;
}

static gboolean OnDrawBackground(GtkWidget* widget, cairo_t* cr, gpointer data) {
  WindowSlot* w = FindWindow(GPOINTER_TO_INT(data));
  if (!w) return FALSE;
  if (w->tile) {
    cairo_set_source(cr, w->tile);
    cairo_paint(cr);
  } else if (w->backColour != -1) {
    SetSourceColour(cr, w->backColour);
    cairo_paint(cr);
  }
  return FALSE;
}

// The window manager is told that the window can be moved and closed, and nothing else: no
// minimise, maximise or sizing.
static void OnRealize(GtkWidget* widget, gpointer) {
  GdkWindow* gdk = gtk_widget_get_window(widget);
  gdk_window_set_functions(gdk, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
  gdk_window_set_decorations(gdk, static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU));
}

// A window manager that minimises it all the same gets it back.
static gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer) {
  if (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) gtk_window_deiconify(GTK_WINDOW(widget));
  return FALSE;
}

static int MakeWindow(int window, int x, int y, int w, int h, const std::string& title, int flags, int parent) {
  // Sizes come from outside files; a window larger than any screen is refused, not attempted.
  if (!IsGuiStarted() || w <= 0 || h <= 0 || w > 16384 || h > 16384) return 0;
  if (window == -1) window = ChooseNumber(Windows(), kFirstChosenWindowNumber);
  if (window <= 0) return 0;
  CloseWindowSlot(window);

  GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(win), title.c_str());
  gtk_window_set_resizable(GTK_WINDOW(win), FALSE);
  gtk_window_set_type_hint(GTK_WINDOW(win), GDK_WINDOW_TYPE_HINT_DIALOG);
  g_signal_connect(win, "realize", G_CALLBACK(OnRealize), nullptr);
  g_signal_connect(win, "window-state-event", G_CALLBACK(OnWindowState), nullptr);
  // A layout, unlike a fixed container, asks for its own size only, never for what its controls
  // reach: the inner size stays what was asked, whatever lies past its edges.
  GtkWidget* root = gtk_layout_new(nullptr, nullptr);
  gtk_layout_set_size(GTK_LAYOUT(root), static_cast<guint>(w), static_cast<guint>(h));
  gtk_widget_set_size_request(root, w, h);
  gtk_container_add(GTK_CONTAINER(win), root);
  gtk_widget_show(root);

  WindowSlot* parentSlot = parent ? FindWindow(parent) : nullptr;
  if (parentSlot) {
    // Modal: the owner takes no input while it is open, and keeps its look meanwhile.
    gtk_window_set_transient_for(GTK_WINDOW(win), GTK_WINDOW(parentSlot->window));
    gtk_window_set_modal(GTK_WINDOW(win), TRUE);
  }
  if ((flags & kWindowCentredOnParent) && parentSlot)
    gtk_window_set_position(GTK_WINDOW(win), GTK_WIN_POS_CENTER_ON_PARENT);
  else if (flags & (kWindowCentred | kWindowCentredOnParent))
    gtk_window_set_position(GTK_WINDOW(win), GTK_WIN_POS_CENTER);
  else
    gtk_window_move(GTK_WINDOW(win), x, y);

  g_signal_connect(win, "delete-event", G_CALLBACK(OnDeleteEvent), GINT_TO_POINTER(window));
  g_signal_connect(win, "key-press-event", G_CALLBACK(OnKeyPress), GINT_TO_POINTER(window));
  g_signal_connect(root, "draw", G_CALLBACK(OnDrawBackground), GINT_TO_POINTER(window));

  WindowSlot slot;
  slot.window = win;
  slot.root = root;
  slot.w = w;
  slot.h = h;
  slot.order = ++windowOrder;
  slot.parent = parentSlot ? parent : 0;
  slot.hidden = (flags & kWindowInvisible) != 0;
  Windows()[window] = slot;
  SetCurrentWindow(window);
  if (!slot.hidden) gtk_widget_show(win);
  return window;
}

int CreateAppWindow(int window, int x, int y, int w, int h, const std::string& title, int flags) {
  return MakeWindow(window, x, y, w, h, title, flags, 0);
}

int CreateOwnedWindow(int window, int x, int y, int w, int h, const std::string& title, int flags, int parent) {
  return MakeWindow(window, x, y, w, h, title, flags, parent);
}

int IsWindowSlot(int window) { return FindWindow(window) ? 1 : 0; }

int CloseWindowSlot(int window) {
  WindowSlot* w = FindWindow(window);
  if (!w) return 0;
  ForgetControlsOf(window);
  if (w->tile) cairo_pattern_destroy(w->tile);
  GtkWidget* win = w->window;
  Windows().erase(window);
  gtk_widget_destroy(win);
  if (CurrentWindow() == window) SetCurrentWindow(0);
  // Events still queued for it refer to nothing now.
  auto& q = Events();
  for (auto it = q.begin(); it != q.end();) it = (it->window == window) ? q.erase(it) : it + 1;
  return 1;
}

void* GetWindowHandle(int window) {
  WindowSlot* w = FindWindow(window);
  return w ? w->window : nullptr;
}

int SetWindowHidden(int window, int hidden) {
  WindowSlot* w = FindWindow(window);
  if (!w) return 0;
  w->hidden = hidden != 0;
  if (hidden)
    gtk_widget_hide(w->window);
  else
    gtk_window_present(GTK_WINDOW(w->window));
  return 1;
}

int SetWindowDisabled(int window, int disabled) {
  WindowSlot* w = FindWindow(window);
  if (!w) return 0;
  // Its controls keep their look (a progress bar keeps its fill): input is refused by the event
  // handlers, and the owned box that disables it is modal.
  w->disabled = disabled != 0;
  return 1;
}

int GetWindowInnerSize(int window, int& w, int& h) {
  WindowSlot* slot = FindWindow(window);
  if (!slot) return 0;
  w = slot->w;
  h = slot->h;
  if (gtk_widget_get_realized(slot->root)) {
    w = gtk_widget_get_allocated_width(slot->root);
    h = gtk_widget_get_allocated_height(slot->root);
  }
  return 1;
}

int SetWindowBackColor(int window, int colour) {
  WindowSlot* w = FindWindow(window);
  if (!w) return 0;
  w->backColour = colour;
  gtk_widget_queue_draw(w->root);
  return 1;
}

int SetWindowBackgroundPicture(int window, int image) {
  WindowSlot* w = FindWindow(window);
  if (!w) return 0;
  if (w->tile) {
    cairo_pattern_destroy(w->tile);
    w->tile = nullptr;
  }
  GdkPixbuf* p = image == -1 ? nullptr : FindImage(image);
  if (p) {
    cairo_surface_t* s = gdk_cairo_surface_create_from_pixbuf(p, 1, nullptr);
    w->tile = cairo_pattern_create_for_surface(s);
    cairo_pattern_set_extend(w->tile, CAIRO_EXTEND_REPEAT);
    cairo_surface_destroy(s);
  }
  gtk_widget_queue_draw(w->root);
  return (p || image == -1) ? 1 : 0;
}

int SetWindowIcon(int window, int image) {
  WindowSlot* w = FindWindow(window);
  GdkPixbuf* p = FindImage(image);
  if (!w || !p) return 0;
  gtk_window_set_icon(GTK_WINDOW(w->window), p);
  return 1;
}

int UseWindowControls(int window) {
  if (!FindWindow(window)) return 0;
  SetCurrentWindow(window);
  return 1;
}

int TopWindow() {
  int top = 0, order = 0;
  for (auto& [n, w] : Windows())
    if (!w.hidden && w.order > order) {
      order = w.order;
      top = n;
    }
  return top;
}

int AddWindowShortcut(int window, int key, int eventNumber) {
  WindowSlot* w = FindWindow(window);
  if (!w || (key != kShortcutReturn && key != kShortcutEscape)) return 0;
  for (auto& s : w->shortcuts)
    if (s.first == key) {
      s.second = eventNumber;
      return 1;
    }
  w->shortcuts.emplace_back(key, eventNumber);
  return 1;
}

}  // namespace gui
