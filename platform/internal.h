// Hooks between the platform's own services (screen <-> events). Never included by the game.
#pragma once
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
void ScreenShutdown();                 // closes the screen, every window and the fonts (EndRuntimeModules)

// --- provided by the event service (lumivex_system) ---
void PumpEvents();          // drains SDL's queue into the input state and the window-event queue
void OnFramePresented();    // end of every PresentFrame: counts the frame, runs due script actions
uint64_t FrameNumber();     // how many times PresentFrame has returned
void SoundStartedForScript(int sound);  // every play of a sound: the input script's anchors listen
bool FrameCapDisabled();    // an input script runs, or LUMIVEX_NO_FRAME_CAP=1
bool AppInForeground();     // the screen's window has the focus and is not minimised (scripts included)
bool InitShouldFail(const char* service);  // LUMIVEX_FAIL_INIT names it (sprite|keyboard|mouse|sound, comma-separated)
bool TakeRenderReset();     // true once after SDL reported lost render targets or a lost render device
bool TakeRepaintOwed();     // true once after the screen's window asked to be painted again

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
