// The start-up log: the "/LOG" switch, the log file's name and its header of system, game, path
// and setting details.
#pragma once

// At start-up, after the folders and preferences: with "/LOG" exactly as the first
// parameter, the log file "Log " + LogStamp + ".log" is made in SaveDir and the header written.
void StartLog();
// The header from its second line on ([SYSTEM DETAILS] .. [INITIAL SETTINGS]); part of StartLog.
void WriteLogHeader();
