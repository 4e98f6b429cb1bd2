// The ZIP side of the pack service: one open archive read through libarchive. Used by pack.cpp only.
#include "platform/pack/zip_pack.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <vector>

#include "platform/core/file.h"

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

std::string EntryName(archive_entry* e) {
  const char* n = archive_entry_pathname_utf8(e);
  if (!n) n = archive_entry_pathname(e);
  return n ? n : "";
}

bool HeaderRead(int r) { return r == ARCHIVE_OK || r == ARCHIVE_WARN; }

}  // namespace

static std::atomic<int64_t> gHeadersRead{0};

ZipPack::~ZipPack() {
  Utf8LocaleScope scope;
  CloseStream(walk_);
  CloseStream(lookup_);
}

int64_t ZipPack::HeadersRead() { return gHeadersRead.load(); }

bool ZipPack::OpenStream(Stream& s) {
  CloseStream(s);
  s.fd = OpenRegularFile(path_, O_RDONLY);
  if (s.fd < 0) return false;
  s.a = archive_read_new();
  if (!s.a) {
    CloseStream(s);
    return false;
  }
  archive_read_support_format_zip(s.a);
  if (archive_read_open_fd(s.a, s.fd, 65536) != ARCHIVE_OK) {
    CloseStream(s);
    return false;
  }
  return true;
}

void ZipPack::CloseStream(Stream& s) {
  if (s.a) archive_read_free(s.a);
  if (s.fd >= 0) ::close(s.fd);
  s = Stream();
}

// Steps the stream to its next entry, noting the entry's name in the index as it passes.
bool ZipPack::NextHeader(Stream& s, std::string* name) {
  if (!s.a) return false;
  archive_entry* e = nullptr;
  gHeadersRead++;
  if (!HeaderRead(archive_read_next_header(s.a, &e))) {
    if (s.index + 1 == indexed_) indexComplete_ = true;
    CloseStream(s);
    return false;
  }
  s.index++;
  s.dataRead = false;
  s.folder = archive_entry_filetype(e) == AE_IFDIR;
  s.size = archive_entry_size_is_set(e) ? archive_entry_size(e) : -1;
  *name = EntryName(e);
  if (s.index == indexed_) {
    firstIndex_.emplace(*name, s.index);
    indexed_++;
  }
  return true;
}

bool ZipPack::Open(const std::string& path) {
  Utf8LocaleScope scope;
  path_ = path;
  // libarchive only recognises the format at the first header, so that is where a file that is
  // no ZIP archive shows itself.
  Stream probe;
  if (!OpenStream(probe)) return false;
  archive_entry* e = nullptr;
  int r = archive_read_next_header(probe.a, &e);
  CloseStream(probe);
  return HeaderRead(r) || r == ARCHIVE_EOF;
}

void ZipPack::Examine() {
  Utf8LocaleScope scope;
  OpenStream(walk_);
  current_ = -1;
  currentName_.clear();
}

bool ZipPack::Advance() {
  Utf8LocaleScope scope;
  current_ = -1;
  currentName_.clear();
  std::string name;
  if (!NextHeader(walk_, &name)) return false;  // the enumeration has ended
  current_ = walk_.index;
  currentName_ = name;
  currentIsFolder_ = walk_.folder;
  currentSize_ = walk_.size;
  return true;
}

int ZipPack::CurrentKind() const {
  if (current_ < 0) return -1;
  return currentIsFolder_ ? 1 : 0;
}

ZipPack::Stream* ZipPack::Seek(const std::string& name, bool* isFolder) {
  int64_t target = -1;
  if (name.empty()) {
    if (current_ < 0) return nullptr;
    if (walk_.a && walk_.index == current_ && !walk_.dataRead) {
      *isFolder = walk_.folder;
      return &walk_;
    }
    target = current_;
  } else if (auto it = firstIndex_.find(name); it != firstIndex_.end()) {
    target = it->second;
  } else if (indexComplete_) {
    return nullptr;
  }
  // Forward from where the lookup stream stands when the entry lies ahead (an unknown name lies
  // ahead when every entry before the stream's position is indexed); else from the start.
  bool ahead = lookup_.a && (target >= 0 ? (lookup_.index < target || (lookup_.index == target && !lookup_.dataRead))
                                         : lookup_.index + 1 == indexed_);
  if (!ahead && !OpenStream(lookup_)) return nullptr;
  if (lookup_.index >= 0 && lookup_.index == target) {
    *isFolder = lookup_.folder;
    return &lookup_;
  }
  std::string entry;
  while (NextHeader(lookup_, &entry)) {
    if (target >= 0 ? lookup_.index == target : entry == name) {
      *isFolder = lookup_.folder;
      return &lookup_;
    }
  }
  return nullptr;
}

int ZipPack::ExtractToMemory(void* buffer, int bufferSize, const std::string& name) {
  Utf8LocaleScope scope;
  bool isFolder = false;
  Stream* s = Seek(name, &isFolder);
  if (!s) return -1;
  if (isFolder || bufferSize <= 0) return 0;
  if (!buffer) return -2;
  if (OverLimit(s->size)) return -2;
  s->dataRead = true;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  int total = 0;
  while (total < bufferSize) {
    la_ssize_t r = archive_read_data(s->a, out + total, static_cast<size_t>(bufferSize - total));
    if (r < 0) return -2;
    if (r == 0) break;
    total += static_cast<int>(r);
    if (OverLimit(total)) return -2;
  }
  return total;
}

int ZipPack::ExtractToFile(const std::string& path, const std::string& name) {
  Utf8LocaleScope scope;
  bool isFolder = false;
  Stream* s = Seek(name, &isFolder);
  if (!s || isFolder || OverLimit(s->size)) return -1;
  FILE* f = CreateFileStream(path);
  if (!f) return -1;
  s->dataRead = true;
  std::vector<char> chunk(65536);
  int64_t total = 0;
  bool ok = true;
  for (;;) {
    la_ssize_t r = archive_read_data(s->a, chunk.data(), chunk.size());
    if (r == 0) break;
    if (r < 0 || std::fwrite(chunk.data(), 1, static_cast<size_t>(r), f) != static_cast<size_t>(r)) {
      ok = false;
      break;
    }
    total += r;
    // A size that could not be reported, or more than the limit allows, however the header put it.
    if (total > INT_MAX || OverLimit(total)) {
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
