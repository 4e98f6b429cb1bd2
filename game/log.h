// The log: its file, its state and WriteLog. The "/LOG" switch and the header are the start-up
// log's (game/log_header.h); the fatal message boxes are the program end's (game/program_end.h).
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
// How many names a log tries: path, then path with "-2" to "-99" before its extension.
constexpr int LogNameTries = 99;
// Creates the log file at path (a new file; when the name is taken, the first free numbered name)
// and writes its first line; 1 when created, else 0 (LogFile 0).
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
