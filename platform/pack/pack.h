// The pack service: numbered packs (data packs and ZIP archives), their entries, extraction, and the pack writer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

// --- Pack formats ---
// A format has to be enabled before OpenPackFile accepts its id (the game does both at start-up).
constexpr int ZipPackFormat = 1;  // a ZIP archive, read through libarchive
constexpr int BlzPackFormat = 4;  // the data pack: "1zlp" / "2zlp" containers of LZ-coded entries

void EnableBlzPackFormat();
void EnableZipPackFormat();

// --- Opening and closing ---
// Packs are numbered like every runtime object: number -1 lets the service choose a new number
// (from PackDynamicNumberBase up, a range the program's own fixed numbers never reach) and returns
// it; a fixed number >= 0 replaces whatever pack had that number and returns 1 on success
// (the pack is then referred to by the fixed number). 0 on failure: unknown format, no file,
// or (data pack) a file that does not begin with "1zlp" or "2zlp", (ZIP) not a readable archive.
constexpr int PackDynamicNumberBase = 1000000;
int OpenPackFile(int pack, const std::string& path, int format);
// Closes one pack, or every open pack with -1; an unknown number is ignored.
void ClosePackFile(int pack);

// --- Extraction ---
// An empty name takes the current entry of the enumeration. A caller tells failure by -1 alone:
// 0 is the successful extraction of an empty entry.
// Data pack: the entry's size, or -1 (no such entry, the buffer is smaller than the entry, the
// entry is damaged or cut short). ZIP: the bytes put into the buffer, at most bufferSize (a larger
// entry gives its first bytes); -1 for no such entry, -2 when its data cannot be read.
int ExtractPackEntryToMemory(int pack, void* buffer, int bufferSize, const std::string& name);
// Writes the entry to a new file at path (replacing one) and returns its size, or -1; a file that
// could not be written completely is deleted, and a data-pack entry that cannot be extracted makes
// no file at all.
int ExtractPackEntryToFile(int pack, const std::string& path, const std::string& name);
// ZIP: from now on an entry larger than bytes, by its header or by the data it inflates to, is not
// extracted (-1 to a file, -2 to memory), as if it were damaged; a negative value lifts the limit.
// Ignored for a data pack, whose entries state their sizes.
void SetPackEntryLimit(int pack, int64_t bytes);
// How many ZIP entry headers have been read since the program started (the scan's cost).
int64_t ZipHeadersRead();

// --- Reading apart from the numbered packs ---
// A pack opened for extraction alone, outside the numbers: it may be used on another thread while
// the service goes on with its numbered packs (one thread per reader at a time). Extract is
// ExtractPackEntryToMemory by name; an empty name is -1, there being no enumeration.
class PackReader {
 public:
  PackReader(const std::string& path, int format);
  ~PackReader();
  PackReader(const PackReader&) = delete;
  PackReader& operator=(const PackReader&) = delete;
  bool IsOpen() const;
  int Extract(void* buffer, int bufferSize, const std::string& name);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// --- Enumeration ---
// ExaminePackEntries starts before the first entry (1; 0 for a number that names no open pack);
// each AdvancePackEntry makes the next entry current (1) until there is none (0).
int ExaminePackEntries(int pack);
int AdvancePackEntry(int pack);
std::string CurrentPackEntryName(int pack);  // "" when there is no current entry
int CurrentPackEntryKind(int pack);          // 0 a file, 1 a folder (ZIP only), -1 no current entry
// The current entry's size once extracted and the bytes it takes in the file (as stored: a data
// pack's header fields; for ZIP libarchive's size and -1 for the stored size); -1 when there is no
// current entry. The pack tool's listing uses them.
int64_t CurrentPackEntrySize(int pack);
int64_t CurrentPackEntryStoredSize(int pack);

// --- Writing a data pack ("2zlp"; the build's pack tool) ---
// Creates the file (replacing one) with the given level (0..7 pick the block size of compressed
// entries, any other value 1 MiB blocks); numbered like OpenPackFile. A created pack can be read
// back through the operations above.
int CreatePackFile(int pack, const std::string& path, int level);
// Appends one entry, compressed when that makes it smaller, else raw. 1 when every byte was
// written; 0 when the pack is not one being written, the name has 32,768 bytes or more, size is
// negative, or writing fails.
int AddPackEntry(int pack, const void* data, int size, const std::string& name);
// The same for the whole content of a file on disk; 0 also when the file cannot be read.
int AddPackFileEntry(int pack, const std::string& filePath, const std::string& name);
