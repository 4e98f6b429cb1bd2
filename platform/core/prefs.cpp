/*
 * Holds one preference document per thread in memory as a vector of parsed lines, with two indices
 * into it: the current group line and the current line. OpenPrefsFile or CreatePrefsFile must come
 * first; until then, or after closing, every other call returns its default or 0 and changes
 * nothing. Reads and writes find keys only between the current group line and the next group line.
 * Writes edit the vector, and ClosePrefsFile renders the whole document and writes it in one go
 * before resetting the state.
 */
#include "platform/core/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>

#include "platform/core/file.h"
#include "platform/core/text.h"

namespace {

struct PrefsState {
  bool active = false;    // a file is open, or a path is kept after a failed open
  bool hasFile = false;   // the file itself was opened or created
  bool readOnly = false;  // opened for reading only: changes are dropped
  bool mark = false;      // write the byte-order mark
  bool changed = false;
  bool oversized = false;  // longer than kPrefsFileLimit: left as it is
  std::string path;
  std::vector<PrefsLine> lines;
  int currentGroup = -1;  // index of a group line; -1 for the nameless group
  int currentLine = -1;   // -1: before the first line
  // Set when the selected group has no line yet: key reads, ExaminePrefsKeys and NextPrefsKey then
  // find nothing, and the first write appends the group line.
  bool pending = false;
  std::string pendingGroup;
};

// Each thread has its own document, so ClosePrefsAtExit closes only the calling thread's file.
thread_local PrefsState gPrefs;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Folds ASCII letters only, so "Volume" matches "VOLUME", while bytes of 128 and above, such as
// the parts of UTF-8 letters, must match exactly.
bool NamesEqual(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::string TrimBlanks(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

int Count() { return static_cast<int>(gPrefs.lines.size()); }

bool IsGroupAt(int i) { return gPrefs.lines[static_cast<size_t>(i)].kind == PrefsLineKind::Group; }

// The first group line at or after index from; the line count when there is none.
int NextGroupFrom(int from) {
  int n = Count();
  for (int i = from; i < n; ++i)
    if (IsGroupAt(i)) return i;
  return n;
}

int FindKey(const std::string& key) {
  if (gPrefs.pending) return -1;
  int n = Count();
  for (int i = gPrefs.currentGroup + 1; i < n; ++i) {
    const PrefsLine& l = gPrefs.lines[static_cast<size_t>(i)];
    if (l.kind == PrefsLineKind::Group) break;
    if (l.kind == PrefsLineKind::Key && NamesEqual(l.name, key)) return i;
  }
  return -1;
}

// Inserts a line; the current group and line keep pointing at the same lines.
void InsertLine(int at, PrefsLine line) {
  gPrefs.lines.insert(gPrefs.lines.begin() + at, std::move(line));
  if (gPrefs.currentGroup >= at) ++gPrefs.currentGroup;
  if (gPrefs.currentLine >= at) ++gPrefs.currentLine;
}

// A group that was selected before it existed comes into being with the first write into it.
void MaterialisePendingGroup() {
  if (!gPrefs.pending) return;
  PrefsLine g;
  g.kind = PrefsLineKind::Group;
  g.name = gPrefs.pendingGroup;
  gPrefs.lines.push_back(std::move(g));
  // The new group goes at the end of the document, and the current line sits on it, so a comment
  // written next follows the group line.
  gPrefs.currentGroup = gPrefs.currentLine = Count() - 1;
  gPrefs.pending = false;
  gPrefs.pendingGroup.clear();
}

// The range s to e is one line without its line ending. A group name runs to the first ']', or to
// the end when there is none; text after ']' is dropped. A key without '=' gets an empty value.
// For example, "  Volume\t= 7 " gives the name "Volume" and the text "7 ".
void ParseLine(const std::string& t, size_t s, size_t e, std::vector<PrefsLine>& out) {
  while (s < e && IsBlank(t[s])) ++s;
  if (s == e) return;  // blank line
  PrefsLine line;
  char c = t[s];
  if (c == ';') {
    ++s;
    if (s < e && t[s] == ' ') ++s;  // one space only belongs to the ";"
    line.kind = PrefsLineKind::Comment;
    line.text.assign(t, s, e - s);
  } else if (c == '[') {
    ++s;
    size_t close = t.find(']', s);
    if (close == std::string::npos || close > e) close = e;
    line.kind = PrefsLineKind::Group;
    line.name.assign(t, s, close - s);
  } else {
    size_t eq = t.find('=', s);
    if (eq == std::string::npos || eq > e) eq = e;
    size_t ne = eq;
    while (ne > s && IsBlank(t[ne - 1])) --ne;
    line.kind = PrefsLineKind::Key;
    line.name.assign(t, s, ne - s);
    if (eq < e) {
      size_t v = eq + 1;
      while (v < e && IsBlank(t[v])) ++v;
      line.text.assign(t, v, e - v);
    }
  }
  out.push_back(std::move(line));
}

enum class ReadOutcome { Whole, Failed, TooLong };

// Reads the whole file behind fd, counting the bytes that come (a file's stat size says nothing
// of a /proc entry or a file that grows), up to kPrefsFileLimit.
ReadOutcome ReadAll(int fd, std::string& out) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ReadOutcome::Failed;
    }
    if (n == 0) return ReadOutcome::Whole;
    // The limit is checked before appending, so a file of exactly kPrefsFileLimit bytes is read
    // whole and one more byte makes it TooLong.
    if (out.size() + static_cast<size_t>(n) > kPrefsFileLimit) {
      out.clear();
      return ReadOutcome::TooLong;
    }
    out.append(buf, static_cast<size_t>(n));
  }
}

void ResetState() { gPrefs = PrefsState(); }

}  // namespace

std::string DecodePrefsBytes(const char* data, size_t size, bool* hasMark) {
  if (size >= 3 && static_cast<unsigned char>(data[0]) == 0xEF &&
      static_cast<unsigned char>(data[1]) == 0xBB && static_cast<unsigned char>(data[2]) == 0xBF) {
    if (hasMark) *hasMark = true;
    return SanitizeUtf8(data + 3, size - 3);
  }
  if (hasMark) *hasMark = size > 0;
  return Latin1ToUtf8(data, size);
}

// Any run of CR and LF counts as one break, and ParseLine drops blank lines, so blank lines never
// reach the vector and are not written back.
std::vector<PrefsLine> ParsePrefsText(const std::string& text) {
  std::vector<PrefsLine> lines;
  size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    size_t j = i;
    while (j < n && text[j] != '\r' && text[j] != '\n') ++j;
    ParseLine(text, i, j, lines);
    i = j;
    while (i < n && (text[i] == '\r' || text[i] == '\n')) ++i;
  }
  return lines;
}

std::string RenderPrefsDocument(const std::vector<PrefsLine>& lines, bool withMark) {
  std::string out;
  if (withMark) out += "\xEF\xBB\xBF\r\n";
  for (const PrefsLine& l : lines) {
    switch (l.kind) {
      // Spacing is made uniform: "a=1" is written back as "a = 1". ParseLine drops the one space
      // after ';', so a comment reads back as it was.
      case PrefsLineKind::Group: out += "[" + l.name + "]"; break;
      case PrefsLineKind::Comment: out += "; " + l.text; break;
      case PrefsLineKind::Key: out += l.name + " = " + l.text; break;
    }
    out += "\r\n";
  }
  return out;
}

// Read-write is tried first and read-only only when that fails; readOnly stays true only if the
// fallback opened. An empty path is never opened.
int OpenPrefsFile(const std::string& path) {
  ClosePrefsFile();
  gPrefs.active = true;
  gPrefs.path = path;
  int fd = path.empty() ? -1 : OpenRegularFile(path, O_RDWR);
  if (fd < 0 && !path.empty()) {
    fd = OpenRegularFile(path, O_RDONLY);
    gPrefs.readOnly = fd >= 0;
  }
  std::string bytes;
  if (fd >= 0) {
    ReadOutcome got = ReadAll(fd, bytes);
    ::close(fd);
    if (got == ReadOutcome::TooLong) {
      // A damaged file: read as none, and never written over.
      gPrefs.hasFile = gPrefs.readOnly = gPrefs.oversized = true;
      gPrefs.mark = true;
      return 0;
    }
    // A read error counts as a missing file: the document starts empty, readOnly is cleared, and
    // any changes are written to the path on closing.
    if (got == ReadOutcome::Failed) fd = -1;
  }
  if (fd < 0) {
    gPrefs.readOnly = false;
    gPrefs.mark = true;
    return 0;
  }
  gPrefs.hasFile = true;
  gPrefs.lines = ParsePrefsText(DecodePrefsBytes(bytes.data(), bytes.size(), &gPrefs.mark));
  return 1;
}

int CreatePrefsFile(const std::string& path) {
  ClosePrefsFile();
  if (path.empty()) return 0;
  // Nothing is made yet: the file appears only with its whole content, when it is closed. An
  // existing file must be one the user may write to, a new one needs its folder.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    // Read-only is the mode, for root too.
    if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR) || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
      return 0;
  } else {
    std::string dir = GetDirectoryPart(path);
    if (GetFileSizeOrKind(dir.empty() ? "." : dir) != -2) return 0;
  }
  // The document starts empty even when the file exists, and changed is already set, so closing
  // replaces any old content.
  gPrefs.active = true;
  gPrefs.hasFile = true;
  gPrefs.path = path;
  gPrefs.changed = true;
  gPrefs.mark = true;
  return 1;
}

int IsPrefsFileOversized() { return gPrefs.active && gPrefs.oversized ? 1 : 0; }

// Takes the first group line with that name in file order; a later group with the same name cannot
// be selected. The current line goes to the group line, so a comment written next lands just below
// it.
int SelectPrefsGroup(const std::string& name) {
  if (!gPrefs.active) return 0;
  gPrefs.pending = false;
  gPrefs.pendingGroup.clear();
  if (name.empty()) {
    gPrefs.currentGroup = gPrefs.currentLine = -1;
    return 1;
  }
  int n = Count();
  for (int i = 0; i < n; ++i) {
    if (IsGroupAt(i) && NamesEqual(gPrefs.lines[static_cast<size_t>(i)].name, name)) {
      gPrefs.currentGroup = gPrefs.currentLine = i;
      return 1;
    }
  }
  gPrefs.pending = true;
  gPrefs.pendingGroup = name;
  return 0;
}

std::string ReadPrefsString(const std::string& key, const std::string& fallback) {
  if (!gPrefs.active) return fallback;
  int i = FindKey(key);
  if (i < 0) return fallback;
  return TrimBlanks(gPrefs.lines[static_cast<size_t>(i)].text);
}

// Skips leading blanks, takes an optional sign, then reads digits up to the first non-digit. A
// value with no digits gives 0, not fallback. The magnitude is held at INT_MAX + 1 so that
// "-2147483648" stays exact, while "99999999999" stops at 2147483648 and then becomes INT_MAX at
// the end.
int ReadPrefsInteger(const std::string& key, int fallback) {
  if (!gPrefs.active) return fallback;
  int i = FindKey(key);
  if (i < 0) return fallback;
  const std::string& v = gPrefs.lines[static_cast<size_t>(i)].text;
  size_t p = 0;
  while (p < v.size() && IsBlank(v[p])) ++p;
  bool negative = false;
  if (p < v.size() && (v[p] == '+' || v[p] == '-')) negative = v[p++] == '-';
  int64_t n = 0;
  for (; p < v.size() && v[p] >= '0' && v[p] <= '9'; ++p) {
    n = n * 10 + (v[p] - '0');
    if (n > static_cast<int64_t>(INT_MAX) + 1) n = static_cast<int64_t>(INT_MAX) + 1;
  }
  if (negative) n = -n;
  if (n > INT_MAX) n = INT_MAX;
  return static_cast<int>(n);
}

// An existing key takes the spelling of key as given, so writing "VOLUME" over "Volume" changes
// its case in the file.
void WritePrefsString(const std::string& key, const std::string& value) {
  if (!gPrefs.active) return;
  MaterialisePendingGroup();
  int i = FindKey(key);
  if (i >= 0) {
    PrefsLine& l = gPrefs.lines[static_cast<size_t>(i)];
    l.name = key;
    l.text = value;
  } else {
    // The end of the current group: just before the next group line, or the end of the document.
    i = NextGroupFrom(gPrefs.currentGroup + 1);
    PrefsLine l;
    l.kind = PrefsLineKind::Key;
    l.name = key;
    l.text = value;
    InsertLine(i, std::move(l));
  }
  // The current line moves to the written key, so a WritePrefsComment that follows lands right
  // after it.
  gPrefs.currentLine = i;
  gPrefs.changed = true;
}

void WritePrefsInteger(const std::string& key, int value) { WritePrefsString(key, std::to_string(value)); }

int WritePrefsComment(const std::string& text) {
  if (!gPrefs.active) return 0;
  MaterialisePendingGroup();
  PrefsLine l;
  l.kind = PrefsLineKind::Comment;
  l.text = text;
  // With currentLine at -1 (nameless group, nothing written yet) the comment becomes the first
  // line of the document.
  int at = gPrefs.currentLine + 1;
  InsertLine(at, std::move(l));
  gPrefs.currentLine = at;
  gPrefs.changed = true;
  return 1;
}

int ExaminePrefsGroups() {
  if (!gPrefs.active) return 0;
  gPrefs.currentGroup = gPrefs.currentLine = -1;
  gPrefs.pending = false;
  gPrefs.pendingGroup.clear();
  return 1;
}

// Moves only currentGroup and leaves currentLine where it was, so call ExaminePrefsKeys before
// NextPrefsKey to start at the new group's first key.
int NextPrefsGroup() {
  if (!gPrefs.active) return 0;
  int i = NextGroupFrom(gPrefs.currentGroup + 1);
  if (i >= Count()) return 0;
  gPrefs.currentGroup = i;
  return 1;
}

int ExaminePrefsKeys() {
  if (!gPrefs.active || gPrefs.pending) return 0;
  gPrefs.currentLine = gPrefs.currentGroup;
  return 1;
}

// Skips comment lines and returns 0 at the next group line, leaving currentLine on the last key it
// found.
int NextPrefsKey() {
  if (!gPrefs.active || gPrefs.pending) return 0;
  int n = Count();
  for (int i = gPrefs.currentLine + 1; i < n; ++i) {
    PrefsLineKind k = gPrefs.lines[static_cast<size_t>(i)].kind;
    if (k == PrefsLineKind::Group) return 0;
    if (k == PrefsLineKind::Key) {
      gPrefs.currentLine = i;
      return 1;
    }
  }
  return 0;
}

// Gives "" when the current line is a group or comment line, as it is right after
// ExaminePrefsKeys.
std::string CurrentPrefsKeyName() {
  int i = gPrefs.currentLine;
  if (!gPrefs.active || i < 0 || i >= Count()) return std::string();
  const PrefsLine& l = gPrefs.lines[static_cast<size_t>(i)];
  return l.kind == PrefsLineKind::Key ? l.name : std::string();
}

std::string CurrentPrefsKeyValue() {
  int i = gPrefs.currentLine;
  if (!gPrefs.active || i < 0 || i >= Count()) return std::string();
  const PrefsLine& l = gPrefs.lines[static_cast<size_t>(i)];
  return l.kind == PrefsLineKind::Key ? TrimBlanks(l.text) : std::string();
}

int ClosePrefsFile() {
  int result = 1;
  // The document is written only when something changed and the file was not opened read-only; a
  // document with no file, or one that failed to read, is written to its path.
  if (gPrefs.active && gPrefs.changed && !(gPrefs.hasFile && gPrefs.readOnly)) {
    std::string content = RenderPrefsDocument(gPrefs.lines, gPrefs.mark);
    result = WriteFileReplacing(gPrefs.path, content.data(), content.size());
  }
  // The state is reset even when the write fails, so unsaved changes are then lost and only the
  // result reports it.
  ResetState();
  return result;
}

void ClosePrefsAtExit() { ClosePrefsFile(); }
