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

int OwnFolder = -1;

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
  const std::string why = root.refused == "not own" ? root.refused : !root.refused.empty() ? "protected" : root.unopened;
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
// Plain deletion and the start-menu tree serve the shortcut folders, so they take only what an
// installer makes there (kRemoveShortcut, kRemoveShortcutTree).
// A refused root, or one that could not be opened, keeps every entry below it, each one noted.
void ForcedFileDeletion(const RemovalRoot& root, const std::string& name) {
  if (RootTakes(root, name)) RemoveBelow(root, name, kRemoveFile);
}

void PlainFileDeletion(const RemovalRoot& root, const std::string& name) {
  if (RootTakes(root, name)) RemoveBelow(root, name, kRemoveShortcut);
}

void TreeDeletion(const RemovalRoot& root, const std::string& name) {
  if (RootTakes(root, name)) RemoveBelow(root, name, kRemoveShortcutTree);
}

// After an abort: an entry a skipped step or file would have removed stays, and is noted so.
void KeptByAbort(const RemovalRoot& root, const std::string& name) {
  if (RootTakes(root, name) && ExistsBelow(root, name)) NoteKept("aborted", root.shown + "/" + Slashed(name));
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

std::string ListedName(const std::string& folder, const std::string& entry) {
  return folder.empty() ? entry : folder + "/" + entry;
}

// Forced deletion of folder + "/" + each entry below the installation folder (folder "" for the
// first list). False when an abort left the list; what it left is noted.
bool DeleteListedFiles(const std::string& folder, const std::vector<std::string>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (!MayGoOn()) {
      for (size_t j = i; j < list.size(); ++j) KeptByAbort(InstallFolderRoot, ListedName(folder, list[j]));
      return false;
    }
    // A skipped entry still advances the bar, so that it ends where its maximum says.
    ForcedFileDeletion(InstallFolderRoot, ListedName(folder, list[i]));
    Step();
  }
  return true;
}

void StepFiles() {
  Status(1, UninstallText(11));
  // A refused folder was refused at start-up already (main.cpp) and never opened: nothing goes.
  if (RemoveListedFiles == 1) {
    if (DeleteListedFiles("", Files)) {
      if (HasSubfolderList != 0) DeleteListedFiles(SubfolderName, SubfolderFiles);
    } else if (HasSubfolderList != 0) {
      for (const std::string& entry : SubfolderFiles) KeptByAbort(InstallFolderRoot, ListedName(SubfolderName, entry));
    }
    ForcedFileDeletion(InstallFolderRoot, "Uninstall.cfg");
  } else if (RootTakes(InstallFolderRoot, "")) {
    RemoveRootTree(InstallFolderRoot);
  }
  SleepMs(10);
}

// What each step removes, for an abort that skips it.
void KeepFilesStep() {
  if (RemoveListedFiles != 1) {
    if (InstallFolderRoot.fd >= 0) NoteKept("aborted", InstallFolderRoot.shown);
    return;
  }
  for (const std::string& entry : Files) KeptByAbort(InstallFolderRoot, entry);
  if (HasSubfolderList != 0)
    for (const std::string& entry : SubfolderFiles) KeptByAbort(InstallFolderRoot, ListedName(SubfolderName, entry));
  KeptByAbort(InstallFolderRoot, "Uninstall.cfg");
}

void KeepStartMenuStep() {
  if (!StartMenuFolder.empty()) {
    if (!NamesNoSubfolder(StartMenuFolder)) KeptByAbort(ProgramsRoot, StartMenuFolder);
  } else {
    for (const std::string& entry : StartMenuEntries) KeptByAbort(ProgramsRoot, entry);
  }
}

void KeepDesktopStep() {
  for (const std::string& entry : DesktopEntries) KeptByAbort(DesktopRoot, entry);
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

// RegistryKey split at its first "\\" into the root key (0 for a name that is none of the five)
// and the key path, without one trailing "\\".
int SplitRegistryKey(const std::string& full, std::string& path) {
  std::string root;
  path = full;
  size_t sep = full.find('\\');
  if (sep != std::string::npos) {
    root = full.substr(0, sep);
    path = full.substr(sep + 1);
  }
  if (!path.empty() && path.back() == '\\') path.pop_back();
  if (root == "HKEY_CLASSES_ROOT") return HKEY_CLASSES_ROOT;
  if (root == "HKEY_CURRENT_USER") return HKEY_CURRENT_USER;
  if (root == "HKEY_LOCAL_MACHINE") return HKEY_LOCAL_MACHINE;
  if (root == "HKEY_USERS") return HKEY_USERS;
  if (root == "HKEY_DYN_DATA") return HKEY_DYN_DATA;
  return 0;
}

void StepRegistry() {
  Status(LineFor(3), UninstallText(13));
  const std::string written = RegistryKey;
  const int rootKey = SplitRegistryKey(written, RegistryKey);
  // A key that is there and stays (it has sub-keys, the store is refused, ...) is noted like a file.
  std::string why;
  if (rootKey != 0 && !DeleteRegistryKey(rootKey, RegistryKey, &why) && !why.empty()) KeptNote("kept\t" + why + "\t" + written);
  Step();
}

void KeepRegistryStep() {
  std::string path;
  const int rootKey = SplitRegistryKey(RegistryKey, path);
  const int key = rootKey != 0 ? OpenRegistryKey(rootKey, path) : 0;
  if (key != 0) KeptNote("kept\taborted\t" + RegistryKey);
  CloseRegistryKey(key);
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

// Why the installation folder is not provably the uninstaller's own; "" when it is: the folder of
// line 4 opened as written is the folder that holds the running program (OwnFolder, the same
// device and inode) and its "Uninstall.cfg", and is no protected folder nor a mount point.
std::string InstallOwnReason() {
  if (InstallDir.empty()) return "no folder";
  if (InstallRoot().empty()) return "not absolute";
  if (!InstallFolderRoot.refused.empty()) return InstallFolderRoot.refused;
  if (InstallFolderRoot.fd < 0 && !InstallFolderRoot.unopened.empty()) return InstallFolderRoot.unopened;
  // A folder that is not there, or not a folder, is not the program's either.
  if (OwnFolder < 0 || !RootIsFolder(InstallFolderRoot, OwnFolder)) return "not the uninstaller's folder";
  if (!FolderHoldsFile(OwnFolder, "Uninstall.cfg")) return "no Uninstall.cfg";
  return "";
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
  // An empty folder deletes nothing in folder mode and is no danger; in list mode its names would
  // stand for nothing. Any other folder must be the uninstaller's own, as written.
  if (!InstallDir.empty() || RemoveListedFiles == 1) {
    std::string why = InstallOwnReason();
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
  // Each step runs while no abort came; an abort keeps what the skipped steps would have removed,
  // and each such entry is noted.
  const bool startMenu = RemoveStartMenuEntries == 1 && StartMenuEntryCount > 0;
  const bool desktop = RemoveDesktopShortcuts == 1 && DesktopEntryCount > 0;
  const bool key = !RegistryKey.empty();
  if (MayGoOn()) StepFiles();
  else KeepFilesStep();
  if (MayGoOn()) {
    if (startMenu) StepStartMenu();
  } else if (startMenu) {
    KeepStartMenuStep();
  }
  if (MayGoOn()) {
    if (desktop) StepDesktop();
  } else if (desktop) {
    KeepDesktopStep();
  }
  if (MayGoOn()) {
    if (key) StepRegistry();
  } else if (key) {
    KeepRegistryStep();
  }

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
