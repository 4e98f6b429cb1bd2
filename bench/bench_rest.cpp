// The game at rest and per frame, beside its floors on the same renderer, in one run: the CPU of
// the 60 Hz loop at rest (main menu, board, pause menu, abandon question) against a full-screen
// streaming texture and a full-screen copy presented at 60 Hz; the menu and board frames with the
// cap off against the same floors; the memory at the main menu and over 10 screen re-opens.
//   SDL_VIDEODRIVER=offscreen ./bench_rest              (headless)
//   DISPLAY=:98 SDL_VIDEODRIVER=x11 ./bench_rest        (an X11 window)
// Rounds are interleaved and each figure is the median of its rounds (BENCH_ROUNDS, default 3;
// BENCH_REST_SECONDS per rest sample, default 2).
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/assets.h"
#include "game/frame_draw.h"
#include "game/loop.h"
#include "game/play.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/settings_screen.h"
#include "game/startup.h"
#include "platform/file.h"
#include "platform/screen.h"
#include "platform/screen_state.h"
#include "platform/sprite.h"
#include "platform/system.h"

namespace {

using Clock = std::chrono::steady_clock;

double EnvNumber(const char* name, double fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atof(v) : fallback;
}

double CpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// One kilobyte figure of /proc/self/<file> ("VmRSS:", "LazyFree:"); 0 when absent.
double ProcKb(const char* file, const char* label) {
  std::ifstream in(std::string("/proc/self/") + file);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(label, 0) == 0) return std::atof(line.c_str() + std::strlen(label));
  return 0;
}
double ResidentMb() { return ProcKb("status", "VmRSS:") / 1024; }
double LazyFreeMb() { return ProcKb("smaps_rollup", "LazyFree:") / 1024; }

// --- Floors: the game's renderer presenting one full-screen texture per frame ---

SDL_Texture* gStream = nullptr;
SDL_Texture* gCopy = nullptr;
std::vector<uint32_t> gStreamPixels;

void MakeFloorTextures() {
  SDL_Renderer* r = screen_state::Renderer();
  gStream = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, ScreenWidth, ScreenHeight);
  gCopy = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, ScreenWidth, ScreenHeight);
  gStreamPixels.assign(size_t(ScreenWidth) * ScreenHeight, 0xFF203040u);
  SDL_UpdateTexture(gCopy, nullptr, gStreamPixels.data(), ScreenWidth * 4);
}

void DropFloorTextures() {
  if (gStream) SDL_DestroyTexture(gStream);
  if (gCopy) SDL_DestroyTexture(gCopy);
  gStream = gCopy = nullptr;
}

// The stream floor: the whole picture goes to the renderer anew each frame.
void StreamFloorFrame(int n) {
  SDL_Renderer* r = screen_state::Renderer();
  gStreamPixels[size_t(n) % gStreamPixels.size()] ^= 0x00FFFFFFu;
  SDL_UpdateTexture(gStream, nullptr, gStreamPixels.data(), ScreenWidth * 4);
  SDL_RenderCopy(r, gStream, nullptr, nullptr);
  SDL_RenderPresent(r);
}

void CopyFloorFrame(int) {
  SDL_Renderer* r = screen_state::Renderer();
  SDL_RenderCopy(r, gCopy, nullptr, nullptr);
  SDL_RenderPresent(r);
}

// CPU of `frame` run at 60 frames a second for `seconds`, in percent of one core.
double RestCpu(const std::function<void(int)>& frame, double seconds, bool ownCap) {
  const auto period = std::chrono::nanoseconds(1000000000LL / 60);
  auto start = Clock::now();
  auto next = start;
  double cpu0 = CpuSeconds();
  int n = 0;
  while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
    frame(n++);
    if (ownCap) {
      next += period;
      std::this_thread::sleep_until(next);
    }
  }
  double wall = std::chrono::duration<double>(Clock::now() - start).count();
  return 100.0 * (CpuSeconds() - cpu0) / wall;
}

// Wall milliseconds per frame of `frame` without a cap, over `frames` frames.
double FrameMs(const std::function<void(int)>& frame, int frames) {
  frame(0);
  auto start = Clock::now();
  for (int i = 1; i <= frames; ++i) frame(i);
  // What the renderer still owes is finished inside the measurement.
  GrabScreenToSprite(0, 0, 0, 1, 1);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
}

// --- The game in this process ---

void StartGame(const std::string& saveDir) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("LUMIVEX_DESKTOP_SIZE", "1920x1080", 0);
  PrepareRuntimeAndGame();
  const char* dir = std::getenv("LUMIVEX_GAME_DIR");
  GameDir = std::string(dir && *dir ? dir : LUMIVEX_DEFAULT_GAME_DIR) + "/";
  SaveDir = saveDir;
  MusicOn = 0;
  StartServices();
  ChooseScreenSize();
  LoadFontAndSounds();
  OpenGameScreen();
  if (ScreenOpened == 0) {
    std::fprintf(stderr, "bench_rest: no screen\n");
    std::exit(1);
  }
  ComputeLayout();
  LoadPictures();
  MakeGeneratedSprites();
  CreateFonts();
  PrerenderScreens();
  FinishScreenSetup();
}

void ShowState(int state) {
  if (state >= StatePlay && GameRunning != 1) {
    GameMode = 2;
    BoardSize = 3;
    StartNewGame();
  }
  GameState = state;
  LogoY = 0;
}

// The loop's own passes, frame cap included (or not, as the environment says).
void GamePass(int) { MainLoopPass(); }

void SetCap(bool on) {
  if (on)
    unsetenv("LUMIVEX_NO_FRAME_CAP");
  else
    setenv("LUMIVEX_NO_FRAME_CAP", "1", 1);
}

void Row(const char* figure, double value, const char* unit, const char* floorName, double floorValue) {
  std::printf("  %-40s %9.2f %-5s %-14s %9.2f   ratio %6.2f\n", figure, value, unit, floorName, floorValue,
              floorValue > 0 ? value / floorValue : 0.0);
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/lumivex-bench-rest-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  setenv("TMPDIR", tmpl, 1);
  StartGame(std::string(tmpl) + "/");
  const int rounds = std::max(1, int(EnvNumber("BENCH_ROUNDS", 3)));
  const double seconds = EnvNumber("BENCH_REST_SECONDS", 2);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(screen_state::Renderer(), &info);
  std::printf("bench_rest: %dx%d, video driver %s, renderer %s, %d rounds, load %s\n", ScreenWidth, ScreenHeight,
              SDL_GetCurrentVideoDriver(), info.name, rounds, [] {
                static char load[64] = "?";
                if (FILE* f = std::fopen("/proc/loadavg", "r")) {
                  if (!std::fgets(load, sizeof load, f)) load[0] = 0;
                  std::fclose(f);
                  load[std::strcspn(load, "\n")] = 0;
                }
                return load;
              }());

  ShowState(StateMainMenu);
  for (int i = 0; i < 30; ++i) MainLoopPass();
  const double menuResident = ResidentMb(), menuLazy = LazyFreeMb();

  struct Rest {
    const char* name;
    int state;
    std::vector<double> cpu;
  };
  std::vector<Rest> rests = {{"main menu", StateMainMenu, {}},
                             {"board at rest", StatePlay, {}},
                             {"pause menu", StatePauseMenu, {}},
                             {"abandon question", StateAbandonMenu, {}}};
  std::vector<double> streamCpu, copyCpu, streamMs, copyMs, menuMs, boardMs;
  MakeFloorTextures();
  for (int round = 0; round < rounds; ++round) {
    SetCap(true);
    streamCpu.push_back(RestCpu(StreamFloorFrame, seconds, true));
    copyCpu.push_back(RestCpu(CopyFloorFrame, seconds, true));
    for (Rest& r : rests) {
      ShowState(r.state);
      for (int i = 0; i < 10; ++i) MainLoopPass();
      r.cpu.push_back(RestCpu(GamePass, seconds, false));
    }
    SetCap(false);
    streamMs.push_back(FrameMs(StreamFloorFrame, 200));
    copyMs.push_back(FrameMs(CopyFloorFrame, 200));
    ShowState(StateMainMenu);
    menuMs.push_back(FrameMs(GamePass, 200));
    ShowState(StatePlay);
    boardMs.push_back(FrameMs(GamePass, 200));
  }
  DropFloorTextures();
  SetCap(true);

  const double stream = Median(streamCpu), copy = Median(copyCpu);
  std::printf("CPU at rest, 60 Hz (%% of a core)\n");
  Row("stream floor", stream, "%", "", 0);
  Row("copy floor", copy, "%", "", 0);
  for (const Rest& r : rests) {
    bool menu = r.state == StateMainMenu;
    Row(r.name, Median(r.cpu), "%", menu ? "stream floor" : "copy floor", menu ? stream : copy);
  }
  std::printf("Frame, cap off (ms)\n");
  Row("menu frame", Median(menuMs), "ms", "copy floor", Median(copyMs));
  Row("menu frame", Median(menuMs), "ms", "stream floor", Median(streamMs));
  Row("board frame", Median(boardMs), "ms", "copy floor", Median(copyMs));

  // Re-opens: window mode at a smaller size and back, as the settings screen does it.
  std::printf("Memory (MB)\n");
  std::printf("  %-40s %9.1f resident, %6.1f of it lazily freed\n", "main menu", menuResident, menuLazy);
  const int firstMode = GameScreen, firstResolution = Resolution;
  double firstReopen = 0, firstReopenLazy = 0;
  for (int i = 1; i <= 10; ++i) {
    EditGameScreen = i % 2 ? ScreenWindowed : firstMode;
    EditResolution = i % 2 ? std::min(3, ResolutionLast) : firstResolution;
    ReopenScreen();
    ShowState(StateMainMenu);
    for (int k = 0; k < 30; ++k) MainLoopPass();
    if (i == 2) {
      firstReopen = ResidentMb();
      firstReopenLazy = LazyFreeMb();
    }
  }
  const double lastReopen = ResidentMb(), lastReopenLazy = LazyFreeMb();
  std::printf("  %-40s %9.1f resident, %6.1f of it lazily freed\n", "after 2 re-opens (same size)", firstReopen,
              firstReopenLazy);
  std::printf("  %-40s %9.1f resident, %6.1f of it lazily freed\n", "after 10 re-opens (same size)", lastReopen,
              lastReopenLazy);
  std::printf("  %-40s %+9.1f resident against the main menu's first\n", "growth over 10 re-opens",
              lastReopen - menuResident);

  CloseScreenDevice();
  CloseWindowSlot(-1);
  RemoveGameTempFolder();
  fs::remove_all(tmpl);
  std::fflush(stdout);
  std::_Exit(0);
}
