#include "game/log.h"

#include <vector>

#include "platform/core/file.h"

int LogFile = 0;
uint8_t LogEnabled = 0;
std::string LogStamp;
int ParameterCount = 0;

// "Log <stamp>.log" becomes "Log <stamp>-<n>.log".
static std::string NumberedLogName(const std::string& path, int n) {
  const std::string ext = GetFileExtension(path);
  const std::string stem = ext.empty() ? path : path.substr(0, path.size() - ext.size() - 1);
  return stem + "-" + std::to_string(n) + (ext.empty() ? "" : "." + ext);
}

int OpenLog(const std::string& path, const std::string& firstLine) {
  // The log is a new file: a name already taken (the log of another game started in the same
  // second, or a link, which is never followed) is left alone for the next free numbered name.
  LogFile = CreateNewFileForWrite(-1, path);
  for (int n = 2; LogFile == 0 && n <= LogNameTries; n++) LogFile = CreateNewFileForWrite(-1, NumberedLogName(path, n));
  if (LogFile == 0) return 0;
  WriteTextLine(LogFile, firstLine);
  return 1;
}

void EnableLog() {
  if (LogFile != 0) LogEnabled = 1;
}

static bool LogHeld = false;
static std::vector<std::string> HeldLines;
static void (*HoldFinish)() = nullptr;

void HoldLog(void (*finish)()) {
  LogHeld = true;
  HoldFinish = finish;
}

void EndLogHold() {
  if (!LogHeld) return;
  LogHeld = false;
  void (*finish)() = HoldFinish;
  HoldFinish = nullptr;
  std::vector<std::string> held;
  held.swap(HeldLines);
  if (finish) finish();
  for (const std::string& line : held) WriteLog(line);
}

void WriteLog(const std::string& text) {
  if (LogEnabled != 1) return;
  if (LogHeld) {
    HeldLines.push_back(text);
    return;
  }
  if (IsFileSlot(LogFile) == 0) {
    LogEnabled = 0;
    return;
  }
  WriteTextLine(LogFile, text);
}

std::string Tabs(int n) { return n > 0 ? std::string(static_cast<size_t>(n), '\t') : std::string(); }

std::string LogVersion() { return "1.2"; }
