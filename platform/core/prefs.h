// Preference files ("Lumivex.prefs", the ".language" files): the format, and the service that reads one whole and writes it back whole.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// --- the service ---
// One file is open at a time, per thread; opening or creating another closes it first (writing it
// back when it changed). Strings are UTF-8. Group and key names match with ASCII letters compared
// without regard to case. Reads give their default when no file is open, the key is missing or the
// selected group does not exist yet; a write to a group that does not exist yet appends it at the end.

// The most a preference file may hold, by the bytes read: far above any real one (the game's own
// is about 130 bytes, a language file a few kilobytes).
constexpr size_t kPrefsFileLimit = 1 << 20;

int OpenPrefsFile(const std::string& path);    // 1 when read; 0 (empty document, writes create the file on closing)
// 1 while the file opened last is longer than kPrefsFileLimit: a damaged file, which OpenPrefsFile
// read as none (0) and which is left as it is, its changes dropped.
int IsPrefsFileOversized();
int CreatePrefsFile(const std::string& path);  // 1 when the file can be written; it is written on closing even unchanged
int SelectPrefsGroup(const std::string& name); // "" is the nameless group before the first group line; 0 when not found
std::string ReadPrefsString(const std::string& key, const std::string& fallback);
int ReadPrefsInteger(const std::string& key, int fallback);  // values beyond 32 bits saturate
void WritePrefsString(const std::string& key, const std::string& value);
void WritePrefsInteger(const std::string& key, int value);
int WritePrefsComment(const std::string& text);  // after the current line; 1, or 0 without a file

// Walking the document: groups in file order, then the key lines of the current group in file order.
int ExaminePrefsGroups();
int NextPrefsGroup();
int ExaminePrefsKeys();
int NextPrefsKey();
std::string CurrentPrefsKeyName();   // as the file writes it
std::string CurrentPrefsKeyValue();  // without leading and trailing spaces and tabs

// Writes the file back when it changed, then forgets it. The new content replaces the file only
// once it is fully written (temporary file and rename), so a failed write leaves the old file as
// it was. 1 when nothing had to be written or the write succeeded, 0 when the write failed.
int ClosePrefsFile();
// The runtime's end: closes this thread's file as ClosePrefsFile does.
void ClosePrefsAtExit();

// --- the format on its own ---
enum class PrefsLineKind { Group, Comment, Key };

// One non-blank line of a file: a group line (name), a comment (text) or a key line (name, text =
// the value as stored, trailing blanks included).
struct PrefsLine {
  PrefsLineKind kind = PrefsLineKind::Key;
  std::string name;
  std::string text;
};

// The file's bytes as UTF-8 text: after the byte-order mark EF BB BF the bytes are UTF-8 (malformed
// sequences become U+FFFD), otherwise every byte is a Latin-1 character. hasMark tells whether the
// file is written back with the mark: always, except for an empty file.
std::string DecodePrefsBytes(const char* data, size_t size, bool* hasMark);
std::vector<PrefsLine> ParsePrefsText(const std::string& text);
// The bytes written back: the mark and an empty line when withMark, then each line and CR LF.
std::string RenderPrefsDocument(const std::vector<PrefsLine>& lines, bool withMark);
