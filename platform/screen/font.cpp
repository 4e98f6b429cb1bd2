// Fonts over fontconfig (private registration, face lookup) and FreeType (glyphs, metrics, synthesis).
#include "platform/screen/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/screen/screen_state.h"
#include "platform/core/text.h"

namespace screen_state {

// One glyph as rendered and cached: `left` and `top` place the bitmap against the pen and baseline
// (top counts upward), and `cover` holds one byte per pixel, row by row, with monochrome bits
// widened to 0 or 255.
struct Glyph {
  FT_UInt index = 0;
  int left = 0, top = 0, width = 0, height = 0;
  FT_Pos advance = 0;           // 26.6 pixels
  std::vector<uint8_t> cover;   // width x height coverage, 0..255
};

// Owns its FreeType face, which the destructor frees, so dropping the unique_ptr is all a font
// needs; `glyphs` caches rendered glyphs by code point for the face's lifetime.
struct Font {
  uint32_t handle = 0;
  FT_Face face = nullptr;
  bool antialias = true;
  bool emboldenSynth = false;
  bool slantSynth = false;
  int ascent = 0, descent = 0;  // pixels; the cell is ascent + descent high
  std::unordered_map<uint32_t, Glyph> glyphs;
  ~Font() {
    if (face) FT_Done_Face(face);
  }
};

}  // namespace screen_state

using screen_state::Font;
using screen_state::Glyph;

namespace {

FT_Library gFreeType = nullptr;
bool gFcReady = false;
// gFonts owns the numbered fonts; gFontByHandle points into the same objects without owning them,
// so every removal from gFonts must erase the handle entry too. The default font lives apart in
// gDefault and is in neither map.
std::map<int, std::unique_ptr<Font>> gFonts;
std::unordered_map<uint32_t, Font*> gFontByHandle;
int gNextFont = screen_state::kFirstChosenNumber;
std::unique_ptr<Font> gDefault;
bool gDefaultTried = false;

// Each library is started on first need; a failed start leaves its flag or library pointer unset,
// so the next call tries again.
bool Ready() {
  if (!gFcReady) gFcReady = FcInit() == FcTrue;
  if (!gFreeType && FT_Init_FreeType(&gFreeType) != 0) gFreeType = nullptr;
  return gFcReady && gFreeType;
}

struct FaceFile {
  std::string path;
  int index = 0;
  bool boldStyle = false;
  bool slantStyle = false;
};

// fontconfig may list several family names for one font, so every entry is compared, ignoring
// case.
bool HasFamily(FcPattern* m, const std::string& face) {
  FcChar8* fam = nullptr;
  for (int i = 0; FcPatternGetString(m, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<const char*>(fam), face.c_str()) == 0) return true;
  return false;
}

// fontconfig always answers with some font; the answer counts only when its family is the one
// asked for, and otherwise the default sans-serif face stands in.
bool FindFace(const std::string& face, bool bold, bool italic, FaceFile& out) {
  FcConfig* cfg = FcConfigGetCurrent();
  // Attempt 0 asks for the named family and attempt 1 for sans-serif; an empty name goes straight
  // to attempt 1.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::string& family = attempt == 0 ? face : std::string("sans-serif");
    if (attempt == 0 && face.empty()) continue;
    FcPattern* p = FcPatternCreate();
    if (!p) return false;
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(p, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(cfg, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult res;
    FcPattern* m = FcFontMatch(cfg, p, &res);
    FcPatternDestroy(p);
    if (!m) continue;
    // Only the first attempt must match the family asked for; the sans-serif fallback takes
    // whatever fontconfig answers.
    bool ok = attempt == 1 || HasFamily(m, face);
    FcChar8* file = nullptr;
    if (ok && FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
      out.path = reinterpret_cast<const char*>(file);
      int idx = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
      FcPatternGetInteger(m, FC_INDEX, 0, &idx);
      FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(m, FC_SLANT, 0, &slant);
      out.index = idx;
      // A face at demibold or heavier, or with any non-roman slant, counts as having that style,
      // so nothing is synthesised for it.
      out.boldStyle = weight >= FC_WEIGHT_DEMIBOLD;
      out.slantStyle = slant != FC_SLANT_ROMAN;
      FcPatternDestroy(m);
      return true;
    }
    FcPatternDestroy(m);
  }
  return false;
}

// Null when the libraries fail, emPixels is outside 1..2048, or no face can be found or sized.
std::unique_ptr<Font> MakeFont(const std::string& face, int emPixels, int style) {
  if (!Ready() || emPixels <= 0 || emPixels > 2048) return nullptr;
  bool bold = style & FontBold, italic = style & FontItalic;
  FaceFile ff;
  if (!FindFace(face, bold, italic, ff)) return nullptr;
  auto f = std::make_unique<Font>();
  if (FT_New_Face(gFreeType, ff.path.c_str(), ff.index, &f->face) != 0) {
    f->face = nullptr;
    return nullptr;
  }
  // Returning here destroys f, and ~Font frees the face already opened.
  if (FT_Set_Pixel_Sizes(f->face, 0, FT_UInt(emPixels)) != 0) return nullptr;
  f->antialias = style & FontHighQuality;
  f->emboldenSynth = bold && !ff.boldStyle;
  f->slantSynth = italic && !ff.slantStyle;
  // The cell as Windows measures it: the OS/2 table's Windows ascent and descent, else hhea's.
  double upem = f->face->units_per_EM ? f->face->units_per_EM : 2048;
  double asc = f->face->ascender, desc = -double(f->face->descender);
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f->face, FT_SFNT_OS2))) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      asc = os2->usWinAscent;
      desc = os2->usWinDescent;
    }
  }
  f->ascent = int(std::lround(asc * emPixels / upem));
  f->descent = int(std::lround(desc * emPixels / upem));
  f->handle = screen_state::NewHandle();
  return f;
}

// Returns the cached glyph or renders it once. Failures are cached as well, with no bitmap and no
// advance, so they are never retried. The pointer stays valid while the glyph is in the map, since
// unordered_map keeps element addresses across rehashing.
const Glyph* GetGlyph(Font* f, uint32_t cp) {
  auto it = f->glyphs.find(cp);
  if (it != f->glyphs.end()) return &it->second;
  Glyph g;
  g.index = FT_Get_Char_Index(f->face, cp);
  // Embedded bitmaps are skipped so every glyph comes from its outline; hinting matches the render
  // mode, light for antialiased and mono otherwise.
  FT_Int32 load = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | (f->antialias ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO);
  if (FT_Load_Glyph(f->face, g.index, load) == 0) {
    FT_GlyphSlot slot = f->face->glyph;
    // Synthesis runs before the advance is read, so an emboldened glyph also advances further.
    if (f->emboldenSynth) FT_GlyphSlot_Embolden(slot);
    if (f->slantSynth) FT_GlyphSlot_Oblique(slot);
    g.advance = slot->advance.x;
    if (FT_Render_Glyph(slot, f->antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
      const FT_Bitmap& bm = slot->bitmap;
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      g.width = int(bm.width);
      g.height = int(bm.rows);
      g.cover.assign(size_t(g.width) * g.height, 0);
      for (int y = 0; y < g.height; ++y) {
        // Rows are `pitch` bytes apart, which may be more than the width.
        const unsigned char* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
          uint8_t c;
          // Eight pixels per byte, high bit first: x = 10 reads byte 1 with mask 0x80 >> 2 = 0x20.
          if (bm.pixel_mode == FT_PIXEL_MODE_MONO) c = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
          else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) c = row[x];
          else c = 0;
          g.cover[size_t(y) * g.width + x] = c;
        }
      }
    }
  }
  return &f->glyphs.emplace(cp, std::move(g)).first->second;
}

// Walks the text's glyphs: calls each(glyph, pen x in pixels); returns the final pen in pixels.
// With a limit, the walk ends at the first glyph whose pen lies past it, or once it has taken as
// many glyphs as the limit has pixels and more (glyphs without an advance never move the pen).
template <class Fn>
int Layout(Font* f, const std::string& text, Fn&& each, int limit = INT_MAX) {
  // pen is in 26.6 fixed point; (pen + 32) >> 6 rounds to whole pixels, so pen 100 (1.56 px) gives
  // 2.
  FT_Pos pen = 0;
  FT_UInt prev = 0;
  bool kerning = FT_HAS_KERNING(f->face);
  const char* p = text.data();
  const char* end = p + text.size();
  // Example: limit 100 allows at most 4 × 164 = 656 glyphs, which bounds the walk even when the
  // pen never moves.
  const int64_t maxGlyphs = limit == INT_MAX ? INT64_MAX : 4 * (static_cast<int64_t>(limit) + 64);
  for (int64_t glyphs = 0; p < end; ++glyphs) {
    // Checked before the next glyph is decoded, so the glyph that would start past the limit is
    // never rendered.
    if (limit != INT_MAX && (((pen + 32) >> 6) > limit || glyphs >= maxGlyphs)) break;
    uint32_t cp = DecodeUtf8(p, end);
    const Glyph* g = GetGlyph(f, cp);
    // Kerning applies only between two glyphs the face has; prev starts at 0, so the first glyph
    // gets none.
    if (kerning && prev && g->index) {
      FT_Vector d;
      if (FT_Get_Kerning(f->face, prev, g->index, FT_KERNING_DEFAULT, &d) == 0) pen += d.x;
    }
    each(*g, int((pen + 32) >> 6));
    pen += g->advance;
    prev = g->index;
  }
  return int((pen + 32) >> 6);
}

}  // namespace

namespace screen_state {

Font* FindFontByHandle(uint32_t handle) {
  auto it = gFontByHandle.find(handle);
  return it == gFontByHandle.end() ? nullptr : it->second;
}

// Made once, with an empty face name (so sans-serif) at 16 px, antialiased; a failure returns null
// until ShutdownFonts clears gDefaultTried.
Font* DefaultFont() {
  if (!gDefaultTried) {
    gDefaultTried = true;
    gDefault = MakeFont("", 16, FontHighQuality);
  }
  return gDefault.get();
}

int TextWidth(Font* f, const std::string& text, int limit) {
  if (!f) return 0;
  return Layout(f, text, [](const Glyph&, int) {}, limit);
}

int CellHeight(Font* f) { return f ? f->ascent + f->descent : 0; }

// Rows are counted from the cell's top: with ascent 15, a glyph with top 12 and height 12 covers
// rows 3 to 14. Bitmapless glyphs such as spaces are skipped, and top and bottom stay untouched
// when the result is false.
bool TextInkRows(Font* f, const std::string& text, int& top, int& bottom) {
  if (!f) return false;
  bool any = false;
  Layout(f, text, [&](const Glyph& g, int) {
    if (g.width <= 0 || g.height <= 0) return;
    const int first = f->ascent - g.top, last = first + g.height - 1;
    if (!any || first < top) top = first;
    if (!any || last > bottom) bottom = last;
    any = true;
  });
  return any;
}

// Calls plot(x, y, coverage) for each nonzero coverage pixel inside 0..clipWidth-1 by
// 0..clipHeight-1.
int RenderText(Font* f, int x, int y, const std::string& text, const std::function<void(int, int, int)>& plot,
               int clipWidth, int clipHeight) {
  if (!f) return x;
  int baseline = y + f->ascent;
  // Glyphs whose pen lies a little past the edge may still reach back over it (a negative bearing).
  int64_t room = static_cast<int64_t>(clipWidth) - x + 128;
  int limit = clipWidth == INT_MAX ? INT_MAX : static_cast<int>(std::clamp<int64_t>(room, -1, INT_MAX - 1));
  int w = Layout(f, text, [&](const Glyph& g, int penX) {
    int gx = x + penX + g.left, gy = baseline - g.top;
    // A glyph wholly outside the clip has nothing to plot.
    if (gx >= clipWidth || gy >= clipHeight || int64_t(gx) + g.width <= 0 || int64_t(gy) + g.height <= 0) return;
    for (int row = 0; row < g.height; ++row)
      for (int col = 0; col < g.width; ++col)
        if (int c = g.cover[size_t(row) * g.width + col]) plot(gx + col, gy + row, c);
  }, limit);
  return static_cast<int>(std::clamp<int64_t>(int64_t(x) + w, INT_MIN, INT_MAX));
}

// Fonts are destroyed with their faces; fontconfig and FreeType stay started.
void ShutdownFonts() {
  gFonts.clear();
  gFontByHandle.clear();
  gDefault.reset();
  gDefaultTried = false;
}

}  // namespace screen_state

// Only an existing regular file is passed on; once it is added to the current configuration, later
// FindFace lookups can match its faces.
int RegisterPrivateFont(const std::string& path) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  if (!Ready()) return 0;
  return FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str())) ? 1 : 0;
}

int CreateFontSlot(int font, const std::string& face, int points, int style) {
  if (points <= 0) return 0;
  int n = screen_state::PickNumber(gFonts, font, gNextFont);
  if (n < 0) return 0;
  // Points to pixels at 96 dots per inch, rounded to nearest as Windows' MulDiv does.
  int em = int(std::lround(points * 96.0 / 72.0));
  std::unique_ptr<Font> f = MakeFont(face, em, style);
  if (!f) return 0;
  // The slot's old font goes only after the new one is made, so a failed call leaves the slot as
  // it was.
  FreeFontSlot(n);
  gFontByHandle[f->handle] = f.get();
  gFonts[n] = std::move(f);
  return font == -1 ? n : 1;
}

int GetFontHandle(int font) {
  auto it = gFonts.find(font);
  return it == gFonts.end() ? 0 : int(it->second->handle);
}

// -1 empties both maps; the default font is kept.
void FreeFontSlot(int font) {
  if (font == -1) {
    gFonts.clear();
    gFontByHandle.clear();
    return;
  }
  auto it = gFonts.find(font);
  if (it == gFonts.end()) return;
  gFontByHandle.erase(it->second->handle);
  gFonts.erase(it);
}

int IsFontSlot(int font) { return gFonts.count(font) ? 1 : 0; }
