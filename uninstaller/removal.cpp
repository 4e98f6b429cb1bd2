// The removal: shell folders, the progress total, holding the worker, the three kinds of deletion and the worker's steps.
#include "uninstaller/removal.h"

#include <climits>
#include <cstdlib>

#include "platform/file.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/thread.h"
#include "uninstaller/inputs.h"

std::atomic<int> Page{PageWelcome};
std::atomic<int> RemovalRunning{0};
std::atomic<int> AbortRequested{0};
int RemovalThreadId = 0;

std::string DesktopFolder;
std::string StartMenuPath;
int ProgressTotal = 0;

RemovalView RemovalHooks = {nullptr, nullptr, nullptr};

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

// The data block and "Uninstall.cfg" decide what is deleted, so a name taken from them must stay
// below the folder it is joined to: an absolute name or a ".." anywhere in it is never deleted.
bool IsSafeRelative(const std::string& name) {
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t sep = name.find_first_of("/\\", start);
    if (sep == std::string::npos) sep = name.size();
    if (name.compare(start, sep - start, "..") == 0 && sep - start == 2) return false;
    start = sep + 1;
  }
  return true;
}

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

// The installation folder as a deletion prefix, or "" when nothing may be deleted under it. An empty
// or relative folder would make the removal work relative to whatever the current folder is.
std::string InstallPrefix() {
  std::string dir = Slashed(InstallDir);
  if (dir.empty() || dir[0] != '/') return "";
  return dir;
}

// --- the three kinds of deletion ---
// A read-only file is one its owner may not write to, as the system the uninstaller was made for
// marks it; plain deletion leaves it, forced deletion makes it writable first (RemoveFile).
void ForcedFileDeletion(const std::string& path) { RemoveFile(path); }

void PlainFileDeletion(const std::string& path) { RemoveFileUnlessReadOnly(path); }

// Links inside are removed as links and never followed; the root and the home folder are refused.
void TreeDeletion(const std::string& folderPath) { RemoveFolderTree(Slashed(folderPath)); }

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

// Forced deletion of prefix + folder + each entry; folder is "" or a name followed by "\".
void DeleteListedFiles(const std::string& prefix, const std::string& folder, const std::vector<std::string>& list) {
  bool folderOk = folder.empty() || IsSafeRelative(folder.substr(0, folder.size() - 1));
  for (const std::string& entry : list) {
    if (!MayGoOn()) return;
    // A skipped entry still advances the bar, so that it ends where its maximum says.
    if (!prefix.empty() && folderOk && IsSafeRelative(entry)) ForcedFileDeletion(Slashed(prefix + folder + entry));
    Step();
  }
}

void StepFiles() {
  Status(1, UninstallText(11));
  std::string prefix = InstallPrefix();
  if (RemoveListedFiles == 1) {
    DeleteListedFiles(prefix, "", Files);
    if (HasSubfolderList != 0) DeleteListedFiles(prefix, SubfolderName + "\\", SubfolderFiles);
    if (!prefix.empty()) ForcedFileDeletion(prefix + "Uninstall.cfg");
  } else if (!prefix.empty()) {
    TreeDeletion(EndsWithSeparator(prefix) ? prefix : prefix + "/");
  }
  SleepMs(10);
}

void StepStartMenu() {
  Status(LineFor(2), UninstallText(12));
  if (!StartMenuFolder.empty()) {
    if (!StartMenuPath.empty() && IsSafeRelative(StartMenuFolder) && !NamesNoSubfolder(StartMenuFolder))
      TreeDeletion(StartMenuPath);
  } else if (!StartMenuPath.empty()) {
    for (const std::string& entry : StartMenuEntries)
      if (IsSafeRelative(entry)) PlainFileDeletion(Slashed(StartMenuPath + entry));
  }
  Step();
  SleepMs(10);
}

void StepDesktop() {
  Status(LineFor(2), UninstallText(12));
  if (!DesktopFolder.empty()) {
    for (const std::string& entry : DesktopEntries)
      if (IsSafeRelative(entry)) PlainFileDeletion(Slashed(DesktopFolder + entry));
  }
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
  std::string programs = FolderValue(key, "Programs");
  CloseRegistryKey(key);
  StartMenuPath = programs;
  if (!programs.empty() && !StartMenuFolder.empty()) {
    StartMenuPath += Slashed(StartMenuFolder);
    if (!EndsWithSeparator(StartMenuPath)) StartMenuPath += "/";
  }
}

void ComputeProgressTotal() {
  long long total = FileCount;
  if (HasSubfolderList != 0) total += SubfolderFileCount;
  if (RemoveDesktopShortcuts) total += 1;
  if (RemoveStartMenuEntries) total += 1;
  if (!RegistryKey.empty()) total += 1;
  ProgressTotal = total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

void HoldRemoval() { SetThreadHold(kRemovalHold, 1); }
void ReleaseRemoval() { SetThreadHold(kRemovalHold, 0); }

void RemovalThread(int param) {
  if (MayGoOn()) StepFiles();
  if (MayGoOn() && RemoveStartMenuEntries == 1 && StartMenuEntryCount > 0) StepStartMenu();
  if (MayGoOn() && RemoveDesktopShortcuts == 1 && DesktopEntryCount > 0) StepDesktop();
  if (MayGoOn() && !RegistryKey.empty()) StepRegistry();

  WaitWhileHeld(kRemovalHold);
  RemovalRunning = 0;
  AbortRequested = 1;
  if (RemovalHooks.ShowFinished) RemovalHooks.ShowFinished(UninstallText(4));
  Page = PageFinished;
}

int StartRemoval() {
  Page = PageRemoving;
  RemovalRunning = 1;
  AbortRequested = 0;
  RemovalThreadId = StartThread(RemovalThread, 1);
  return RemovalThreadId;
}
