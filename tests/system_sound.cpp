// The sound service under SDL's dummy audio driver: decoding, playback states, channels, volume, trace.
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/sound.h"
#include "platform/system/sound_mixer.h"
#include "platform/core/system.h"

namespace {

// Headless drivers also when the program is started by hand rather than through CTest.
const bool kHeadless = [] {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  return true;
}();

// A short Ogg Vorbis sine tone made with libvorbisenc.
std::vector<unsigned char> MakeOgg(int channels, int rate, int frames, float amplitude = 0.5f) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  EXPECT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.5f), 0);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 7);
  std::vector<unsigned char> out;
  auto put = [&](const ogg_page& pg) {
    out.insert(out.end(), pg.header, pg.header + pg.header_len);
    out.insert(out.end(), pg.body, pg.body + pg.body_len);
  };
  ogg_packet h, hc, hcode;
  vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
  ogg_stream_packetin(&os, &h);
  ogg_stream_packetin(&os, &hc);
  ogg_stream_packetin(&os, &hcode);
  ogg_page pg;
  while (ogg_stream_flush(&os, &pg)) put(pg);
  int done = 0;
  bool eos = false;
  while (!eos) {
    int n = std::min(1024, frames - done);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buf[c][i] = amplitude * std::sin(2.0f * 3.14159265f * 440.0f * float(done + i) / float(rate));
      vorbis_analysis_wrote(&vd, n);
      done += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &pg)) {
          put(pg);
          if (ogg_page_eos(&pg)) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

const std::vector<unsigned char>& Tone() {
  static const std::vector<unsigned char> ogg = MakeOgg(2, 44100, 22050);
  return ogg;
}

int Peak(const std::vector<int16_t>& pcm) {
  int peak = 0;
  for (int16_t s : pcm) peak = std::max(peak, std::abs(int(s)));
  return peak;
}

std::vector<int16_t> Mix(int frames) {
  std::vector<int16_t> out(size_t(frames) * platform_sound::MixChannels);
  platform_sound::MixSoundOutput(out.data(), frames);
  return out;
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnableOggSoundDecoder();
    ASSERT_NE(InitSoundSystem(), 0);
    platform_sound::HoldSoundDevice(true);  // only Mix() moves the playbacks
    ASSERT_EQ(LoadSoundFromMemory(0, Tone().data(), int(Tone().size())), 1);
    ASSERT_EQ(LoadSoundFromMemory(1, Tone().data(), int(Tone().size())), 1);
  }
  void TearDown() override { CloseSoundSystem(); }
};

TEST(SoundScale, VolumeInHundredthsOfADecibel) {
  const std::pair<int, int> table[] = {{100, 0}, {75, -250}, {50, -603}, {10, -2000}, {1, -4000}, {0, -10000}};
  for (auto [volume, expected] : table) EXPECT_EQ(SoundVolumeToHundredthsDb(volume), expected) << volume;
}

TEST_F(SoundTest, DecodesTheWholeSoundAndRejectsBadData) {
  EXPECT_EQ(GetSoundLengthFrames(0), 22050);
  // Other rates and channel counts are converted to the mixer's 44100 Hz stereo.
  std::vector<unsigned char> mono = MakeOgg(1, 22050, 11025);
  int n = LoadSoundFromMemory(-1, mono.data(), int(mono.size()));
  ASSERT_GT(n, 7);
  EXPECT_EQ(GetSoundLengthFrames(n), 22050);  // nothing of the tail lost in the conversion

  std::vector<unsigned char> cut(Tone().begin(), Tone().begin() + 200);
  std::vector<unsigned char> junk(4000, 0x5A);
  EXPECT_EQ(LoadSoundFromMemory(5, cut.data(), int(cut.size())), 0);
  EXPECT_EQ(LoadSoundFromMemory(5, junk.data(), int(junk.size())), 0);
  EXPECT_EQ(LoadSoundFromMemory(5, nullptr, 100), 0);
  EXPECT_EQ(LoadSoundFromMemory(5, Tone().data(), 0), 0);
  EXPECT_EQ(IsSound(5), 0);
  EXPECT_EQ(PlaySoundChannel(5, 2, 100), 0);  // no such sound
}

TEST_F(SoundTest, PauseAndResumeKeepThePositionStopRewinds) {
  int ch = PlaySoundChannel(0, 2, 100);
  ASSERT_NE(ch, 0);
  EXPECT_EQ(GetSoundStatus(0, ch), 1);
  Mix(1000);
  EXPECT_EQ(GetSoundChannelPosition(0, ch), 1000);
  PauseSoundChannel(0, ch);
  EXPECT_EQ(GetSoundStatus(0, ch), 2);
  EXPECT_EQ(Peak(Mix(1000)), 0);  // a paused playback is silent and stands still
  EXPECT_EQ(GetSoundChannelPosition(0, ch), 1000);
  ResumeSoundChannel(0, ch);
  EXPECT_EQ(GetSoundStatus(0, ch), 1);
  Mix(500);
  EXPECT_EQ(GetSoundChannelPosition(0, ch), 1500);
  StopSoundChannel(0, ch);
  EXPECT_EQ(GetSoundStatus(0, ch), 0);
  EXPECT_EQ(GetSoundChannelPosition(0, ch), 0);
  EXPECT_EQ(Peak(Mix(1000)), 0);
}

TEST_F(SoundTest, OneShotEndsLoopRepeats) {
  int once = PlaySoundChannel(0, 2, 100);
  int loop = PlaySoundChannel(1, 3, 100);
  Mix(22050 + 100);
  EXPECT_EQ(GetSoundStatus(0, once), 0);  // played out
  EXPECT_EQ(GetSoundStatus(1, loop), 1);
  EXPECT_EQ(GetSoundChannelPosition(1, loop), 100);
  // Ended playbacks are reclaimed by later operations but still answer "stopped".
  for (int i = 0; i < 20; ++i) {
    int c = PlaySoundChannel(0, 2, 100);
    Mix(22050);
    EXPECT_EQ(GetSoundStatus(0, c), 0);
  }
  EXPECT_EQ(GetSoundStatus(0, once), 0);
  // A paused loop resumes looping.
  PauseSoundChannel(1, loop);
  ResumeSoundChannel(1, loop);
  Mix(22050);
  EXPECT_EQ(GetSoundStatus(1, loop), 1);
  EXPECT_EQ(GetSoundChannelPosition(1, loop), 100);
}

TEST_F(SoundTest, MultichannelPlaybacksAreIndependent) {
  int a = PlaySoundChannel(0, 2, 100);
  Mix(300);
  int b = PlaySoundChannel(0, 2, 100);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_NE(a, b);
  Mix(200);
  EXPECT_EQ(GetSoundChannelPosition(0, a), 500);
  EXPECT_EQ(GetSoundChannelPosition(0, b), 200);
  StopSoundChannel(0, a);
  EXPECT_EQ(GetSoundStatus(0, a), 0);
  EXPECT_EQ(GetSoundStatus(0, b), 1);
  // Without the multichannel flag the sound's one main playback starts over.
  int m1 = PlaySoundChannel(1, 0, 100);
  Mix(100);
  int m2 = PlaySoundChannel(1, 0, 100);
  EXPECT_EQ(m1, m2);
  EXPECT_EQ(GetSoundChannelPosition(1, m2), 0);
}

TEST_F(SoundTest, StatusThreeForAChannelOfAnotherSound) {
  int a = PlaySoundChannel(0, 3, 100);
  EXPECT_EQ(GetSoundStatus(1, a), 3);
  EXPECT_EQ(GetSoundStatus(0, a + 1000), 3);
  EXPECT_EQ(GetSoundStatus(42, a), 3);
  EXPECT_EQ(GetSoundStatus(42, 0), 3);
  // Operations naming the wrong sound leave the playback alone.
  PauseSoundChannel(1, a);
  StopSoundChannel(1, a);
  SetSoundVolume(1, 0, a);
  EXPECT_EQ(GetSoundStatus(0, a), 1);
  EXPECT_GT(Peak(Mix(2000)), 1000);
}

TEST_F(SoundTest, ChannelZeroIsHarmless) {
  EXPECT_EQ(GetSoundStatus(0, 0), 0);
  PauseSoundChannel(0, 0);
  ResumeSoundChannel(0, 0);
  SetSoundVolume(0, 100, 0);
  EXPECT_EQ(GetSoundStatus(0, 0), 0);
  EXPECT_EQ(Peak(Mix(2000)), 0);
  int music = PlaySoundChannel(0, 3, 100);
  StopSoundChannel(0, 0);
  PauseSoundChannel(0, 0);
  EXPECT_EQ(GetSoundStatus(0, music), 1);
}

TEST_F(SoundTest, VolumeScalesTheAmplitude) {
  int a = PlaySoundChannel(0, 3, 100);
  int full = Peak(Mix(4410));
  ASSERT_GT(full, 10000);
  SetSoundVolume(0, 50, a);  // -6.03 dB, half the amplitude
  int half = Peak(Mix(4410));
  EXPECT_NEAR(double(half) / full, 0.5, 0.02);
  SetSoundVolume(0, 0, a);
  EXPECT_EQ(Peak(Mix(4410)), 0);
  EXPECT_EQ(GetSoundStatus(0, a), 1);  // silent, still playing
  SetSoundVolume(0, 250, a);           // clamped to 100
  EXPECT_NEAR(double(Peak(Mix(4410))) / full, 1.0, 0.02);
  // An effect started at volume 0 runs silently.
  StopSoundChannel(0, a);
  int quiet = PlaySoundChannel(1, 2, 0);
  EXPECT_EQ(Peak(Mix(1000)), 0);
  EXPECT_EQ(GetSoundStatus(1, quiet), 1);
}

// Sounds that pile up above the knee are squeezed, and the squeeze lets go over about 80 ms: a
// sound that goes on playing after a loud burst comes back to its own level step by step, not in
// the sample after the burst, and is bit for bit itself again once the limiter has let go.
TEST_F(SoundTest, TheLimiterLetsGoOfALoudBurstGradually) {
  constexpr int Window = platform_sound::MixRate / 100;  // 10 ms
  constexpr int Burst = 10 * Window, Tail = 20 * Window;
  // The sound alone, which stays below the knee: what the mix must give back after the burst.
  int alone = PlaySoundChannel(1, 3, 100);
  Mix(Burst);
  const std::vector<int16_t> expected = Mix(Tail);
  StopSoundChannel(1, alone);
  ASSERT_LT(Peak(expected), 29204);
  ASSERT_GT(Peak(expected), 10000);

  // The same sound under three more copies of it, in step: four times its level for 100 ms.
  alone = PlaySoundChannel(1, 3, 100);
  int burst[3];
  for (int& b : burst) ASSERT_NE(b = PlaySoundChannel(0, 2, 100), 0);
  EXPECT_LT(Peak(Mix(Burst)), 32767);
  for (int b : burst) StopSoundChannel(0, b);
  const std::vector<int16_t> out = Mix(Tail);

  // The gain on the sound left playing, 10 ms at a time from the end of the burst.
  std::vector<double> gain;
  for (int w = 0; w < Tail / Window; w++) {
    double got = 0, own = 0;
    for (size_t i = size_t(w) * Window * 2; i < size_t(w + 1) * Window * 2; i++) {
      got += std::abs(int(out[i]));
      own += std::abs(int(expected[i]));
    }
    gain.push_back(got / own);
  }
  EXPECT_LT(gain[0], 0.6) << "the burst still holds the gain down right after it";
  for (int w = 0; w < 3; w++) EXPECT_LT(gain[w], 0.8) << "still held " << w * 10 << " ms after the burst";
  for (size_t w = 1; w < gain.size(); w++) EXPECT_GE(gain[w], gain[w - 1] - 1e-3) << "the gain only rises";
  size_t differ = 0;
  for (size_t i = size_t(10 * Window) * 2; i < out.size(); i++) differ += out[i] != expected[i] ? 1 : 0;
  EXPECT_EQ(differ, 0u) << "100 ms after the burst the limiter has let go";
}

TEST_F(SoundTest, TraceNamesEveryOperation) {
  std::string path = std::string(std::getenv("LUMIVEX_BUILD_DIR") ? std::getenv("LUMIVEX_BUILD_DIR") : ".") +
                     "/system_sound_trace.txt";
  setenv("LUMIVEX_SOUND_TRACE", path.c_str(), 1);
  int ch = PlaySoundChannel(1, 3, 80);
  PauseSoundChannel(1, ch);
  ResumeSoundChannel(1, ch);
  SetSoundVolume(1, 120, ch);
  StopSoundChannel(1, ch);
  LoadSoundFromMemory(3, "bad", 3);
  unsetenv("LUMIVEX_SOUND_TRACE");
  PlaySoundChannel(1, 2, 100);  // not traced any more; closes the file
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  std::string c = std::to_string(ch);
  EXPECT_EQ(all.str(),
            "frame=0 op=play sound=1 channel=" + c + " flags=3 volume=80\n"
            "frame=0 op=pause sound=1 channel=" + c + " status=1\n"
            "frame=0 op=resume sound=1 channel=" + c + " status=2\n"
            "frame=0 op=volume sound=1 channel=" + c + " volume=100 status=1\n"
            "frame=0 op=stop sound=1 channel=" + c + " status=1\n"
            "frame=0 op=load sound=3 bytes=3 result=failed\n");
}

TEST(SoundStart, FailsWithoutADevice) {
  setenv("LUMIVEX_FAIL_INIT", "sound", 1);
  EXPECT_EQ(InitSoundSystem(), 0);
  unsetenv("LUMIVEX_FAIL_INIT");
  // A machine with no sound card: no audio driver can be opened.
  CloseSoundSystem();
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(InitSoundSystem(), 0);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_NE(InitSoundSystem(), 0);
  CloseSoundSystem();
}

}  // namespace
