// Sound service: decoded sounds by number and their playbacks (channels), mixed on SDL's audio thread.
#pragma once

constexpr int SoundPlayLoop = 1;          // PlaySoundChannel flag: repeat until stopped
constexpr int SoundPlayMultichannel = 2;  // PlaySoundChannel flag: a new playback beside all others

void EnableOggSoundDecoder();  // registers the Ogg Vorbis decoder, before the first sound; reports nothing
int InitSoundSystem();  // opens the audio device; 0 when no device can be opened
// Decodes Ogg Vorbis data completely into sound number `sound` (-1: a new number, returned);
// replaces a sound of that number; 0 on failure. The caller may free `address` right after.
int LoadSoundFromMemory(int sound, const void* address, int size);
int FreeSound(int sound);  // stops and forgets the sound; 0 when there was none
int IsSound(int sound);    // 1 when a sound of that number is loaded
// Starts a playback (volume 0..100) and returns its channel handle, 0 when it cannot start.
// Without flag 2 the sound's single main playback is restarted instead of adding one.
int PlaySoundChannel(int sound, int flags, int volume);
// 0 stopped or ended, 1 playing, 2 paused, 3 the channel is not a playback of that sound.
int GetSoundStatus(int sound, int channel);
void PauseSoundChannel(int sound, int channel);   // halts where it is (status 2)
void ResumeSoundChannel(int sound, int channel);  // continues from where it halted (status 1)
void StopSoundChannel(int sound, int channel);    // halts and rewinds (status 0)
void SetSoundVolume(int sound, int volume, int channel);  // volume clamped to 0..100, applied at once
// Channel 0 names the sound's main playback: harmless to query, pause, resume, stop or change.

// The service's attenuation for a volume, in hundredths of a decibel: 100 gives 0, 0 silence (-10000).
int SoundVolumeToHundredthsDb(int volume);
// Playback position of a channel in sample frames from the sound's start; -1 when no such playback.
int GetSoundChannelPosition(int sound, int channel);
int GetSoundLengthFrames(int sound);  // length of a loaded sound in sample frames (44100 per second); -1 none
void CloseSoundSystem();              // stops every playback, frees every sound, closes the device
