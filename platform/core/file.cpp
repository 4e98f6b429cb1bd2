/*
 * Keeps numbered open files and folder listings over POSIX descriptors, each in a map keyed by an
 * int that the caller fixes or that Claim picks fresh for -1, and one mutex guards both maps. A
 * FileSlot keeps its own position and does all I/O through pread and pwrite. It holds one read
 * window and one run of pending writes; a write drops the read window, and a read flushes pending
 * writes first. Integers are little-endian, and text lines are written with CRLF. A listing is
 * read whole and sorted when opened, then stepped with NextDirEntry and named with
 * CurrentDirEntryName. Each path-based call runs while a file_owner::ActAtPlace for that path is
 * alive.
 */
#include "platform/core/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/file_owner.h"

namespace {

// Pending writes collect only while the total stays below this; a write that would reach it
// flushes the buffer and writes its own bytes at once.
constexpr size_t kWriteBufferSize = 4096;
// Each Fill reads up to this many bytes starting at pos.
constexpr size_t kReadBufferSize = 64 * 1024;

// One open file. Reads and writes go through pread/pwrite at a position of our own, so a read
// buffer and a write buffer never disagree with the kernel's file offset.
struct FileSlot {
  // -1 means no descriptor; the destructor then does nothing, and CloseFileSlot sets it so before
  // closing.
  int fd = -1;
  // SeekFile sets this freely, so it may lie outside both buffers; Fill and Write check for that.
  int64_t pos = 0;  // where the next read or write happens

  // rlen 0 marks the window empty; Write sets it so, and so does a failed Fill.
  std::vector<unsigned char> rbuf;  // bytes [rstart, rstart + rlen) of the file
  int64_t rstart = 0;
  size_t rlen = 0;

  // Only one contiguous run is kept: Write flushes first when pos is not at the run's end.
  std::string wbuf;  // bytes for [wstart, wstart + wbuf.size()), not yet written
  int64_t wstart = 0;
  // Once set it stays set, so a later Flush of an empty buffer still returns false and
  // CloseFileSlot reports 0.
  bool writeFailed = false;

  // A file still open when the program ends, however it ends, keeps what was written to it.
  ~FileSlot() {
    if (fd < 0) return;
    // A failed flush cannot be reported from a destructor, so its result is dropped.
    Flush();
    ::close(fd);
  }

  bool WriteAll(int64_t at, const char* data, size_t size) {
    while (size > 0) {
      // pwrite may write fewer bytes than asked; the loop goes on from where it stopped, and a
      // return of 0 counts as failure, so it cannot spin.
      ssize_t n = ::pwrite(fd, data, size, at);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (n == 0) return false;
      data += n;
      size -= static_cast<size_t>(n);
      at += n;
    }
    return true;
  }

  bool Flush() {
    // With nothing pending, only an earlier failure is reported.
    if (wbuf.empty()) return !writeFailed;
    bool ok = WriteAll(wstart, wbuf.data(), wbuf.size());
    // The buffer is cleared even when writing failed, so those bytes are dropped, not retried.
    wbuf.clear();
    if (!ok) writeFailed = true;
    return ok;
  }

  bool Write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    rlen = 0;  // what the read buffer holds may be about to change
    // Example: 10 bytes pending at wstart 0, then a seek to 50: the 10 bytes are written before a
    // new run starts at 50.
    if (!wbuf.empty() && pos != wstart + static_cast<int64_t>(wbuf.size())) {
      if (!Flush()) return false;
    }
    if (wbuf.empty()) wstart = pos;
    // Example: 4000 bytes pending and 100 more gives 4100, not below 4096, so the 4000 are flushed
    // and the 100 written directly.
    if (wbuf.size() + size < kWriteBufferSize) {
      wbuf.append(p, size);
      pos += static_cast<int64_t>(size);
      return true;
    }
    // The buffer is full: write it out together with the new bytes.
    if (!Flush()) return false;
    bool ok = WriteAll(pos, p, size);
    if (!ok) {
      writeFailed = true;
      return false;
    }
    pos += static_cast<int64_t>(size);
    return true;
  }

  // Makes the byte at pos available in rbuf; false at the end of the file or on an error.
  bool Fill() {
    if (pos >= rstart && pos < rstart + static_cast<int64_t>(rlen)) return true;
    // Pending writes go out first so that pread sees them.
    if (!wbuf.empty() && !Flush()) return false;
    // The read buffer is allocated on the first read only.
    if (rbuf.size() != kReadBufferSize) rbuf.resize(kReadBufferSize);
    for (;;) {
      ssize_t n = ::pread(fd, rbuf.data(), rbuf.size(), pos);
      if (n < 0 && errno == EINTR) continue;
      // 0 is end of file and below 0 an error; both leave the window empty.
      if (n <= 0) {
        rlen = 0;
        return false;
      }
      rstart = pos;
      rlen = static_cast<size_t>(n);
      return true;
    }
  }

  // Up to count bytes at pos; how many were read.
  size_t Read(unsigned char* out, size_t count) {
    size_t done = 0;
    while (done < count && Fill()) {
      // Fill has just made pos fall inside the window, so off is in range.
      size_t off = static_cast<size_t>(pos - rstart);
      // Example: count 10, rlen 65536, off 65530 copies 6 bytes, and the next Fill reads on from
      // the new pos.
      size_t n = std::min(count - done, rlen - off);
      std::memcpy(out + done, rbuf.data() + off, n);
      done += n;
      pos += static_cast<int64_t>(n);
    }
    return done;
  }

  // The byte at pos without consuming it, or -1 at the end.
  int Peek() {
    if (!Fill()) return -1;
    return rbuf[static_cast<size_t>(pos - rstart)];
  }
};

struct Listing {
  // The kind is what NextDirEntry returns for the entry.
  std::vector<std::pair<std::string, int>> entries;  // name, 1 file / 2 folder
  size_t next = 0;
  // True only after NextDirEntry returned an entry; CurrentDirEntryName then reads entries[next -
  // 1].
  bool hasCurrent = false;
};

template <class T>
struct Table {
  std::unordered_map<int, std::unique_ptr<T>> slots;
  // Fresh numbers start at kFirstChosenFileNumber and only grow.
  int nextChosen = kFirstChosenFileNumber;

  // The number to store a new object under: a fresh one for -1, else the given fixed number.
  // 0 for numbers that can never name an object.
  int Claim(int number) {
    if (number == -1) {
      while (slots.count(nextChosen)) ++nextChosen;
      // Example: nextChosen is N and N is taken, so N + 1 is returned and nextChosen becomes N +
      // 2.
      return nextChosen++;
    }
    if (number < 1) return 0;
    return number;
  }
};

std::mutex gTablesLock;  // the uninstaller's worker thread uses files too
Table<FileSlot> gFiles;
Table<Listing> gListings;

FileSlot* FindFile(int file) {
  std::lock_guard<std::mutex> lock(gTablesLock);
  auto it = gFiles.slots.find(file);
  return it == gFiles.slots.end() ? nullptr : it->second.get();
}

// An object that already had the number is moved out under the lock and destroyed after it, so its
// flush and close run without holding the lock.
int InstallFile(int file, int fd) {
  std::unique_ptr<FileSlot> slot(new FileSlot);
  slot->fd = fd;
  std::unique_ptr<FileSlot> old;
  int number;
  {
    std::lock_guard<std::mutex> lock(gTablesLock);
    number = gFiles.Claim(file);
    if (number == 0) return 0;  // slot's destructor closes fd
    auto& place = gFiles.slots[number];
    old = std::move(place);
    place = std::move(slot);
  }
  return number;  // old, if any, is written out and closed here
}

// Used for files that may be created; directories are rejected after opening, and created files
// get mode 0666 before the umask applies.
int OpenFd(const std::string& path, int flags) {
  if (path.empty()) return -1;
  file_owner::ActAtPlace as(path);
  // O_NONBLOCK keeps a FIFO from hanging the open; it is cleared again right after.
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  int fl = ::fcntl(fd, F_GETFL);
  // Blocking mode comes back so later reads and writes wait normally.
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

// Sizes above INT_MAX are reported as INT_MAX.
int SaturateToInt(int64_t v) { return v > INT_MAX ? INT_MAX : static_cast<int>(v); }

size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

}  // namespace

// Only the access-mode bits of flags are kept, so this never creates or truncates; anything that
// is not a regular file, FIFOs and devices included, is closed and refused.
int OpenRegularFile(const std::string& path, int flags) {
  if (path.empty()) return -1;
  file_owner::ActAtPlace as(path);
  int fd = ::open(path.c_str(), (flags & O_ACCMODE) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

// Fails when the stated size exceeds maxBytes or the file grows past it while being read; on any
// failure out is left empty.
bool ReadRegularFile(const std::string& path, std::string& out, size_t maxBytes) {
  out.clear();
  int fd = OpenRegularFile(path, O_RDONLY);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) <= maxBytes;
  if (ok) out.reserve(static_cast<size_t>(st.st_size));
  char chunk[65536];
  while (ok) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || out.size() + static_cast<size_t>(n) > maxBytes) ok = false;
    // A read of 0 is end of file and ends the loop with ok still true.
    if (n <= 0) break;
    out.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

int OpenFileForRead(int file, const std::string& path) {
  // Numbers 0 and below other than -1 are refused before any descriptor is opened.
  if (file != -1 && file < 1) return 0;
  int fd = OpenRegularFile(path, O_RDONLY);
  if (fd < 0) return 0;
  return InstallFile(file, fd);
}

int CreateFileForWrite(int file, const std::string& path) {
  if (file != -1 && file < 1) return 0;
  int fd = OpenFd(path, O_RDWR | O_CREAT | O_TRUNC);
  if (fd < 0) return 0;
  return InstallFile(file, fd);
}

int ReadInt32(int file) {
  FileSlot* f = FindFile(file);
  if (!f) return 0;
  unsigned char b[4] = {0, 0, 0, 0};
  // Missing bytes stay zero: two bytes 0x01 0x02 left before the end give 0x0201, which is 513.
  f->Read(b, 4);
  uint32_t v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
               (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  // The cast keeps the sign, so bytes FF FF FF FF give -1.
  return static_cast<int32_t>(v);
}

int ReadInt8(int file) {
  FileSlot* f = FindFile(file);
  if (!f) return 0;
  unsigned char b = 0;
  f->Read(&b, 1);
  // Signed as well: byte 0xFF gives -1.
  return static_cast<signed char>(b);
}

int ReadBytes(int file, void* buffer, int count) {
  FileSlot* f = FindFile(file);
  if (!f || !buffer || count <= 0) return 0;
  return static_cast<int>(f->Read(static_cast<unsigned char*>(buffer), static_cast<size_t>(count)));
}

// A line ends at \n, \r, \r\n or a NUL byte; the ending is consumed but not returned, and at end
// of file whatever was read is returned, empty if nothing was.
std::string ReadTextLine(int file) {
  std::string line;
  FileSlot* f = FindFile(file);
  if (!f) return line;
  while (f->Fill()) {
    const unsigned char* start = f->rbuf.data() + (f->pos - f->rstart);
    const unsigned char* end = f->rbuf.data() + f->rlen;
    const unsigned char* p = start;
    while (p < end && *p != '\n' && *p != '\r' && *p != 0) ++p;
    line.append(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start));
    f->pos += p - start;
    // The scan ran to the window's end with no ending, so Fill loads the next window at the new
    // pos.
    if (p == end) continue;  // the line goes on in the next buffer
    unsigned char ending = *p;
    f->pos += 1;
    // Peek can refill, so a \r\n pair split across two windows is still taken as one ending.
    if (ending == '\r' && f->Peek() == '\n') f->pos += 1;
    break;
  }
  return line;
}

int WriteInt32(int file, int value) {
  FileSlot* f = FindFile(file);
  if (!f) return 0;
  uint32_t v = static_cast<uint32_t>(value);
  unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  return f->Write(b, 4) ? 1 : 0;
}

int WriteBytes(int file, const void* data, int count) {
  FileSlot* f = FindFile(file);
  if (!f || count < 0 || (count > 0 && !data)) return 0;
  return f->Write(data, static_cast<size_t>(count)) ? 1 : 0;
}

int WriteTextLine(int file, const std::string& text) {
  FileSlot* f = FindFile(file);
  if (!f) return 0;
  std::string line;
  line.reserve(text.size() + 2);
  line += text;
  line += "\r\n";
  return f->Write(line.data(), line.size()) ? 1 : 0;
}

// The slot leaves the map under the lock, and its flush and close run outside it; the result is 0
// when any write ever failed or close fails, with EINTR from close counted as success.
int CloseFileSlot(int file) {
  std::unique_ptr<FileSlot> slot;
  {
    std::lock_guard<std::mutex> lock(gTablesLock);
    auto it = gFiles.slots.find(file);
    if (it == gFiles.slots.end()) return 0;
    slot = std::move(it->second);
    gFiles.slots.erase(it);
  }
  bool ok = slot->Flush();
  int fd = slot->fd;
  slot->fd = -1;
  if (::close(fd) != 0 && errno != EINTR) ok = false;
  return ok ? 1 : 0;
}

int IsFileSlot(int file) { return FindFile(file) ? 1 : 0; }

// Flushing first makes pending bytes count in the size; an unknown number gives -1.
int GetFileLength(int file) {
  FileSlot* f = FindFile(file);
  if (!f) return -1;
  f->Flush();
  struct stat st;
  if (::fstat(f->fd, &st) != 0) return -1;
  return SaturateToInt(st.st_size);
}

int SeekFile(int file, int position) {
  FileSlot* f = FindFile(file);
  if (!f) return 0;
  // A negative position becomes 0; a position past the end is kept, and reads there find end of
  // file.
  f->pos = position < 0 ? 0 : position;
  return 1;
}

// The map is swapped out under the lock so that the destructors, which flush and close, run
// outside it; listings are dropped as well.
void CloseAllFiles() {
  std::unordered_map<int, std::unique_ptr<FileSlot>> files;
  {
    std::lock_guard<std::mutex> lock(gTablesLock);
    files.swap(gFiles.slots);
    gListings.slots.clear();
  }
  files.clear();  // each slot writes out its buffer and closes
}

int GetFileSizeOrKind(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty()) return -1;
  file_owner::ActAtPlace as(p);
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return -1;
  // -2 marks a folder and -1 a path that cannot be read; stat follows symbolic links.
  if (S_ISDIR(st.st_mode)) return -2;
  return SaturateToInt(st.st_size);
}

int MakeDirectory(const std::string& path) {
  if (path.empty()) return 0;
  file_owner::ActAtPlace as(path);
  return ::mkdir(path.c_str(), 0777) == 0 ? 1 : 0;
}

// O_EXCL makes this fail when the path exists, and O_NOFOLLOW when it is a symbolic link; the raw
// descriptor is returned and is not put in the table.
int OpenNewFile(const std::string& path) {
  if (path.empty()) return -1;
  file_owner::ActAtPlace as(path);
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

std::FILE* CreateFileStream(const std::string& path) {
  if (path.empty()) return nullptr;
  int fd;
  {
    file_owner::ActAtPlace as(path);
    // The braces end ActAtPlace before fdopen.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  }
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "wb");
  // The descriptor is closed here, since no stream owns it.
  if (!f) ::close(fd);
  return f;
}

int CreateNewFileForWrite(int file, const std::string& path) {
  if (file != -1 && file < 1) return 0;
  int fd = OpenNewFile(path);
  if (fd < 0) return 0;
  return InstallFile(file, fd);
}

int RemoveFile(const std::string& path) {
  if (path.empty()) return 0;
  file_owner::ActAtPlace as(path);
  struct stat st;
  // lstat lets a symbolic link itself be removed; folders are refused.
  if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  // A file the user marked read-only is still removed, as on the system the game was made for.
  bool madeWritable = false;
  if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) {
    madeWritable = ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
  }
  if (::unlink(path.c_str()) == 0) return 1;
  // When unlink fails, the mode changed above is put back.
  if (madeWritable) ::chmod(path.c_str(), st.st_mode & 07777);
  return 0;
}

int OpenDirectoryListing(int listing, const std::string& path, const std::string& pattern) {
  if (path.empty() || (listing != -1 && listing < 1)) return 0;
  file_owner::ActAtPlace as(path);
  DIR* d = ::opendir(path.c_str());
  if (!d) return 0;
  std::unique_ptr<Listing> l(new Listing);
  std::string folder = path;
  // The folder prefix is used to stat entries whose type is unknown or a link, so a link to a
  // folder counts as a folder.
  if (folder.back() != '/') folder += '/';
  while (struct dirent* e = ::readdir(d)) {
    const char* name = e->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    // An empty pattern takes every entry; FNM_CASEFOLD matches without regard to case.
    if (!pattern.empty() && ::fnmatch(pattern.c_str(), name, FNM_CASEFOLD) != 0) continue;
    int kind = 1;
    if (e->d_type == DT_DIR) {
      kind = 2;
    } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st;
      if (::stat((folder + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) kind = 2;
    }
    l->entries.emplace_back(name, kind);
  }
  ::closedir(d);
  // Sorted by byte order of name, then by kind.
  std::sort(l->entries.begin(), l->entries.end());
  std::lock_guard<std::mutex> lock(gTablesLock);
  // As in InstallFile, a fixed number replaces any listing that already had it.
  int number = gListings.Claim(listing);
  if (number == 0) return 0;
  gListings.slots[number] = std::move(l);
  return number;
}

int NextDirEntry(int listing) {
  std::lock_guard<std::mutex> lock(gTablesLock);
  auto it = gListings.slots.find(listing);
  if (it == gListings.slots.end()) return 0;
  Listing& l = *it->second;
  // Past the last entry hasCurrent is cleared, so CurrentDirEntryName returns an empty string.
  if (l.next >= l.entries.size()) {
    l.hasCurrent = false;
    return 0;
  }
  l.hasCurrent = true;
  return l.entries[l.next++].second;
}

std::string CurrentDirEntryName(int listing) {
  std::lock_guard<std::mutex> lock(gTablesLock);
  auto it = gListings.slots.find(listing);
  if (it == gListings.slots.end() || !it->second->hasCurrent) return std::string();
  return it->second->entries[it->second->next - 1].first;
}

void CloseDirectoryListing(int listing) {
  std::lock_guard<std::mutex> lock(gTablesLock);
  gListings.slots.erase(listing);
}

std::string GetDirectoryPart(const std::string& path) {
  size_t s = LastSeparator(path);
  // The separator is kept: "a/b.txt" gives "a/", and a path with no separator gives "".
  return s == std::string::npos ? std::string() : path.substr(0, s + 1);
}

std::string GetLastPathComponent(const std::string& path) {
  size_t s = LastSeparator(path);
  return s == std::string::npos ? path : path.substr(s + 1);
}

std::string GetFileNamePart(const std::string& path) {
  std::string name = GetLastPathComponent(path);
  // The last dot splits: "a.tar.gz" gives "a.tar", and a name without a dot comes back whole.
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string GetFileExtension(const std::string& path) {
  std::string name = GetLastPathComponent(path);
  size_t dot = name.rfind('.');
  // "a.tar.gz" gives "gz"; no dot gives "".
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string GetTempDirectory() {
  const char* t = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp/, and the result always ends in '/'.
  std::string dir = (t && *t) ? t : "/tmp/";
  if (dir.back() != '/') dir += '/';
  return dir;
}

std::string GetEnvironmentText(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? std::string(v) : std::string();
}

std::string GetProgramPath() {
  std::vector<char> buf(512);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return std::string();
    // readlink does not add a terminator and may cut the path to fit; a result that fills the
    // buffer is retried at double size, from 512 up to 65536, and then given up as an empty
    // string.
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    if (buf.size() >= 65536) return std::string();
    buf.resize(buf.size() * 2);
  }
}
