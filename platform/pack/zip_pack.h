// The ZIP side of the pack service: one open archive read through libarchive. Used by pack.cpp only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

struct archive;

// libarchive reads an archive as a stream, so the reader keeps two: one that the enumeration walks
// and one for lookups, so a lookup never disturbs an enumeration under way. The current entry's
// data is read straight from the enumeration's stream while nothing has read it yet; otherwise, and
// for a lookup by name, the lookup stream goes forward to the entry when it lies ahead and starts
// again from the archive's beginning only when it lies behind. The index of each name's first entry
// is kept as the streams pass it, so looking up names in archive order reads the archive once.
class ZipPack {
 public:
  ~ZipPack();
  // False when the file cannot be opened or is not a readable ZIP archive.
  bool Open(const std::string& path);

  void Examine();
  bool Advance();
  bool HasCurrent() const { return current_ >= 0; }
  const std::string& CurrentName() const { return currentName_; }
  int CurrentKind() const;  // 1 folder, 0 other, -1 none
  int64_t CurrentSize() const { return current_ >= 0 ? currentSize_ : -1; }
  // Entries larger than this (by their header, or by their data while it is inflated) are not
  // extracted, as if damaged; below 0 no limit.
  void SetEntryLimit(int64_t bytes) { limit_ = bytes; }

  // The results of the pack operations (see pack.h).
  int ExtractToMemory(void* buffer, int bufferSize, const std::string& name);
  int ExtractToFile(const std::string& path, const std::string& name);

  // Entry headers read by every ZIP reader since the program started.
  static int64_t HeadersRead();

 private:
  struct Stream {
    archive* a = nullptr;
    int fd = -1;
    int64_t index = -1;     // the entry whose header was read last
    bool dataRead = false;  // whether that entry's data has been taken
    int64_t size = -1;      // its size by the header, -1 unknown
    bool folder = false;
  };
  // Makes the stream of the entry to read (the current one when name is empty); nullptr when
  // there is none or it is a folder (isFolder tells).
  Stream* Seek(const std::string& name, bool* isFolder);
  bool OpenStream(Stream& s);
  void CloseStream(Stream& s);
  bool NextHeader(Stream& s, std::string* name);
  bool OverLimit(int64_t bytes) const { return limit_ >= 0 && bytes > limit_; }

  std::string path_;
  Stream walk_;    // the enumeration's stream
  Stream lookup_;  // the stream of the lookups
  int64_t current_ = -1;  // index of the current entry in archive order; -1 none
  std::string currentName_;
  bool currentIsFolder_ = false;
  int64_t currentSize_ = 0;
  int64_t limit_ = -1;
  std::unordered_map<std::string, int64_t> firstIndex_;  // name -> its first entry, for entries [0, indexed_)
  int64_t indexed_ = 0;
  bool indexComplete_ = false;  // every entry's name is in firstIndex_
};
