// Removal by folder handle below a root opened once; the protected folders, known by identity.
#pragma once
#include <string>
#include <vector>

// Every removal starts from a root: an absolute folder the caller trusts (the installation folder,
// the Desktop or Programs folder), opened once by OpenRemovalRoot, checked once there, and then
// used by its handle for every entry of every list: nothing is opened again by path, so a root
// renamed or swapped for a link meanwhile changes nothing. Below it a relative path of names
// separated by "/" or "\" is walked one name at a time, each folder opened relative to its
// parent's handle without following links (openat2 with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS |
// RESOLVE_NO_XDEV where the kernel has it, else openat with O_NOFOLLOW | O_DIRECTORY), and the entry
// is removed with unlinkat relative to its parent's handle. So a link anywhere on the way, a folder
// swapped for a link meanwhile, or a mount point is never gone through (a folder is entered only
// when its device and mount number are provably its parent's); a link that is itself the
// named entry is removed as a link. No mode is ever changed: on Linux a read-only file goes with the
// write right of its folder, and a hard link to an outside file loses only the link.
// Empty names and "." are skipped; a relative path that begins with a separator, or holds ".." or a
// NUL, is refused as a whole.

// What a root is opened for; it decides what refuses it.
constexpr int kRootInstallation = 1;  // the installation folder: written with no "." or ".." name and
                                      // openable as written; refused when protected, holding a
                                      // protected folder, or a mount point
constexpr int kRootShortcuts = 2;     // the Desktop or Programs folder, the key store: refused when it is
                                      // "/" or a system folder (the user's own home is allowed), or is not
                                      // the running user's own (another owner, or in another account's home)

// An open root. A plain struct: CloseRemovalRoot closes what it holds.
struct RemovalRoot {
  int fd = -1;            // the folder; -1 when it was not there, was no folder, or was refused
  std::string shown;      // the folder as written, without its final separator (for the notes)
  std::string refused;    // "" when it may be used, else why (ProtectedFolderReason's words, "mount point",
                          // "not own", "dot in path", "path too long")
  int linkFolder = -1;    // the folder as written was a link: the handle of the folder holding the link
  std::string linkName;   // and the link's name there
  std::string unopened;   // a folder that is there but could not be opened: why, in the notes' words
  bool home = false;      // a shortcut root that is a home: no tree is ever removed from it
};

// Opens and checks a root. The folder is opened as written, in one call (so a folder above it that
// may be entered but not listed is no obstacle): links in the folders above it are followed, as the
// system would; when the folder itself is a link, the folder it names is the root and the link is
// remembered (RemoveRootTree removes it last). Returns 1 when the root is open and may be used, 0
// otherwise (refused, or not there; root.refused tells them apart).
int OpenRemovalRoot(const std::string& folder, int use, RemovalRoot& root);
void CloseRemovalRoot(RemovalRoot& root);

// The folder that holds the running program, opened once by handle: the folder of programFile,
// accepted only when the entry of that name in it is the running program itself (the same device
// and inode as /proc/self/exe). -1 when it is not. The caller keeps the handle.
int OpenProgramFolder(const std::string& programFile);
// 1 when the open root is the open folder `folder` (the same device and inode), else 0.
int RootIsFolder(const RemovalRoot& root, int folder);
// 1 when the open folder holds a regular file of that name (not a link), else 0.
int FolderHoldsFile(int folder, const std::string& name);

constexpr int kRemoveFile = 1;      // a file or link, read-only or not; a folder stays (noted "folder")
constexpr int kRemoveShortcut = 2;  // what an installer makes in a Desktop or Programs folder: one name,
                                    // not a dot-name, that is a regular file its owner may write or a
                                    // link; anything else stays, noted ("not a shortcut", "read-only",
                                    // "folder")
constexpr int kRemoveTree = 3;      // a folder with everything in it; a link named by the path goes as a link
constexpr int kRemoveShortcutTree = 4;  // a start-menu folder: a tree whose names are no dot-names, never
                                        // below a root that is a home (noted "protected")

// Removes the entry at relative below the open root. 1 when the entry is gone, 0 when it was not
// there, refused or could not go (what stays is noted). A tree removal never enters a folder on
// another mount than the root's, nor one whose identity is protected (the mount point or protected
// folder and everything that holds it stay); a tree whose top is protected or holds a protected
// folder is refused.
int RemoveBelow(const RemovalRoot& root, const std::string& relative, int kind);
// 1 when an entry is at relative below the open root (reached the same way, nothing followed), else 0.
int ExistsBelow(const RemovalRoot& root, const std::string& relative);
// Removes the root itself as a tree (the installation folder in folder mode): everything in it,
// then the folder through its parent's handle, then, when the folder was written as a link, that
// link. 1 when the folder is gone.
int RemoveRootTree(RemovalRoot& root);

// A tree is walked holding one open folder, the one being emptied: the way back up is its ".."
// opened by handle and checked against the device and inode the walk remembered for that level, so
// any depth goes, whatever the open-file limit; a folder moved away meanwhile ends the walk there
// (noted "moved"), and nothing outside is reached.
//
// What a removal left, one line each, for the caller's trace: "kept<TAB>why<TAB>path", where why is
// "mount" (a mount point met inside), "link" (a link on the way of a listed name), "protected" (a
// protected folder), "unreadable" (a folder that could not be opened or listed for want of the
// right), "moved" (a folder no longer where the walk left it), "folder" (a listed file that is a
// folder), "read-only" and "not a shortcut" (see kRemoveShortcut), or the name of the error (EMFILE,
// EPERM, EBUSY, EROFS, EIO, ...) of a call that failed. Set before removals start; nullptr for none.
void SetRemovalNotes(void (*note)(const std::string& line));
// Passes a note of the caller's own ("kept<TAB>why<TAB>path") the same way.
void NoteKept(const std::string& why, const std::string& path);

// --- protected folders ---
// A folder that may never be removed as a whole, nor be the installation folder: "" when it may, else
// why: "not absolute", "root", "system", "home", "holds home", "shell folder", "holds shell folder".
// Two rules, either is enough:
//   - by name, as written (with "." and ".." resolved) and as the system resolves it: "/", every
//     folder directly under "/", system data at any depth (SystemFolderReason below);
//   - by identity (device and inode, taken by SetProtectedFolders): "/", every folder directly under
//     "/", "/usr", "/usr/local", "/var", "/var/lib", "/etc" and "/srv", the home folder of every
//     account and $HOME, and the folders given to SetProtectedFolders; and every folder that holds
//     one of the homes or given folders (found by walking their parents by handle). A bind mount or
//     another name of one of them has its identity.
std::string ProtectedFolderReason(const std::string& folder);
// Takes the identities above afresh, with these folders (the Desktop, Programs and key-store
// folders) added: each, and every folder that holds one, is protected too. It takes the user's own
// home and the other accounts' homes (not "/") as well, which decide the shortcut roots.
void SetProtectedFolders(const std::vector<std::string>& folders);

// The rule by name alone, for an absolute path given as its names: "root", "system", "home" (a
// folder directly under /home) or "" for a folder that may go. System data, refused at any depth:
// everything under /etc, /boot, /bin, /sbin, /lib*, /dev, /proc, /sys, /run, /srv and /usr, except
// /usr/local/games/<name>/, /usr/local/share/<name>/ (not one of its standard folders) and
// /usr/local/<name>/ (not one of its standard folders); everything under /var except
// /var/games/<name>/ and /var/opt/<name>/; /media/<user>/ and /media/<user>/<disk>/; /mnt/<disk>/.
// Below those, and elsewhere from the second level on (/opt/<name>/, /tmp/<name>/, ~/Games/<name>/),
// folders may go.
const char* SystemFolderReason(const std::vector<std::string>& names);

// --- walking by handle (the key store walks its own folder tree with this) ---
// Opens the folder `name` (one name, no separator) below the open folder `parent` without following
// a link and without entering another mount; -1 otherwise.
int OpenFolderBelow(int parent, const std::string& name);
