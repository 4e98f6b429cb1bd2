// Fuzzes the language loader on top of the archive: the input becomes the language archive, either
// as it stands or as a ZIP of entries cut from it (so the loader sees archives that open and hold
// hostile language files, flags and names), and every listed language is loaded from it.
#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/languages.h"
#include "game/settings.h"
#include "platform/screen/image.h"
#include "platform/pack/pack.h"

namespace {
std::string gScratch;

std::string gArchive;

// Entries separated by 0xFF bytes; each is "name\ndata". The first byte picks stored or deflated.
std::string MakeZip(const uint8_t* data, size_t size) {
  std::vector<char> out(size * 2 + 65536);
  size_t used = 0;
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  archive_write_set_options(a, (data[0] & 2) ? "zip:compression=store" : "zip:compression=deflate");
  archive_write_open_memory(a, out.data(), out.size(), &used);
  std::string all(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t at = 0;
  while (at <= all.size()) {
    size_t end = all.find('\xFF', at);
    if (end == std::string::npos) end = all.size();
    std::string part = all.substr(at, end - at);
    size_t nl = part.find('\n');
    std::string name = part.substr(0, nl), body = nl == std::string::npos ? "" : part.substr(nl + 1);
    if (!name.empty()) {
      archive_entry* e = archive_entry_new();
      archive_entry_set_pathname(e, name.c_str());
      archive_entry_set_filetype(e, name.back() == '/' ? AE_IFDIR : AE_IFREG);
      archive_entry_set_perm(e, 0644);
      archive_entry_set_size(e, name.back() == '/' ? 0 : static_cast<la_int64_t>(body.size()));
      if (archive_write_header(a, e) == ARCHIVE_OK && name.back() != '/') archive_write_data(a, body.data(), body.size());
      archive_entry_free(e);
    }
    at = end + 1;
  }
  archive_write_close(a);
  archive_write_free(a);
  return std::string(out.data(), used);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/fuzz-languages-XXXXXX";
  if (!::mkdtemp(dir)) std::abort();
  // The scratch folder goes when the fuzzer ends.
  gScratch = dir;
  std::atexit([] { std::filesystem::remove_all(gScratch); });
  ::setenv("TMPDIR", dir, 1);
  gArchive = std::string(dir) + "/Lumivex.languages";
  EnableZipPackFormat();
  EnablePngDecoder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string bytes = (data[0] & 1) ? MakeZip(data, size) : std::string(reinterpret_cast<const char*>(data), size);
  std::ofstream(gArchive, std::ios::binary | std::ios::trunc) << bytes;
  AvailableLanguages.Clear();
  Texts.Clear();
  ScanLanguages(gArchive);
  for (const LanguageListEntry& e : LanguageList) {
    LoadLanguage(gArchive, e.Code);
    SelectLanguage(e.Code);
  }
  LoadLanguage(gArchive, "en_GB");
  FreeImageSlot(-1);
  RemoveGameTempFolder();
  return 0;
}
