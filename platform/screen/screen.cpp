// The screen and the game's windows over SDL2: renderer choice, presenting, the frame cap, device loss.
#include "platform/screen/screen.h"

#include <SDL.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "platform/screen/image.h"
#include "platform/internal.h"
#include "platform/screen/screen_state.h"

namespace {

using Clock = std::chrono::steady_clock;

std::map<int, SDL_Window*> gWindows;
int gNextWindow = screen_state::kFirstChosenNumber;

SDL_Window* gScreenWindow = nullptr;  // the window the screen shows in
bool gFullScreen = false;             // gScreenWindow is our own full-screen window
SDL_Renderer* gRenderer = nullptr;
bool gSoftware = false;
int gScreenW = 0, gScreenH = 0;
int gViewX = 0, gViewY = 0;
int gPresentMode = 0;
int gTargetFps = 0;
Clock::time_point gNextFrame{};
std::atomic<bool> gDeviceLost{false};
bool gWatchInstalled = false;
uint64_t gFramesPresented = 0;

void NoHook() {}
bool NoFrameCapHook() { return platform_internal::FrameCapOffAsked(); }
bool TrueHook() { return true; }
bool FalseHook() { return false; }
// The event service's part of the presents, once it has installed it (platform/internal.h).
constinit platform_internal::ScreenHooks gHooks = {NoHook,   NoHook,    NoHook,   NoFrameCapHook,
                                                   TrueHook, FalseHook, FalseHook};

int SDLCALL WatchDeviceReset(void*, SDL_Event* e) {
  if (e->type == SDL_RENDER_DEVICE_RESET) gDeviceLost = true;
  return 0;
}

bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool EnvIs(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

// The accelerated renderer runs on a rasteriser in software (no graphics device): there SDL's
// own software renderer draws the same pictures for a fraction of the CPU (measured at the main
// menu at rest: 1.5 cores against 0.2 on eight threads of llvmpipe).
bool RasterisesInSoftware(SDL_Renderer* r) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  // The renderer's context is current after its creation.
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
  if (!name) return false;
  std::string lower(reinterpret_cast<const char*>(name));
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (lower.find(soft) != std::string::npos) return true;
  return false;
}

// Without a graphics device to render on (no render node) the accelerated renderer could only be
// a rasteriser in software: not trying it spares loading one (under X11 some 70 MB resident that
// stay after it is dropped).
bool GraphicsDevicePresent() {
  for (int n = 128; n < 136; ++n)
    if (access(("/dev/dri/renderD" + std::to_string(n)).c_str(), R_OK | W_OK) == 0) return true;
  return access("/dev/nvidiactl", F_OK) == 0;
}

// An accelerated renderer when one comes up on a graphics device, else SDL's software renderer,
// whose presents are much cheaper without the framebuffer's texture path.
SDL_Renderer* MakeRenderer(SDL_Window* w, int presentMode, bool& software) {
  SDL_Renderer* r = nullptr;
  software = false;
  // Headless, nothing is shown: SDL's software renderer is the faster one there (measured 4 ms
  // against 17 ms for the menu frame through the offscreen driver's EGL), unless asked otherwise.
  const char* driver = SDL_GetCurrentVideoDriver();
  bool headless = driver && std::strcmp(driver, "offscreen") == 0;
  bool wantSoftware = EnvIs("LUMIVEX_SOFTWARE_RENDERER", "1") ||
                      ((headless || !GraphicsDevicePresent()) && !EnvIs("LUMIVEX_SOFTWARE_RENDERER", "0"));
  if (!wantSoftware) {
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (presentMode == ScreenPresentSynced) flags |= SDL_RENDERER_PRESENTVSYNC;
    r = SDL_CreateRenderer(w, -1, flags);
    if (r && !EnvIs("LUMIVEX_SOFTWARE_RENDERER", "0") && RasterisesInSoftware(r)) {
      SDL_DestroyRenderer(r);
      r = nullptr;
    }
  }
  if (!r) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    software = r != nullptr;
  }
  return r;
}

// Maps the screen's W x H onto the window's drawable area.
void SetUpView() {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(gRenderer, &ow, &oh);
  if (gFullScreen && (ow != gScreenW || oh != gScreenH)) {
    SDL_RenderSetLogicalSize(gRenderer, gScreenW, gScreenH);
  } else if (gViewX != 0 || gViewY != 0) {
    SDL_Rect v{gViewX, gViewY, gScreenW, gScreenH};
    SDL_RenderSetViewport(gRenderer, &v);
  }
  SDL_SetRenderDrawBlendMode(gRenderer, SDL_BLENDMODE_NONE);
}

bool StartScreen(SDL_Window* w, int width, int height, int presentMode) {
  gRenderer = MakeRenderer(w, presentMode, gSoftware);
  if (!gRenderer) return false;
  gScreenWindow = w;
  gScreenW = width;
  gScreenH = height;
  gPresentMode = presentMode;
  gDeviceLost = false;
  gNextFrame = Clock::time_point{};
  SetUpView();
  SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
  SDL_RenderClear(gRenderer);
  return true;
}

// Drops the renderer and makes it again after the display device was lost; every sprite is
// uploaded again from its pixels on its next draw.
void RestoreDevice() {
  SDL_Delay(10);
  screen_state::DropAllTextures();
  if (gRenderer) SDL_DestroyRenderer(gRenderer);
  gRenderer = MakeRenderer(gScreenWindow, gPresentMode, gSoftware);
  if (gRenderer) {
    gDeviceLost = false;
    SetUpView();
  }
}

void StopScreenRenderer() {
  screen_state::DropAllTextures();
  if (gRenderer) SDL_DestroyRenderer(gRenderer);
  gRenderer = nullptr;
}

SDL_Window* SlotWindow(int window) {
  auto it = gWindows.find(window);
  return it == gWindows.end() ? nullptr : it->second;
}

void DestroyWindowSlot(std::map<int, SDL_Window*>::iterator it) {
  if (it->second == gScreenWindow && !gFullScreen) {
    // The screen loses its window: keep the sprites (they live in memory), drop the renderer.
    StopScreenRenderer();
    gScreenWindow = nullptr;
    gScreenW = gScreenH = 0;
  }
  SDL_DestroyWindow(it->second);
  gWindows.erase(it);
}

}  // namespace

namespace screen_state {
SDL_Renderer* Renderer() { return gDeviceLost ? nullptr : gRenderer; }
bool ScreenOpen() { return gScreenWindow != nullptr && gScreenW > 0; }
}  // namespace screen_state

namespace platform_internal {
SDL_Window* ScreenSdlWindow() { return gScreenWindow; }
bool ScreenIsFullScreen() { return gScreenWindow && gFullScreen; }
int ScreenPixelWidth() { return gScreenWindow ? gScreenW : 0; }
int ScreenPixelHeight() { return gScreenWindow ? gScreenH : 0; }
SDL_Window* WindowSlotSdl(int slot) { return SlotWindow(slot); }
int WindowSlotFromSdlId(uint32_t id) {
  for (auto& [n, w] : gWindows)
    if (SDL_GetWindowID(w) == id) return n;
  return -1;
}
uint64_t FrameNumber() { return gFramesPresented; }
void SetScreenHooks(const ScreenHooks& hooks) { gHooks = hooks; }
}  // namespace platform_internal

int InitSpriteSystem() {
  if (platform_internal::InitShouldFail("sprite")) return 0;
  if (!VideoUp() && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
  if (!gWatchInstalled) {
    SDL_AddEventWatch(WatchDeviceReset, nullptr);
    gWatchInstalled = true;
  }
  return 1;
}

// Desktop queries may come before the sprite service starts (the log's header asks early), so
// they bring up SDL's video subsystem themselves.
static bool DisplaysKnown() {
  return VideoUp() || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

int EnumerateDesktops() {
  if (!DisplaysKnown()) return 0;
  int n = SDL_GetNumVideoDisplays();
  return n < 0 ? 0 : n;
}

static bool DesktopOverride(int& w, int& h) {
  const char* v = std::getenv("LUMIVEX_DESKTOP_SIZE");
  if (!v) return false;
  int a = 0, b = 0;
  if (std::sscanf(v, "%dx%d", &a, &b) != 2 || a <= 0 || b <= 0) return false;
  w = a;
  h = b;
  return true;
}

int GetDesktopWidth(int desktop) {
  int w, h;
  if (desktop == 0 && DesktopOverride(w, h)) return w;
  SDL_DisplayMode m;
  if (!DisplaysKnown() || SDL_GetDesktopDisplayMode(desktop, &m) != 0) return 0;
  return m.w;
}

int GetDesktopHeight(int desktop) {
  int w, h;
  if (desktop == 0 && DesktopOverride(w, h)) return h;
  SDL_DisplayMode m;
  if (!DisplaysKnown() || SDL_GetDesktopDisplayMode(desktop, &m) != 0) return 0;
  return m.h;
}

int OpenFullScreen(int width, int height, int depth, const std::string& title, int presentMode) {
  if (!VideoUp() || gScreenWindow || width <= 0 || height <= 0) return 0;
  if (depth != 0 && depth != 32 && depth != 24) return 0;
  // The offscreen driver knows no display modes: a window of the asked size stands in for them.
  bool headless = EnvIs("SDL_VIDEODRIVER", "offscreen") ||
                  (SDL_GetCurrentVideoDriver() && std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0);
  Uint32 flags = headless ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_FULLSCREEN;
  SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width, height, flags);
  if (!w) return 0;
  gFullScreen = true;
  gViewX = gViewY = 0;
  if (!StartScreen(w, width, height, presentMode)) {
    SDL_DestroyWindow(w);
    gFullScreen = false;
    return 0;
  }
  SDL_ShowCursor(SDL_DISABLE);
  // Full screen reads no window events: what the closed windows left unread goes with them, so
  // that it cannot reach a window opened later.
  gHooks.fullScreenOpened();
  return 1;
}

int CreateAppWindow(int window, int x, int y, int width, int height, const std::string& title, int flags) {
  if (!VideoUp() || width <= 0 || height <= 0) return 0;
  int n = screen_state::PickNumber(gWindows, window, gNextWindow);
  if (n < 0) return 0;
  if (auto it = gWindows.find(n); it != gWindows.end()) DestroyWindowSlot(it);
  Uint32 sdlFlags = 0;
  if (flags & WindowFlagInvisible) sdlFlags |= SDL_WINDOW_HIDDEN;
  if (flags & WindowFlagBorderless) sdlFlags |= SDL_WINDOW_BORDERLESS;
  int px = (flags & WindowFlagScreenCentered) ? int(SDL_WINDOWPOS_CENTERED) : x;
  int py = (flags & WindowFlagScreenCentered) ? int(SDL_WINDOWPOS_CENTERED) : y;
  SDL_Window* w = SDL_CreateWindow(title.c_str(), px, py, width, height, sdlFlags);
  if (!w) return 0;
  gWindows[n] = w;
  return window == -1 ? n : 1;
}

int GetWindowHandle(int window) {
  SDL_Window* w = SlotWindow(window);
  return w ? int(SDL_GetWindowID(w)) : 0;
}

int OpenScreenInWindow(int windowHandle, int x, int y, int width, int height, int autoStretch,
                       int rightOffset, int bottomOffset, int presentMode) {
  if (!VideoUp() || gScreenWindow || width <= 0 || height <= 0 || windowHandle <= 0) return 0;
  SDL_Window* w = SDL_GetWindowFromID(Uint32(windowHandle));
  if (!w || platform_internal::WindowSlotFromSdlId(Uint32(windowHandle)) < 0) return 0;
  gFullScreen = false;
  gViewX = x;
  gViewY = y;
  return StartScreen(w, width, height, presentMode) ? 1 : 0;
}

void SetWindowHidden(int window, int hidden) {
  if (SDL_Window* w = SlotWindow(window)) hidden ? SDL_HideWindow(w) : SDL_ShowWindow(w);
}

void ActivateWindowSlot(int window) {
  if (SDL_Window* w = SlotWindow(window)) {
    SDL_ShowWindow(w);
    SDL_RaiseWindow(w);
  }
}

void SetWindowShowState(int window, int state) {
  SDL_Window* w = SlotWindow(window);
  if (!w) return;
  if (state == WindowStateMinimised) SDL_MinimizeWindow(w);
  else if (state == WindowStateMaximised) SDL_MaximizeWindow(w);
  else SDL_RestoreWindow(w);
}

void CloseWindowSlot(int window) {
  if (window == -1) {
    while (!gWindows.empty()) DestroyWindowSlot(gWindows.begin());
    return;
  }
  if (auto it = gWindows.find(window); it != gWindows.end()) DestroyWindowSlot(it);
}

int IsWindowSlot(int window) { return SlotWindow(window) ? 1 : 0; }

int GetScreenWidth() { return platform_internal::ScreenPixelWidth(); }
int GetScreenHeight() { return platform_internal::ScreenPixelHeight(); }

int GetScreenWindowHandle() { return gScreenWindow ? int(SDL_GetWindowID(gScreenWindow)) : 0; }

void ClearScreenColor(int colour) {
  SDL_Renderer* r = screen_state::Renderer();
  if (!r) return;
  uint32_t c = uint32_t(colour);
  screen_state::DrawOp op;
  op.kind = screen_state::DrawOp::Clear;
  op.colour = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  op.w = gScreenW;
  op.h = gScreenH;
  // Inside a larger window only the screen's own box is cleared.
  op.whole = gViewX == 0 && gViewY == 0;
  screen_state::SubmitDraw(op);
}

void SetTargetFrameRate(int fps) {
  gTargetFps = fps > 0 ? fps : 0;
  gNextFrame = Clock::time_point{};
}

void PresentFrame() {
  if (gHooks.takeRenderReset()) gDeviceLost = true;
  // A window painted over (exposed) is presented again even when its frame has not changed.
  const bool repaint = gHooks.takeRepaintOwed();
  if (gScreenWindow) {
    if (gDeviceLost) RestoreDevice();
    if (gRenderer && !gDeviceLost && screen_state::EndFrameDraws(repaint)) SDL_RenderPresent(gRenderer);
  }
  // Pictures to be made at their display size use the time to the next frame (at least one a frame,
  // the last of them well before it).
  if (gTargetFps > 0 && !gHooks.frameCapDisabled()) {
    auto period = std::chrono::nanoseconds(1000000000LL / gTargetFps);
    auto now = Clock::now();
    if (gNextFrame == Clock::time_point{} || now - gNextFrame > period) gNextFrame = now;
    gNextFrame += period;
    screen_state::SettleKeptSprites(gNextFrame - std::chrono::milliseconds(4));
    std::this_thread::sleep_until(gNextFrame);
  } else {
    screen_state::SettleKeptSprites(Clock::time_point{});
  }
  if (gScreenWindow && gFullScreen) gHooks.pumpEvents();
  ++gFramesPresented;
  gHooks.framePresented();
}

int IsScreenInForeground() {
  if (!gScreenWindow || !gRenderer || gDeviceLost) return 0;
  return gHooks.appInForeground() ? 1 : 0;
}

void CloseScreenDevice() {
  screen_state::FreeAllSprites();
  StopScreenRenderer();
  if (gScreenWindow && gFullScreen) {
    SDL_DestroyWindow(gScreenWindow);
    SDL_ShowCursor(SDL_ENABLE);
  }
  gScreenWindow = nullptr;
  gFullScreen = false;
  gScreenW = gScreenH = 0;
#ifdef __GLIBC__
  // What the screen held (its sprites' textures, the renderer's buffers) goes back to the system
  // now, not when the heap's top happens to shrink: a screen opened again does not keep the old
  // one's pages as well.
  malloc_trim(0);
#endif
}

namespace platform_internal {
void ScreenShutdown() {
  CloseScreenDevice();
  screen_state::FreeAllCursors();
  CloseWindowSlot(-1);
  screen_state::ShutdownFonts();
  ForgetPicturesAhead();
}
}  // namespace platform_internal
