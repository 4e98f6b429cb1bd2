// A library the route tests preload into the uninstaller: listing a folder whose name is
// $LUMIVEX_READDIR_FAULT fails with EIO, as a failing disk or a network folder would, so that a
// listing that breaks off can be tested. Every other folder lists as always.
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int Faulty(DIR* d) {
  const char* name = getenv("LUMIVEX_READDIR_FAULT");
  if (!name || !*name || !d) return 0;
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd(d));
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return 0;
  path[n] = 0;
  const char* base = strrchr(path, '/');
  return base && strcmp(base + 1, name) == 0;
}

struct dirent* readdir(DIR* d) {
  static struct dirent* (*real)(DIR*);
  if (!real) real = (struct dirent * (*)(DIR*)) dlsym(RTLD_NEXT, "readdir");
  if (Faulty(d)) {
    errno = EIO;
    return NULL;
  }
  return real(d);
}

struct dirent64* readdir64(DIR* d) {
  static struct dirent64* (*real)(DIR*);
  if (!real) real = (struct dirent64 * (*)(DIR*)) dlsym(RTLD_NEXT, "readdir64");
  if (Faulty(d)) {
    errno = EIO;
    return NULL;
  }
  return real(d);
}
