// Hooks between the platform's own services (the event service over the screen). Never included by the game.
#pragma once
#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

struct SDL_Window;
struct SDL_Renderer;

namespace platform_internal {

// --- provided by the screen service (lumivex_screen) ---
SDL_Window* ScreenSdlWindow();         // the SDL window the screen shows in; nullptr when no screen
bool ScreenIsFullScreen();             // the screen was opened with OpenFullScreen
int ScreenPixelWidth();                // size of the open screen in pixels; 0 when none
int ScreenPixelHeight();
SDL_Window* WindowSlotSdl(int slot);   // window slot -> SDL window; nullptr when no such slot
int WindowSlotFromSdlId(uint32_t id);  // SDL window id -> window slot; -1 when none
void ScreenShutdown();                 // closes the screen, every window and the fonts
uint64_t FrameNumber();                // how many times PresentFrame has returned

// What the event service adds to the screen's presents and to its foreground test. The screen
// knows nothing of that service: the service installs these when the program starts (when it is
// linked in) and again when it starts itself; until then the screen presents alone, as each line's
// default in brackets says.
struct ScreenHooks {
  void (*pumpEvents)();        // after a full-screen present: SDL's queue drained (nothing)
  void (*framePresented)();    // end of every PresentFrame, after FrameNumber counted it (nothing)
  void (*fullScreenOpened)();  // a full screen opened: what the closed windows left unread dropped (nothing)
  bool (*frameCapDisabled)();  // an input script runs, or LUMIVEX_NO_FRAME_CAP=1 (that variable alone)
  bool (*appInForeground)();   // the screen's window has the focus and is not minimised (true)
  bool (*takeRenderReset)();   // true once after SDL reported lost render targets or device (false)
  bool (*takeRepaintOwed)();   // true once after the screen's window asked to be painted again (false)
};
void SetScreenHooks(const ScreenHooks& hooks);

// --- provided by the event service (lumivex_system) ---
void PumpEvents();          // drains SDL's queue into the input state and the window-event queue
void SoundStartedForScript(int sound);  // every play of a sound: the input script's anchors listen
bool AppInForeground();     // the screen's window has the focus and is not minimised (scripts included)

// LUMIVEX_NO_FRAME_CAP=1: PresentFrame never waits.
inline bool FrameCapOffAsked() {
  const char* v = std::getenv("LUMIVEX_NO_FRAME_CAP");
  return v && std::strcmp(v, "1") == 0;
}

// A service start made to fail for testing: LUMIVEX_FAIL_INIT names it (sprite, keyboard, mouse or
// sound; several separated by commas, bars or blanks; any letter case).
inline bool InitShouldFail(const char* service) {
  const char* v = std::getenv("LUMIVEX_FAIL_INIT");
  if (!v || !service || !*service) return false;
  const size_t n = std::strlen(service);
  for (const char* at = v;;) {
    const size_t len = std::strcspn(at, ",| ");
    if (len == n && strncasecmp(at, service, n) == 0) return true;
    if (at[len] == 0) return false;
    at += len + 1;
  }
}

// A speed device switched off for measuring what it brings, or for checking that the program
// does the same without it: LUMIVEX_WITHOUT names it, in a list separated by commas. The devices:
//   arena        picture buffers from an arena of huge pages (screen/screen_pixels.cpp)
//   ahead        pictures decoded ahead on worker threads (screen/image_ahead.cpp)
//   framecache   the draws a frame begins with copied from one picture of them, and the screen
//                drawn again only where it changed (screen/frame_cache.cpp)
//   overlay      the draws alike over a moving first draw copied from one picture of them
//                (screen/overlay.cpp)
//   oggparallel  a sound decoded in parts on several threads at once (system/sound.cpp)
inline bool SpeedDeviceOff(const char* device) {
  const char* v = std::getenv("LUMIVEX_WITHOUT");
  if (!v || !device || !*device) return false;
  const size_t n = std::strlen(device);
  for (const char* at = v; (at = std::strstr(at, device)) != nullptr; at += n)
    if ((at == v || at[-1] == ',') && (at[n] == 0 || at[n] == ',')) return true;
  return false;
}

}  // namespace platform_internal
