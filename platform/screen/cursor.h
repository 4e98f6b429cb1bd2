// Cursor service: mouse cursors loaded from Windows .cur files and shown over the game's windows.
#pragma once
#include <string>

// Reads a .cur file (32-bit or paletted BMP-coded or PNG-coded image, with its hotspot) at its own
// size; a cursor handle, 0 when the file is missing or bad.
int LoadWindowCursor(const std::string& path);
// Shows the cursor over window `window` (0 as cursor: the system arrow); returns the previous handle.
int SetWindowCursor(int window, int cursor);
