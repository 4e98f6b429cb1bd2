// The screen state that the main loop and the screens share: GameState and its states, the loop's
// flags and counters, and the logo's place.
#pragma once
#include <cstdint>

// --- Screen states (GameState) ---
constexpr int StateSplash = 0;
constexpr int StateIntro = 1;
constexpr int StateMainMenu = 2;
constexpr int StateSizeMenu = 3;
constexpr int StateModeMenu = 4;
constexpr int StateHelp = 5;
constexpr int StateCredits = 6;
constexpr int StateSettings = 7;
constexpr int StateQuitMenu = 8;
constexpr int StatePlay = 9;
constexpr int StatePauseMenu = 10;
constexpr int StateAbandonMenu = 11;
constexpr int StateGameOver = 12;

// The screen shown now; StateSplash at start-up.
extern int GameState;

// --- Loop state ---
// 1 ends the loop after the pass in which it was set (close event, quit YES, Escape on the menu).
extern int QuitRequested;
// Code of the last window event read in the window modes; 0 once the queue is empty.
extern int Event;
// Frames counted in the splash and the intro; 0 at start-up and after a screen re-open.
extern int IntroFrames;
// The splash, and the logo's rest before it slides up in the intro, each end in the frame whose
// count passes this.
constexpr int IntroHoldFrames = 100;
// 1 in full screen, else 0; set again in every active frame.
extern int UseScreenMouse;
// Full-screen click latch: 1 while the left button has been seen up since the last click.
extern uint8_t ClickArmed;
// Set by the settings screen when it opened the screen again; the next deactivation clears it.
extern int ScreenChanged;

// --- The logo (set by MakeGeneratedSprites at start-up and at every screen re-open) ---
// Top-left corner of SpriteLogo; LogoY moves up by LogoStep per frame at the end of the intro.
extern int LogoX;
extern int LogoY;
extern int LogoStep;
// The logo's bottom edge while it stands centred: the line the menu panels are centred on.
extern int LogoBottom;
