// The game at rest and per frame, beside its floors on the same renderer, in one run: the CPU of
// the 60 Hz loop at rest (main menu, board, pause menu, abandon question) against a full-screen
// streaming texture and a full-screen copy presented at 60 Hz; the menu and board frames with the
// cap off against the same floors; the memory at the main menu and over 10 screen re-opens.
//   SDL_VIDEODRIVER=offscreen ./bench_rest              (headless)
//   DISPLAY=:98 SDL_VIDEODRIVER=x11 ./bench_rest        (an X11 window)
// Each round is a process of its own; the rounds of the game as shipped and of the game without
// each of its speed devices (LUMIVEX_WITHOUT) are interleaved, and each figure is the median of its
// rounds (BENCH_ROUNDS, default 3; BENCH_REST_SECONDS per rest sample, default 2).
#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/assets.h"
#include "game/frame_draw.h"
#include "game/loop.h"
#include "game/menu_screens.h"
#include "game/play.h"
#include "game/play_front.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/settings_screen.h"
#include "game/sprites.h"
#include "game/startup.h"
#include "game/state.h"
#include "game/window_sizes.h"
#include "platform/core/file.h"
#include "platform/screen/screen.h"
#include "platform/screen/screen_state.h"
#include "platform/screen/sprite.h"
#include "platform/core/system.h"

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
  BuildScreenContents();
  FinishScreenSetup();
}

void ShowState(int state) {
  if (MenuScreenOf(state).Layer == LayerBoard && GameRunning != 1) {
    GameMode = 2;
    BoardSize = 3;
    StartNewGame();
  }
  GameState = state;
  LogoY = 0;
  FreeSpriteSlot(SpriteSplash);  // as the splash's end does
}

// The loop's own passes, frame cap included (or not, as the environment says).
void GamePass(int) { MainLoopPass(); }

void SetCap(bool on) {
  if (on)
    unsetenv("LUMIVEX_NO_FRAME_CAP");
  else
    setenv("LUMIVEX_NO_FRAME_CAP", "1", 1);
}

void Row(const std::string& figure, double value, const char* unit, const std::string& floorName, double floorValue) {
  std::printf("  %-40s %9.2f %-3s %-22s %9.2f   ratio %6.2f\n", figure.c_str(), value, unit, floorName.c_str(),
              floorValue, floorValue > 0 ? value / floorValue : 0.0);
}

// A moving shape over the board, as a drag makes it: the board's frame that changes.
void DragFrame(int n) {
  Dragging = 1;
  DragShape = 5;
  DragOffsetX = -(300 + n % 400);
  DragOffsetY = -300;
  MainLoopPass();
}

using Figures = std::map<std::string, double>;

// One round in this process: every figure, as "name value" lines on `out`.

void MeasureRound(FILE* out) {
  char tmpl[] = "/tmp/lumivex-bench-rest-XXXXXX";
  if (!mkdtemp(tmpl)) std::exit(1);
  setenv("TMPDIR", tmpl, 1);
  StartGame(std::string(tmpl) + "/");
  const double seconds = EnvNumber("BENCH_REST_SECONDS", 2);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(screen_state::Renderer(), &info);
  std::fprintf(out, "renderer:%s 0\n", info.name);
  ShowState(StateMainMenu);
  for (int i = 0; i < 30; ++i) MainLoopPass();
  std::fprintf(out, "menu_resident %f\nmenu_lazy %f\n", ResidentMb(), LazyFreeMb());

  // Re-opens: window mode at a smaller size and back, as the settings screen does it.
  const int firstMode = GameScreen, firstResolution = Resolution;
  for (int i = 1; i <= 10; ++i) {
    EditGameScreen = i % 2 ? ScreenWindowed : firstMode;
    EditResolution = i % 2 ? std::min(3, ResolutionLast) : firstResolution;
    ReopenScreen();
    ShowState(StateMainMenu);
    for (int k = 0; k < 30; ++k) MainLoopPass();
    if (i == 1) std::fprintf(out, "reopen1_resident %f\n", ResidentMb());
    if (i == 2) std::fprintf(out, "reopen2_resident %f\nreopen2_lazy %f\n", ResidentMb(), LazyFreeMb());
  }
  std::fprintf(out, "reopen10_resident %f\nreopen10_lazy %f\n", ResidentMb(), LazyFreeMb());
  MakeFloorTextures();
  SetCap(true);
  std::fprintf(out, "rest_stream %f\n", RestCpu(StreamFloorFrame, seconds, true));
  std::fprintf(out, "rest_copy %f\n", RestCpu(CopyFloorFrame, seconds, true));
  const std::pair<const char*, int> states[] = {{"rest_menu", StateMainMenu},
                                                {"rest_board", StatePlay},
                                                {"rest_pause", StatePauseMenu},
                                                {"rest_abandon", StateAbandonMenu}};
  for (auto [name, state] : states) {
    ShowState(state);
    for (int i = 0; i < 10; ++i) MainLoopPass();
    std::fprintf(out, "%s %f\n", name, RestCpu(GamePass, seconds, false));
  }
  SetCap(false);
  std::fprintf(out, "frame_stream %f\n", FrameMs(StreamFloorFrame, 200));
  std::fprintf(out, "frame_copy %f\n", FrameMs(CopyFloorFrame, 200));
  ShowState(StateMainMenu);
  std::fprintf(out, "frame_menu %f\n", FrameMs(GamePass, 200));
  ShowState(StatePlay);
  std::fprintf(out, "frame_board_still %f\n", FrameMs(GamePass, 200));
  std::fprintf(out, "frame_board_drag %f\n", FrameMs(DragFrame, 200));
  Dragging = 0;
  DropFloorTextures();
  SetCap(true);

  std::fflush(out);
  CloseScreenDevice();
  CloseWindowSlot(-1);
  RemoveGameTempFolder();
  std::filesystem::remove_all(tmpl);
}

// Runs one round in a child process without `device` (none: as shipped).
bool RunRound(const std::string& device, std::map<std::string, std::vector<double>>& into, std::string& renderer) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (!device.empty()) setenv("LUMIVEX_WITHOUT", device.c_str(), 1);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    setenv("BENCH_REST_FD", std::to_string(fds[1]).c_str(), 1);
    execl(self.c_str(), self.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::istringstream in(text);
  std::string name;
  double value;
  bool any = false;
  while (in >> name >> value) {
    if (name.rfind("renderer:", 0) == 0) {
      renderer = name.substr(9);
      continue;
    }
    into[name].push_back(value);
    any = true;
  }
  return any && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main() {
  if (const char* fd = std::getenv("BENCH_REST_FD")) {
    FILE* out = fdopen(std::atoi(fd), "w");
    if (!out) return 1;
    MeasureRound(out);
    std::fclose(out);
    std::_Exit(0);
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const int rounds = std::max(1, int(EnvNumber("BENCH_ROUNDS", 3)));
  // "-" switches nothing off: its rows are the noise, shipped against shipped.
  const std::vector<std::string> devices = {"", "-", "framecache", "overlay", "arena"};
  std::map<std::string, std::map<std::string, std::vector<double>>> runs;
  std::string renderer = "?";
  const std::string loadBefore = [] {
    std::ifstream in("/proc/loadavg");
    std::string l;
    std::getline(in, l);
    return l;
  }();
  for (int round = 0; round < rounds; ++round)
    for (const std::string& d : devices)
      if (!RunRound(d, runs[d], renderer)) std::fprintf(stderr, "bench_rest: a round without '%s' failed\n", d.c_str());
  std::map<std::string, Figures> m;
  for (auto& [d, figures] : runs)
    for (auto& [name, values] : figures) m[d][name] = Median(values);
  Figures& f = m[""];
  std::printf("bench_rest: 1920x1080, video driver %s, renderer %s, %d rounds, load before %s\n",
              std::getenv("SDL_VIDEODRIVER"), renderer.c_str(), rounds, loadBefore.c_str());
  std::printf("CPU at rest, 60 Hz (%% of a core)\n");
  Row("stream floor", f["rest_stream"], "%", "", 0);
  Row("copy floor", f["rest_copy"], "%", "", 0);
  Row("main menu", f["rest_menu"], "%", "stream floor", f["rest_stream"]);
  Row("board at rest", f["rest_board"], "%", "copy floor", f["rest_copy"]);
  Row("pause menu", f["rest_pause"], "%", "copy floor", f["rest_copy"]);
  Row("abandon question", f["rest_abandon"], "%", "copy floor", f["rest_copy"]);
  std::printf("Frame, cap off (ms)\n");
  Row("menu frame", f["frame_menu"], "ms", "copy floor", f["frame_copy"]);
  Row("menu frame", f["frame_menu"], "ms", "stream floor", f["frame_stream"]);
  Row("board frame, a shape dragged", f["frame_board_drag"], "ms", "copy floor", f["frame_copy"]);
  Row("board frame, nothing moves", f["frame_board_still"], "ms", "copy floor", f["frame_copy"]);
  std::printf("Memory (MB)\n");
  Row("main menu, resident", f["menu_resident"], "MB", "goal", 150);
  Row("  of it lazily freed", f["menu_lazy"], "MB", "", 0);
  Row("after 1 re-open (a smaller window)", f["reopen1_resident"], "MB", "main menu", f["menu_resident"]);
  Row("after 2 re-opens, resident", f["reopen2_resident"], "MB", "main menu", f["menu_resident"]);
  Row("after 10 re-opens, resident", f["reopen10_resident"], "MB", "main menu", f["menu_resident"]);
  Row("  of it lazily freed", f["reopen10_lazy"], "MB", "", 0);
  Row("10 re-opens, growth from the first menu", f["reopen10_resident"] - f["menu_resident"], "MB", "goal", 5);
  Row("10 re-opens, growth from the 2nd", f["reopen10_resident"] - f["reopen2_resident"], "MB", "goal", 5);
  std::printf("Speed devices: each figure as shipped and without the device (ratio: shipped / without; \"-\": the noise)\n");
  const std::vector<std::pair<std::string, std::vector<std::string>>> served = {
      {"-", {"frame_menu", "frame_board_drag", "rest_menu", "rest_board", "menu_resident"}},
      {"framecache", {"frame_board_drag", "frame_board_still", "rest_board", "rest_pause", "frame_menu"}},
      {"overlay", {"frame_menu", "rest_menu", "menu_resident"}},
      {"arena", {"frame_menu", "frame_board_drag", "rest_menu", "menu_resident", "reopen10_resident"}},
  };
  for (auto& [device, names] : served)
    for (const std::string& n : names) Row(device + ": " + n, f[n], "", "without", m[device][n]);
  std::fflush(stdout);
  return 0;
}
