// The start-up log: the "/LOG" switch, the log file's name and its header.
#include "game/log_header.h"

#include "game/languages.h"
#include "game/log.h"
#include "game/settings.h"
#include "platform/screen/screen.h"
#include "platform/core/system.h"

// Each line goes through WriteLog, so it is dropped while the log is off and queued while the log
// is held.
static void LogLine(const std::string& label, const std::string& value) {
  WriteLog(label + Tabs(2) + value);
}

void StartLog() {
  ParameterCount = CountCommandLineArgs();
  // With no parameters, LogStamp stays unset and no log is made.
  if (ParameterCount == 0) return;
  // The stamp is made before the switch is tested, so LogStamp exists whenever there is any
  // parameter, even without "/LOG".
  LogStamp = FormatDateText(LogStampMask, GetCurrentDate());
  // Case matters, and only the first parameter counts.
  if (NextCommandLineArg() != "/LOG") return;
  // When every name is taken, OpenLog leaves LogFile 0; EnableLog then leaves the log off, and the
  // header below writes nothing.
  OpenLog(SaveDir + "Log " + LogStamp + ".log", "Lumivex");
  EnableLog();
  // This must follow EnableLog, since WriteLog drops every line until LogEnabled is 1.
  WriteLogHeader();
}

void WriteLogHeader() {
  // OpenLog already wrote the title as the first line, so the stamp comes second.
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
  // Resolution is logged as its raw number, not a name.
  LogLine("ScreenMode:", IntToString(Resolution));
}
