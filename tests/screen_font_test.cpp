// Fonts: private registration, lookup by family name in any letter case, sizes, fallback, bold.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>

#include "platform/screen/draw.h"
#include "platform/screen/font.h"
#include "tests/screen_test_util.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";

// What the file itself says: the Windows cell and the advance of "H" at an em of 80 pixels.
struct FileMetrics {
  int cell = 0;
  double advanceH = 0;
};
FileMetrics ReadMetrics(const char* path, int em) {
  FileMetrics m;
  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, path, 0, &face)) return m;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  double upem = face->units_per_EM;
  m.cell = int(std::lround(os2->usWinAscent * em / upem) + std::lround(os2->usWinDescent * em / upem));
  FT_Load_Char(face, 'H', FT_LOAD_NO_SCALE);
  m.advanceH = face->glyph->metrics.horiAdvance * em / upem;
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return m;
}

int MeasureWith(int font, const std::string& text) {
  CreateBlankSprite(50, 8, 8);
  BeginDrawing(GetSpriteDrawTarget(50));
  SetDrawingFont(GetFontHandle(font));
  int w = MeasureTextWidth(text);
  EndDrawing();
  return w;
}

TEST(ScreenFont, RegisteredFaceFoundInAnyCaseAt96Dpi) {
  // A private copy under another file name: the family name inside the file is what counts.
  std::string copy = "/tmp/lumivex_font_test_" + std::to_string(getpid()) + ".ttf";
  {
    std::ifstream in(kFont, std::ios::binary);
    std::ofstream out(copy, std::ios::binary);
    out << in.rdbuf();
  }
  EXPECT_NE(RegisterPrivateFont(copy), 0);
  EXPECT_EQ(RegisterPrivateFont("/tmp/no-such-font-file.ttf"), 0);
  FileMetrics m = ReadMetrics(kFont, 80);
  ASSERT_GT(m.cell, 80);
  const char* names[] = {"Comfortaa", "comfortaa", "COMFORTAA"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(CreateFontSlot(i, names[i], 60, FontHighQuality), 0) << names[i];
    CreateBlankSprite(50, 8, 8);
    BeginDrawing(GetSpriteDrawTarget(50));
    SetDrawingFont(GetFontHandle(i));
    EXPECT_EQ(MeasureTextHeight("H"), m.cell) << names[i];
    EXPECT_NEAR(MeasureTextWidth("HHHH"), 4 * m.advanceH, 4.0) << names[i];
    EndDrawing();
  }
  unlink(copy.c_str());
  FreeFontSlot(-1);
}

TEST(ScreenFont, MissingFaceFallsBackAndBoldIsWider) {
  ASSERT_NE(CreateFontSlot(3, "No Such Face Anywhere", 20, FontHighQuality), 0);
  EXPECT_GT(MeasureWith(3, "Fallback"), 0);
  CreateBlankSprite(51, 200, 60);
  BeginDrawing(GetSpriteDrawTarget(51));
  SetDrawingFont(GetFontHandle(3));
  DrawTextColors(0, 0, "Fallback", MakeRGB(255, 255, 255), MakeRGB(0, 0, 0));
  EndDrawing();
  int lit = 0;
  for (uint32_t p : screen_state::FindSprite(51)->pic().px) lit += (p & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 20);

  ASSERT_NE(CreateFontSlot(4, "Comfortaa", 30, FontHighQuality), 0);
  ASSERT_NE(CreateFontSlot(5, "Comfortaa", 30, FontHighQuality | FontBold), 0);
  EXPECT_GT(MeasureWith(5, "Bold text"), MeasureWith(4, "Bold text"));
  int n = CreateFontSlot(-1, "Comfortaa", 10, 0);
  EXPECT_GE(n, screen_state::kFirstChosenNumber);
  EXPECT_NE(GetFontHandle(n), 0);
  EXPECT_EQ(CreateFontSlot(6, "Comfortaa", 0, 0), 0);
  EXPECT_EQ(GetFontHandle(6), 0);
  FreeFontSlot(-1);
  FreeSpriteSlot(-1);
}

// The face's bold style is taken from its own bold file where there is one (advances of the bold
// outlines, not the regular ones made heavier).
TEST(ScreenFont, BoldComesFromTheBoldFile) {
  const char* boldFile = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
  const FileMetrics bold = ReadMetrics(boldFile, 80), regular = ReadMetrics(kFont, 80);
  ASSERT_GT(bold.advanceH, 0) << boldFile;
  ASSERT_NE(bold.advanceH, regular.advanceH);
  ASSERT_NE(CreateFontSlot(7, "Comfortaa", 60, FontHighQuality | FontBold), 0);
  EXPECT_NEAR(MeasureWith(7, "HHHH"), 4 * bold.advanceH, 4.0);
  FreeFontSlot(-1);
}

// The rows a text's ink covers, from its cell's top: capitals end on the baseline, accents reach
// above them and descenders below; a text without ink has none.
TEST(ScreenFont, InkRowsFollowTheLetters) {
  ASSERT_NE(CreateFontSlot(8, "Comfortaa", 60, FontHighQuality), 0);
  CreateBlankSprite(52, 8, 8);
  BeginDrawing(GetSpriteDrawTarget(52));
  SetDrawingFont(GetFontHandle(8));
  int hTop = 0, hBottom = 0, top = 0, bottom = 0;
  ASSERT_NE(MeasureTextInk("H", hTop, hBottom), 0);
  // The capital's height is 781 of the face's 1000 units: 62 or 63 pixels at an em of 80.
  EXPECT_NEAR(hBottom - hTop + 1, 62.5, 1.5);
  ASSERT_NE(MeasureTextInk("H\xC3\x9C", top, bottom), 0);  // HÜ
  EXPECT_LT(top, hTop - 10);
  EXPECT_NEAR(bottom, hBottom, 2);
  ASSERT_NE(MeasureTextInk("Hg", top, bottom), 0);
  EXPECT_EQ(top, hTop);
  EXPECT_GT(bottom, hBottom + 10);
  EXPECT_EQ(MeasureTextInk("   ", top, bottom), 0);
  EXPECT_EQ(MeasureTextInk("", top, bottom), 0);
  EndDrawing();
  FreeFontSlot(-1);
  FreeSpriteSlot(-1);
}

}  // namespace
