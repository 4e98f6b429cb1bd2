// The ZIP side of the pack service: one open archive read through libarchive. Used by pack.cpp only.
#include "platform/zip_pack.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <climits>
#include <cstdio>
#include <vector>

namespace {

// libarchive converts entry names between the archive's charset and the charset of the calling
// thread's locale, which it caches per archive object. Under the "C" locale a name outside ASCII
// cannot be converted and comes back empty, so every call into libarchive runs with a UTF-8
// locale on this thread, and names are handed on as UTF-8.
locale_t Utf8Locale() {
  static locale_t loc = [] {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      locale_t l = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
      if (l) return l;
    }
    return static_cast<locale_t>(0);
  }();
  return loc;
}

class Utf8LocaleScope {
 public:
  Utf8LocaleScope() {
    if (locale_t l = Utf8Locale()) old_ = uselocale(l);
  }
  ~Utf8LocaleScope() {
    if (old_) uselocale(old_);
  }
  Utf8LocaleScope(const Utf8LocaleScope&) = delete;
  Utf8LocaleScope& operator=(const Utf8LocaleScope&) = delete;

 private:
  locale_t old_ = static_cast<locale_t>(0);
};

void CloseStream(archive*& a) {
  if (a) archive_read_free(a);
  a = nullptr;
}

std::string EntryName(archive_entry* e) {
  const char* n = archive_entry_pathname_utf8(e);
  if (!n) n = archive_entry_pathname(e);
  return n ? n : "";
}

bool HeaderRead(int r) { return r == ARCHIVE_OK || r == ARCHIVE_WARN; }

}  // namespace

ZipPack::~ZipPack() {
  Utf8LocaleScope scope;
  CloseStream(walk_);
  CloseStream(lookup_);
}

archive* ZipPack::OpenStream(const std::string& path) {
  archive* a = archive_read_new();
  if (!a) return nullptr;
  archive_read_support_format_zip(a);
  if (archive_read_open_filename(a, path.c_str(), 65536) != ARCHIVE_OK) {
    archive_read_free(a);
    return nullptr;
  }
  return a;
}

bool ZipPack::Open(const std::string& path) {
  Utf8LocaleScope scope;
  archive* a = OpenStream(path);
  if (!a) return false;
  // libarchive only recognises the format at the first header, so that is where a file that is
  // no ZIP archive shows itself.
  archive_entry* e = nullptr;
  int r = archive_read_next_header(a, &e);
  archive_read_free(a);
  if (!HeaderRead(r) && r != ARCHIVE_EOF) return false;
  path_ = path;
  return true;
}

void ZipPack::Examine() {
  Utf8LocaleScope scope;
  CloseStream(walk_);
  walk_ = OpenStream(path_);
  current_ = -1;
  nextIndex_ = 0;
  currentName_.clear();
}

bool ZipPack::Advance() {
  Utf8LocaleScope scope;
  current_ = -1;
  currentName_.clear();
  if (!walk_) return false;
  archive_entry* e = nullptr;
  if (!HeaderRead(archive_read_next_header(walk_, &e))) {
    CloseStream(walk_);  // the enumeration has ended
    return false;
  }
  current_ = nextIndex_++;
  currentName_ = EntryName(e);
  currentIsFolder_ = archive_entry_filetype(e) == AE_IFDIR;
  currentSize_ = archive_entry_size_is_set(e) ? archive_entry_size(e) : -1;
  return true;
}

int ZipPack::CurrentKind() const {
  if (current_ < 0) return -1;
  return currentIsFolder_ ? 1 : 0;
}

bool ZipPack::Seek(const std::string& name, bool* isFolder) {
  CloseStream(lookup_);
  if (name.empty() && current_ < 0) return false;
  lookup_ = OpenStream(path_);
  if (!lookup_) return false;
  archive_entry* e = nullptr;
  for (int64_t index = 0; HeaderRead(archive_read_next_header(lookup_, &e)); ++index) {
    bool found = name.empty() ? index == current_ : EntryName(e) == name;
    if (found) {
      *isFolder = archive_entry_filetype(e) == AE_IFDIR;
      return true;
    }
  }
  CloseStream(lookup_);
  return false;
}

int ZipPack::ExtractToMemory(void* buffer, int bufferSize, const std::string& name) {
  Utf8LocaleScope scope;
  bool isFolder = false;
  if (!Seek(name, &isFolder)) return -1;
  if (isFolder || bufferSize <= 0) return 0;
  if (!buffer) return -2;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  int total = 0;
  while (total < bufferSize) {
    la_ssize_t r = archive_read_data(lookup_, out + total, static_cast<size_t>(bufferSize - total));
    if (r < 0) return -2;
    if (r == 0) break;
    total += static_cast<int>(r);
  }
  return total;
}

int ZipPack::ExtractToFile(const std::string& path, const std::string& name) {
  Utf8LocaleScope scope;
  bool isFolder = false;
  if (!Seek(name, &isFolder) || isFolder) return -1;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return -1;
  std::vector<char> chunk(65536);
  int64_t total = 0;
  bool ok = true;
  for (;;) {
    la_ssize_t r = archive_read_data(lookup_, chunk.data(), chunk.size());
    if (r == 0) break;
    if (r < 0 || std::fwrite(chunk.data(), 1, static_cast<size_t>(r), f) != static_cast<size_t>(r)) {
      ok = false;
      break;
    }
    total += r;
    if (total > INT_MAX) {  // the size could not be reported
      ok = false;
      break;
    }
  }
  if (std::fclose(f) != 0) ok = false;
  if (!ok) {
    std::remove(path.c_str());
    return -1;
  }
  return static_cast<int>(total);
}
