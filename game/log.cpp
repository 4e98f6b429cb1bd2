#include "game/log.h"

#include <vector>

#include "platform/core/file.h"

int LogFile = 0;
uint8_t LogEnabled = 0;
std::string LogStamp;
int ParameterCount = 0;

int OpenLog(const std::string& path, const std::string& firstLine) {
  LogFile = CreateFileForWrite(-1, path);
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
