// The removal of an installation folder (platform/core/remove.h) against `rm -rf` on the same
// trees, each in a private mount namespace where all but the trees is read-only (as root). The
// goal: within 1.1x of rm's time, and memory flat in the number of files (the peak of 1,000,000
// files the peak of 200,000).
//   ./bench_removal                     both sizes, BENCH_ROUNDS (default 3) rounds each, A B A B
//   BENCH_FILES=200000 ./bench_removal  one size
// One round times one tree each way as a whole process (fork, wait4: wall time and peak memory).
// A shared disk makes the times of both wander by far more than their difference; BENCH_POOL names
// the folder the trees are made in (a tmpfs shows what the removal itself costs).
// The program is its own pieces, for timing each removal from outside:
//   ./bench_removal make POOL FILES TREES   lays out TREES trees of FILES files in POOL
//   ./bench_removal ours POOL | rm POOL     removes the next tree of POOL (ours, or exec rm -rf)
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/remove.h"
#include "tests/read_only_namespace.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFilesPerFolder = 1000;

// A tree of `files` empty files, kFilesPerFolder to a folder, made by handle. (Both removals only
// unlink: what a file holds costs them the same.)
bool MakeTree(const std::string& tree, long files) {
  if (::mkdir(tree.c_str(), 0755) != 0) return false;
  int top = ::open(tree.c_str(), O_RDONLY | O_DIRECTORY);
  if (top < 0) return false;
  for (long f = 0, folder = 0; f < files; ++folder) {
    const std::string name = "d" + std::to_string(folder);
    ::mkdirat(top, name.c_str(), 0755);
    int dir = ::openat(top, name.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < kFilesPerFolder && f < files; ++i, ++f) {
      int fd = ::openat(dir, ("f" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd >= 0) ::close(fd);
    }
    ::close(dir);
  }
  ::close(top);
  return true;
}

// The tree of the pool that goes next: "t<n>" with the lowest n; "" when none is left.
std::string NextTree(const std::string& pool) {
  long best = -1;
  if (DIR* d = ::opendir(pool.c_str())) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] == 't') {
        long n = std::atol(e->d_name + 1);
        if (best < 0 || n < best) best = n;
      }
    ::closedir(d);
  }
  return best < 0 ? "" : pool + "/t" + std::to_string(best);
}

// Removes the next tree of the pool in a namespace where nothing else can be written.
int RemoveNext(const std::string& pool, bool withRm) {
  const std::string tree = NextTree(pool);
  if (tree.empty()) return std::fprintf(stderr, "bench_removal: no tree left in %s\n", pool.c_str()), 1;
  if (std::string why = read_only_namespace::EnterReadOnlyNamespace(pool); !why.empty())
    return std::fprintf(stderr, "bench_removal: %s\n", why.c_str()), 1;
  if (withRm) {
    ::execl("/bin/rm", "rm", "-rf", tree.c_str(), static_cast<char*>(nullptr));
    return 127;
  }
  RemovalRoot root;
  if (!OpenRemovalRoot(tree + "/", kRootInstallation, root))
    return std::fprintf(stderr, "bench_removal: %s refused (%s)\n", tree.c_str(), root.refused.c_str()), 1;
  const int gone = RemoveRootTree(root);
  CloseRemovalRoot(root);
  return gone ? 0 : 1;
}

struct Run {
  double seconds = 0;
  long peakKb = 0;
};

// One removal as a whole process of its own.
Run TimeRemoval(const char* self, const std::string& pool, bool withRm) {
  Run run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(self, self, withRm ? "rm" : "ours", pool.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  struct rusage use {};
  ::wait4(pid, &status, 0, &use);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakKb = use.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) run.seconds = -1;
  return run;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "make") == 0) {
    for (int t = 0; t < std::atoi(argv[4]); ++t)
      if (!MakeTree(std::string(argv[2]) + "/t" + std::to_string(t), std::atol(argv[3]))) return 1;
    return 0;
  }
  if (argc == 3 && (std::strcmp(argv[1], "ours") == 0 || std::strcmp(argv[1], "rm") == 0))
    return RemoveNext(argv[2], std::strcmp(argv[1], "rm") == 0);

  const int rounds = std::max(1, std::atoi(std::getenv("BENCH_ROUNDS") ? std::getenv("BENCH_ROUNDS") : "3"));
  std::vector<long> sizes = {200000, 1000000};
  if (const char* f = std::getenv("BENCH_FILES")) sizes = {std::atol(f)};
  const std::string pool = (std::getenv("BENCH_POOL") ? fs::path(std::getenv("BENCH_POOL")) : fs::temp_directory_path()) /
                           ("bench_removal." + std::to_string(::getpid()));
  int failed = 0;
  long firstPeak = 0;
  for (long files : sizes) {
    std::vector<double> ours, rm, ratio;
    long peak = 0;
    for (int r = 0; r < rounds; ++r) {
      fs::create_directories(pool);
      MakeTree(pool + "/t0", files);
      MakeTree(pool + "/t1", files);
      const Run a = TimeRemoval(argv[0], pool, false), b = TimeRemoval(argv[0], pool, true);
      if (a.seconds < 0 || b.seconds < 0) {
        std::fprintf(stderr, "bench_removal: a removal failed\n");
        failed = 1;
        break;
      }
      ours.push_back(a.seconds);
      rm.push_back(b.seconds);
      ratio.push_back(a.seconds / b.seconds);
      peak = std::max(peak, a.peakKb);
    }
    std::error_code ec;
    fs::remove_all(pool, ec);
    if (ours.empty()) continue;
    if (!firstPeak) firstPeak = peak;
    const double m = Median(ratio);
    std::printf("%8ld files: ours %.2f s, rm -rf %.2f s, ratio %.3f (goal 1.1), peak memory %ld KB%s\n", files,
                Median(ours), Median(rm), m, peak, m <= 1.1 ? "" : "  ABOVE THE GOAL");
    if (m > 1.1 || peak > firstPeak * 3 / 2 + 1024) failed = 1;
  }
  return failed;
}
