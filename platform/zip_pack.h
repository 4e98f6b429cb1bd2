// The ZIP side of the pack service: one open archive read through libarchive. Used by pack.cpp only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct archive;

// libarchive reads an archive as a stream, so the reader keeps two: one that the enumeration walks
// and one that each lookup by name opens again from the archive's start. A lookup therefore never
// disturbs an enumeration under way. The current entry's data is read by reopening the lookup
// stream and stepping to the entry's position, so it can be extracted any number of times.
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

  // The results of the pack operations (see pack.h).
  int ExtractToMemory(void* buffer, int bufferSize, const std::string& name);
  int ExtractToFile(const std::string& path, const std::string& name);

 private:
  // Opens the lookup stream at the entry named name (the current entry when name is empty);
  // false when there is none. isFolder tells what it is.
  bool Seek(const std::string& name, bool* isFolder);
  static archive* OpenStream(const std::string& path);

  std::string path_;
  archive* walk_ = nullptr;    // the enumeration's stream
  archive* lookup_ = nullptr;  // the stream of the latest lookup
  int64_t current_ = -1;       // index of the current entry in archive order; -1 none
  int64_t nextIndex_ = 0;      // index the next Advance reaches
  std::string currentName_;
  bool currentIsFolder_ = false;
  int64_t currentSize_ = 0;
};
