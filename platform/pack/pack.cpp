// The pack service: numbered packs (data packs and ZIP archives), their entries, extraction, and the pack writer.
#include "platform/pack/pack.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/file.h"
#include "platform/pack/pack_codec.h"
#include "platform/pack/zip_pack.h"

namespace {

// One entry of a data pack as the entry list keeps it. complete is false when the entry's name or
// data run past the end of the file: such an entry is listed but cannot be extracted.
struct BlzEntry {
  uint64_t entrySize = 0;
  uint64_t storedSize = 0;
  uint64_t dataOffset = 0;
  std::string name;
  bool complete = false;
};

struct Pack {
  int format = 0;
  std::unique_ptr<ZipPack> zip;  // format 1

  // format 4
  FILE* file = nullptr;
  bool writing = false;  // made by CreatePackFile
  int level = 9;
  size_t headerSize = 18;  // 18 in a "2zlp" pack, 24 in a "1zlp" one
  bool listBuilt = false;
  std::vector<BlzEntry> entries;
  bool enumerating = false;  // between ExaminePackEntries and the AdvancePackEntry that ends it
  int64_t current = -1;      // index of the current entry; -1 before the first or when none

  Pack() = default;
  Pack(const Pack&) = delete;
  Pack& operator=(const Pack&) = delete;
  ~Pack() {
    if (file) std::fclose(file);
  }
};

// --- The service's state ---
bool gBlzEnabled = false;
bool gZipEnabled = false;
// Every open pack by number. Destroyed at the program's end, which closes the files still open.
std::map<int, std::unique_ptr<Pack>> gPacks;
int gNextNumber = PackDynamicNumberBase;

Pack* FindPack(int number) {
  auto it = gPacks.find(number);
  return it == gPacks.end() ? nullptr : it->second.get();
}

// Files the number the caller asked for; -1 picks a free one from the service's own range.
int RegisterPack(int number, std::unique_ptr<Pack> pack) {
  if (number >= 0) {
    gPacks[number] = std::move(pack);
    return 1;
  }
  while (gPacks.count(gNextNumber)) gNextNumber = gNextNumber == INT_MAX ? PackDynamicNumberBase : gNextNumber + 1;
  int chosen = gNextNumber;
  gNextNumber = gNextNumber == INT_MAX ? PackDynamicNumberBase : gNextNumber + 1;
  gPacks[chosen] = std::move(pack);
  return chosen;
}

bool SeekTo(FILE* f, uint64_t offset) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
  return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
}

uint64_t FileSize(FILE* f) {
  if (fseeko(f, 0, SEEK_END) != 0) return 0;
  off_t end = ftello(f);
  return end < 0 ? 0 : static_cast<uint64_t>(end);
}

// Reads the entry headers from offset 4 to the end of the file. A header cut short ends the list;
// so does a negative NameLength, since nothing behind such a header can be located. An entry whose
// name or data run past the end of the file is listed as incomplete and is the last one.
void BuildEntryList(Pack& p) {
  p.entries.clear();
  p.listBuilt = true;
  const uint64_t fileSize = FileSize(p.file);
  uint64_t pos = 4;
  uint8_t header[24];
  for (;;) {
    if (!SeekTo(p.file, pos) || std::fread(header, 1, p.headerSize, p.file) != p.headerSize) break;
    BlzEntry e;
    e.entrySize = LoadU64(header);
    e.storedSize = LoadU64(header + 8);
    int16_t nameLength = static_cast<int16_t>(header[16] | (header[17] << 8));
    if (nameLength < 0) break;
    e.name.resize(static_cast<size_t>(nameLength));
    size_t got = std::fread(e.name.data(), 1, e.name.size(), p.file);
    e.name.resize(got);
    e.dataOffset = pos + p.headerSize + static_cast<uint64_t>(nameLength);
    e.complete = got == static_cast<size_t>(nameLength) && e.dataOffset <= fileSize &&
                 e.storedSize <= fileSize - e.dataOffset;
    bool last = !e.complete;
    pos = e.dataOffset + e.storedSize;
    p.entries.push_back(std::move(e));
    if (last) break;
  }
}

void EnsureEntryList(Pack& p) {
  if (!p.listBuilt) BuildEntryList(p);
}

// The entry an extraction means: the current one for an empty name, else the first of that name.
const BlzEntry* PickEntry(Pack& p, const std::string& name) {
  EnsureEntryList(p);
  if (name.empty()) {
    if (p.current < 0 || p.current >= static_cast<int64_t>(p.entries.size())) return nullptr;
    return &p.entries[static_cast<size_t>(p.current)];
  }
  for (const BlzEntry& e : p.entries)
    if (e.name == name) return &e;
  return nullptr;
}

// Extracts a complete entry into out (capacity bytes, at least its EntrySize): its size, or -1.
int ReadEntry(Pack& p, const BlzEntry& e, uint8_t* out, size_t capacity) {
  if (!e.complete || e.entrySize > capacity || e.entrySize > static_cast<uint64_t>(INT_MAX)) return -1;
  if (e.storedSize == e.entrySize) {  // raw
    if (e.entrySize == 0) return 0;
    if (!SeekTo(p.file, e.dataOffset)) return -1;
    size_t n = static_cast<size_t>(e.entrySize);
    return std::fread(out, 1, n, p.file) == n ? static_cast<int>(n) : -1;
  }
  // A stored size has already been checked against the file's size, so this allocation is no
  // larger than the pack itself.
  size_t stored = static_cast<size_t>(e.storedSize);
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[stored ? stored : 1]);
  if (!block || !SeekTo(p.file, e.dataOffset) || std::fread(block.get(), 1, stored, p.file) != stored) return -1;
  uint64_t streamSize, blockSize;
  if (!ReadPackStreamHeader(block.get(), stored, &streamSize, &blockSize) || streamSize != e.entrySize) return -1;
  int64_t decoded = DecodePackStream(block.get(), stored, out, capacity);
  return decoded == static_cast<int64_t>(e.entrySize) ? static_cast<int>(decoded) : -1;
}

// A pack or an entry's source file is read only when it is a regular file (see OpenRegularFile).
FILE* OpenRegularStream(const std::string& path) {
  int fd = OpenRegularFile(path, O_RDONLY);
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, "rb");
  if (!f) ::close(fd);
  return f;
}

bool WriteAll(FILE* f, const void* data, size_t n) { return n == 0 || std::fwrite(data, 1, n, f) == n; }

}  // namespace

void EnableBlzPackFormat() { gBlzEnabled = true; }
void EnableZipPackFormat() { gZipEnabled = true; }

namespace {

bool OpenForReading(Pack& pack, const std::string& path, int format) {
  pack.format = format;
  if (format == BlzPackFormat && gBlzEnabled) {
    pack.file = OpenRegularStream(path);
    if (!pack.file) return false;
    char magic[4];
    if (std::fread(magic, 1, 4, pack.file) != 4) return false;
    if (std::memcmp(magic, "2zlp", 4) == 0)
      pack.headerSize = 18;
    else if (std::memcmp(magic, "1zlp", 4) == 0)
      pack.headerSize = 24;
    else
      return false;
    return true;
  }
  if (format == ZipPackFormat && gZipEnabled) {
    pack.zip = std::make_unique<ZipPack>();
    return pack.zip->Open(path);
  }
  return false;
}

int ExtractToMemory(Pack& p, void* buffer, int bufferSize, const std::string& name) {
  if (p.zip) return p.zip->ExtractToMemory(buffer, bufferSize, name);
  const BlzEntry* e = PickEntry(p, name);
  if (!e || bufferSize < 0 || e->entrySize > static_cast<uint64_t>(bufferSize)) return -1;
  if (!buffer && e->entrySize > 0) return -1;
  return ReadEntry(p, *e, static_cast<uint8_t*>(buffer), static_cast<size_t>(bufferSize));
}

}  // namespace

int OpenPackFile(int number, const std::string& path, int format) {
  if (number < -1) return 0;
  auto pack = std::make_unique<Pack>();
  if (!OpenForReading(*pack, path, format)) return 0;
  return RegisterPack(number, std::move(pack));
}

struct PackReader::State {
  Pack pack;
  bool open = false;
};

PackReader::PackReader(const std::string& path, int format) : state_(std::make_unique<State>()) {
  state_->open = OpenForReading(state_->pack, path, format);
}

PackReader::~PackReader() = default;

bool PackReader::IsOpen() const { return state_->open; }

int PackReader::Extract(void* buffer, int bufferSize, const std::string& name) {
  if (!state_->open || name.empty()) return -1;
  return ExtractToMemory(state_->pack, buffer, bufferSize, name);
}

void ClosePackFile(int number) {
  if (number == -1)
    gPacks.clear();
  else
    gPacks.erase(number);
}

void SetPackEntryLimit(int number, int64_t bytes) {
  Pack* p = FindPack(number);
  if (p && p->zip) p->zip->SetEntryLimit(bytes);
}

int64_t ZipHeadersRead() { return ZipPack::HeadersRead(); }

int ExtractPackEntryToMemory(int number, void* buffer, int bufferSize, const std::string& name) {
  Pack* p = FindPack(number);
  return p ? ExtractToMemory(*p, buffer, bufferSize, name) : -1;
}

int ExtractPackEntryToFile(int number, const std::string& path, const std::string& name) {
  Pack* p = FindPack(number);
  if (!p) return -1;
  if (p->zip) return p->zip->ExtractToFile(path, name);
  const BlzEntry* e = PickEntry(*p, name);
  if (!e || !e->complete || e->entrySize > static_cast<uint64_t>(INT_MAX)) return -1;
  size_t size = static_cast<size_t>(e->entrySize);
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size ? size : 1]);
  if (!block) return -1;
  int n = ReadEntry(*p, *e, block.get(), size);
  if (n < 0) return -1;
  FILE* f = CreateFileStream(path);
  if (!f) return -1;
  bool ok = WriteAll(f, block.get(), static_cast<size_t>(n));
  if (std::fclose(f) != 0) ok = false;
  if (!ok) {
    std::remove(path.c_str());
    return -1;
  }
  return n;
}

int ExaminePackEntries(int number) {
  Pack* p = FindPack(number);
  if (!p) return 0;
  if (p->zip) {
    p->zip->Examine();
    return 1;
  }
  EnsureEntryList(*p);
  p->enumerating = true;
  p->current = -1;
  return 1;
}

int AdvancePackEntry(int number) {
  Pack* p = FindPack(number);
  if (!p) return 0;
  if (p->zip) return p->zip->Advance() ? 1 : 0;
  if (!p->enumerating) return 0;
  EnsureEntryList(*p);
  if (p->current + 1 < static_cast<int64_t>(p->entries.size())) {
    ++p->current;
    return 1;
  }
  p->enumerating = false;
  p->current = -1;
  return 0;
}

namespace {
const BlzEntry* CurrentEntry(Pack& p) {
  if (p.zip || p.current < 0) return nullptr;
  EnsureEntryList(p);
  return p.current < static_cast<int64_t>(p.entries.size()) ? &p.entries[static_cast<size_t>(p.current)] : nullptr;
}
}  // namespace

std::string CurrentPackEntryName(int number) {
  Pack* p = FindPack(number);
  if (!p) return "";
  if (p->zip) return p->zip->CurrentName();
  const BlzEntry* e = CurrentEntry(*p);
  return e ? e->name : "";
}

int CurrentPackEntryKind(int number) {
  Pack* p = FindPack(number);
  if (!p) return -1;
  if (p->zip) return p->zip->CurrentKind();
  return CurrentEntry(*p) ? 0 : -1;
}

int64_t CurrentPackEntrySize(int number) {
  Pack* p = FindPack(number);
  if (!p) return -1;
  if (p->zip) return p->zip->CurrentSize();
  const BlzEntry* e = CurrentEntry(*p);
  return e ? static_cast<int64_t>(e->entrySize) : -1;
}

int64_t CurrentPackEntryStoredSize(int number) {
  Pack* p = FindPack(number);
  if (!p) return -1;
  if (p->zip) return -1;
  const BlzEntry* e = CurrentEntry(*p);
  return e ? static_cast<int64_t>(e->storedSize) : -1;
}

int CreatePackFile(int number, const std::string& path, int level) {
  if (number < -1) return 0;
  auto pack = std::make_unique<Pack>();
  pack->format = BlzPackFormat;
  pack->writing = true;
  pack->level = level;
  pack->headerSize = 18;
  pack->file = std::fopen(path.c_str(), "w+b");
  if (!pack->file) return 0;
  if (!WriteAll(pack->file, "2zlp", 4) || std::fflush(pack->file) != 0) return 0;
  return RegisterPack(number, std::move(pack));
}

int AddPackEntry(int number, const void* data, int size, const std::string& name) {
  Pack* p = FindPack(number);
  if (!p || !p->writing || size < 0 || (size > 0 && !data) || name.size() >= 32768) return 0;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  std::vector<uint8_t> stream;
  bool raw = !EncodePackStream(bytes, static_cast<size_t>(size), p->level, stream) ||
             stream.size() >= static_cast<size_t>(size);
  const uint8_t* stored = raw ? bytes : stream.data();
  size_t storedSize = raw ? static_cast<size_t>(size) : stream.size();
  uint8_t header[18];
  StoreU64(header, static_cast<uint64_t>(size));
  StoreU64(header + 8, storedSize);
  header[16] = static_cast<uint8_t>(name.size());
  header[17] = static_cast<uint8_t>(name.size() >> 8);
  p->listBuilt = false;  // the next lookup reads the entries again, this one included
  p->entries.clear();
  bool ok = fseeko(p->file, 0, SEEK_END) == 0 && WriteAll(p->file, header, sizeof header) &&
            WriteAll(p->file, name.data(), name.size()) && WriteAll(p->file, stored, storedSize) &&
            std::fflush(p->file) == 0;
  return ok ? 1 : 0;
}

int AddPackFileEntry(int number, const std::string& filePath, const std::string& name) {
  Pack* p = FindPack(number);
  if (!p || !p->writing) return 0;
  FILE* f = OpenRegularStream(filePath);
  if (!f) return 0;
  std::vector<uint8_t> content;
  bool ok = true;
  try {
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
      // An entry the reader could not extract (its sizes are signed 32-bit) is not written.
      if (content.size() + n > static_cast<size_t>(INT_MAX)) {
        ok = false;
        break;
      }
      content.insert(content.end(), chunk, chunk + n);
    }
    if (std::ferror(f)) ok = false;
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  std::fclose(f);
  if (!ok) return 0;
  return AddPackEntry(number, content.data(), static_cast<int>(content.size()), name);
}
