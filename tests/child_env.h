// The sanitizer settings a test's own environment carries, for the programs it starts with an
// environment of its own making (a sanitizer build of the game reads them too).
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

inline void KeepSanitizerOptions(std::vector<std::string>& envStrings) {
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* v = std::getenv(name)) envStrings.push_back(std::string(name) + "=" + v);
}
