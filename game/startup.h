// Start-up: GameMain's fixed sequence, and the preparation that tests and benchmarks share. The
// end of every run is game/program_end.h's.
#pragma once

// --- Procedures ---
// The process entry: the seven start-up steps, the main loop and the normal end. Never returns.
[[noreturn]] void GameMain();
// The first thing at start-up (without the platform's own start): the containers, first values, defaults
// and the constant data. Also used by tests that need the game's tables.
void PrepareGame();
// The whole first part of start-up: the platform's libraries, decoders and pack formats, then PrepareGame.
// Also the start of the in-process tests and benchmarks.
void PrepareRuntimeAndGame();
