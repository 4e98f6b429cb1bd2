// Message box: SDL's simple message box on a desktop, stderr when there is no display to show it on.
#include "platform/system/msgbox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/system/event_state.h"
#include "platform/internal.h"

namespace {

bool NamesNoDisplay(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                    std::strcmp(driver, "evdev") == 0);
}

// A modal box would wait for a user who is not there: in tests, under a script or without any
// display the box goes to stderr.
bool Headless() {
  if (platform_events::ScriptActive()) return true;
  if (SDL_WasInit(SDL_INIT_VIDEO)) return NamesNoDisplay(SDL_GetCurrentVideoDriver());
  if (NamesNoDisplay(std::getenv("SDL_VIDEODRIVER"))) return true;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return !(x && *x) && !(w && *w);
}

}  // namespace

int ShowSystemMessageBox(const std::string& title, const std::string& text, int flags) {
  if (!Headless()) {
    SDL_Window* owner = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO) && platform_internal::AppInForeground()) {
      SDL_Window* w = platform_events::GameWindow();
      if (w && !(SDL_GetWindowFlags(w) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) owner = w;
    }
    // Flags 0: one OK button and no icon.
    if (SDL_ShowSimpleMessageBox(0, title.c_str(), text.c_str(), owner) == 0) return 1;
  }
  std::fprintf(stderr, "MessageBox: %s\n%s\n", title.c_str(), text.c_str());
  std::fflush(stderr);
  return 1;
}
