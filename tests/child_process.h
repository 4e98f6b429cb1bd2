// What the tests that start the real program share: whole-file reads and writes, the
// environment, and the sanitizer settings the started program must keep.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

inline std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// A program started with an environment of the test's making keeps the sanitizer settings the
// test itself runs with (a sanitizer build of the game reads them too).
inline void KeepSanitizerOptions(std::vector<std::string>& envStrings) {
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* v = std::getenv(name)) envStrings.push_back(std::string(name) + "=" + v);
}
