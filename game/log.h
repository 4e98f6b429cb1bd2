// The log and the fatal errors: the "/LOG" switch, the log file and its header, WriteLog, and the
// three fatal message boxes (service, screen, asset).
#pragma once
#include <cstdint>
#include <string>

// --- Log state ---
extern int LogFile;             // file number of the open log; 0 when none
extern uint8_t LogEnabled;      // 1 while lines are written
extern std::string LogStamp;    // start time, "%yyyy-%mm-%dd--%hh-%ii-%ss"; made only with a parameter
extern int ParameterCount;      // the number of command-line parameters

// The mask of LogStamp and the log file's name.
inline constexpr const char* LogStampMask = "%yyyy-%mm-%dd--%hh-%ii-%ss";

// --- Procedures ---
// Creates the log file at path and writes its first line; 1 when created, else 0 (LogFile 0).
int OpenLog(const std::string& path, const std::string& firstLine);
// LogEnabled = 1 when a log file is open.
void EnableLog();
// Writes one line while the log is on; a log file that was closed switches the log off for good.
// While the log is held, the line waits for the hold's end.
void WriteLog(const std::string& text);
// Holds the log's lines back until EndLogHold, for work that runs meanwhile on another thread and
// whose lines come first: EndLogHold runs `finish` (which waits for that work and writes its lines;
// when it ends the program, the lines held are never written, as they would not have been), then
// writes the lines held, in their order. The fatal paths end a hold first.
void HoldLog(void (*finish)());
void EndLogHold();
// n tab characters; every "label:" + Tabs(2) + value line is built with it.
std::string Tabs(int n);
// The log module's version for the header ("1.2").
std::string LogVersion();

// Start-up step 3 (after the folders and preferences): with "/LOG" exactly as the first
// parameter, the log file "Log " + LogStamp + ".log" is made in SaveDir and the header written.
void StartLog();
// The header from its second line on ([SYSTEM DETAILS] .. [INITIAL SETTINGS]); part of StartLog.
void WriteLogHeader();

// --- Fatal boxes ---
// Their title: "Lumivex::" + the text of "tErrorERROR" (just "Lumivex::" while no language is loaded).
std::string FatalBoxTitle();
// A service that did not start: the text of "tErrorSUBSYSTEM" + suffix ("  : Sprite", "  : Keyboard",
// "  : Mouse", "  : Sound"). Shows the box and returns; the caller then calls EndProgram.
void ShowFatalSubsystemBox(const std::string& suffix);
// The screen could not be opened: the text of "tErrorSCREEN". Shows the box and returns.
void ShowFatalScreenBox();
// A missing asset: logs "Load asset (" + name + "):" FAILED, closes the screen and the game window,
// shows the box with the text of "tErrorASSET" and ends the program without saving.
[[noreturn]] void AssetFailed(const std::string& name);
