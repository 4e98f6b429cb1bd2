// lumivex-pictures: draws every picture of the data pack, the language flags, the pointer
// cursor and, on request, a contact sheet of them all.
//
//   lumivex-pictures OUTDIR REGULAR.ttf BOLD.ttf [SHEET.png]
//
// Output depends only on the sources and the two font files: no clock, no random seed that
// is not fixed, and PNG files without time or text chunks.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/picture_list.h"
#include "tools/assets/canvas.h"
#include "tools/assets/gems.h"
#include "tools/assets/pictures.h"

namespace assets {

// Builds the recipe list in a fixed order, which is also the order of the contact sheet's cells;
// the workers in main claim entries by their index in it, so the order does not affect which
// picture each recipe writes.
std::vector<Picture> Catalogue() {
  std::vector<Picture> list;
  // Each entry keeps the drawing procedure and its one int argument; `text` defaults to false, so
  // only recipes that pass true are drawn under main's text lock.
  auto add = [&](std::string name, int w, int h, bool opaque, auto draw, int arg, bool text = false) {
    list.push_back({std::move(name), w, h, opaque, draw, arg, text});
  };
  // Zero-pads to two digits, so 7 gives "07" and the names read s07.png, 07.png, shape07.png.
  auto two = [](int k) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", k);
    return std::string(buf);
  };
  const int tile = 128;
  add("shadow.png", 320, 180, false, DrawShadow, 0);
  // The full-screen pointer, drawn at its own size on every screen: large enough to read at
  // 1920x1080. The window cursor (Lumivex.pointer) is the same arrow at the system's 32 pixels.
  add("pointer.png", 48, 48, false, DrawPointer, 0);
  add("logo.png", 1600, 440, false, DrawLogo, 0, true);
  add("credits.png", 1272, 1601, false, DrawPanel, 2);
  add("quit.png", 1030, 1118, false, DrawPanel, 1);
  add("mainmenu.png", 1030, 1404, false, DrawPanel, 0);
  add("settings.png", 1262, 1120, false, DrawPanel, 3);
  // Twelve tiles, s00 to s11: k 0 is the empty socket (DrawGemTile draws DrawSocket for 0) and
  // 1..11 the set gems.
  for (int k = 0; k <= 11; ++k) add("s" + two(k) + ".png", tile, tile, false, DrawGemTile, k);
  for (int k = 1; k <= 11; ++k) add(two(k) + ".png", tile, tile, false, DrawFxTile, k);
  // A shape's picture is its box in whole tiles, so a box of 3 columns and 2 rows gives 384 x 256
  // and each cell keeps the 128-pixel tile size.
  for (int k = 1; k <= 11; ++k)
    add("shape" + two(k) + ".png", kShapes[k].columns * tile, kShapes[k].rows * tile, false, DrawShape, k);
  for (int k = 1; k <= 11; ++k)
    add("gui_shape " + two(k) + ".png", 3 * tile / 2, 3 * tile / 2, true, DrawShapeIcon, k);
  add("menu_template.png", 1030, 90, false, DrawStrip, 0);
  add("settings_template.png", 1262, 65, false, DrawStrip, 1);
  add("credits_template.png", 1272, 65, false, DrawStrip, 2);
  // "frame_left.png" is drawn at the board's right edge and "frame_right.png" at its left.
  add("frame_left.png", tile, tile, false, DrawFrameEdge, 3);
  add("frame_right.png", tile, tile, false, DrawFrameEdge, 2);
  add("frame_top.png", tile, tile, false, DrawFrameEdge, 0);
  add("frame_bottom.png", tile, tile, false, DrawFrameEdge, 1);
  add("decor_top_left.png", 2 * tile, 2 * tile, false, DrawDecor, 0);
  add("decor_top_right.png", 2 * tile, 2 * tile, false, DrawDecor, 1);
  add("decor_bottom_left.png", 2 * tile, 2 * tile, false, DrawDecor, 2);
  add("decor_bottom_right.png", 2 * tile, 2 * tile, false, DrawDecor, 3);
  // One tile wide and one and a half high (128 x 192), the proportions DrawBarCap splits into
  // thirds.
  add("gui_complex_left.png", tile, 3 * tile / 2, false, DrawBarCap, 0);
  add("gui_complex_right.png", tile, 3 * tile / 2, false, DrawBarCap, 1);
  add("gui_quit.png", tile / 2, tile / 2, true, DrawPauseButton, 0);
  add("gui_quit_active.png", tile / 2, tile / 2, true, DrawPauseButton, 1);
  // One studio card per aspect class, 1920 pixels wide (2048 for 17:9).
  add("vdr_3x2.png", 1920, 1280, true, DrawSplash, 0, true);
  add("vdr_4x3.png", 1920, 1440, true, DrawSplash, 0, true);
  add("vdr_5x4.png", 1920, 1536, true, DrawSplash, 0, true);
  add("vdr_16x9.png", 1920, 1080, true, DrawSplash, 0, true);
  add("vdr_16x10.png", 1920, 1200, true, DrawSplash, 0, true);
  add("vdr_17x9.png", 2048, 1080, true, DrawSplash, 0, true);
  // Flags are the only names the game list check exempts, by the ".flag" in their names.
  add("en_GB.flag", 60, 40, true, DrawFlag, 0);
  add("de_DE.flag", 60, 40, true, DrawFlag, 1);
  add("fr_FR.flag", 60, 40, true, DrawFlag, 2);
  add("nl_NL.flag", 60, 40, true, DrawFlag, 3);
  return list;
}

}  // namespace assets

namespace {

using namespace assets;

// Returns null when FreeType cannot open the file, which main reports as a font failure.
cairo_font_face_t* LoadFace(FT_Library lib, const char* path) {
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path, 0, &face) != 0) return nullptr;
  return cairo_ft_font_face_create_for_ft_face(face, 0);
}

void ContactSheet(const std::vector<Picture>& list, const std::vector<cairo_surface_t*>& made,
                  const std::string& path) {
  const int cell = 220, thumb = 196, label = 34, columns = 10;
  // Rounds up, so 85 pictures need 9 rows and the sheet is 2200 x 2286.
  const int rows = static_cast<int>((list.size() + columns - 1) / columns);
  cairo_surface_t* sheet = NewSurface(columns * cell, rows * (cell + label));
  cairo_t* cr = cairo_create(sheet);
  SetColour(cr, FromBytes(70, 70, 74));
  cairo_paint(cr);
  cairo_set_font_face(cr, gFonts.regular);
  cairo_set_font_size(cr, 13);
  for (size_t i = 0; i < list.size(); ++i) {
    const int cx = static_cast<int>(i % columns) * cell, cy = static_cast<int>(i / columns) * (cell + label);
    // The 196-pixel thumbnail sits centred in its 220-pixel cell, 12 pixels from each side.
    const int ox = cx + (cell - thumb) / 2, oy = cy + (cell - thumb) / 2;
    // A checkerboard shows what is transparent.
    for (int y = 0; y < thumb; y += 14)
      for (int x = 0; x < thumb; x += 14) {
        const bool dark = ((x + y) / 14) % 2;
        cairo_rectangle(cr, ox + x, oy + y, std::min(14, thumb - x), std::min(14, thumb - y));
        SetColour(cr, dark ? FromBytes(110, 110, 116) : FromBytes(150, 150, 156));
        cairo_fill(cr);
      }
    const double w = list[i].width, h = list[i].height;
    // Fits the longer side: the 1600 x 440 logo gets scale 0.1225, so it is about 196 x 54 and is
    // moved down by about 71 pixels to sit centred.
    const double scale = std::min(thumb / w, thumb / h);
    cairo_save(cr);
    cairo_translate(cr, ox + (thumb - w * scale) / 2, oy + (thumb - h * scale) / 2);
    cairo_scale(cr, scale, scale);
    // Reads the surfaces main kept; every entry is filled once all workers have joined.
    cairo_set_source_surface(cr, made[i], 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    const std::string text = list[i].name + "  " + std::to_string(list[i].width) + "x" +
                             std::to_string(list[i].height);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Centres the label by its advance, with its baseline 16 pixels into the 34-pixel strip below
    // the cell.
    cairo_move_to(cr, cx + (cell - ext.x_advance) / 2, cy + cell + 16);
    SetColour(cr, {1, 1, 1});
    cairo_show_text(cr, text.c_str());
  }
  cairo_destroy(cr);
  if (cairo_surface_write_to_png(sheet, path.c_str()) != CAIRO_STATUS_SUCCESS)
    std::fprintf(stderr, "lumivex-pictures: cannot write %s\n", path.c_str());
  cairo_surface_destroy(sheet);
}

}  // namespace

// The recipes against the game's own list of its pictures (game/picture_list.h), which the build
// packs by: each listed picture has a recipe, and each recipe but the flags' is listed.
static bool RecipesMatchTheGameList(const std::vector<assets::Picture>& list) {
  // The game's list is its splash names followed by its picture entries; both directions are
  // checked so that every mismatch is reported, not just the first.
  std::vector<std::string> listed(std::begin(SplashNames), std::end(SplashNames));
  for (const PictureEntry& p : Pictures) listed.push_back(p.Name);
  bool match = true;
  for (const std::string& name : listed)
    if (std::none_of(list.begin(), list.end(), [&](const assets::Picture& p) { return p.name == name; })) {
      std::fprintf(stderr, "lumivex-pictures: no recipe for %s\n", name.c_str());
      match = false;
    }
  for (const assets::Picture& p : list)
    if (p.name.find(".flag") == std::string::npos && std::find(listed.begin(), listed.end(), p.name) == listed.end()) {
      std::fprintf(stderr, "lumivex-pictures: %s is not in the game's list\n", p.name.c_str());
      match = false;
    }
  return match;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: lumivex-pictures OUTDIR REGULAR.ttf BOLD.ttf [SHEET.png]\n");
    return 1;
  }
  const std::string out = argv[1];
  FT_Library lib;
  if (FT_Init_FreeType(&lib) != 0) return 1;
  gFonts.regular = LoadFace(lib, argv[2]);
  gFonts.bold = LoadFace(lib, argv[3]);
  if (!gFonts.regular || !gFonts.bold) {
    std::fprintf(stderr, "lumivex-pictures: cannot load the fonts\n");
    return 1;
  }
  const std::vector<Picture> list = Catalogue();
  // Checked before any drawing, so a mismatch stops the run without writing a file.
  if (!RecipesMatchTheGameList(list)) return 1;
  std::vector<cairo_surface_t*> made(list.size(), nullptr);
  // Shared work counter: each worker takes the next index by atomic post-increment, so each
  // picture is drawn exactly once whatever the thread count.
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  // Lettering recipes run one at a time under this lock; all other recipes draw in parallel.
  std::mutex textLock;  // one FreeType face serves all lettering
  auto work = [&] {
    for (size_t i; (i = next++) < list.size();) {
      const Picture& p = list[i];
      cairo_surface_t* s = NewSurface(p.width, p.height);
      cairo_t* cr = cairo_create(s);
      if (p.text) {
        std::lock_guard<std::mutex> hold(textLock);
        p.draw(cr, p.width, p.height, p.arg);
      } else {
        p.draw(cr, p.width, p.height, p.arg);
      }
      cairo_destroy(cr);
      // Opaque pictures are flattened after drawing and before writing, so the PNG holds the
      // flattened pixels.
      if (p.opaque) FlattenOnto(s, kBackground);
      if (!WritePng(s, out + "/" + p.name)) {
        std::fprintf(stderr, "lumivex-pictures: cannot write %s\n", p.name.c_str());
        failed = true;
      }
      // Each index is written by only the one worker that claimed it, so the vector needs no lock;
      // the surface is kept for the contact sheet and freed at the end.
      made[i] = s;
    }
  };
  // hardware_concurrency may report 0, which the clamp raises to one thread; at most eight run.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  // Written after the pool has joined, on the main thread, through its own 32-pixel drawing rather
  // than pointer.png.
  if (!WriteCursor(out + "/Lumivex.pointer")) {
    std::fprintf(stderr, "lumivex-pictures: cannot write Lumivex.pointer\n");
    failed = true;
  }
  // The contact sheet is made only when a fifth argument names it, and its own write failure does
  // not change the exit code.
  if (argc > 4) ContactSheet(list, made, argv[4]);
  for (cairo_surface_t* s : made) cairo_surface_destroy(s);
  // Every picture is still attempted after a failed write; the exit status reports whether any
  // write failed.
  return failed ? 1 : 0;
}
