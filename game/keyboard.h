// Keyboard commands: the screenshot key, the music and effect switches, Escape's way back and the
// volume keys, read once in every active frame.
#pragma once
#include <cstdint>
#include <string>

#include "game/screenshot_name.h"

// --- Key codes (scan codes of a US layout: the key's position, whatever its letter) ---
constexpr int KeyScreenshot = 60;   // F2, on release
constexpr int KeyMusicToggle = 50;  // M, on release
constexpr int KeySoundToggle = 49;  // N, on release
constexpr int KeyBack = 1;          // Escape, on release
constexpr int KeyVolumeUp = 78;     // numeric-pad plus, while held
constexpr int KeyVolumeDown = 74;   // numeric-pad minus, while held

// --- Procedures ---
// The keyboard step, the last input step of an active frame (the main loop calls it after the
// drawing, the update, the hover and the full-screen mouse): polls the keyboard, then F2, M, N,
// Escape, numeric-pad plus and minus in this order, each seeing what the ones before it did.
void KeyboardStep();
// F2: grabs the frame drawn in this pass, saves it into SaveDir and logs "Saving screenshot:".
void TakeScreenshot();
// The file TakeScreenshot writes for `date` (GetCurrentDate's form), SaveDir included.
std::string ScreenshotPath(int64_t date);
// Escape's action in the current GameState; no click sound plays.
void EscapeKey();
