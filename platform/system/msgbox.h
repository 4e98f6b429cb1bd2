// Message box: the modal one-button box of fatal errors; without a display it writes to stderr.
#pragma once
#include <string>

// A modal box with one OK button and no icon (flags 0), owned by the game window when that is in
// front. Headless (no display, the offscreen driver or an input script) it writes "MessageBox: "
// + title and then the text to stderr and returns at once. Returns 1.
int ShowSystemMessageBox(const std::string& title, const std::string& text, int flags);
