// The removal: shell folders, the progress total, holding the worker, the three kinds of deletion and the worker's steps.
#include "uninstaller/removal.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/keystore/registry.h"
#include "platform/core/remove.h"
#include "platform/core/system.h"
#include "platform/core/thread.h"
#include "uninstaller/inputs.h"

std::atomic<int> Page{PageWelcome};
std::atomic<int> RemovalRunning{0};
std::atomic<int> AbortRequested{0};
int RemovalThreadId = 0;

std::string DesktopFolder;
std::string ProgramsFolder;
std::string StartMenuPath;
int ProgressTotal = 0;

RemovalView RemovalHooks = {nullptr, nullptr, nullptr, nullptr};
int KeptCount = 0;
std::string FirstKept;

namespace {

constexpr int kRemovalHold = 0;  // the hold number of platform/thread.h the abort question uses
constexpr int kFolderValueChars = 255;

// --- paths ---
// The installer writes "\" between names; every path built for a deletion uses "/".
std::string Slashed(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

bool EndsWithSeparator(const std::string& s) { return !s.empty() && (s.back() == '/' || s.back() == '\\'); }

// True when every name of the path is "" or ".", so that it names the folder it is joined to.
bool NamesNoSubfolder(const std::string& name) {
  size_t start = 0;
  while (start <= name.size()) {
    size_t sep = name.find_first_of("/\\", start);
    if (sep == std::string::npos) sep = name.size();
    std::string part = name.substr(start, sep - start);
    if (!part.empty() && part != ".") return false;
    start = sep + 1;
  }
  return true;
}

// --- the roots: opened once, before the removal starts, and used by handle for every entry ---
RemovalRoot InstallFolderRoot;  // the installation folder (kRootInstallation)
RemovalRoot DesktopRoot;        // the Desktop folder (kRootShortcuts)
RemovalRoot ProgramsRoot;       // the Programs folder (kRootShortcuts)
bool RootsOpen = false;

void OpenRoots() {
  if (RootsOpen) return;
  RootsOpen = true;
  InstallFolderRoot = DesktopRoot = ProgramsRoot = RemovalRoot{};
  if (std::string dir = InstallRoot(); !dir.empty()) OpenRemovalRoot(dir, kRootInstallation, InstallFolderRoot);
  if (!DesktopFolder.empty()) OpenRemovalRoot(DesktopFolder, kRootShortcuts, DesktopRoot);
  if (!ProgramsFolder.empty()) OpenRemovalRoot(ProgramsFolder, kRootShortcuts, ProgramsRoot);
}

void CloseRoots() {
  if (!RootsOpen) return;
  for (RemovalRoot* r : {&InstallFolderRoot, &DesktopRoot, &ProgramsRoot}) CloseRemovalRoot(*r);
  RootsOpen = false;
}

// --- what stayed ---
// Every line of platform/remove.h's notes: counted, told on stderr and passed to the window.
void KeptNote(const std::string& line) {
  if (KeptCount++ == 0) FirstKept = line;
  std::fprintf(stderr, "uninstaller: %s\n", line.c_str());
  if (RemovalHooks.Note) RemovalHooks.Note(line);
}

// False, with a note for the entry (name "" for the root itself), when its root was refused or is
// there but could not be opened.
bool RootTakes(const RemovalRoot& root, const std::string& name) {
  const std::string why = !root.refused.empty() ? "protected" : root.unopened;
  if (why.empty()) return true;
  KeptNote("kept\t" + why + "\t" + root.shown + (name.empty() ? "" : "/" + Slashed(name)));
  return false;
}

// --- the three kinds of deletion ---
// Each starts from a root opened once and walks the name below it by handle (platform/remove.h):
// no link on the way is followed, no mount inside is entered, and no mode is changed. A name that
// is absolute or holds ".." is never deleted.
// A read-only file is one its owner may not write to, as the system the uninstaller was made for
// marks it; plain deletion leaves it, forced deletion removes it with the folder's write right alone.
// A refused root, or one that could not be opened, keeps every entry below it, each one noted.
void ForcedFileDeletion(const RemovalRoot& root, const std::string& name) {
  if (RootTakes(root, name)) RemoveBelow(root, name, kRemoveFile);
}

void PlainFileDeletion(const RemovalRoot& root, const std::string& name) {
  if (RootTakes(root, name)) RemoveBelow(root, name, kRemoveWritableFile);
}

void TreeDeletion(const RemovalRoot& root, const std::string& name) {
  if (RootTakes(root, name)) RemoveBelow(root, name, kRemoveTree);
}

// --- the worker's checks ---
// Each check first waits while the abort question holds the worker, then reads the flag.
bool MayGoOn() {
  WaitWhileHeld(kRemovalHold);
  return AbortRequested.load() == 0;
}

void Status(int line, const std::string& text) {
  if (RemovalHooks.SetStatus) RemovalHooks.SetStatus(line, text);
}
void Step() {
  if (RemovalHooks.StepProgress) RemovalHooks.StepProgress();
}

// The status line of a later step: the one line of the file-list layout, else the given line.
int LineFor(int folderLayoutLine) { return RemoveListedFiles != 0 ? 1 : folderLayoutLine; }

// Forced deletion of folder + "/" + each entry below the installation folder (folder "" for the first list).
void DeleteListedFiles(const std::string& folder, const std::vector<std::string>& list) {
  for (const std::string& entry : list) {
    if (!MayGoOn()) return;
    // A skipped entry still advances the bar, so that it ends where its maximum says.
    ForcedFileDeletion(InstallFolderRoot, folder.empty() ? entry : folder + "/" + entry);
    Step();
  }
}

void StepFiles() {
  Status(1, UninstallText(11));
  // A refused folder was refused at start-up already (main.cpp) and never opened: nothing goes.
  if (RemoveListedFiles == 1) {
    DeleteListedFiles("", Files);
    if (HasSubfolderList != 0) DeleteListedFiles(SubfolderName, SubfolderFiles);
    ForcedFileDeletion(InstallFolderRoot, "Uninstall.cfg");
  } else if (RootTakes(InstallFolderRoot, "")) {
    RemoveRootTree(InstallFolderRoot);
  }
  SleepMs(10);
}

void StepStartMenu() {
  Status(LineFor(2), UninstallText(12));
  if (!StartMenuFolder.empty()) {
    // The Programs folder itself is never taken for the start-menu folder.
    if (!NamesNoSubfolder(StartMenuFolder)) TreeDeletion(ProgramsRoot, StartMenuFolder);
  } else {
    for (const std::string& entry : StartMenuEntries) PlainFileDeletion(ProgramsRoot, entry);
  }
  Step();
  SleepMs(10);
}

void StepDesktop() {
  Status(LineFor(2), UninstallText(12));
  for (const std::string& entry : DesktopEntries) PlainFileDeletion(DesktopRoot, entry);
  Step();
  SleepMs(10);
}

void StepRegistry() {
  Status(LineFor(3), UninstallText(13));
  std::string root;
  size_t sep = RegistryKey.find('\\');
  if (sep != std::string::npos) {
    root = RegistryKey.substr(0, sep);
    RegistryKey = RegistryKey.substr(sep + 1);
  }
  if (!RegistryKey.empty() && RegistryKey.back() == '\\') RegistryKey.pop_back();
  int rootKey = 0;
  if (root == "HKEY_CLASSES_ROOT") rootKey = HKEY_CLASSES_ROOT;
  else if (root == "HKEY_CURRENT_USER") rootKey = HKEY_CURRENT_USER;
  else if (root == "HKEY_LOCAL_MACHINE") rootKey = HKEY_LOCAL_MACHINE;
  else if (root == "HKEY_USERS") rootKey = HKEY_USERS;
  else if (root == "HKEY_DYN_DATA") rootKey = HKEY_DYN_DATA;
  if (rootKey != 0) DeleteRegistryKey(rootKey, RegistryKey);
  Step();
}

// A Shell Folders value as a folder ending in "/"; "" when it could not be read or is not a full
// path (a bare "/" would put the removal at the top of the file system).
std::string FolderValue(int key, const char* name) {
  std::string v;
  if (!QueryRegistryString(key, name, v, kFolderValueChars)) return "";
  v = Slashed(v);
  if (v.empty() || v[0] != '/') return "";
  return EndsWithSeparator(v) ? v : v + "/";
}

}  // namespace

void ComputeShellFolders() {
  int key = OpenRegistryKey(HKEY_CURRENT_USER, kShellFoldersKey);
  DesktopFolder = FolderValue(key, "Desktop");
  ProgramsFolder = FolderValue(key, "Programs");
  CloseRegistryKey(key);
  StartMenuPath = ProgramsFolder;
  if (!ProgramsFolder.empty() && !StartMenuFolder.empty()) {
    StartMenuPath += Slashed(StartMenuFolder);
    if (!EndsWithSeparator(StartMenuPath)) StartMenuPath += "/";
  }
  // Neither shell folder, the key store nor anything that holds one of them is ever removed as a tree.
  SetProtectedFolders({DesktopFolder, ProgramsFolder, GetRegistryDirectory()});
  CloseRoots();
}

std::string InstallRoot() {
  std::string dir = Slashed(InstallDir);
  if (dir.empty() || dir[0] != '/') return "";
  return EndsWithSeparator(dir) ? dir : dir + "/";
}

std::string RemovalRefusal() {
  CloseRoots();  // the check is made on the roots as they are now, and the worker keeps them
  OpenRoots();
  // An empty folder deletes nothing and is no danger; any other folder must be absolute, unprotected
  // and no mount point.
  if (!InstallDir.empty()) {
    std::string why = InstallRoot().empty() ? "not absolute" : InstallFolderRoot.refused;
    if (!why.empty()) return Slashed(InstallDir) + " (" + why + ")";
  }
  // A start-menu tree below a refused Programs folder is kept by the worker (and noted), not refused here.
  if (RemoveStartMenuEntries == 1 && StartMenuEntryCount > 0 && !StartMenuFolder.empty() && !ProgramsFolder.empty() &&
      ProgramsRoot.refused.empty() && !NamesNoSubfolder(StartMenuFolder)) {
    std::string why = ProtectedFolderReason(StartMenuPath);
    if (!why.empty()) return StartMenuPath + " (" + why + ")";
  }
  return "";
}

void ComputeProgressTotal() {
  long long total = FileCount;
  if (HasSubfolderList != 0) total += SubfolderFileCount;
  if (RemoveDesktopShortcuts) total += 1;
  if (RemoveStartMenuEntries) total += 1;
  if (!RegistryKey.empty()) total += 1;
  ProgressTotal = total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

std::string LeftoverText() {
  if (KeptCount == 0) return "";
  // "kept<TAB>why<TAB>path" shown as "path (why)".
  std::string why = FirstKept.substr(5), path;
  if (size_t tab = why.find('\t'); tab != std::string::npos) {
    path = why.substr(tab + 1);
    why.resize(tab);
  }
  return "Not everything was removed: " + std::to_string(KeptCount) + (KeptCount == 1 ? " item" : " items") +
         " stayed, the first " + path + " (" + why + ").";
}

void HoldRemoval() { SetThreadHold(kRemovalHold, 1); }
void ReleaseRemoval() { SetThreadHold(kRemovalHold, 0); }

void RemovalThread(int param) {
  OpenRoots();
  KeptCount = 0;
  FirstKept.clear();
  SetRemovalNotes(KeptNote);
  if (MayGoOn()) StepFiles();
  if (MayGoOn() && RemoveStartMenuEntries == 1 && StartMenuEntryCount > 0) StepStartMenu();
  if (MayGoOn() && RemoveDesktopShortcuts == 1 && DesktopEntryCount > 0) StepDesktop();
  if (MayGoOn() && !RegistryKey.empty()) StepRegistry();

  WaitWhileHeld(kRemovalHold);
  CloseRoots();
  RemovalRunning = 0;
  AbortRequested = 1;
  if (RemovalHooks.ShowFinished) RemovalHooks.ShowFinished(UninstallText(4), LeftoverText());
  Page = PageFinished;
}

int StartRemoval() {
  Page = PageRemoving;
  RemovalRunning = 1;
  AbortRequested = 0;
  RemovalThreadId = StartThread(RemovalThread, 1);
  return RemovalThreadId;
}
