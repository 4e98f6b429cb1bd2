// Cursors from .cur files as SDL colour cursors, one chosen per window.
#include "platform/screen/cursor.h"

#include <SDL.h>

#include <fstream>
#include <map>
#include <vector>

#include "platform/screen/cursor_file.h"
#include "platform/screen/screen.h"
#include "platform/core/file.h"
#include "platform/screen/screen_state.h"

namespace {

// A parsed picture with its SDL cursor; the picture is kept so that SetWindowCursor can build the
// SDL cursor the first time it is shown.
struct Cursor {
  cursor_file::CursorPicture picture;
  SDL_Cursor* sdl = nullptr;   // made when first shown (no mouse support headless)
};

// Handles start at 1 through gNextCursor, so 0 stays free to mean the system arrow.
std::map<int, Cursor> gCursors;
std::map<int, int> gWindowCursor;   // window -> cursor handle
int gNextCursor = 1;

}  // namespace

namespace screen_state {
void FreeAllCursors() {
  // The default cursor is put up first so that none of the cursors freed below is still the one
  // shown.
  SDL_SetCursor(SDL_GetDefaultCursor());
  for (auto& [h, c] : gCursors)
    if (c.sdl) SDL_FreeCursor(c.sdl);
  gCursors.clear();
  gWindowCursor.clear();
}
}  // namespace screen_state

int LoadWindowCursor(const std::string& path) {
  std::string bytes;
  // Empty files and files over 16 MiB are refused before parsing.
  if (!ReadRegularFile(path, bytes, 16 << 20) || bytes.empty()) return 0;
  Cursor c;
  if (!cursor_file::ParseCursorFile(bytes.data(), bytes.size(), c.picture)) return 0;
  int handle = gNextCursor++;
  gCursors[handle] = std::move(c);
  return handle;
}

int SetWindowCursor(int window, int cursor) {
  if (!IsWindowSlot(window)) return 0;
  int previous = gWindowCursor.count(window) ? gWindowCursor[window] : 0;
  auto it = gCursors.find(cursor);
  SDL_Cursor* show = SDL_GetDefaultCursor();
  if (it != gCursors.end()) {
    Cursor& c = it->second;
    if (!c.sdl) {
      auto& p = c.picture.pic;
      // The surface reads the picture's 0xAARRGGBB words in place, one row every width * 4 bytes;
      // if it or the cursor cannot be made, c.sdl stays null and the next call tries again.
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(p.px.data(), p.width, p.height, 32, p.width * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
      if (s) {
        c.sdl = SDL_CreateColorCursor(s, c.picture.hotX, c.picture.hotY);
        SDL_FreeSurface(s);
      }
    }
    if (c.sdl) show = c.sdl;
  }
  // A handle that names no loaded cursor, 0 included, is recorded as 0 and shows the default
  // cursor.
  gWindowCursor[window] = it != gCursors.end() ? cursor : 0;
  if (show) SDL_SetCursor(show);
  return previous;
}
