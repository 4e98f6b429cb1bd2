// Sound service: Ogg Vorbis sounds decoded whole, playbacks by channel handle, mixed on SDL's audio thread.
#include "platform/system/sound.h"

#include <SDL.h>
#include <sys/mman.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/internal.h"
#include "platform/system/sound_mixer.h"

namespace {

using platform_sound::MixChannels;
using platform_sound::MixRate;

constexpr int kDynamicSoundBase = 1000000;  // numbers chosen for -1; the game's own are 0 to 7
constexpr size_t kMaxDecodedBytes = size_t(512) << 20;
constexpr size_t kMaxActive = 256;      // playing or paused playbacks at once
constexpr size_t kMaxDormant = 4096;    // stopped and ended playbacks still answering their status

// Growing a buffer leaves the new samples unset: the decoder writes every one it keeps, and the
// zeroing of a minute of music alone (10 MB of fresh pages) took longer than its decoding.
template <class T>
struct UnsetAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <class U>
  UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
  }
};

struct SoundData {
  std::vector<int16_t, UnsetAllocator<int16_t>> pcm;  // interleaved stereo at MixRate
  uint32_t frames = 0;
};

struct Sound {
  std::shared_ptr<const SoundData> data;
  uint32_t mainHandle = 0;  // the playback that plays without the multichannel flag; 0 until started
};

enum State { Stopped = 0, Playing = 1, Paused = 2 };

struct Playback {
  uint32_t handle = 0;
  int sound = 0;
  std::shared_ptr<const SoundData> data;
  uint32_t pos = 0;  // next frame to mix
  bool loop = false;
  int state = Playing;
  int volume = 100;
  int32_t gain = 65536;  // amplitude factor, 16.16 fixed point
};

// A playback that stopped (by a stop or at its end) is moved out of the mixer's list; what it
// needs to answer its status, or to start again, stays here.
struct Dormant {
  uint32_t handle = 0;
  int sound = 0;
  bool loop = false;
  int volume = 100;
};

struct Service {
  std::mutex lock;  // between the game's thread and the audio thread
  std::map<int, Sound> sounds;
  std::vector<Playback> active;
  std::deque<Dormant> dormant;
  uint32_t nextHandle = 1;
  float limiterEnvelope = 0.0f;  // the mix limiter's peak follower; 0 while the mix is below its knee
  int nextDynamic = kDynamicSoundBase;
  SDL_AudioDeviceID device = 0;
  bool oggEnabled = false;
  FILE* trace = nullptr;
  std::string tracePath;
};

// Never destroyed: the audio thread may still run while the process ends.
Service& Mixer = *new Service;

int32_t GainFor(int volume) {
  if (volume <= 0) return 0;
  if (volume >= 100) return 65536;
  double db = SoundVolumeToHundredthsDb(volume) / 100.0;
  return static_cast<int32_t>(std::lround(std::pow(10.0, db / 20.0) * 65536.0));
}

int ClampVolume(int v) { return std::clamp(v, 0, 100); }

void Trace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Trace(const char* fmt, ...) {
  // The variable is read at every operation so that a test can point it at a new file.
  const char* path = std::getenv("LUMIVEX_SOUND_TRACE");
  if (!path) path = "";
  if (Mixer.tracePath != path) {
    if (Mixer.trace) std::fclose(Mixer.trace);
    Mixer.trace = *path ? std::fopen(path, "w") : nullptr;
    Mixer.tracePath = path;
  }
  if (!Mixer.trace) return;
  std::fprintf(Mixer.trace, "frame=%llu ", static_cast<unsigned long long>(platform_internal::FrameNumber()));
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(Mixer.trace, fmt, ap);
  va_end(ap);
  std::fputc('\n', Mixer.trace);
  std::fflush(Mixer.trace);  // tests read it while the program runs or after it was cut short
}

// Ended playbacks are marked by the audio thread; the game's thread files them away.
void ReclaimEnded() {
  for (size_t i = 0; i < Mixer.active.size();) {
    Playback& p = Mixer.active[i];
    if (p.state == Stopped) {
      Mixer.dormant.push_back({p.handle, p.sound, p.loop, p.volume});
      if (Mixer.dormant.size() > kMaxDormant) Mixer.dormant.pop_front();
      Mixer.active.erase(Mixer.active.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

Playback* FindActive(uint32_t handle) {
  for (Playback& p : Mixer.active)
    if (p.handle == handle) return &p;
  return nullptr;
}

Dormant* FindDormant(uint32_t handle) {
  for (Dormant& d : Mixer.dormant)
    if (d.handle == handle) return &d;
  return nullptr;
}

// The handle a channel argument stands for: channel 0 is the sound's main playback.
uint32_t HandleFor(const Sound& snd, int channel) {
  return channel == 0 ? snd.mainHandle : static_cast<uint32_t>(channel);
}

int StatusLocked(int sound, int channel) {
  auto it = Mixer.sounds.find(sound);
  if (it == Mixer.sounds.end()) return 3;
  uint32_t h = HandleFor(it->second, channel);
  if (h == 0) return channel == 0 ? 0 : 3;
  if (Playback* p = FindActive(h)) return p->sound == sound ? p->state : 3;
  if (Dormant* d = FindDormant(h)) return d->sound == sound ? 0 : (channel == 0 ? 0 : 3);
  return channel == 0 ? 0 : 3;
}

// Brings a dormant playback of that sound back into the mixer's list, at its start.
Playback* Revive(int sound, uint32_t handle) {
  for (auto it = Mixer.dormant.begin(); it != Mixer.dormant.end(); ++it) {
    if (it->handle != handle || it->sound != sound) continue;
    auto snd = Mixer.sounds.find(sound);
    if (snd == Mixer.sounds.end() || Mixer.active.size() >= kMaxActive) return nullptr;
    Playback p;
    p.handle = handle;
    p.sound = sound;
    p.data = snd->second.data;
    p.loop = it->loop;
    p.volume = it->volume;
    p.gain = GainFor(p.volume);
    p.state = Stopped;
    Mixer.dormant.erase(it);
    Mixer.active.push_back(p);
    return &Mixer.active.back();
  }
  return nullptr;
}

Playback* FindPlaybackOf(int sound, int channel) {
  auto it = Mixer.sounds.find(sound);
  if (it == Mixer.sounds.end()) return nullptr;
  uint32_t h = HandleFor(it->second, channel);
  if (h == 0) return nullptr;
  Playback* p = FindActive(h);
  return (p && p->sound == sound) ? p : nullptr;
}

void DropPlaybacksOf(int sound) {
  Mixer.active.erase(std::remove_if(Mixer.active.begin(), Mixer.active.end(),
                                [&](const Playback& p) { return p.sound == sound; }),
                 Mixer.active.end());
  Mixer.dormant.erase(std::remove_if(Mixer.dormant.begin(), Mixer.dormant.end(),
                                 [&](const Dormant& d) { return d.sound == sound; }),
                  Mixer.dormant.end());
}

// --- decoding ---

struct MemorySource {
  const unsigned char* data;
  size_t size;
  size_t pos;
};

size_t MemRead(void* ptr, size_t size, size_t nmemb, void* src) {
  auto* m = static_cast<MemorySource*>(src);
  if (size == 0 || nmemb == 0) return 0;
  size_t want = (nmemb > (SIZE_MAX / size)) ? SIZE_MAX : size * nmemb;
  size_t n = std::min(want, m->size - m->pos);
  n -= n % size;
  std::memcpy(ptr, m->data + m->pos, n);
  m->pos += n;
  return n / size;
}

int MemSeek(void* src, ogg_int64_t offset, int whence) {
  auto* m = static_cast<MemorySource*>(src);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->pos)
                     : whence == SEEK_END ? static_cast<ogg_int64_t>(m->size) : -1;
  if (base < 0) return -1;
  ogg_int64_t target = base + offset;
  if (target < 0 || target > static_cast<ogg_int64_t>(m->size)) return -1;
  m->pos = static_cast<size_t>(target);
  return 0;
}

long MemTell(void* src) { return static_cast<long>(static_cast<MemorySource*>(src)->pos); }

constexpr size_t kReadChunk = 16384;
constexpr int kBigEndianSamples = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;

using VorbisGuard = std::unique_ptr<OggVorbis_File, int (*)(OggVorbis_File*)>;

bool OpenVorbis(MemorySource& src, OggVorbis_File& vf) {
  ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
  return ov_open_callbacks(&src, &vf, nullptr, 0, cb) == 0;
}

// One stretch [first, end) of a stream already in the mixer's format, decoded by its own reader
// straight into its place in `pcm`. Anything unexpected (a gap, a new link, a position that does
// not follow on) gives up, and the caller decodes the stream front to back instead.
bool DecodeStretch(const unsigned char* data, size_t size, int64_t first, int64_t end, bool last,
                   int16_t* pcm) {
  MemorySource src{data, size, 0};
  OggVorbis_File vf;
  if (!OpenVorbis(src, vf)) return false;
  VorbisGuard guard(&vf, ov_clear);
  if (first > 0 && ov_pcm_seek(&vf, first) != 0) return false;
  if (ov_pcm_tell(&vf) != first) return false;
  constexpr size_t frameBytes = size_t(MixChannels) * 2;
  char* at = reinterpret_cast<char*>(pcm + first * MixChannels);
  size_t left = size_t(end - first) * frameBytes;
  while (left > 0) {
    int link = 0;
    int want = static_cast<int>(std::min<size_t>(left, 1 << 20));
    long got = ov_read(&vf, at, want, kBigEndianSamples, 2, 1, &link);
    if (got <= 0 || got % frameBytes != 0) return false;
    vorbis_info* li = ov_info(&vf, link);
    if (!li || li->channels != MixChannels || li->rate != MixRate) return false;
    at += got;
    left -= size_t(got);
  }
  if (last) {
    // The stream must end exactly where its length said.
    char probe[4096];
    int link = 0;
    if (ov_read(&vf, probe, sizeof probe, kBigEndianSamples, 2, 1, &link) != 0) return false;
  }
  return true;
}

// The stretches fault in the buffer's pages side by side; in 2 MiB pages that costs a fraction of
// what 4 KiB pages do. Only the whole huge pages inside the buffer can be asked for.
void AskForHugePages(void* data, size_t bytes) {
  constexpr uintptr_t kHuge = uintptr_t(2) << 20;
  uintptr_t from = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHuge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

// A long stream in the mixer's format is decoded in stretches side by side; the samples are the
// same as from one reader, since every reader starts exactly at its stretch's first frame.
std::shared_ptr<SoundData> DecodeOggInParallel(const unsigned char* data, size_t size, int64_t total) {
  constexpr int64_t kMinStretch = int64_t(MixRate) * 8;
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  int64_t parts = std::min<int64_t>({int64_t(cores), 6, total / kMinStretch});
  if (parts < 2) return nullptr;
  auto out = std::make_shared<SoundData>();
  out->pcm.resize(size_t(total) * MixChannels);
  AskForHugePages(out->pcm.data(), out->pcm.size() * sizeof(int16_t));
  std::vector<int64_t> bounds(size_t(parts) + 1);
  for (int64_t i = 0; i <= parts; ++i) bounds[size_t(i)] = total * i / parts;
  std::vector<char> ok(size_t(parts), 0);
  std::vector<std::thread> workers;
  try {
    for (int64_t i = 1; i < parts; ++i)
      workers.emplace_back([&, i] {
        ok[size_t(i)] = DecodeStretch(data, size, bounds[size_t(i)], bounds[size_t(i) + 1], i == parts - 1,
                                      out->pcm.data());
      });
  } catch (...) {
    // No thread to be had: the ones started finish, and the whole stream goes the plain way.
    for (std::thread& t : workers) t.join();
    return nullptr;
  }
  ok[0] = DecodeStretch(data, size, 0, bounds[1], parts == 1, out->pcm.data());
  for (std::thread& t : workers) t.join();
  for (char good : ok)
    if (!good) return nullptr;
  out->frames = static_cast<uint32_t>(total);
  return out;
}

// The whole stream as 16-bit samples, converted to the mixer's rate and channels.
std::shared_ptr<SoundData> DecodeOgg(const void* address, int size) {
  if (!address || size <= 0) return nullptr;
  const auto* bytes = static_cast<const unsigned char*>(address);
  MemorySource src{bytes, static_cast<size_t>(size), 0};
  OggVorbis_File vf;
  if (!OpenVorbis(src, vf)) return nullptr;
  VorbisGuard guard(&vf, ov_clear);
  vorbis_info* vi = ov_info(&vf, -1);
  if (!vi || vi->channels < 1 || vi->channels > 8 || vi->rate < 1000 || vi->rate > 384000)
    return nullptr;
  const int channels = vi->channels;
  const long rate = vi->rate;
  size_t frameBytes = static_cast<size_t>(channels) * 2;
  ogg_int64_t total = ov_seekable(&vf) ? ov_pcm_total(&vf, -1) : -1;
  bool knownLength = total > 0 && size_t(total) <= kMaxDecodedBytes / frameBytes;
  if (knownLength && channels == MixChannels && rate == MixRate && ov_streams(&vf) == 1 &&
      !platform_internal::SpeedDeviceOff("oggparallel")) {
    if (auto whole = DecodeOggInParallel(bytes, static_cast<size_t>(size), total)) return whole;
  }

  // Front to back, one reader: straight into the result when no conversion follows.
  const bool direct = channels == MixChannels && rate == MixRate;
  auto out = std::make_shared<SoundData>();
  std::vector<char> raw;
  if (knownLength) {
    // One more buffer's room, so that the read that finds the end needs no growth.
    if (direct) out->pcm.resize(size_t(total) * MixChannels + kReadChunk / 2);
    else raw.reserve(size_t(total) * frameBytes);
  }
  size_t have = 0;  // bytes decoded
  char buf[kReadChunk];
  int errors = 0;
  for (;;) {
    int link = 0;
    char* into = buf;
    int room = sizeof buf;
    if (direct) {
      // Decoded in place behind the samples so far; the vector only grows when it is full.
      size_t roomBytes = out->pcm.size() * 2 - have;
      if (roomBytes < sizeof buf) {
        out->pcm.resize(std::max(out->pcm.size() * 2, have / 2 + sizeof buf / 2));
        roomBytes = out->pcm.size() * 2 - have;
      }
      into = reinterpret_cast<char*>(out->pcm.data()) + have;
      room = static_cast<int>(std::min<size_t>(roomBytes, 1 << 20));
    }
    long got = ov_read(&vf, into, room, kBigEndianSamples, 2, 1, &link);
    if (got == 0) break;
    if (got < 0) {
      if (got == OV_HOLE && ++errors < 64) continue;  // a gap in the data: go on after it
      return nullptr;
    }
    vorbis_info* li = ov_info(&vf, link);
    if (!li || li->channels != channels || li->rate != rate) return nullptr;
    if (have + static_cast<size_t>(got) > kMaxDecodedBytes) return nullptr;
    if (!direct) raw.insert(raw.end(), buf, buf + got);
    have += size_t(got);
  }
  if (direct) out->pcm.resize(have / 2);
  else raw.resize(raw.size() - raw.size() % frameBytes);
  if (!direct && !raw.empty()) {
    SDL_AudioStream* st = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels),
                                             static_cast<int>(rate), AUDIO_S16SYS, MixChannels, MixRate);
    if (!st) return nullptr;
    // SDL's resampler keeps the last few hundred frames back even through a flush: silence
    // behind the sound pushes them out, and the result is cut to the converted length.
    std::vector<char> pad(size_t(8192) * frameBytes, 0);
    bool ok = SDL_AudioStreamPut(st, raw.data(), static_cast<int>(raw.size())) == 0 &&
              SDL_AudioStreamPut(st, pad.data(), static_cast<int>(pad.size())) == 0 &&
              SDL_AudioStreamFlush(st) == 0;
    // What the stream holds back after a flush comes out over several reads.
    std::vector<int16_t> chunk(16384);
    while (ok) {
      int got = SDL_AudioStreamGet(st, chunk.data(), int(chunk.size() * 2));
      if (got < 0) ok = false;
      if (got <= 0) break;
      if ((out->pcm.size() + size_t(got) / 2) * 2 > kMaxDecodedBytes * 2) ok = false;
      out->pcm.insert(out->pcm.end(), chunk.begin(), chunk.begin() + got / 2);
    }
    SDL_FreeAudioStream(st);
    if (!ok) return nullptr;
    uint64_t inFrames = raw.size() / frameBytes;
    size_t want = size_t((inFrames * MixRate + uint64_t(rate) / 2) / uint64_t(rate)) * MixChannels;
    if (out->pcm.size() > want) out->pcm.resize(want);
  }
  out->pcm.resize(out->pcm.size() - out->pcm.size() % MixChannels);
  out->pcm.shrink_to_fit();
  out->frames = static_cast<uint32_t>(out->pcm.size() / MixChannels);
  return out;
}

// --- mixing ---

// The sum of the playbacks reaches the output unchanged up to the knee at -1 dBFS. Above it a
// peak follower (instant attack, 80 ms release, both channels together) lowers the gain along a
// soft curve that approaches the ceiling at -0.1 dBFS and never reaches it: sounds that pile up
// are squeezed smoothly instead of being cut at the 16-bit limit. A mix that stays below the
// knee is bit for bit what the playbacks add up to.
constexpr float kLimiterKnee = 29204.0f;     // 32767 at -1 dB
constexpr float kLimiterCeiling = 32390.0f;  // 32767 at -0.1 dB
const float kLimiterRelease = static_cast<float>(std::exp(-1.0 / (0.080 * MixRate)));

void LimitMix(const int32_t* acc, int16_t* out, int frames) {
  constexpr float room = kLimiterCeiling - kLimiterKnee;
  float envelope = Mixer.limiterEnvelope;
  for (int f = 0; f < frames; ++f) {
    const int32_t* in = acc + f * MixChannels;
    int32_t peak = 0;
    for (int c = 0; c < MixChannels; ++c) peak = std::max(peak, std::abs(in[c]));
    envelope = envelope > kLimiterKnee ? envelope * kLimiterRelease : 0.0f;
    envelope = std::max(envelope, static_cast<float>(peak));
    int16_t* to = out + f * MixChannels;
    if (envelope <= kLimiterKnee) {
      for (int c = 0; c < MixChannels; ++c) to[c] = static_cast<int16_t>(in[c]);
      continue;
    }
    // The curve is below the ceiling and the gain falls as the envelope rises, so no sample,
    // however loud the sum, reaches the rails.
    const float gain = (kLimiterKnee + room * std::tanh((envelope - kLimiterKnee) / room)) / envelope;
    for (int c = 0; c < MixChannels; ++c) to[c] = static_cast<int16_t>(std::lrint(static_cast<float>(in[c]) * gain));
  }
  Mixer.limiterEnvelope = envelope;
}

void MixLocked(int16_t* out, int frames) {
  constexpr int kChunk = 1024;
  int32_t acc[kChunk * MixChannels];
  while (frames > 0) {
    int n = std::min(frames, kChunk);
    std::fill(acc, acc + n * MixChannels, 0);
    for (Playback& p : Mixer.active) {
      if (p.state != Playing || !p.data || p.data->frames == 0) {
        if (p.state == Playing) p.state = Stopped;  // nothing to play: ends at once
        continue;
      }
      const int16_t* pcm = p.data->pcm.data();
      int done = 0;
      while (done < n && p.state == Playing) {
        uint32_t left = p.data->frames - p.pos;
        int take = static_cast<int>(std::min<uint32_t>(left, static_cast<uint32_t>(n - done)));
        const int16_t* src = pcm + static_cast<size_t>(p.pos) * MixChannels;
        int32_t* dst = acc + done * MixChannels;
        if (p.gain == 65536) {
          for (int i = 0; i < take * MixChannels; ++i) dst[i] += src[i];
        } else if (p.gain != 0) {
          for (int i = 0; i < take * MixChannels; ++i)
            dst[i] += static_cast<int32_t>((static_cast<int64_t>(src[i]) * p.gain) >> 16);
        }
        done += take;
        p.pos += static_cast<uint32_t>(take);
        if (p.pos >= p.data->frames) {
          p.pos = 0;
          if (!p.loop) p.state = Stopped;  // played out: rewound, as a stopped one
        }
      }
    }
    LimitMix(acc, out, n);
    out += n * MixChannels;
    frames -= n;
  }
}

void SDLCALL AudioCallback(void*, Uint8* stream, int len) {
  std::lock_guard<std::mutex> g(Mixer.lock);
  MixLocked(reinterpret_cast<int16_t*>(stream), len / (2 * MixChannels));
}

}  // namespace

namespace platform_sound {

void MixSoundOutput(int16_t* out, int frames) {
  if (!out || frames <= 0) return;
  std::lock_guard<std::mutex> g(Mixer.lock);
  MixLocked(out, frames);
}

void HoldSoundDevice(bool hold) {
  if (Mixer.device) SDL_PauseAudioDevice(Mixer.device, hold ? 1 : 0);
}

}  // namespace platform_sound

void EnableOggSoundDecoder() {
  std::lock_guard<std::mutex> g(Mixer.lock);
  Mixer.oggEnabled = true;
}

int SoundVolumeToHundredthsDb(int volume) {
  if (volume <= 0) return -10000;
  if (volume >= 100) return 0;
  return static_cast<int>(std::trunc(6000.0 + 2000.0 * std::log10(static_cast<double>(volume)))) - 10000;
}

int InitSoundSystem() {
  if (platform_internal::InitShouldFail("sound")) return 0;
  if (Mixer.device) return 1;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{};
  want.freq = MixRate;
  want.format = AUDIO_S16SYS;
  want.channels = MixChannels;
  want.samples = 1024;
  want.callback = AudioCallback;
  SDL_AudioSpec have{};
  // No format changes allowed: SDL converts to whatever the hardware takes.
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (dev == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  Mixer.device = dev;
  SDL_PauseAudioDevice(dev, 0);
  return 1;
}

void CloseSoundSystem() {
  SDL_AudioDeviceID dev = Mixer.device;
  if (dev) SDL_PauseAudioDevice(dev, 1);
  {
    std::lock_guard<std::mutex> g(Mixer.lock);
    Mixer.active.clear();
    Mixer.dormant.clear();
    Mixer.sounds.clear();
    Mixer.device = 0;
    Mixer.limiterEnvelope = 0.0f;
  }
  if (dev) {
    SDL_CloseAudioDevice(dev);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (Mixer.trace) std::fflush(Mixer.trace);
}

int LoadSoundFromMemory(int sound, const void* address, int size) {
  bool enabled;
  {
    std::lock_guard<std::mutex> g(Mixer.lock);
    enabled = Mixer.oggEnabled;
  }
  std::shared_ptr<SoundData> data = enabled ? DecodeOgg(address, size) : nullptr;
  std::lock_guard<std::mutex> g(Mixer.lock);
  if (!data || sound < -1) {
    Trace("op=load sound=%d bytes=%d result=failed", sound, size);
    return 0;
  }
  int number = sound;
  if (sound == -1) {
    while (Mixer.sounds.count(Mixer.nextDynamic)) ++Mixer.nextDynamic;
    number = Mixer.nextDynamic++;
  }
  DropPlaybacksOf(number);
  Mixer.sounds[number] = Sound{std::move(data), 0};
  Trace("op=load sound=%d bytes=%d result=ok", number, size);
  return sound == -1 ? number : 1;
}

int FreeSound(int sound) {
  std::lock_guard<std::mutex> g(Mixer.lock);
  auto it = Mixer.sounds.find(sound);
  if (it == Mixer.sounds.end()) return 0;
  DropPlaybacksOf(sound);
  Mixer.sounds.erase(it);
  return 1;
}

int IsSound(int sound) {
  std::lock_guard<std::mutex> g(Mixer.lock);
  return Mixer.sounds.count(sound) ? 1 : 0;
}

int PlaySoundChannel(int sound, int flags, int volume) {
  std::lock_guard<std::mutex> g(Mixer.lock);
  ReclaimEnded();
  int v = ClampVolume(volume);
  auto it = Mixer.sounds.find(sound);
  uint32_t handle = 0;
  if (it != Mixer.sounds.end()) {
    Sound& snd = it->second;
    Playback* p = nullptr;
    if (!(flags & SoundPlayMultichannel) && snd.mainHandle != 0) {
      p = FindActive(snd.mainHandle);
      if (!p) p = Revive(sound, snd.mainHandle);
    }
    if (!p && Mixer.active.size() < kMaxActive) {
      Playback fresh;
      fresh.handle = Mixer.nextHandle++;
      if (Mixer.nextHandle == 0) Mixer.nextHandle = 1;
      fresh.sound = sound;
      Mixer.active.push_back(fresh);
      p = &Mixer.active.back();
      if (!(flags & SoundPlayMultichannel)) snd.mainHandle = p->handle;
    }
    if (p) {
      p->data = snd.data;
      p->pos = 0;
      p->loop = (flags & SoundPlayLoop) != 0;
      p->volume = v;
      p->gain = GainFor(v);  // set before the playback is heard
      p->state = Playing;
      handle = p->handle;
    }
  }
  Trace("op=play sound=%d channel=%u flags=%d volume=%d", sound, handle, flags, v);
  platform_internal::SoundStartedForScript(sound);
  return static_cast<int>(handle);
}

int GetSoundStatus(int sound, int channel) {
  std::lock_guard<std::mutex> g(Mixer.lock);
  return StatusLocked(sound, channel);
}

void PauseSoundChannel(int sound, int channel) {
  std::lock_guard<std::mutex> g(Mixer.lock);
  int before = StatusLocked(sound, channel);
  if (Playback* p = FindPlaybackOf(sound, channel); p && p->state == Playing) p->state = Paused;
  Trace("op=pause sound=%d channel=%d status=%d", sound, channel, before);
}

void ResumeSoundChannel(int sound, int channel) {
  std::lock_guard<std::mutex> g(Mixer.lock);
  ReclaimEnded();
  int before = StatusLocked(sound, channel);
  Playback* p = FindPlaybackOf(sound, channel);
  if (!p && before == 0) {
    // A stopped playback starts again from its beginning, looping as it was started.
    auto it = Mixer.sounds.find(sound);
    uint32_t h = it != Mixer.sounds.end() ? HandleFor(it->second, channel) : 0;
    if (h != 0) p = Revive(sound, h);
  }
  if (p) p->state = Playing;
  Trace("op=resume sound=%d channel=%d status=%d", sound, channel, before);
}

void StopSoundChannel(int sound, int channel) {
  std::lock_guard<std::mutex> g(Mixer.lock);
  int before = StatusLocked(sound, channel);
  if (Playback* p = FindPlaybackOf(sound, channel)) {
    p->state = Stopped;
    p->pos = 0;
  }
  ReclaimEnded();
  Trace("op=stop sound=%d channel=%d status=%d", sound, channel, before);
}

void SetSoundVolume(int sound, int volume, int channel) {
  std::lock_guard<std::mutex> g(Mixer.lock);
  int v = ClampVolume(volume);
  int before = StatusLocked(sound, channel);
  if (Playback* p = FindPlaybackOf(sound, channel)) {
    p->volume = v;
    p->gain = GainFor(v);
  } else if (auto it = Mixer.sounds.find(sound); it != Mixer.sounds.end()) {
    uint32_t h = HandleFor(it->second, channel);
    if (Dormant* d = h ? FindDormant(h) : nullptr; d && d->sound == sound) d->volume = v;
  }
  Trace("op=volume sound=%d channel=%d volume=%d status=%d", sound, channel, v, before);
}

int GetSoundChannelPosition(int sound, int channel) {
  std::lock_guard<std::mutex> g(Mixer.lock);
  if (Playback* p = FindPlaybackOf(sound, channel)) return p->state == Stopped ? 0 : static_cast<int>(p->pos);
  return StatusLocked(sound, channel) == 0 && channel != 0 ? 0 : -1;
}

int GetSoundLengthFrames(int sound) {
  std::lock_guard<std::mutex> g(Mixer.lock);
  auto it = Mixer.sounds.find(sound);
  return it == Mixer.sounds.end() ? -1 : static_cast<int>(it->second.data->frames);
}
