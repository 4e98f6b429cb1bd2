// The audio policy: in the program, which music each screen has, how it follows games, the keys
// M, N and the volume keys, and the window (run headless through input scripts, the sound trace
// showing what plays); in-process, the switches on a paused track and the settings' music step,
// and the mix of the game's own sounds at its loudest.
#include <vorbis/vorbisfile.h>

#include "platform/system/sound_mixer.h"
#include "tests/game_script_harness.h"

namespace {




using Audio = GameRun;

// The menu music from start-up; the game music from the board-size menu and QUICK GAME, kept by
// RESTART; M in the pause menu stops the game music and starts it afresh; abandoning switches back.
TEST_F(Audio, MusicFollowsTheGames) {
  Prefs(ScreenWindowed, 1, 1, 100);
  const Geometry g = Layout();
  Script s;
  std::vector<std::string> music = {MusicOp(0, "play", MusicMenu)};
  s.Click(g.MainItem(1));
  s.Click(g.SizeOrModeItem(1));
  ToGameMusic(music, s.Click(g.SizeOrModeItem(1)));
  s.Click(g.pauseButton);
  s.Click(g.PauseItem(2));  // RESTART: the music goes on
  s.Click(g.pauseButton);
  music.push_back(MusicOp(s.Key("M"), "stop", MusicGame));
  music.push_back(MusicOp(s.Key("M"), "play", MusicGame));
  s.Click(g.PauseItem(3));
  ToMenuMusic(music, s.Click(g.YesNo(true, true)));
  ToGameMusic(music, s.Click(g.MainItem(2)));
  s.Key("ESCAPE");
  s.Click(g.PauseItem(3));
  ToMenuMusic(music, s.Click(g.YesNo(true, true)));
  ASSERT_EQ(Run(s.Text(s.frame + 10)), 2);
  const std::vector<TraceOp> ops = Trace();
  EXPECT_EQ(MusicOps(ops), music);
  EXPECT_EQ(FramesOf(ops, "play", SfxClick), s.clicks);
  // Every start is a new looping playback, so M's restart begins at the track's beginning.
  std::vector<int> channels;
  for (const TraceOp& t : ops)
    if (t.op == "play" && t.sound <= 1) channels.push_back(t.channel);
  EXPECT_EQ(std::set<int>(channels.begin(), channels.end()).size(), channels.size());
}

// M switches the menu music, N the effects; on the settings screen neither does anything.
TEST_F(Audio, MusicAndEffectKeys) {
  Prefs(ScreenWindowed, 1, 1, 100);
  const Geometry g = Layout();
  Script s;
  std::vector<std::string> music = {MusicOp(0, "play", MusicMenu)};
  music.push_back(MusicOp(s.Key("M"), "stop", MusicMenu));
  music.push_back(MusicOp(s.Key("M"), "play", MusicMenu));
  s.Key("N");
  s.Click(g.MainItem(4));  // HELP, silent
  s.Click(g.PageBack());
  s.Key("N");
  const long help = s.Click(g.MainItem(4));
  s.Key("ESCAPE");
  const long settings = s.Click(g.MainItem(3));
  s.Key("M");
  s.Key("N");
  s.Key("ESCAPE");
  const long after = s.Click(g.MainItem(4));  // the effects are still on
  ASSERT_EQ(Run(s.Text(s.frame + 10)), 2);
  const std::vector<TraceOp> ops = Trace();
  EXPECT_EQ(MusicOps(ops), music);
  EXPECT_EQ(FramesOf(ops, "play", SfxClick), (std::vector<long>{help, settings, after}));
  EXPECT_NE(ReadAll(game / "Lumivex.prefs").find("Sounds = 1"), std::string::npos);
}

// With the music off at start-up nothing plays and the volume keys touch no playback; M on the
// main menu starts the menu music.
TEST_F(Audio, MusicOffAtStartUp) {
  Prefs(ScreenWindowed, 0, 1, 100);
  Script s;
  s.Add(s.frame, "keydown KP_MINUS");
  s.Add(s.frame + 3, "keyup KP_MINUS");
  s.frame += 5;
  const long m = s.Key("M");
  const long quit = s.Key("ESCAPE");
  ASSERT_EQ(Run(s.Text(s.frame + 100)), 0);
  const std::vector<TraceOp> ops = Trace();
  EXPECT_EQ(MusicOps(ops), std::vector<std::string>{MusicOp(m, "play", MusicMenu)});
  for (const TraceOp& t : ops) {
    if (t.op == "volume") {
      EXPECT_EQ(t.channel, 0) << "frame " << t.frame;
    }
  }
  EXPECT_LE(ops.back().frame, quit);
  const std::string prefs = ReadAll(game / "Lumivex.prefs");
  EXPECT_NE(prefs.find("Music = 1"), std::string::npos) << prefs;
  EXPECT_NE(prefs.find("MusicVolume = 97"), std::string::npos) << prefs;
}

// Plus held for 10 frames from 95 ends at 100; plus and minus held together at 100 end at 99;
// the next effect plays at the new volume.
TEST_F(Audio, VolumeKeys) {
  Prefs(ScreenWindowed, 1, 1, 95);
  const Geometry g = Layout();
  Script s;
  s.Add(s.frame, "keydown KP_PLUS");
  s.Add(s.frame + 10, "keyup KP_PLUS");
  s.frame += 15;
  s.Add(s.frame, "keydown KP_PLUS");
  s.Add(s.frame, "keydown KP_MINUS");
  s.Add(s.frame + 6, "keyup KP_PLUS");
  s.Add(s.frame + 6, "keyup KP_MINUS");
  s.frame += 10;
  s.Click(g.MainItem(4));
  s.Key("ESCAPE");
  s.Key("ESCAPE");
  ASSERT_EQ(Run(s.Text(s.frame + 100)), 0);
  std::vector<int> menu;
  int click = -1;
  for (const TraceOp& t : Trace()) {
    if (t.op == "volume" && t.sound == MusicMenu) menu.push_back(t.volume);
    if (t.op == "play" && t.sound == SfxClick) click = t.volume;
  }
  const std::vector<int> expected = {96, 97, 98, 99, 100, 99, 100, 99, 100, 99, 100, 99, 100, 99, 100, 99};
  EXPECT_EQ(menu, expected);
  EXPECT_EQ(click, 99);
  EXPECT_NE(ReadAll(game / "Lumivex.prefs").find("MusicVolume = 99"), std::string::npos);
}

// The volume keys change the track that plays, the menu music on the menus and the game music
// in play.
TEST_F(Audio, VolumeKeysChangeTheTrackThatPlays) {
  Prefs(ScreenWindowed, 1, 1, 100);
  const Geometry g = Layout();
  Script s;
  s.Add(s.frame, "keydown KP_MINUS");
  s.Add(s.frame + 3, "keyup KP_MINUS");
  s.frame += 5;
  s.Click(g.MainItem(2));  // QUICK GAME
  s.Add(s.frame, "keydown KP_PLUS");
  s.Add(s.frame + 2, "keyup KP_PLUS");
  s.frame += 5;
  ASSERT_EQ(Run(s.Text(s.frame + 10)), 2);
  std::vector<std::pair<int, int>> heard;  // track and volume of each change made to a playing track
  for (const TraceOp& t : Trace())
    if (t.op == "volume" && t.status == 1) heard.push_back({t.sound, t.volume});
  EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{
                       {MusicMenu, 99}, {MusicMenu, 98}, {MusicMenu, 97}, {MusicGame, 98}, {MusicGame, 99}}));
}

// The window: in borderless mode a deactivation pauses the music (and minimises the window), an
// activation resumes it; in window mode minimising pauses it at once and the inactive frames pause
// it while another window is in front; in full screen the inactive frames pause it and the screen's
// return resumes it.
TEST_F(Audio, MusicFollowsTheWindow) {
  struct Case {
    int screen;
    const char* away;
    const char* back;
  };
  for (const Case& c : {Case{ScreenBorderless, "deactivate", "activate"}, Case{ScreenWindowed, "minimise", "restore"},
                        Case{ScreenWindowed, "deactivate", "activate"}, Case{ScreenFullscreen, "deactivate", "activate"}}) {
    SCOPED_TRACE(std::to_string(c.screen) + " " + c.away);
    Prefs(c.screen, 1, 1, 100);
    Script s;
    s.Add(s.frame, c.away);
    s.Add(s.frame + 20, c.back);
    s.frame += 25;
    s.Add(s.frame, "keydown KP_MINUS");  // the keys are read again
    s.Add(s.frame + 1, "keyup KP_MINUS");
    ASSERT_EQ(Run(s.Text(s.frame + 10)), 2);
    const std::vector<TraceOp> ops = Trace();
    EXPECT_EQ(MusicOps(ops), (std::vector<std::string>{MusicOp(0, "play", MusicMenu), MusicOp(300, "pause", MusicMenu),
                                                        MusicOp(320, "resume", MusicMenu)}));
    EXPECT_EQ(FramesOf(ops, "volume", 0), std::vector<long>{325});
  }
}

// --- The policy in-process, on the real tracks from the data pack ---

class AudioPolicy : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path pack = fs::path(SourceGameDir()) / "Lumivex.data";
    if (!fs::exists(pack)) GTEST_SKIP() << "the game folder is not built";
    EnableOggSoundDecoder();
    ASSERT_NE(InitSoundSystem(), 0);
    EnableBlzPackFormat();
    int n = OpenPackFile(-1, pack.string(), BlzPackFormat);
    ASSERT_NE(n, 0);
    for (auto [sound, entry] : {std::pair{MusicMenu, "music1.ogg"}, {MusicGame, "music2.ogg"}}) {
      std::vector<unsigned char> data(8 << 20);
      int size = ExtractPackEntryToMemory(n, data.data(), static_cast<int>(data.size()), entry);
      ASSERT_GT(size, 0);
      ASSERT_NE(LoadSoundFromMemory(sound, data.data(), size), 0);
    }
    ClosePackFile(n);
    MusicOn = 1;
    SoundsOn = 1;
    MusicVolume = 100;
    MusicChannel = 0;
    GameScreen = ScreenWindowed;
    GameState = StateMainMenu;
  }
  void TearDown() override { CloseSoundSystem(); }
};

// M and the settings' OK stop a paused track too, so nothing is left for an activation to wake;
// switched on again, the track starts from its beginning.
TEST_F(AudioPolicy, SwitchingOffStopsAPausedTrack) {
  StartMusic(MusicMenu);
  const int first = MusicChannel;
  SleepMs(100);
  PauseMusic();
  ASSERT_EQ(GetSoundStatus(MusicMenu, first), 2);
  ToggleMusic();
  EXPECT_EQ(MusicOn, 0);
  EXPECT_EQ(GetSoundStatus(MusicMenu, first), 0);
  ResumeMusic();
  EXPECT_EQ(GetSoundStatus(MusicMenu, first), 0);
  ToggleMusic();
  EXPECT_EQ(MusicOn, 1);
  EXPECT_NE(MusicChannel, first);
  EXPECT_EQ(GetSoundStatus(MusicMenu, MusicChannel), 1);
  EXPECT_LT(GetSoundChannelPosition(MusicMenu, MusicChannel), 44100 / 20);

  // The settings' OK with the music switched off, then on again; the log has every line.
  const fs::path log = fs::temp_directory_path() / ("lumivex-audio-" + std::to_string(getpid()) + ".log");
  ASSERT_EQ(OpenLog(log.string(), "log"), 1);
  EnableLog();
  PauseMusic();
  EditMusicOn = 0;
  EditSoundsOn = 0;
  ApplyMusicSettings();
  EXPECT_EQ(MusicOn, 0);
  EXPECT_EQ(SoundsOn, 0);
  EXPECT_EQ(GetSoundStatus(MusicMenu, MusicChannel), 0);
  const int off = MusicChannel;
  ApplyMusicSettings();  // unchanged: no "Music:" line, nothing starts
  EXPECT_EQ(MusicChannel, off);
  EditMusicOn = 1;
  EditSoundsOn = 1;
  ApplyMusicSettings();
  EXPECT_EQ(MusicOn, 1);
  EXPECT_EQ(GetSoundStatus(MusicMenu, MusicChannel), 1);
  LogEnabled = 0;
  CloseFileSlot(LogFile);
  LogFile = 0;
  std::string text = ReadAll(log);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  EXPECT_EQ(text, "log\nMusic:\t\tOFF\nSounds:\t\tOFF\nSounds:\t\tOFF\nMusic:\t\tON\nSounds:\t\tON\n");
  fs::remove(log);
}

// A MusicOn that a hand-edited file set to 2 counts as on: M stops the track instead of starting a
// second one beside it. N likewise switches any non-zero SoundsOn off.
TEST_F(AudioPolicy, AnyNonZeroSwitchCountsAsOn) {
  MusicOn = 2;
  StartMusic(MusicMenu);
  const int first = MusicChannel;
  ToggleMusic();
  EXPECT_EQ(MusicOn, 0);
  EXPECT_EQ(GetSoundStatus(MusicMenu, first), 0);
  EXPECT_EQ(MusicChannel, first) << "no second track";
  // Either switch at 2 lets its sounds play: a game's start switches to the game music, and
  // effects play.
  MusicOn = 2;
  MusicSwitch(MusicMenu, MusicGame);
  EXPECT_EQ(GetSoundStatus(MusicGame, MusicChannel), 1);
  SoundsOn = 2;
  EXPECT_NE(PlaySfx(MusicMenu, 100), 0);
}

// The menu track belongs to the splash, the intro and the menus, the game track to play and the
// three panels over the board: M stops, and the inactive frame pauses, the track of the state.
TEST_F(AudioPolicy, EachStateActsOnItsOwnTrack) {
  const struct {
    int state;
    int track;
  } cases[] = {{StateSplash, MusicMenu},   {StateIntro, MusicMenu},      {StateMainMenu, MusicMenu},
               {StateSizeMenu, MusicMenu}, {StateModeMenu, MusicMenu},   {StateHelp, MusicMenu},
               {StateCredits, MusicMenu},  {StateSettings, MusicMenu},   {StateQuitMenu, MusicMenu},
               {StatePlay, MusicGame},     {StatePauseMenu, MusicGame},  {StateAbandonMenu, MusicGame},
               {StateGameOver, MusicGame}};
  for (const auto& c : cases) {
    GameState = c.state;
    StartMusic(c.track);
    PauseInactiveMusic();
    EXPECT_EQ(GetSoundStatus(c.track, MusicChannel), 2) << "state " << c.state;
    ResumeMusic();
    MusicOn = 1;
    ToggleMusic();
    EXPECT_EQ(GetSoundStatus(c.track, MusicChannel), 0) << "state " << c.state;
    ResumeMusicAfterInactive();
  }
}

// The inactive frame pauses the state's track; only full screen resumes it on the next active
// frame (the window modes have their activation event for that).
TEST_F(AudioPolicy, ActiveScreenResumesWhatTheInactiveFramePaused) {
  GameState = StateGameOver;
  StartMusic(MusicGame);
  for (int screen : {ScreenWindowed, ScreenFullscreen}) {
    GameScreen = screen;
    PauseInactiveMusic();
    EXPECT_EQ(GetSoundStatus(MusicGame, MusicChannel), 2);
    ResumeMusicAfterInactive();
    EXPECT_EQ(GetSoundStatus(MusicGame, MusicChannel), screen == ScreenFullscreen ? 1 : 2);
    ResumeMusic();
  }
}

// --- The mix of the game's sounds, mixed by hand while the device stands still ---

// The game's eight sounds from the data pack, each also decoded here on its own.
class GameMix : public ::testing::Test {
 protected:
  static constexpr int Channels = platform_sound::MixChannels;
  std::vector<std::vector<int16_t>> pcm = std::vector<std::vector<int16_t>>(SoundCount);

  void SetUp() override {
    const fs::path pack = fs::path(SourceGameDir()) / "Lumivex.data";
    if (!fs::exists(pack)) GTEST_SKIP() << "the game folder is not built";
    EnableOggSoundDecoder();
    ASSERT_NE(InitSoundSystem(), 0);
    platform_sound::HoldSoundDevice(true);
    EnableBlzPackFormat();
    const int n = OpenPackFile(-1, pack.string(), BlzPackFormat);
    ASSERT_NE(n, 0);
    const std::pair<int, const char*> entries[] = {
        {MusicMenu, "music1.ogg"},
        {MusicGame, "music2.ogg"},
        {SfxReject, "collect_item_hurry_out_of_time_01.ogg"},
        {SfxPlace, "coin_ring_quarnel_item_02.ogg"},
        {SfxLinesCleared, "chime_bell_positive_ring_01.ogg"},
        {SfxGameOver, "game_over_dark_bell_chime_01.ogg"},
        {SfxClick, "ui_menu_popup_01.ogg"},
        {SfxNewBest, "points_ticker_bonus_score_reward_single_05.ogg"},
    };
    for (auto [sound, entry] : entries) {
      std::vector<unsigned char> data(8 << 20);
      const int size = ExtractPackEntryToMemory(n, data.data(), static_cast<int>(data.size()), entry);
      ASSERT_GT(size, 0) << entry;
      ASSERT_NE(LoadSoundFromMemory(sound, data.data(), size), 0) << entry;
      pcm[sound] = Decode(data.data(), size);
      ASSERT_EQ(pcm[sound].size(), size_t(GetSoundLengthFrames(sound)) * Channels) << entry;
    }
    ClosePackFile(n);
  }
  void TearDown() override { CloseSoundSystem(); }

  // The samples as vorbisfile gives them, without the sound service.
  static std::vector<int16_t> Decode(unsigned char* data, int size) {
    std::vector<int16_t> out;
    FILE* f = fmemopen(data, size_t(size), "rb");
    OggVorbis_File vf;
    if (!f || ov_open(f, &vf, nullptr, 0) != 0) return out;
    char buf[16384];
    int link = 0;
    for (long got; (got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &link)) > 0;)
      out.insert(out.end(), reinterpret_cast<int16_t*>(buf), reinterpret_cast<int16_t*>(buf + got));
    ov_clear(&vf);  // closes the stream too
    return out;
  }
  static std::vector<int16_t> Mix(int frames) {
    std::vector<int16_t> out(size_t(frames) * Channels);
    platform_sound::MixSoundOutput(out.data(), frames);
    return out;
  }
  static int Peak(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t v : samples) peak = std::max(peak, std::abs(int(v)));
    return peak;
  }
  static int AtTheRails(const std::vector<int16_t>& samples) {
    int n = 0;
    for (int16_t v : samples) n += v >= 32767 || v <= -32767 ? 1 : 0;
    return n;
  }
  // The frame at which a sound is loudest.
  int LoudestFrame(int sound) const {
    const std::vector<int16_t>& p = pcm[sound];
    size_t at = 0;
    for (size_t i = 0; i < p.size(); i++)
      if (std::abs(int(p[i])) > std::abs(int(p[at]))) at = i;
    return int(at / Channels);
  }
};

// Every effect at once over the music at volume 100, where the music is loudest, and the effects
// started again in every frame as a game at machine speed does: the sum goes far beyond full
// scale, and the output comes close to it without a single sample at the rails.
TEST_F(GameMix, ThePileUpNeverReachesTheRails) {
  constexpr int FrameSamples = platform_sound::MixRate / 60;
  const int effects[] = {SfxReject, SfxPlace, SfxLinesCleared, SfxGameOver, SfxClick, SfxNewBest};
  struct Pile {
    const char* name;
    int starts;  // how often every effect starts, one game frame apart
  };
  for (const Pile pile : {Pile{"every effect once", 1}, Pile{"every effect in 40 frames running", 40}}) {
    for (int track : {MusicMenu, MusicGame}) {
      SCOPED_TRACE(std::string(pile.name) + ", track " + std::to_string(track));
      const int music = PlaySoundChannel(track, SoundPlayMultichannel | SoundPlayLoop, 100);
      ASSERT_NE(music, 0);
      // The effects' own loudest moments come within their first half second.
      const int lead = std::max(0, LoudestFrame(track) - platform_sound::MixRate / 4);
      Mix(lead);
      std::vector<int16_t> out;
      for (int start = 0; start < pile.starts; start++) {
        for (int sfx : effects) ASSERT_NE(PlaySoundChannel(sfx, SoundPlayMultichannel, 100), 0);
        const std::vector<int16_t> frame = Mix(FrameSamples);
        out.insert(out.end(), frame.begin(), frame.end());
      }
      const std::vector<int16_t> tail = Mix(3 * platform_sound::MixRate);
      out.insert(out.end(), tail.begin(), tail.end());
      EXPECT_EQ(AtTheRails(out), 0);
      EXPECT_GT(Peak(out), 29204) << "the mix went beyond the knee at -1 dBFS";
      StopSoundChannel(track, music);
      Mix(platform_sound::MixRate);  // the limiter lets go in silence
    }
  }
}

// One sound alone is mixed bit for bit as decoded, scaled by its volume's gain (16.16 fixed
// point), from its first sample to its last. A volume v below 100 lies 40 - 20 log10(v) dB under
// full, in whole hundredths of a decibel: 50 is -6.03 dB, 1 is -40 dB.
TEST_F(GameMix, OneSoundAloneIsUnchanged) {
  struct Level {
    int volume;
    int64_t gain;
  };
  for (int sound = 0; sound < SoundCount; sound++) {
    ASSERT_LT(Peak(pcm[sound]), 29204) << "sound " << sound << " alone is louder than the knee";
    for (const Level level : {Level{100, 65536}, Level{50, 32733}, Level{1, 655}}) {
      const int volume = level.volume;
      const int64_t gain = level.gain;
      SCOPED_TRACE("sound " + std::to_string(sound) + " at volume " + std::to_string(volume));
      ASSERT_NE(PlaySoundChannel(sound, SoundPlayMultichannel, volume), 0);
      const std::vector<int16_t> out = Mix(GetSoundLengthFrames(sound));
      size_t differ = 0;
      for (size_t i = 0; i < out.size(); i++)
        differ += out[i] != static_cast<int16_t>((int64_t(pcm[sound][i]) * gain) >> 16) ? 1 : 0;
      EXPECT_EQ(differ, 0u);
      EXPECT_EQ(Peak(Mix(100)), 0) << "played out";
    }
  }
}

}  // namespace
