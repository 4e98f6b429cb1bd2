// The key store that stands in for the system registry: keys as a folder tree, string values, opening, reading and deleting keys.
#pragma once
#include <string>

// Where it lives: $LUMIVEX_REGISTRY_DIR when set (tests point it elsewhere), else
// $XDG_CONFIG_HOME/lumivex-registry/, else ~/.config/lumivex-registry/. Below that each root key is a
// folder named as the root ("HKEY_CURRENT_USER", ...) and each key is a folder; a key path is written
// with "\" between its names, as the system writes it. The string values of a key are kept in one
// file ".values" in its folder: one line per value, name TAB value, with "\\", "\t", "\n" and "\r"
// escaped. Names of keys and values are matched without regard to ASCII case, as the system does.
//
// A key path never leaves the store: an empty name (two "\" in a row), ".", "..", a name holding
// "/" or a NUL, and the name ".values" make the path invalid, so opening it fails and deleting it
// deletes nothing. Folders that are symbolic links are not followed.
//
// The Shell Folders key of HKEY_CURRENT_USER
// ("Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders") always opens. When the store
// holds no "Desktop" or "Programs" value there, these read as the user's XDG Desktop folder
// (user-dirs.dirs, else ~/Desktop) and $XDG_DATA_HOME/applications (else ~/.local/share/applications),
// without a trailing "/".

// Root keys, numbered as the system numbers them.
constexpr int HKEY_CLASSES_ROOT = static_cast<int>(0x80000000u);
constexpr int HKEY_CURRENT_USER = static_cast<int>(0x80000001u);
constexpr int HKEY_LOCAL_MACHINE = static_cast<int>(0x80000002u);
constexpr int HKEY_USERS = static_cast<int>(0x80000003u);
constexpr int HKEY_DYN_DATA = static_cast<int>(0x80000006u);

std::string GetRegistryDirectory();  // the store's folder, ending in "/"

// Opens an existing key; the number of the open key (1 and up), or 0.
int OpenRegistryKey(int root, const std::string& path);
// Opens a key, creating it and the keys above it when missing; 0 when the path is invalid or a folder cannot be made.
int CreateRegistryKey(int root, const std::string& path);
void CloseRegistryKey(int key);
// A string value of an open key, of at most maxChars UTF-16 code units. 1 and the value in out;
// 0 and out "" when the key or value is missing, or the value is longer than maxChars (the system
// gives no usable text then either).
int QueryRegistryString(int key, const std::string& name, std::string& out, int maxChars);
// Sets a string value of an open key (made for tests and tools; the uninstaller only reads). 1 when written.
int SetRegistryString(int key, const std::string& name, const std::string& value);
// Deletes the key at path under root with its values. 1 when deleted, else 0, and whyKept (when
// given) says whether a key stayed: "" when there was none to delete (the path is empty or invalid,
// root is not one of the five root keys, or no such key is there), else why it is still there:
// "sub-keys" (the system refuses a key that has them), "protected" (the store's folder is "/", a
// system folder or not the running user's own, platform/core/remove.h), "unreadable", or the name
// of the error of the call that failed.
int DeleteRegistryKey(int root, const std::string& path, std::string* whyKept = nullptr);
