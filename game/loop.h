// Main loop: the screen state machine's timers, the window events and the order of one frame.
// The state it shares with the screens is game/state.h's.
#pragma once
#include "game/state.h"

// --- Procedures ---
// Runs passes until QuitRequested is 1. Called by GameMain after the start-up.
void RunMainLoop();
// One pass of the loop (window events, present, active or inactive frame).
void MainLoopPass();
// The update step of an active frame: the splash and intro timers, the background scroll and
// the fade of play, each tested against GameState as it stands at its test.
void UpdateFrameTimers();
