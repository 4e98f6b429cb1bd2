// The built data pack holds every entry the game loads, each within the block the game
// extracts it into, each decoding as what it claims to be, at the size the game draws it.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <png.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/screen/cursor_file.h"
#include "platform/pack/pack.h"
#include "tests/sound_bands.h"

namespace {

enum Kind { Font, Sound, Music, Picture, OpaquePicture, Splash };

struct Entry {
  std::string name;
  Kind kind;
  int width = 0, height = 0;  // a fixed picture size, 0 when only the proportions matter
  double aspect = 0;          // width / height, when it matters
};

constexpr int kSoundBlock = 15728640, kSplashBlock = 4194304, kPictureBlock = 204800;

std::string Two(int k) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02d", k);
  return buf;
}

std::vector<Entry> ExpectedEntries() {
  std::vector<Entry> e = {
      {"TimeandSpace-Regular.ttf", Font},
      {"TimeandSpace-Bold.ttf", Font},
      {"music1.ogg", Music},
      {"music2.ogg", Music},
      {"chime_bell_positive_ring_01.ogg", Sound},
      {"collect_item_hurry_out_of_time_01.ogg", Sound},
      {"game_over_dark_bell_chime_01.ogg", Sound},
      {"points_ticker_bonus_score_reward_single_05.ogg", Sound},
      {"coin_ring_quarnel_item_02.ogg", Sound},
      {"ui_menu_popup_01.ogg", Sound},
      {"vdr_3x2.png", Splash, 0, 0, 1.50},
      {"vdr_4x3.png", Splash, 0, 0, 1.33},
      {"vdr_5x4.png", Splash, 0, 0, 1.25},
      {"vdr_16x9.png", Splash, 0, 0, 1.78},
      {"vdr_16x10.png", Splash, 0, 0, 1.60},
      {"vdr_17x9.png", Splash, 0, 0, 1.90},
      {"shadow.png", Picture},
      {"pointer.png", Picture, 48, 48},
      {"logo.png", Picture},
      // The templates and strips at their design sizes: the menus place texts in these pixels.
      {"credits.png", Picture, 1272, 1601},
      {"quit.png", Picture, 1030, 1118},
      {"mainmenu.png", Picture, 1030, 1404},
      {"settings.png", Picture, 1262, 1120},
      {"menu_template.png", Picture, 1030, 90},
      {"settings_template.png", Picture, 1262, 65},
      {"credits_template.png", Picture, 1272, 65},
      {"frame_left.png", Picture},
      {"frame_right.png", Picture},
      {"frame_top.png", Picture},
      {"frame_bottom.png", Picture},
      {"decor_top_left.png", Picture, 0, 0, 1.0},
      {"decor_top_right.png", Picture, 0, 0, 1.0},
      {"decor_bottom_left.png", Picture, 0, 0, 1.0},
      {"decor_bottom_right.png", Picture, 0, 0, 1.0},
      {"gui_complex_left.png", Picture, 0, 0, 2.0 / 3},
      {"gui_complex_right.png", Picture, 0, 0, 2.0 / 3},
      {"gui_quit.png", OpaquePicture, 0, 0, 1.0},
      {"gui_quit_active.png", OpaquePicture, 0, 0, 1.0},
  };
  // Shape k's box in tiles: its dragged picture is shown at that size.
  const int box[12][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {3, 3}, {1, 4}, {3, 2},
                          {2, 2}, {1, 3}, {2, 2}, {3, 2}, {3, 3}};
  for (int k = 0; k <= 11; ++k) e.push_back({"s" + Two(k) + ".png", Picture, 0, 0, 1.0});
  for (int k = 1; k <= 11; ++k) e.push_back({Two(k) + ".png", Picture, 0, 0, 1.0});
  for (int k = 1; k <= 11; ++k)
    e.push_back({"shape" + Two(k) + ".png", Picture, 0, 0, double(box[k][0]) / box[k][1]});
  for (int k = 1; k <= 11; ++k) e.push_back({"gui_shape " + Two(k) + ".png", OpaquePicture, 0, 0, 1.0});
  return e;
}

int BlockFor(Kind kind) {
  switch (kind) {
    case Font:
    case Sound:
    case Music: return kSoundBlock;
    case Splash: return kSplashBlock;
    default: return kPictureBlock;
  }
}

std::string GameDir() {
  const char* d = std::getenv("LUMIVEX_GAME_DIR");
  return d ? std::string(d) + "/" : std::string("Lumivex/");
}

struct Decoded {
  bool ok = false;
  int width = 0, height = 0;
  bool hasAlpha = false;
  bool fullyOpaque = true;
  std::vector<uint8_t> rgba;
};

Decoded DecodePng(const void* data, size_t size) {
  Decoded d;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return d;
  d.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  d.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr)) return d;
  d.ok = true;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  for (size_t i = 3; i < d.rgba.size(); i += 4)
    if (d.rgba[i] != 255) {
      d.fullyOpaque = false;
      break;
    }
  return d;
}

struct MemoryFile {
  const uint8_t* data;
  size_t size, pos;
};

size_t MemRead(void* out, size_t size, size_t count, void* src) {
  auto* f = static_cast<MemoryFile*>(src);
  const size_t n = std::min(size * count, f->size - f->pos);
  std::memcpy(out, f->data + f->pos, n);
  f->pos += n;
  return size ? n / size : 0;
}
int MemSeek(void* src, ogg_int64_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(src);
  const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : f->size;
  if (base + offset < 0 || base + offset > static_cast<ogg_int64_t>(f->size)) return -1;
  f->pos = static_cast<size_t>(base + offset);
  return 0;
}
long MemTell(void* src) { return static_cast<long>(static_cast<MemoryFile*>(src)->pos); }

struct SoundInfo {
  bool ok = false;
  int channels = 0;
  long rate = 0;
  double seconds = 0;
  double peak = 0;  // of the decoded 16-bit samples, 1.0 = full scale
  sound_bands::Stereo pcm;
};

SoundInfo DecodeOgg(const uint8_t* data, size_t size) {
  SoundInfo s;
  MemoryFile f{data, size, 0};
  OggVorbis_File vf;
  ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
  if (ov_open_callbacks(&f, &vf, nullptr, 0, cb) != 0) return s;
  const vorbis_info* vi = ov_info(&vf, -1);
  s.channels = vi->channels;
  s.rate = vi->rate;
  s.seconds = ov_time_total(&vf, -1);
  char pcm[8192];
  int section;
  long n;
  int peak = 0;
  while ((n = ov_read(&vf, pcm, sizeof pcm, 0, 2, 1, &section)) > 0) {
    const int16_t* v = reinterpret_cast<const int16_t*>(pcm);
    for (long i = 0; i < n / 2; ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(v[i])));
      s.pcm.samples.push_back(v[i] / 32768.0f);
    }
  }
  s.pcm.rate = static_cast<int>(s.rate);
  s.ok = n == 0;
  s.peak = peak / 32768.0;
  ov_clear(&vf);
  return s;
}

class DataPack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnableBlzPackFormat(); }
  void SetUp() override {
    pack_ = OpenPackFile(-1, GameDir() + "Lumivex.data", BlzPackFormat);
    ASSERT_NE(pack_, 0) << "the build makes " << GameDir() << "Lumivex.data";
  }
  void TearDown() override {
    if (pack_) ClosePackFile(pack_);
  }
  // The entry as the game extracts it: into a block of its kind's size.
  std::vector<uint8_t> Extract(const Entry& e, int* result) {
    std::vector<uint8_t> block(static_cast<size_t>(BlockFor(e.kind)));
    *result = ExtractPackEntryToMemory(pack_, block.data(), static_cast<int>(block.size()), e.name);
    block.resize(*result > 0 ? static_cast<size_t>(*result) : 0);
    return block;
  }
  int pack_ = 0;
};

TEST_F(DataPack, HoldsEveryEntryOnceAndNothingElse) {
  std::multiset<std::string> names;
  ASSERT_EQ(ExaminePackEntries(pack_), 1);
  while (AdvancePackEntry(pack_)) names.insert(CurrentPackEntryName(pack_));
  std::multiset<std::string> expected;
  for (const Entry& e : ExpectedEntries()) expected.insert(e.name);
  EXPECT_EQ(names, expected);
}

TEST_F(DataPack, EveryPictureFitsItsBlockDecodesAndHasItsSize) {
  for (const Entry& e : ExpectedEntries()) {
    if (e.kind != Picture && e.kind != OpaquePicture && e.kind != Splash) continue;
    SCOPED_TRACE(e.name);
    int got = 0;
    const std::vector<uint8_t> bytes = Extract(e, &got);
    ASSERT_GT(got, 0) << "missing, or larger than its block of " << BlockFor(e.kind);
    const Decoded d = DecodePng(bytes.data(), bytes.size());
    ASSERT_TRUE(d.ok);
    EXPECT_TRUE(d.hasAlpha);
    if (e.width) {
      EXPECT_EQ(d.width, e.width);
      EXPECT_EQ(d.height, e.height);
    }
    if (e.aspect > 0) {
      char printed[16], wanted[16];
      std::snprintf(printed, sizeof printed, "%.2f", double(d.width) / d.height);
      std::snprintf(wanted, sizeof wanted, "%.2f", e.aspect);
      EXPECT_STREQ(printed, wanted) << d.width << " x " << d.height;
    }
    // Drawn without blending: a transparent pixel would show whatever colour it keeps.
    if (e.kind == OpaquePicture || e.kind == Splash) {
      EXPECT_TRUE(d.fullyOpaque);
    }
  }
}

TEST_F(DataPack, PanelsAreFilledWithTheTextBackColourWhereTextsGo) {
  // Every panel text is drawn on its own box of RGB(38, 35, 32); the panel beneath must be
  // that colour, opaque, or each text shows as a patch. Probe points along the text rows.
  const struct {
    const char* name;
    int rows[4];
  } panels[] = {{"mainmenu.png", {150, 340, 780, 1140}},
                {"quit.png", {150, 320, 720, 880}},
                {"credits.png", {150, 330, 900, 1260}},
                {"settings.png", {150, 310, 610, 930}}};
  for (const auto& p : panels) {
    SCOPED_TRACE(p.name);
    int got = 0;
    const std::vector<uint8_t> bytes = Extract({p.name, Picture}, &got);
    const Decoded d = DecodePng(bytes.data(), bytes.size());
    ASSERT_TRUE(d.ok);
    for (int y : p.rows)
      for (int x : {130, d.width / 2, d.width - 130}) {
        const uint8_t* px = &d.rgba[(static_cast<size_t>(y) * d.width + x) * 4];
        EXPECT_EQ((std::vector<int>{px[0], px[1], px[2], px[3]}), (std::vector<int>{38, 35, 32, 255}))
            << "at " << x << ", " << y;
      }
  }
}

TEST_F(DataPack, SoundsDecodeWithHeadroomAndMusicLoopsLastAMinuteOrSo) {
  for (const Entry& e : ExpectedEntries()) {
    if (e.kind != Sound && e.kind != Music) continue;
    SCOPED_TRACE(e.name);
    int got = 0;
    const std::vector<uint8_t> bytes = Extract(e, &got);
    ASSERT_GT(got, 0);
    const SoundInfo s = DecodeOgg(bytes.data(), bytes.size());
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.channels, 2);
    EXPECT_EQ(s.rate, 44100);
    EXPECT_LT(s.peak, 0.8);  // about 2 dB or more below full scale: nothing clips
    EXPECT_GT(s.peak, 0.2);  // and still clearly audible
    if (e.kind == Music) {
      EXPECT_GE(s.seconds, 45);
      EXPECT_LE(s.seconds, 120);
    } else {
      EXPECT_LE(s.seconds, 4);
    }
  }
}

// --- The balance of the sounds, measured as sound_bands.h does: levels in dB below full scale ---

class DataSounds : public DataPack {
 protected:
  sound_bands::Stereo Decoded(const std::string& name) {
    int got = 0;
    const std::vector<uint8_t> bytes = Extract({name, Sound}, &got);
    SoundInfo s = DecodeOgg(bytes.data(), bytes.size());
    EXPECT_TRUE(s.ok) << name;
    return std::move(s.pcm);
  }
};

// Each track's last bar runs on into its first as one bar runs into the next: the last bar has
// the first's level, overall and in the bands where the drums and the top of the mix live (a
// groove with a fill cut to a sparse intro is a jump of 8 dB and more there).
TEST_F(DataSounds, MusicLoopsRunOnAcrossTheSeam) {
  const struct {
    const char* name;
    double bar;  // seconds
  } tracks[] = {{"music1.ogg", 3.0}, {"music2.ogg", 4 * 60.0 / 112}};
  for (const auto& t : tracks) {
    SCOPED_TRACE(t.name);
    const sound_bands::Stereo pcm = Decoded(t.name);
    const size_t n = pcm.Frames(), bar = static_cast<size_t>(t.bar * pcm.rate);
    ASSERT_GT(n, 4 * bar);
    const sound_bands::Levels last = Measure(sound_bands::Spectrum(pcm, n - bar, bar));
    const sound_bands::Levels first = Measure(sound_bands::Spectrum(pcm, 0, bar));
    EXPECT_NEAR(last.rms, first.rms, 3.0);
    EXPECT_NEAR(last.presence, first.presence, 3.0);
    EXPECT_NEAR(last.top, first.top, 4.0);
  }
}

// The music neither booms nor hides its middle: below 150 Hz at most 3 dB above the band of
// 500 Hz to 2 kHz (and not gone), 2 to 8 kHz at most 10 dB below it.
TEST_F(DataSounds, MusicIsBalancedForSmallSpeakersAndHeadphones) {
  for (const char* name : {"music1.ogg", "music2.ogg"}) {
    SCOPED_TRACE(name);
    const sound_bands::Stereo pcm = Decoded(name);
    const sound_bands::Levels l = Measure(sound_bands::Spectrum(pcm, 0, pcm.Frames()));
    EXPECT_LE(l.low - l.mid, 3.0);
    EXPECT_GE(l.low - l.mid, -10.0);
    EXPECT_GE(l.presence - l.mid, -10.0);
  }
}

// The reject sound follows every failed drop: it is at least 2 dB under the loudest other effect
// and not lost under the quietest. The game-over bells are carried by 500 Hz to 4 kHz (at least
// 63 % of their power there, and 2 to 8 kHz not more than 15 dB under 500 Hz to 2 kHz). The
// chimes ring without glassy partials: in the first 200 ms of each chime, above 10 kHz at least
// 25 dB and above 18 kHz at least 45 dB under the whole.
TEST_F(DataSounds, EffectsSitAtTheirLevelsAndInTheirBands) {
  double loudest = -200, quietest = 0;
  for (const char* name : {"coin_ring_quarnel_item_02.ogg", "chime_bell_positive_ring_01.ogg",
                           "game_over_dark_bell_chime_01.ogg", "points_ticker_bonus_score_reward_single_05.ogg",
                           "ui_menu_popup_01.ogg"}) {
    const sound_bands::Stereo pcm = Decoded(name);
    const double rms = sound_bands::Rms(pcm, 0, pcm.Frames());
    loudest = std::max(loudest, rms);
    quietest = std::min(quietest, rms);
  }
  const sound_bands::Stereo reject = Decoded("collect_item_hurry_out_of_time_01.ogg");
  const double rms = sound_bands::Rms(reject, 0, reject.Frames());
  EXPECT_LE(rms, loudest - 2.0);
  EXPECT_GE(rms, quietest - 6.0);

  const sound_bands::Stereo over = Decoded("game_over_dark_bell_chime_01.ogg");
  const sound_bands::Spectrum whole(over, 0, over.Frames());
  EXPECT_GE(whole.Band(500, 4000) - whole.Total(), -2.0);
  EXPECT_GE(whole.Band(2000, 8000) - whole.Band(500, 2000), -15.0);

  const struct {
    const char* name;
    double onset;  // seconds: the new best's ticker ends in its chord
  } chimes[] = {{"chime_bell_positive_ring_01.ogg", 0}, {"points_ticker_bonus_score_reward_single_05.ogg", 0.78}};
  for (const auto& c : chimes) {
    SCOPED_TRACE(c.name);
    const sound_bands::Stereo pcm = Decoded(c.name);
    const sound_bands::Spectrum start(pcm, static_cast<size_t>(c.onset * pcm.rate), pcm.rate / 5);
    EXPECT_LE(start.Band(10000, 1e9) - start.Total(), -25.0);
    EXPECT_LE(start.Band(18000, 1e9) - start.Total(), -45.0);
  }
}

TEST_F(DataPack, FontIsTheRenamedFaceInTwoWeights) {
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  for (const auto& [entry, style] : {std::pair{"TimeandSpace-Regular.ttf", "Regular"}, {"TimeandSpace-Bold.ttf", "Bold"}}) {
    SCOPED_TRACE(entry);
    int got = 0;
    const std::vector<uint8_t> bytes = Extract({entry, Font}, &got);
    ASSERT_GT(got, 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face), 0);
    EXPECT_STREQ(face->family_name, "Time and Space");
    EXPECT_STREQ(face->style_name, style);
    // The face's own em: text comes out at the size asked for.
    EXPECT_EQ(face->units_per_EM, 1000);
    // Every letter the language files use has a glyph.
    for (const char32_t c : std::u32string(U"AZaz09ÄÖÜäöüßÉÈÊÀÇéèêàçùûôîÎ’\u00a0"))
      EXPECT_NE(FT_Get_Char_Index(face, c), 0u) << static_cast<unsigned>(c);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

TEST_F(DataPack, PointerFileAndFullScreenPointerAreOneArrowWithItsTipAtTheHotspot) {
  const std::vector<uint8_t> cur = ReadFile(GameDir() + "Lumivex.pointer");
  ASSERT_EQ(cur.size(), 6u + 16 + 40 + 32 * 32 * 4 + 32 * 4);
  EXPECT_EQ(U16(cur, 0), 0);
  EXPECT_EQ(U16(cur, 2), 2);  // a cursor, not an icon
  EXPECT_EQ(U16(cur, 4), 1);
  EXPECT_EQ(cur[6], 32);
  EXPECT_EQ(cur[7], 32);
  EXPECT_EQ(U16(cur, 10), 0);  // hotspot x
  EXPECT_EQ(U16(cur, 12), 0);  // hotspot y
  EXPECT_EQ(U32(cur, 14), cur.size() - 22);
  EXPECT_EQ(U32(cur, 18), 22u);
  EXPECT_EQ(U32(cur, 22), 40u);
  EXPECT_EQ(static_cast<int32_t>(U32(cur, 30)), 64);  // colour and mask rows
  EXPECT_EQ(U16(cur, 36), 32);                        // bits per pixel

  // The cursor's mask covers exactly its fully transparent pixels; the tip, where the hotspot is,
  // is part of the arrow.
  const size_t pixels = 62, mask = pixels + 32 * 32 * 4;
  auto cursorAlpha = [&](int x, int y) { return cur[pixels + (static_cast<size_t>(31 - y) * 32 + x) * 4 + 3]; };
  int cursorBottom = -1;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool masked = (cur[mask + (31 - y) * 4 + x / 8] >> (7 - x % 8)) & 1;
      EXPECT_EQ(masked, cursorAlpha(x, y) == 0) << x << ", " << y;
      if (cursorAlpha(x, y) > 128) cursorBottom = y;
    }
  EXPECT_GT(cursorAlpha(0, 0), 128);

  // The full-screen pointer is the same arrow half as large again, its tip at the corner too.
  int got = 0;
  const std::vector<uint8_t> png = Extract({"pointer.png", Picture}, &got);
  const Decoded d = DecodePng(png.data(), png.size());
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.width, 48);
  ASSERT_EQ(d.height, 48);
  EXPECT_GT(d.rgba[3], 128);
  int pngBottom = -1;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x)
      if (d.rgba[(static_cast<size_t>(y) * 48 + x) * 4 + 3] > 128) pngBottom = y;
  EXPECT_NEAR(pngBottom, cursorBottom * 3 / 2, 2);
  EXPECT_GE(pngBottom, 36) << "an arrow that reads at 1920x1080";

  // And the runtime's own cursor reader takes it as such.
  cursor_file::CursorPicture read;
  ASSERT_TRUE(cursor_file::ParseCursorFile(cur.data(), cur.size(), read));
  EXPECT_EQ(read.pic.width, 32);
  EXPECT_EQ(read.pic.height, 32);
  EXPECT_EQ(read.hotX, 0);
  EXPECT_EQ(read.hotY, 0);
}

}  // namespace
