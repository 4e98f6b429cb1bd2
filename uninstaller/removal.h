// The removal: the values the window and the worker share, the shell folders it works under, and the worker itself.
#pragma once
#include <atomic>
#include <string>

// --- pages and the shared flags ---
// The window thread and the worker share these without a lock; each is written by one side at a
// time, so atomics are all the exchange needs.
constexpr int PageWelcome = 1;
constexpr int PageConfirm = 2;
constexpr int PageRemoving = 3;
constexpr int PageFinished = 4;
extern std::atomic<int> Page;            // the visible page
extern std::atomic<int> RemovalRunning;  // 1 from the start of the removal until its end step
extern std::atomic<int> AbortRequested;  // the window sets it (only while the worker is held); the end step sets it too
extern int RemovalThreadId;              // the worker's thread number; 0 when it could not be started

// --- the folders the removal works under (ComputeShellFolders) ---
// Both end with "/", or are "" when the Shell Folders value could not be read (then the steps that
// work under that folder delete nothing).
extern std::string DesktopFolder;   // the user's Desktop folder
extern std::string ProgramsFolder;  // the user's Programs folder: where the start-menu removal starts
extern std::string StartMenuPath;   // the Programs folder, plus StartMenuFolder when it is set
extern int ProgressTotal;          // the progress bar's maximum (ComputeProgressTotal)

// The registry key whose "Desktop" and "Programs" values name the two folders (under HKEY_CURRENT_USER).
inline constexpr const char* kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Before the window is built, after the inputs are read (window thread):
// DesktopFolder, ProgramsFolder and StartMenuPath from the key store; the two folders and the key
// store become protected folders (platform/remove.h).
void ComputeShellFolders();
void ComputeProgressTotal(); // ProgressTotal from the list counts, the shortcut flags and RegistryKey
// The installation folder every deletion of the installed files starts from: InstallDir with "/" separators and
// a final "/" added when it has none, so a listed name never runs into a neighbour; "" when
// InstallDir is empty or not absolute.
std::string InstallRoot();
// The uninstaller's own folder: the folder that holds the running program, opened once at start-up
// by handle (main.cpp, OpenProgramFolder of platform/core/remove.h) before "Uninstall.cfg" is read
// from it; -1 when it could not be. Only this folder is ever removed as the installation, and only
// from it are the listed files removed.
extern int OwnFolder;

// After ComputeShellFolders: opens the roots the removal works from (the installation, Desktop and
// Programs folders), each once; the worker then reaches every entry from them. "" when the removal
// may go ahead, else the refused folder and why. The installation folder (line 4 of "Uninstall.cfg",
// in both modes; an empty one only in list mode) is refused unless it is provably the uninstaller's
// own: as written (no "." or ".." name, not too long to open) it opens to OwnFolder (the same device
// and inode), which holds "Uninstall.cfg", and it is no protected folder, holds none and is no
// mount point. A start-menu folder tree that is protected or holds a protected folder is refused
// too. Nothing is removed then: the caller shows the error box and ends. A Desktop or Programs
// folder that is "/", a system folder or not the user's own is no reason to stop: its shortcuts
// are kept, and the worker notes each.
std::string RemovalRefusal();

// --- how the worker changes the window ---
// The window fills these in before the worker starts. They are called on the worker thread, in the
// order the window must show them; the window passes them on to its own thread. A null hook is skipped.
struct RemovalView {
  void (*SetStatus)(int line, const std::string& text);  // line 1: the status line; 2 and 3: the folder layout's others
  void (*StepProgress)();                                // the progress bar advances by 1
  // PageRemoving hidden, PageFinished shown, forward disabled, cancel enabled with this label; when
  // something stayed, leftover says what (LeftoverText) and takes the place of the page's first text.
  void (*ShowFinished)(const std::string& cancelLabel, const std::string& leftover);
  void (*Note)(const std::string& line);  // something stayed: "kept<TAB>why<TAB>path" (platform/remove.h)
};
extern RemovalView RemovalHooks;

// --- what stayed (worker) ---
// Every entry the removal meant to remove and left (a mount point, a link on the way, a protected or
// refused folder, an unreadable folder, a listed file that is a folder, a shortcut that is not one
// or is read-only, a key that was not deleted, an entry an abort skipped, a failed call) is counted
// and written to stderr and the Note hook. The finished page then does not claim plain success: no text
// of the language records says so, so a fixed line names how many stayed and the first of them.
extern int KeptCount;          // notes of the last removal
extern std::string FirstKept;  // the first of them
std::string LeftoverText();    // "" when nothing stayed

// --- holding the worker (window thread, around the abort question) ---
// While held the worker begins no further step and no further listed file; a deletion already under
// way completes. Set AbortRequested between the two calls; the worker reads it once released.
void HoldRemoval();
void ReleaseRemoval();

// --- the worker ---
// In this order: the installed files or the installation folder, the start-menu entries, the desktop
// shortcuts, the registry key, then PageFinished. Runs on its own thread; param is not used.
void RemovalThread(int param);
// The forward click on PageConfirm, after the page switch: Page = PageRemoving, RemovalRunning = 1,
// AbortRequested = 0, then the worker is started with parameter 1. Returns RemovalThreadId.
int StartRemoval();
