// System services without a desktop library: signals and end, command line, random numbers, dates, machine, user, text helpers.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/text.h"  // the numbers as text, which the callers of these services print with

// --- start and end ---
void SetCommandLine(int argc, char** argv);  // main() hands its arguments over first

// Ends the process with its exit code once the program has shut its services down: what the
// program registered for its end runs, open streams are flushed.
[[noreturn]] void EndProcess(int code);

// SIGHUP, SIGTERM and SIGINT ask the program to end as closing its window would: the first one
// only makes EndSignalPending 1 (the desktop's own quit handling is switched off, so nothing else
// answers it). Further ones are the same ending when they come within kSameEndingMs of the first
// (a session's end sends several together), while a save is being written (SaveInProgress) or
// after BeginProgramEnd. Any other, a person asking again, removes the temporary folders the
// program holds (by their handles) and ends the program at once. SIGPIPE and SIGXFSZ are ignored.
// Called before any UI library starts (InitUiLibraries then leaves these signals to this service).
constexpr int kSameEndingMs = 2000;
void CatchEndSignals();
int EndSignalsCaught();  // 1 once CatchEndSignals has run
int EndSignalPending();
// The program is on its way out and writes its saves: ending signals only count from now on.
void BeginProgramEnd();

// One line on stderr; a closed stderr loses it and nothing else happens.
void WriteConsoleLine(const std::string& text);

// --- command line ---
int CountCommandLineArgs();         // the number of parameters (the program name not counted)
std::string NextCommandLineArg();   // the next parameter, from the first, surrounding quotes removed; "" after the last

// --- random numbers ---
int RandomInRange(int max, int min);  // uniform from min to max inclusive; self-seeded (LUMIVEX_RANDOM_SEED fixes it)
// The same from stream `stream` (0 to RandomStreamCount - 1; stream 0 is RandomInRange's): each
// stream is a generator of its own, so what one stream draws never moves another. A seed in
// LUMIVEX_RANDOM_SEED fixes every stream, each to a sequence of its own.
constexpr int RandomStreamCount = 2;
int RandomInStream(int stream, int max, int min);

// --- dates: local date and time as seconds from 1970-01-01 00:00:00 counted on the local clock ---
int64_t GetCurrentDate();
int64_t MakeDate(int year, int month, int day, int hour, int minute, int second);
// Replaces %yyyy %mm %dd %hh %ii %ss (year, month, day, 24-hour, minutes, seconds); copies the rest.
std::string FormatDateText(const std::string& mask, int64_t date);

// --- the machine ---
std::string GetCpuName();      // the processor's brand string without leading blanks
int CountAllCpus();            // processors on line in the system
int CountCpusMode(int mode);   // 1: processors this process may run on; other modes as CountAllCpus
// 0 total, 1 available physical memory in bytes; 2 the address space this process may use (its
// limit, ulimit -v), -1 without a limit; -1 other kinds
int64_t GetMemoryInfo(int kind);
int GetOsVersionCode();        // 200: "any other version" of the table the game logs
void SleepMs(int milliseconds);

// --- the user ---
std::string GetUserLocaleName();         // "de-DE" from de_DE.UTF-8; "" for C, POSIX or none
// The user's locale name with "-" made "_" (part 0: "pt_BR"), its language field (1: "pt") or its
// region field (2: "BR"); "" when the system names no locale, and for any other part. Systems
// older than the locale name (GetOsVersionCode 65 or less) give "en_GB", "en" and "GB".
std::string GetLocaleKey(int part);
std::string GetAppDataDirectory();       // $XDG_DATA_HOME, else ~/.local/share, ending in "/"; "" when unknown

// --- text helpers (UTF-8) ---
std::string ToUpperCase(const std::string& text);  // every Unicode letter: "Français" -> "FRANÇAIS"
std::string SplitField(const std::string& text, int n, const std::string& separator);  // n from 1; "" past the last
int ParseInteger(const std::string& text);  // leading blanks, sign, decimal digits; 0 without digits; saturates
