// The uninstaller's windows: numbered top-level windows, their backgrounds, icons and keyboard shortcuts.
#pragma once
#include <string>

namespace gui {

constexpr int kFirstChosenWindowNumber = 1 << 20;

// Window flags.
constexpr int kWindowCentred = 1;    // centred on the screen (else placed at x, y)
constexpr int kWindowInvisible = 2;  // created hidden
constexpr int kWindowCentredOnParent = 4;  // centred on its owner (CreateOwnedWindow)

// A window with a caption and a close box, of inner size w x h, that cannot be resized,
// minimised or maximised. Number -1 chooses a new number. Returns the number, 0 on failure.
// New controls go onto the window that was created last (see UseWindowControls).
int CreateAppWindow(int window, int x, int y, int w, int h, const std::string& title, int flags);
// The same, owned by window `parent` (it stays above it); without such a parent like CreateAppWindow.
int CreateOwnedWindow(int window, int x, int y, int w, int h, const std::string& title, int flags,
                      int parent);
int IsWindowSlot(int window);
int CloseWindowSlot(int window);  // 1 when a window was closed
void* GetWindowHandle(int window);  // the GtkWindow*, nullptr without such a window
int SetWindowHidden(int window, int hidden);
// A disabled window takes no input; its controls stay as they are.
int SetWindowDisabled(int window, int disabled);
// The inner size as laid out on the screen (the asked size until the window was first shown).
int GetWindowInnerSize(int window, int& w, int& h);
// -1 gives the theme's background back.
int SetWindowBackColor(int window, int colour);
// Tiles image `image` over the whole window behind its controls; -1 removes the tiling.
int SetWindowBackgroundPicture(int window, int image);
int SetWindowIcon(int window, int image);
// New controls are created on this window's surface from now on.
int UseWindowControls(int window);
// The window on top: the open window created last; 0 when none is open.
int TopWindow();

// Keyboard shortcuts: a press of `key` while the window has the focus gives a shortcut event
// with `eventNumber`, whatever control has the focus.
constexpr int kShortcutReturn = 13;
constexpr int kShortcutEscape = 27;
int AddWindowShortcut(int window, int key, int eventNumber);

}  // namespace gui
