// Removal by folder handle below a trusted folder: no link followed, no other file system entered, no mode changed; and the protected folders.
#pragma once
#include <string>
#include <vector>

// Every removal starts from a root: an absolute folder the caller trusts (the installation folder,
// the Desktop or Programs folder, the key store), opened once as written. Below it a relative path
// of names separated by "/" or "\" is walked one name at a time, each folder opened relative to its
// parent's handle without following links (openat2 with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS |
// RESOLVE_NO_XDEV where the kernel has it, else openat with O_NOFOLLOW | O_DIRECTORY), and the entry
// is removed with unlinkat relative to its parent's handle. So a link anywhere on the way, a folder
// swapped for a link meanwhile, or a mount point is never gone through; a link that is itself the
// named entry is removed as a link. No mode is ever changed: on Linux a read-only file goes with the
// write right of its folder, and a hard link to an outside file loses only the link.
// Empty names and "." are skipped; a relative path that begins with a separator, or holds ".." or a
// NUL, is refused as a whole.

constexpr int kRemoveFile = 1;          // a file or link, read-only or not; never a folder
constexpr int kRemoveWritableFile = 2;  // as kRemoveFile, but a regular file its owner may not write stays
constexpr int kRemoveTree = 3;          // a folder with everything in it; a link named by the path goes as a link

// 1 when the entry is gone, 0 when it was not there, refused or could not go. A tree removal (relative
// "" names the root itself) never enters a folder on another mount than the root's: the mount point
// and what holds it stay. A tree whose folder is protected (IsProtectedFolder) is refused; so is a
// root that is not absolute.
int RemoveBelow(const std::string& root, const std::string& relative, int kind);

// What a removal left on purpose, one line each, for the caller's trace: "kept<TAB>mount<TAB>path",
// "kept<TAB>link<TAB>path" (a link met on the way), "kept<TAB>protected<TAB>path",
// "kept<TAB>depth<TAB>path". Set before removals start; nullptr for none.
void SetRemovalNotes(void (*note)(const std::string& line));

// --- protected folders ---
// A folder that may never be removed as a whole, nor have listed files removed below it as a root
// of the installation: "" when it may, else the reason ("not absolute", "root", "system", "home",
// "holds home", "shell folder", "holds shell folder"). The folder is judged as written (with "."
// and ".." resolved by name) and, when it exists, as the system resolves it; either being protected
// is enough. The list (also in the README):
//   - a path that is not absolute;
//   - "/" and every folder directly under it ("/usr", "/home", "/opt", "/tmp", ...);
//   - every folder directly under "/usr", "/usr/local", "/var", "/var/lib", "/etc", "/srv", "/home";
//   - every folder at any depth under "/etc", "/boot", "/bin", "/sbin", "/lib", "/lib32", "/lib64",
//     "/libx32", "/dev", "/proc", "/sys", "/run" and "/usr", except below "/usr/local/<name>/";
//   - $HOME and the home folder of every account of the password database, and every folder that
//     holds one of them;
//   - the folders given to SetProtectedFolders (the Desktop, Programs and key-store folders) and
//     every folder that holds one of them.
std::string ProtectedFolderReason(const std::string& folder);
inline bool IsProtectedFolder(const std::string& folder) { return !ProtectedFolderReason(folder).empty(); }
// Folders that, with everything that holds them, are protected too.
void SetProtectedFolders(const std::vector<std::string>& folders);

// --- walking by handle (the key store uses these for its own folder tree) ---
// Opens an absolute folder as written; -1 when it is no folder. The caller closes the handle.
int OpenRootFolder(const std::string& folder);
// Opens the folder `name` (one name, no separator) below the open folder `parent` without following
// a link and without entering another mount; -1 otherwise.
int OpenFolderBelow(int parent, const std::string& name);
// The path the system gives for an open handle; "" when unknown.
std::string PathOfHandle(int fd);
