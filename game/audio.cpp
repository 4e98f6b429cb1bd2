// Audio: the sound effects of play and menus, the music track that belongs to the screen state.
#include "game/audio.h"

#include <initializer_list>

#include "game/log.h"
#include "game/screen_table.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/sounds.h"
#include "game/state.h"
#include "platform/system/sound.h"

int MusicChannel = 0;

// 1 once an inactive frame paused the music, until the next active frame.
static int PausedWhileInactive = 0;

// Every playback is a new one beside the others; the music also loops.
static constexpr int PlayEffect = SoundPlayMultichannel;
static constexpr int PlayMusic = SoundPlayMultichannel | SoundPlayLoop;

// Status codes of GetSoundStatus.
static constexpr int StatusPlaying = 1;
static constexpr int StatusPaused = 2;

int PlaySfx(int sound, int volume) {
  if (SoundsOn == 0) return 0;
  return PlaySoundChannel(sound, PlayEffect, volume);
}

// No fade-out: the playback stops at once, so a track started next in the same pass never plays
// beside the one it replaces.
int StopMusicFade(int sound, int channel) {
  StopSoundChannel(sound, channel);
  return 0;
}

void StartMusic(int track) { MusicChannel = PlaySoundChannel(track, PlayMusic, MusicVolume); }

void MusicSwitch(int outgoing, int incoming) {
  if (GetSoundStatus(outgoing, MusicChannel) == StatusPlaying) StopMusicFade(outgoing, MusicChannel);
  if (MusicOn != 0) StartMusic(incoming);
}

// A channel belongs to one sound, so at most one of the two tracks matches MusicChannel.
void PauseMusic() {
  for (int track : {MusicMenu, MusicGame})
    if (GetSoundStatus(track, MusicChannel) == StatusPlaying) PauseSoundChannel(track, MusicChannel);
}

void ResumeMusic() {
  for (int track : {MusicMenu, MusicGame})
    if (GetSoundStatus(track, MusicChannel) == StatusPaused) ResumeSoundChannel(track, MusicChannel);
}

// The track that belongs to the current screen state, as its record says.
static int StateTrack() { return MenuScreenOf(GameState).Music; }

// Any non-zero MusicOn counts as on (a hand-edited preferences file may hold 2): treating only 1 as
// on would start a second track beside the playing one and lose the handle of the first.
void ToggleMusic() {
  int track = StateTrack();
  if (MusicOn != 0) {
    StopMusicFade(track, MusicChannel);
    MusicOn = 0;
  } else {
    StartMusic(track);
    MusicOn = 1;
  }
}

void StepMusicVolume(int step) {
  if (step > 0 && MusicVolume < 100)
    MusicVolume++;
  else if (step < 0 && MusicVolume > 0)
    MusicVolume--;
  else
    return;
  SetSoundVolume(MusicGame, MusicVolume, MusicChannel);
  SetSoundVolume(MusicMenu, MusicVolume, MusicChannel);
}

// Switching off stops a paused track too, so that no later activation can wake it.
void ApplyMusicSettings() {
  if (MusicOn != 0 && EditMusicOn == 0) {
    for (int track : {MusicMenu, MusicGame}) {
      int status = GetSoundStatus(track, MusicChannel);
      if (status == StatusPlaying || status == StatusPaused) StopMusicFade(track, MusicChannel);
    }
    MusicOn = EditMusicOn;
    WriteLog("Music:" + Tabs(2) + "OFF");
  }
  if (MusicOn == 0 && EditMusicOn != 0) {
    StartMusic(MusicMenu);
    MusicOn = EditMusicOn;
    WriteLog("Music:" + Tabs(2) + "ON");
  }
  SoundsOn = EditSoundsOn;
  WriteLog("Sounds:" + Tabs(2) + (SoundsOn != 0 ? "ON" : "OFF"));
}

void PauseInactiveMusic() {
  int track = StateTrack();
  if (GetSoundStatus(track, MusicChannel) == StatusPlaying) {
    PauseSoundChannel(track, MusicChannel);
    PausedWhileInactive = 1;
  }
}

void ResumeMusicAfterInactive() {
  if (PausedWhileInactive == 0) return;
  PausedWhileInactive = 0;
  // The window modes resume on their activation and restore events instead.
  if (GameScreen == ScreenFullscreen) ResumeMusic();
}
