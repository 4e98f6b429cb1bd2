// Files and folders of the runtime: numbered file slots, directory listings, path helpers, temp folders, program paths and the environment.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// Run as root, every operation below that names a path works with the rights of the user who
// controls that place (platform/core/file_owner.h): in a folder another user owns, the kernel allows
// exactly what that user could do, and what is made there is that user's.

// --- numbered files ---
// A file is known by a number. Passing -1 makes the runtime choose a new number (from
// kFirstChosenFileNumber up, which the program's own fixed numbers never reach) and return it;
// passing a fixed number n >= 1 uses that number (an open file of that number is closed first)
// and returns n. Every opening operation gives 0 when the file cannot be opened.
constexpr int kFirstChosenFileNumber = 1 << 20;

int OpenFileForRead(int file, const std::string& path);    // an existing file, for reading only
int CreateFileForWrite(int file, const std::string& path); // creates or empties the file; reads work too
// Creates a file that is not there yet, for writing and reading: a name already taken, by a file
// or by a link wherever it points, gives 0 and is left alone.
int CreateNewFileForWrite(int file, const std::string& path);
// The same as a bare descriptor (the caller closes it); -1 when the file cannot be made.
int OpenNewFile(const std::string& path);
// A stream that writes the file at path from empty, made when missing (the caller closes it with
// fclose); a link at the name is never written through. nullptr when it cannot be opened.
std::FILE* CreateFileStream(const std::string& path);

// Reads. Past the end every read gives 0 or "" and the position stays at the end.
int ReadInt32(int file);  // little-endian, signed; a read cut short keeps the bytes present as its low-order bytes
int ReadInt8(int file);   // one signed byte
int ReadBytes(int file, void* buffer, int count);  // how many bytes were read (0 to count)
// One line as UTF-8 bytes, ended by LF, CR LF, CR, a NUL byte or the end of the file; the ending is
// consumed and is not part of the line. After a lone CR the next byte is left unread. No byte-order
// mark is recognised; the bytes are handed on as they stand.
std::string ReadTextLine(int file);

// Writes go through a buffer of 4096 bytes that CloseFileSlot, CloseAllFiles, a seek-and-read
// or GetFileLength write out. Each gives 1 when the bytes were taken, 0 on failure.
int WriteInt32(int file, int value);
int WriteBytes(int file, const void* data, int count);
int WriteTextLine(int file, const std::string& text);  // the text (UTF-8) followed by CR LF

// Writes out what is buffered and closes the file. 1 when everything written to the file reached it;
// 0 when a write failed somewhere or there is no such file.
int CloseFileSlot(int file);
int IsFileSlot(int file);     // 1 while the file is open
int GetFileLength(int file);  // bytes, or -1 when there is no such file; lengths above INT_MAX read as INT_MAX
int SeekFile(int file, int position);  // the next read or write happens there (from the start); 1, or 0 without a file

// Closes every open file and directory listing, writing out what is buffered. Called at the runtime's end.
void CloseAllFiles();

// --- reading any file ---
// Every file the runtime reads is opened here: without blocking, and only when it is a regular
// file, so a FIFO, a device or a folder under a file's name counts as a missing file and can never
// hang the program. flags is O_RDONLY or O_RDWR (nothing is created); the descriptor is blocking
// again when returned and the caller closes it; -1 when the file cannot be opened.
int OpenRegularFile(const std::string& path, int flags);
// The whole content of a regular file, when it has at most maxBytes bytes; false otherwise.
bool ReadRegularFile(const std::string& path, std::string& out, size_t maxBytes);

// --- files and folders by path ---
int GetFileSizeOrKind(const std::string& path);  // -1 missing or "", -2 a folder, else the size; trailing "/" ignored
int MakeDirectory(const std::string& path);      // one folder; 1 when made
int RemoveFile(const std::string& path);         // a file (not a folder), made writable first; 1 when removed
// Writes the whole file through a temporary file in the same folder ("<path>.<pid>-<n>.tmp") and a
// rename, so a crash or a full disk leaves either the old file or the new one, never a part, and
// never an empty file. A link at path stays a link: the file it finally names is written, and
// made when it is not there yet (in its own folder, never in place of the link). The new file
// keeps the old one's permissions, owner and group. The kernel's own files (/proc, /sys) are
// never written. Read-only is the mode: a file without its owner's write bit is never replaced,
// whoever runs the program, nor a file the user may not write to (0). When no temporary file can
// be made there but the file itself may be written (and is at most 1 MiB), it is rewritten in
// place: the new bytes padded with spaces to the old length in one write, synced, then cut to
// the new length, so a kill leaves the old file or the new bytes followed by spaces. 1 when the
// new content is in place; else 0, the old file (if any) untouched.
int WriteFileReplacing(const std::string& path, const void* data, size_t size);
// The content of a save made from the file's bytes as they are now (current; exists false when
// there is no file to read).
using MakeSaveContent = std::function<std::string(const std::string& current, bool exists)>;
// WriteFileReplacing for a save that merges with what the file holds: make gets the file's first
// readLimit bytes, and once the new content is written and synced the file is read again just
// before it is replaced; while another program changed it meanwhile, the content is made again
// from what it holds now. What is left is the moment between that last read and the rename.
int WriteFileMerging(const std::string& path, size_t readLimit, const MakeSaveContent& make);
// Writes a new file whole (a name already taken, a link too, is left alone); 1 when all of it is
// there, else 0 and nothing is left.
int WriteNewFile(const std::string& path, const void* data, size_t size);
// Why the last WriteFileReplacing, WriteFileMerging, WriteNewFile or LockFolderForSave of this thread failed
// ("it is read-only", "writing it: File too large"); "" after a success.
std::string LastFileFailure();
// 1 while a WriteFileReplacing runs on any thread (safe to call from a signal handler).
int SaveInProgress();
// Removes the temporary files of WriteFileReplacing for path that an earlier run left behind
// (exactly "<path>.<pid>-<n>.tmp", regular files, of a process that no longer runs), beside path
// and, when path is a link, beside the file it names, each only when it is a regular file of the
// identity the place of path is worked with; a link at such a name is never followed. path's last
// component may be a pattern ("*" and "?") for files of many names. How many.
int RemoveReplacingLeftovers(const std::string& path);
// An exclusive lock for a save that reads a file again before it writes it, so that two programs
// saving the same file take turns: held on the folder of the file path names (a link followed),
// waiting at most waitMs for another holder. The lock, or -1 when it could not be had (why:
// LastFileFailure; a file system without locks gives "No locks available").
int LockFolderForSave(const std::string& path, int waitMs);
void UnlockFolderForSave(int lock);

// --- directory listings ---
// Lists the entries of a folder whose names match the pattern ("*" and "?", letters compared
// without regard to case; "" matches every name), without "." and "..", sorted by name (bytes).
// Numbers as for files; 0 when the folder cannot be listed.
int OpenDirectoryListing(int listing, const std::string& path, const std::string& pattern);
int NextDirEntry(int listing);  // steps to the next entry: 1 a file, 2 a folder, 0 at the end
std::string CurrentDirEntryName(int listing);  // the entry's name, without its folder; "" when none
void CloseDirectoryListing(int listing);

// --- paths ---
// The splitters take both "/" and "\" as separators.
std::string GetDirectoryPart(const std::string& path);  // up to and including the last separator; "" without one
std::string GetLastPathComponent(const std::string& path);  // after the last separator
std::string GetFileNamePart(const std::string& path);   // the last component without its extension
std::string GetFileExtension(const std::string& path);  // after the last "." of the last component; "" without one

std::string GetTempDirectory();  // $TMPDIR or "/tmp/", ending in "/"
// Whether parent can take a temporary folder: a folder the caller may make folders in, with at
// least minFree bytes and an inode free.
bool IsUsableTempParent(const std::string& parent, uint64_t minFree);
// A new folder of the caller's own (mode 0700) in parent (GetTempDirectory() when ""), named prefix
// + six random characters, or "" when it could not be made (why: LastTempFolderFailure). It is
// known by its handle from then on: the path given, "/proc/self/fd/<n>/", leads into that folder
// whatever happens to its name, so everything made in it and its removal stay inside it. The
// process holds the folder (a lock on it) until RemoveTempFolder or its end, however it ends.
std::string MakeTempFolder(const std::string& prefix, const std::string& parent = "");
std::string LastTempFolderFailure();  // "<folder>: <the system's reason>"
// path as a person knows it: in a folder MakeTempFolder holds, with that folder's own path.
std::string ShownPath(const std::string& path);
// Removes a folder made by MakeTempFolder with everything in it, by its handle; a link inside goes
// as a link and is never followed, and the folder's name goes only while it still names it. 1
// when the folder is gone.
int RemoveTempFolder(const std::string& folder);
// The same for every folder MakeTempFolder holds, from a signal handler (safe there).
void RemoveHeldTempFoldersNow();
// Removes the folders of MakeTempFolder's form (prefix + six characters) in parent that belong to
// the identity parent is worked with and that no process holds any more: those of runs that were
// killed. Each by its handle. How many.
int RemoveAbandonedTempFolders(const std::string& parent, const std::string& prefix);
std::string GetProgramPath();    // the running program file's full path; "" when it cannot be found
std::string GetEnvironmentText(const std::string& name);  // the variable's value; "" when it is unset
