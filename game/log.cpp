#include "game/log.h"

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

void WriteLog(const std::string& text) {
  if (LogEnabled != 1) return;
  if (IsFileSlot(LogFile) == 0) {
    LogEnabled = 0;
    return;
  }
  WriteTextLine(LogFile, text);
}

std::string Tabs(int n) { return n > 0 ? std::string(static_cast<size_t>(n), '\t') : std::string(); }

std::string LogVersion() { return "1.2"; }
