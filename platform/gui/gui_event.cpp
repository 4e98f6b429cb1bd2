// The uninstaller's event loop: one queue for the events of every window, filled by GTK's signals and by
// the input script of a test, emptied by WaitForWindowEvent.
#include "platform/gui/gui_event.h"

#include <gdk/gdkkeysyms.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/gui/gui_control.h"
#include "platform/gui/gui_state.h"
#include "platform/gui/gui_window.h"

namespace gui {
using namespace detail;

// The event last taken by WaitForWindowEvent; the Current* getters read it until the next wait
// replaces it.
static Event current{kEventNone, 0, 0};

void PostWindowEvent(int kind, int window, int controlOrShortcut) {
  Events().push_back(Event{kind, window, controlOrShortcut});
}

// Runs GTK main iterations, blocking, until a signal handler or ScriptTick has queued something,
// then takes the oldest event first, so events are handled in the order they were posted.
int WaitForWindowEvent() {
  auto& q = Events();
  while (q.empty()) gtk_main_iteration_do(TRUE);
  current = q.front();
  q.pop_front();
  return current.kind;
}

int CurrentEventWindow() { return current.window; }
// The detail field is shared by controls and shortcuts, so each getter gives 0 for an event of the
// other kind, and for a close event.
int CurrentEventControl() { return current.kind == kEventControl ? current.detail : 0; }
int CurrentEventShortcut() { return current.kind == kEventShortcut ? current.detail : 0; }

// --- scripted input ---

namespace {

// The steps of a script, one vector of parts per line. line and part point at the next step to
// take. since is reset after every step taken, and both the patience limit and sleep count from
// it.
struct Script {
  std::vector<std::vector<std::string>> lines;
  size_t line = 0;
  size_t part = 0;
  gint64 since = 0;  // when the current step began to wait
  ScriptWaitHook waitHook;
};

Script* script = nullptr;
constexpr gint64 kStepPatience = 20 * G_USEC_PER_SEC;

// A string of only blanks gives an empty string; "  click ok \r" gives "click ok".
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// A control can be clicked when it, its page and its window are shown and enabled.
bool IsClickable(int control) {
  ControlSlot* c = FindControl(control);
  // Only buttons can be clicked or focused by a script.
  if (!c || c->hidden || c->disabled || c->kind != ControlKind::Button) return false;
  // A hidden page blocks the click even when the button itself is not marked hidden.
  if (ControlSlot* page = FindControl(c->container))
    if (page->hidden) return false;
  WindowSlot* w = FindWindow(c->window);
  return w && !w->hidden && !w->disabled;
}

bool ClickNamed(const std::string& name) {
  // Of two controls with one name, the one on the window on top.
  int best = 0, bestOrder = -1;
  // Because the comparison is strict, a tie in window order keeps the matching control with the
  // lowest number.
  for (auto& [n, c] : Controls()) {
    if (c.scriptName != name || !IsClickable(n)) continue;
    WindowSlot* w = FindWindow(c.window);
    if (w->order > bestOrder) {
      bestOrder = w->order;
      best = n;
    }
  }
  if (!best) return false;
  // The click is queued as a control event rather than sent to the widget, so the program handles
  // it exactly like a real click.
  PostWindowEvent(kEventControl, FindControl(best)->window, best);
  return true;
}

bool TakeStep(const std::string& step) {
  // rfind(prefix, 0) == 0 tests for a prefix; "click  ok " names "ok".
  if (step.rfind("click ", 0) == 0) return ClickNamed(Trim(step.substr(6)));
  if (step.rfind("answer ", 0) == 0) return ClickNamed("answer-" + Trim(step.substr(7)));
  if (step == "close") {
    int top = TopWindow();
    WindowSlot* w = FindWindow(top);
    // A disabled top window refuses the step, and ScriptTick tries it again on a later tick.
    if (!w || w->disabled) return false;
    PostWindowEvent(kEventClose, top, 0);
    return true;
  }
  if (step.rfind("key ", 0) == 0) {
    // A real key press, sent to the window on top, so it goes where the user's would.
    std::string k = Trim(step.substr(4));
    // Any other key name gives 0, so the step fails on every tick until the patience runs out.
    guint keyval = k == "return" ? GDK_KEY_Return : k == "escape" ? GDK_KEY_Escape : 0;
    WindowSlot* w = FindWindow(TopWindow());
    if (!w || w->disabled || !keyval || !gtk_widget_get_mapped(w->window)) return false;
    GdkWindow* target = gtk_widget_get_window(w->window);
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // The event holds its own reference to the GdkWindow, which gdk_event_free releases.
    event->key.window = GDK_WINDOW(g_object_ref(target));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    // The keycode is taken from the first keymap entry for the key; it stays 0 when there is none.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_window_get_display(target)), keyval, &keys,
                                          &count) && count > 0)
      event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(target));
    if (GdkDevice* keyboard = seat ? gdk_seat_get_keyboard(seat) : nullptr) gdk_event_set_device(event, keyboard);
    gtk_main_do_event(event);
    gdk_event_free(event);
    return true;
  }
  if (step.rfind("focus ", 0) == 0) {
    std::string name = Trim(step.substr(6));
    for (auto& [n, c] : Controls())
      if (c.scriptName == name && IsClickable(n)) {
        gtk_widget_grab_focus(c.widget);
        // Only the first matching clickable control is tried; when it cannot take the focus the
        // step fails and is retried.
        return gtk_widget_has_focus(c.widget);
      }
    return false;
  }
  // Without a hook a wait step never succeeds, so it ends the program after the patience runs out.
  if (step.rfind("wait-", 0) == 0) return script->waitHook && script->waitHook(step.substr(5));
  if (step.rfind("sleep ", 0) == 0) {
    // "sleep 250" is true once 250000 µs have passed since the previous step; text that is not a
    // number, or a negative value, gives 0 and passes at once.
    long ms = std::min(std::max(std::atol(step.c_str() + 6), 0L), 10000L);
    return g_get_monotonic_time() - script->since >= ms * 1000;
  }
  std::fprintf(stderr, "script: unknown step \"%s\"\n", step.c_str());
  std::fflush(nullptr);
  // An unknown step ends the program at once with no patience, since retrying it could never
  // succeed.
  _exit(2);
}

gboolean ScriptTick(gpointer) {
  if (!script) return G_SOURCE_REMOVE;
  // The program takes what it was given before the script goes on.
  if (!Events().empty()) return G_SOURCE_CONTINUE;
  while (script->line < script->lines.size()) {
    auto& parts = script->lines[script->line];
    while (script->part < parts.size()) {
      if (!TakeStep(parts[script->part])) {
        if (g_get_monotonic_time() - script->since > kStepPatience) {
          std::fprintf(stderr, "script: step \"%s\" could not be taken\n", parts[script->part].c_str());
          std::fflush(nullptr);
          _exit(2);
        }
        // part is not advanced, so the next tick, about 20 ms later, retries this step without
        // repeating the earlier steps of the line.
        return G_SOURCE_CONTINUE;
      }
      ++script->part;
      script->since = g_get_monotonic_time();
    }
    ++script->line;
    script->part = 0;
    script->since = g_get_monotonic_time();
    // One line per turn: the events it gave are handled before the next line looks at the windows.
    return G_SOURCE_CONTINUE;
  }
  // Once every line is done the timer stays but does nothing.
  return G_SOURCE_CONTINUE;
}

}  // namespace

int StartInputScript(const std::string& path, ScriptWaitHook waitHook) {
  std::ifstream in(path);
  if (!in) return 0;
  auto* s = new Script;
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    // A line is a comment only when "#" is its first non-blank character.
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> parts;
    std::stringstream ss(line);
    std::string part;
    // Empty parts are dropped, so "click a;;click b" gives two steps.
    while (std::getline(ss, part, ';'))
      if (!Trim(part).empty()) parts.push_back(Trim(part));
    if (!parts.empty()) s->lines.push_back(parts);
  }
  s->waitHook = std::move(waitHook);
  s->since = g_get_monotonic_time();
  delete script;
  script = s;
  // ScriptTick polls every 20 ms while the program waits in WaitForWindowEvent.
  g_timeout_add(20, ScriptTick, nullptr);
  return 1;
}

// Names need not be unique; ClickNamed chooses among matching controls by window order. Returns 0
// for an unknown control.
int SetControlScriptName(int control, const std::string& name) {
  ControlSlot* c = FindControl(control);
  if (!c) return 0;
  c->scriptName = name;
  return 1;
}

}  // namespace gui
