// The game program beside bare SDL programs (its floors) in one run, each figure with its ratio:
//   first drawn frame: the game against floor a (a window and one present) and floor b (floor a
//     plus decoding every PNG and Ogg of the data pack on all cores);
//   resident memory at the main menu against floor a's;
//   CPU at rest in the main menu, the game and a stream floor (one full-screen streaming texture
//     presented at 60 Hz) one after the other and both at once.
//   SDL_VIDEODRIVER=offscreen ./bench_floors          (headless)
//   DISPLAY=:98 SDL_VIDEODRIVER=x11 ./bench_floors    (an X11 window)
// The same program is its own floors (--floor a|b, --stream). BENCH_ROUNDS (default 5) interleaved
// rounds, each in another order, medians; BENCH_REST_SECONDS (default 3) per rest sample.
// BENCH_OTHER_GAMES="name=folder,..." measures other builds of the game beside this one.
#include <SDL.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/pack/pack.h"

namespace fs = std::filesystem;

namespace {

constexpr int W = 1920, H = 1080;

int64_t MonotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double EnvNumber(const char* name, double fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atof(v) : fallback;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string GameFolder() {
  const char* d = std::getenv("LUMIVEX_GAME_DIR");
  return d ? d : LUMIVEX_DEFAULT_GAME_DIR;
}

// --- The floors (run as children) ---

// Every PNG and Ogg of the data pack, decoded on all cores.
void DecodePack() {
  EnableBlzPackFormat();
  std::string path = GameFolder() + "/Lumivex.data";
  int pack = OpenPackFile(-1, path, BlzPackFormat);
  if (pack == 0) return;
  std::vector<std::string> names;
  std::vector<int64_t> sizes;
  ExaminePackEntries(pack);
  while (AdvancePackEntry(pack)) {
    std::string n = CurrentPackEntryName(pack);
    std::string low = n;
    for (char& c : low) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (low.size() > 4 && (low.ends_with(".png") || low.ends_with(".ogg"))) {
      names.push_back(n);
      sizes.push_back(CurrentPackEntrySize(pack));
    }
  }
  ClosePackFile(pack);
  std::atomic<size_t> next{0};
  auto work = [&] {
    PackReader reader(path, BlzPackFormat);
    for (size_t i; (i = next++) < names.size();) {
      std::vector<unsigned char> bytes(size_t(std::max<int64_t>(sizes[i], 1)));
      int got = reader.Extract(bytes.data(), int(bytes.size()), names[i]);
      if (got <= 0) continue;
      if (names[i].back() == 'g' || names[i].back() == 'G') {
        if (names[i][names[i].size() - 2] == 'n' || names[i][names[i].size() - 2] == 'N') {
          png_image img;
          std::memset(&img, 0, sizeof img);
          img.version = PNG_IMAGE_VERSION;
          if (png_image_begin_read_from_memory(&img, bytes.data(), size_t(got))) {
            img.format = PNG_FORMAT_BGRA;
            std::vector<unsigned char> px(PNG_IMAGE_SIZE(img));
            png_image_finish_read(&img, nullptr, px.data(), 0, nullptr);
          }
          png_image_free(&img);
          continue;
        }
        struct Mem {
          const unsigned char* p;
          size_t size, at;
        } mem{bytes.data(), size_t(got), 0};
        ov_callbacks cb{};
        cb.read_func = [](void* out, size_t a, size_t b, void* m) -> size_t {
          Mem& s = *static_cast<Mem*>(m);
          size_t n = std::min(a * b, s.size - s.at);
          std::memcpy(out, s.p + s.at, n);
          s.at += n;
          return a ? n / a : 0;
        };
        OggVorbis_File vf;
        if (ov_open_callbacks(&mem, &vf, nullptr, 0, cb) == 0) {
          std::vector<char> pcm;
          char buf[65536];
          int section = 0;
          for (long n; (n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0;) pcm.insert(pcm.end(), buf, buf + n);
          ov_clear(&vf);
        }
      }
    }
  };
  std::vector<std::thread> threads;
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned i = 1; i < cores; ++i) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
}

SDL_Renderer* OpenFloorWindow() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W, H, SDL_WINDOW_BORDERLESS);
  return w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
}

// Floor a or b: the moment of the present goes to the descriptor BENCH_FD; with BENCH_STOP=1 the
// program then stops itself (for its memory to be read).
int RunFirstFrameFloor(bool decode) {
  std::thread decoder;
  if (decode) decoder = std::thread(DecodePack);
  SDL_Renderer* r = OpenFloorWindow();
  if (decoder.joinable()) decoder.join();
  if (!r) return 1;
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  int64_t ns = MonotonicNs();
  int fd = int(EnvNumber("BENCH_FD", -1));
  if (fd >= 0 && write(fd, &ns, sizeof ns) != ssize_t(sizeof ns)) return 1;
  if (EnvNumber("BENCH_STOP", 0) == 1) raise(SIGSTOP);
  return 0;
}

// The stream floor at 60 Hz until it is ended.
int RunStreamFloor() {
  SDL_Renderer* r = OpenFloorWindow();
  if (!r) return 1;
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, W, H);
  std::vector<uint32_t> px(size_t(W) * H, 0xFF203040u);
  auto next = std::chrono::steady_clock::now();
  for (size_t n = 0;; ++n) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    px[n % px.size()] ^= 0x00FFFFFFu;
    SDL_UpdateTexture(t, nullptr, px.data(), W * 4);
    SDL_RenderCopy(r, t, nullptr, nullptr);
    SDL_RenderPresent(r);
    next += std::chrono::nanoseconds(1000000000LL / 60);
    std::this_thread::sleep_until(next);
  }
}

// --- The parent ---

fs::path Scratch() {
  static fs::path dir = [] {
    char tmpl[] = "/tmp/lumivex-bench-floors-XXXXXX";
    return fs::path(mkdtemp(tmpl) ? tmpl : "/tmp");
  }();
  return dir;
}

std::string Self() { return fs::read_symlink("/proc/self/exe").string(); }

struct Child {
  pid_t pid = -1;
  int fd = -1;  // the read end of its report pipe
};

// The game: "" this build's, "@folder" another build's; anything else is a floor.
bool IsGame(const std::string& floor) { return floor.empty() || floor[0] == '@'; }

// Starts the game or this program as a floor; extra environment as NAME=VALUE.
Child Start(const std::string& floor, const std::vector<std::string>& env) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::fflush(nullptr);  // what is printed so far is not printed again by the child
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    setenv("XDG_DATA_HOME", Scratch().c_str(), 1);
    setenv("XDG_CONFIG_HOME", Scratch().c_str(), 1);
    setenv("TMPDIR", Scratch().c_str(), 1);
    setenv("BENCH_FD", std::to_string(fds[1]).c_str(), 1);
    setenv("LUMIVEX_PRESENT_PROBE_FD", std::to_string(fds[1]).c_str(), 1);
    for (const std::string& e : env) putenv(strdup(e.c_str()));
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    if (IsGame(floor)) {
      setenv("LD_PRELOAD", LUMIVEX_PRESENT_PROBE, 1);
      std::string program = (floor.empty() ? GameFolder() : floor.substr(1)) + "/lumivex";
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    } else {
      std::string self = Self();
      execl(self.c_str(), self.c_str(), floor == "stream" ? "--stream" : "--floor", floor.c_str(),
            static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  close(fds[1]);
  return {pid, fds[0]};
}

// The n-th reported moment (1-based), or -1.
int64_t ReadReport(Child& c, int n) {
  std::vector<int64_t> got(size_t(n), -1);
  size_t bytes = 0, want = sizeof(int64_t) * size_t(n);
  for (ssize_t k; bytes < want && (k = read(c.fd, reinterpret_cast<char*>(got.data()) + bytes, want - bytes)) > 0;)
    bytes += size_t(k);
  return bytes == want ? got[size_t(n) - 1] : -1;
}

void End(Child& c) {
  if (c.pid > 0) {
    kill(c.pid, SIGKILL);
    waitpid(c.pid, nullptr, 0);
  }
  if (c.fd >= 0) close(c.fd);
  c = {};
}

double ProcKb(pid_t pid, const char* file, const char* label) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(label, 0) == 0) return std::atof(line.c_str() + std::strlen(label));
  return 0;
}

double CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = all.rfind(')');
  if (at == std::string::npos) return 0;
  std::vector<std::string> f;
  std::string word;
  for (size_t i = at + 2; i <= all.size(); ++i) {
    if (i == all.size() || all[i] == ' ') {
      f.push_back(word);
      word.clear();
    } else {
      word += all[i];
    }
  }
  // Fields after the name, from the state (3rd field overall): utime is the 14th, stime the 15th.
  return f.size() > 12 ? std::atof(f[11].c_str()) + std::atof(f[12].c_str()) : 0;
}

// First drawn frame in milliseconds from the start of the process; the game's first drawn frame is
// its second present (a pass presents the pass before it).
double FirstFrameMs(const std::string& floor, const std::string& without = "") {
  std::ofstream(Scratch() / "first-frame.txt") << "3 limit\n";
  int64_t start = MonotonicNs();
  Child c = Start(floor, {"LUMIVEX_INPUT_SCRIPT=" + (Scratch() / "first-frame.txt").string(), "LUMIVEX_WITHOUT=" + without});
  int64_t at = ReadReport(c, IsGame(floor) ? 2 : 1);
  End(c);
  return at < 0 ? -1 : double(at - start) / 1e6;
}

struct Memory {
  double resident = 0, lazy = 0;
};

// Resident memory of the game stopped at its 300th present (the main menu, cap off), or of floor a
// stopped after its present.
Memory MemoryAt(const std::string& floor, const std::string& without = "") {
  std::vector<std::string> env = {"BENCH_STOP=1", "LUMIVEX_PRESENT_PROBE_STOP=300", "LUMIVEX_NO_FRAME_CAP=1",
                                  "LUMIVEX_WITHOUT=" + without};
  Child c = Start(floor, env);
  Memory m;
  if (ReadReport(c, IsGame(floor) ? 8 : 1) >= 0) {
    int status = 0;
    waitpid(c.pid, &status, WUNTRACED);
    m.resident = ProcKb(c.pid, "status", "VmRSS:") / 1024;
    m.lazy = ProcKb(c.pid, "smaps_rollup", "LazyFree:") / 1024;
  }
  End(c);
  return m;
}

// CPU in percent of a core of each child over the same window, after `settle` seconds.
std::vector<double> RestCpu(const std::vector<std::string>& floors, double settle, double seconds) {
  std::vector<Child> children;
  for (const std::string& f : floors) children.push_back(Start(f, {}));
  std::this_thread::sleep_for(std::chrono::duration<double>(settle));
  std::vector<double> t0;
  for (Child& c : children) t0.push_back(CpuTicks(c.pid));
  auto w0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
  std::vector<double> out;
  for (size_t i = 0; i < children.size(); ++i)
    out.push_back(100.0 * (CpuTicks(children[i].pid) - t0[i]) / double(sysconf(_SC_CLK_TCK)) / wall);
  for (Child& c : children) End(c);
  return out;
}

void Row(const char* figure, double value, const char* unit, const char* floorName, double floorValue) {
  std::printf("  %-40s %9.1f %-3s %-22s %9.1f   ratio %6.2f\n", figure, value, unit, floorName, floorValue,
              floorValue > 0 ? value / floorValue : 0.0);
}

std::string Load() {
  std::ifstream in("/proc/loadavg");
  std::string l;
  std::getline(in, l);
  return l;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--floor") == 0) return RunFirstFrameFloor(std::strcmp(argv[2], "b") == 0);
  if (argc >= 2 && std::strcmp(argv[1], "--stream") == 0) return RunStreamFloor();
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("LUMIVEX_DESKTOP_SIZE", "1920x1080", 0);
  const int rounds = std::max(1, int(EnvNumber("BENCH_ROUNDS", 5)));
  const double seconds = EnvNumber("BENCH_REST_SECONDS", 3);
  std::printf("bench_floors: %dx%d, video driver %s, %d rounds, load %s\n", W, H, std::getenv("SDL_VIDEODRIVER"),
              rounds, Load().c_str());

  // "-" switches nothing off: its row is the noise, shipped against shipped.
  const std::vector<std::string> devices = {"-", "arena", "ahead", "oggparallel", "framecache"};
  std::vector<std::pair<std::string, std::string>> others;  // name, "@folder"
  if (const char* o = std::getenv("BENCH_OTHER_GAMES")) {
    std::string list = o;
    for (size_t at = 0; at < list.size();) {
      size_t end = list.find(',', at);
      if (end == std::string::npos) end = list.size();
      std::string item = list.substr(at, end - at);
      size_t eq = item.find('=');
      if (eq != std::string::npos) others.push_back({item.substr(0, eq), "@" + item.substr(eq + 1)});
      at = end + 1;
    }
  }
  std::vector<double> game, a, b;
  std::vector<std::vector<double>> without(devices.size()), other(others.size());
  // One round: every run once, the order turned by one each round (a run right after another that
  // loads every core is not always the same one).
  struct Run {
    std::string floor, without;
    std::vector<double>* into;
  };
  std::vector<Run> runs = {{"a", "", &a}, {"b", "", &b}, {"", "", &game}};
  for (size_t d = 0; d < devices.size(); ++d) runs.push_back({"", devices[d], &without[d]});
  for (size_t o = 0; o < others.size(); ++o) runs.push_back({others[o].second, "", &other[o]});
  for (int i = 0; i < rounds; ++i)
    for (size_t k = 0; k < runs.size(); ++k) {
      const Run& r = runs[(k + size_t(i)) % runs.size()];
      r.into->push_back(FirstFrameMs(r.floor, r.without));
    }
  std::printf("First drawn frame (ms from the process's start)\n");
  Row("game", Median(game), "ms", "floor a", Median(a));
  Row("game", Median(game), "ms", "floor b", Median(b));

  Memory menu = MemoryAt(""), floorA = MemoryAt("a");
  for (size_t o = 0; o < others.size(); ++o) {
    Row(("game " + others[o].first).c_str(), Median(other[o]), "ms", "floor b", Median(b));
    Row("this game", Median(game), "ms", ("game " + others[o].first).c_str(), Median(other[o]));
  }
  std::printf("Resident memory (MB)\n");
  Row("game at the main menu", menu.resident, "MB", "floor a", floorA.resident);
  Row("game at the main menu above floor a", menu.resident - floorA.resident, "MB", "goal 120 above", 120);
  std::printf("  %-40s %9.1f MB\n", "of it lazily freed", menu.lazy);
  for (const auto& [name, folder] : others) {
    Memory m = MemoryAt(folder);
    Row(("game " + name + " at the main menu").c_str(), m.resident, "MB", "floor a", floorA.resident);
    std::printf("  %-40s %9.1f MB\n", "of it lazily freed", m.lazy);
  }

  std::printf("Speed devices: as shipped and without the device (ratio: shipped / without; \"-\": the noise)\n");
  for (size_t d = 0; d < devices.size(); ++d) {
    Memory m = MemoryAt("", devices[d]);
    Row((devices[d] + ": first drawn frame").c_str(), Median(game), "ms", "without", Median(without[d]));
    Row((devices[d] + ": resident at the main menu").c_str(), menu.resident, "MB", "without", m.resident);
  }

  // The game reaches its main menu some 4 s after its start (splash, intro and the logo's slide).
  std::vector<double> apartGame, apartStream, togetherGame, togetherStream;
  for (int i = 0; i < std::max(1, rounds / 2); ++i) {
    apartStream.push_back(RestCpu({"stream"}, 1, seconds)[0]);
    apartGame.push_back(RestCpu({""}, 6, seconds)[0]);
    auto both = RestCpu({"", "stream"}, 6, seconds);
    togetherGame.push_back(both[0]);
    togetherStream.push_back(both[1]);
  }
  std::printf("CPU at rest in the main menu, 60 Hz (%% of a core)\n");
  Row("game, alone", Median(apartGame), "%", "stream floor, alone", Median(apartStream));
  Row("game, beside the floor", Median(togetherGame), "%", "stream floor, beside", Median(togetherStream));
  for (const auto& [name, folder] : others) {
    std::vector<double> alone, beside, floorBeside;
    for (int i = 0; i < std::max(1, rounds / 2); ++i) {
      alone.push_back(RestCpu({folder}, 6, seconds)[0]);
      auto both = RestCpu({folder, "stream"}, 6, seconds);
      beside.push_back(both[0]);
      floorBeside.push_back(both[1]);
    }
    Row(("game " + name + ", alone").c_str(), Median(alone), "%", "stream floor, alone", Median(apartStream));
    Row(("game " + name + ", beside the floor").c_str(), Median(beside), "%", "stream floor, beside",
        Median(floorBeside));
  }
  std::printf("load after the run: %s\n", Load().c_str());
  fs::remove_all(Scratch());
  return 0;
}
