/* Preloaded into the game by bench_startup: the moments of the first eight SDL_RenderPresent calls,
   each written as CLOCK_MONOTONIC nanoseconds (8 bytes) to the descriptor named by
   LUMIVEX_PRESENT_PROBE_FD. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static void (*next)(SDL_Renderer*) = 0;
  static int reported = 0;  /* how many presents were reported */
  if (!next) next = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  if (next) next(renderer);
  if (reported < 8) {
    reported++;
    const char* fd = getenv("LUMIVEX_PRESENT_PROBE_FD");
    if (fd) {
      struct timespec ts;
      clock_gettime(CLOCK_MONOTONIC, &ts);
      int64_t ns = (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
      if (write(atoi(fd), &ns, sizeof ns) != (ssize_t)sizeof ns) { /* the bench reports the miss */ }
    }
  }
}
