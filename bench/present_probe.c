/* Preloaded into the game by the start-up benchmarks: the moments of the first eight SDL_RenderPresent
   calls, each written as CLOCK_MONOTONIC nanoseconds (8 bytes) to the descriptor named by
   LUMIVEX_PRESENT_PROBE_FD. With LUMIVEX_PRESENT_PROBE_STOP=N the eighth report is the N-th present
   instead, after which the program stops itself (SIGSTOP) for its memory to be read. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;

static void Report(void) {
  const char* fd = getenv("LUMIVEX_PRESENT_PROBE_FD");
  if (!fd) return;
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  int64_t ns = (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
  if (write(atoi(fd), &ns, sizeof ns) != (ssize_t)sizeof ns) { /* the bench reports the miss */ }
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static void (*next)(SDL_Renderer*) = 0;
  static long presents = 0;
  if (!next) next = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  if (next) next(renderer);
  presents++;
  const char* stop = getenv("LUMIVEX_PRESENT_PROBE_STOP");
  long stopAt = stop ? atol(stop) : 0;
  if (presents < 8 || (presents == 8 && stopAt <= 0)) Report();
  if (stopAt > 0 && presents == stopAt) {
    Report();
    raise(SIGSTOP);
  }
}
