// Start-up time: from the program's start to its first presented frame at 1920 x 1080, headless,
// as a whole process and step by step (sounds, pictures, fonts, pre-rendering).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/assets.h"
#include "game/frame_draw.h"
#include "game/menus.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/startup.h"
#include "platform/screen/image.h"
#include "platform/pack/pack.h"
#include "platform/screen/screen.h"
#include "platform/core/system.h"

namespace fs = std::filesystem;

namespace {

std::string GameFolder() {
  const char* d = std::getenv("LUMIVEX_GAME_DIR");
  return d ? d : LUMIVEX_DEFAULT_GAME_DIR;
}

fs::path Scratch() {
  static fs::path dir = [] {
    char tmpl[] = "/tmp/lumivex-bench-XXXXXX";
    return fs::path(mkdtemp(tmpl) ? tmpl : "/tmp");
  }();
  return dir;
}

// The real program, ended by its input script after its first frames. A frame pass presents what
// the pass before it drew, so the first drawn frame reaches the screen with the second present; a
// preloaded probe reports the presents, so the program's own exit does not count. The whole run is
// shown beside it.
void BM_ProgramToFirstFrame(benchmark::State& state) {
  fs::path script = Scratch() / "first-frame.txt";
  std::ofstream(script) << "3 limit\n";
  std::string program = GameFolder() + "/lumivex";
  double whole = 0;
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      setenv("LUMIVEX_INPUT_SCRIPT", script.c_str(), 1);
      setenv("XDG_DATA_HOME", Scratch().c_str(), 1);
      setenv("LD_PRELOAD", LUMIVEX_PRESENT_PROBE, 1);
      setenv("LUMIVEX_PRESENT_PROBE_FD", std::to_string(fds[1]).c_str(), 1);
      if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Read to the end: the probe writes on every present, and a closed pipe would end the program.
    int64_t presents[8] = {};
    size_t bytes = 0;
    for (ssize_t n; bytes < sizeof presents &&
                    (n = read(fds[0], reinterpret_cast<char*>(presents) + bytes, sizeof presents - bytes)) > 0;)
      bytes += size_t(n);
    close(fds[0]);
    bool got = bytes >= 2 * sizeof(int64_t);
    int64_t presentedNs = presents[1];
    int status = 0;
    waitpid(pid, &status, 0);
    auto end = std::chrono::steady_clock::now();
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 2) {
      state.SkipWithError("the program did not reach its first frame");
      break;
    }
    auto presented = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(presentedNs));
    state.SetIterationTime(std::chrono::duration<double>(presented - start).count());
    whole += std::chrono::duration<double, std::milli>(end - start).count();
  }
  state.counters["whole_run_ms"] = benchmark::Counter(whole / std::max<double>(1, state.iterations()));
}
BENCHMARK(BM_ProgramToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The screen set-up steps in this process, each phase timed on its own (milliseconds per run).
void BM_StartupSteps(benchmark::State& state) {
  static bool started = false;
  if (!started) {
    PrepareRuntimeAndGame();
    GameDir = GameFolder() + "/";
    SaveDir = Scratch().string() + "/";
    StartServices();
    started = true;
  }
  double font = 0, open = 0, pictures = 0, drawn = 0, fonts = 0, prerender = 0, present = 0;
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  for (auto _ : state) {
    CloseScreenDevice();
    CloseWindowSlot(-1);
    auto t0 = Clock::now();
    ChooseScreenSize();
    LoadFontAndSounds();
    auto t1 = Clock::now();
    OpenGameScreen();
    ComputeLayout();
    auto t2 = Clock::now();
    LoadPictures();
    auto t3 = Clock::now();
    MakeGeneratedSprites();
    auto t4 = Clock::now();
    CreateFonts();
    auto t5 = Clock::now();
    PrerenderScreens();
    FinishScreenSetup();
    auto t6 = Clock::now();
    DrawFrame();
    PresentFrame();
    auto t7 = Clock::now();
    font += ms(t0, t1);
    open += ms(t1, t2);
    pictures += ms(t2, t3);
    drawn += ms(t3, t4);
    fonts += ms(t4, t5);
    prerender += ms(t5, t6);
    present += ms(t6, t7);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["font_and_sounds_ms"] = font / n;
  state.counters["open_screen_ms"] = open / n;
  state.counters["pictures_ms"] = pictures / n;
  state.counters["drawn_sprites_ms"] = drawn / n;
  state.counters["fonts_ms"] = fonts / n;
  state.counters["prerender_ms"] = prerender / n;
  state.counters["first_frame_ms"] = present / n;
}
BENCHMARK(BM_StartupSteps)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("LUMIVEX_DESKTOP_SIZE", "1920x1080", 0);
  setenv("LUMIVEX_NO_FRAME_CAP", "1", 0);
  // The game's private temporary folders (the font copy) land in the scratch folder, which goes
  // at the end: a run ended by its script does not clean up after itself.
  setenv("TMPDIR", Scratch().c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(Scratch());
  return 0;
}
