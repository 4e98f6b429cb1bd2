// Audio: the sound effects of play and menus, the music track that belongs to the screen state.
#pragma once

// --- Music playback ---
// The one music playback the game keeps: the handle the last StartMusic got (0 before any).
extern int MusicChannel;

// Plays effect `sound` as a new playback at `volume` while SoundsOn is not 0; its channel or 0.
// Every caller passes MusicVolume: the settings keep one volume for the music and the effects
// alike, so the volume keys set the level of the effects that follow as well.
int PlaySfx(int sound, int volume);
// Stops playback `channel` of `sound` at once: there is no fade-out, whatever the name the other
// modules call it by says. Always 0.
int StopMusicFade(int sound, int channel);
// Starts `track` looping from its beginning at MusicVolume; MusicChannel takes the new playback.
void StartMusic(int track);
// Stops `outgoing` when it plays in MusicChannel, then starts `incoming` when MusicOn is not 0.
void MusicSwitch(int outgoing, int incoming);
// Pause / resume whichever track plays (is paused) in MusicChannel.
void PauseMusic();
void ResumeMusic();
// The key M: stops the state's track when the music is on, else starts it from its beginning.
void ToggleMusic();
// The volume keys: MusicVolume by +1 or -1 within 0..100, applied to the music at once.
void StepMusicVolume(int step);

// The music step of the settings screen's OK (ApplySettings calls it): stops the music when it was
// switched off, starts the menu music when it was switched on (each with its "Music:" log line),
// then SoundsOn takes the edited value and "Sounds:" is logged. An unchanged music setting leaves
// the track as it is and logs no "Music:" line.
void ApplyMusicSettings();

// --- The music and the screen's activity (called by the main loop) ---
// The inactive frame: pauses the current state's track when it plays, and remembers doing so.
void PauseInactiveMusic();
// The start of an active frame. In full screen no window event comes back to resume what the
// inactive frames paused, so it is resumed here, as activation does in the window modes.
void ResumeMusicAfterInactive();
