#include "game/log.h"

#include <vector>

#include "game/languages.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/startup.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "platform/system.h"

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

static void LogLine(const std::string& label, const std::string& value) {
  WriteLog(label + Tabs(2) + value);
}

void StartLog() {
  ParameterCount = CountCommandLineArgs();
  if (ParameterCount == 0) return;
  LogStamp = FormatDateText(LogStampMask, GetCurrentDate());
  // Case matters, and only the first parameter counts.
  if (NextCommandLineArg() != "/LOG") return;
  OpenLog(SaveDir + "Log " + LogStamp + ".log", "Lumivex");
  EnableLog();
  WriteLogHeader();
}

void WriteLogHeader() {
  WriteLog(LogStamp);
  WriteLog("");
  WriteLog("[SYSTEM DETAILS]");
  LogLine("CPU Name:", GetCpuName());
  LogLine("Total CPU cores:", IntToString(CountAllCpus()));
  LogLine("Available CPU cores:", IntToString(CountCpusMode(1)));
  LogLine("Total physical memory:", IntToString(GetMemoryInfo(0)));
  LogLine("Free physical memory:", IntToString(GetMemoryInfo(1)));
  LogLine("Number of desktops:", IntToString(EnumerateDesktops()));
  LogLine("Operating system:", IntToString(GetOsVersionCode()));
  WriteLog("");
  WriteLog("[GAME DETAILS]");
  LogLine("Title:", "Lumivex");
  LogLine("Family:", "Orvane Games");
  LogLine("Version:", "1.0.0.0");
  LogLine("Directory:", UserSubDir);
  LogLine("Bit:", "(x86)");
  WriteLog("");
  WriteLog("[CODE SUBSYSTEMS]");
  LogLine("Language:", LanguageModuleVersion());
  LogLine("Log:", LogVersion());
  WriteLog("");
  WriteLog("[PATHS]");
  LogLine("GameDir:", GameDir);
  LogLine("UserDir:", UserDir);
  LogLine("SaveTo:", SaveDir);
  WriteLog("");
  WriteLog("[INITIAL SETTINGS]");
  LogLine("Language:", Language);
  switch (GameScreen) {
    case ScreenFullscreen: LogLine("GameScreen:", "Fullscreen"); break;
    case ScreenWindowed: LogLine("GameScreen:", "Windowed"); break;
    case ScreenBorderless: LogLine("GameScreen:", "Borderless"); break;
    default: break;  // a mode of no name gets no line
  }
  LogLine("Music:", MusicOn != 0 ? "On" : "Off");
  LogLine("ScreenMode:", IntToString(Resolution));
}

std::string FatalBoxTitle() { return "Lumivex::" + GetText("tErrorERROR"); }

void ShowFatalSubsystemBox(const std::string& suffix) {
  ShowSystemMessageBox(FatalBoxTitle(), GetText("tErrorSUBSYSTEM") + suffix, 0);
}

void ShowFatalScreenBox() {
  EndLogHold();
  ShowSystemMessageBox(FatalBoxTitle(), GetText("tErrorSCREEN"), 0);
}

void AssetFailed(const std::string& name) {
  EndLogHold();
  WriteLog("Load asset (" + name + "):" + Tabs(2) + "FAILED");
  if (GetScreenWindowHandle() != 0) CloseScreenDevice();
  if (GameScreen != ScreenFullscreen && IsWindowSlot(0) == 1) CloseWindowSlot(0);
  ShowSystemMessageBox(FatalBoxTitle(), GetText("tErrorASSET"), 0);
  EndProgram();
}
