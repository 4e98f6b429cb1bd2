// Font service: private font files and numbered fonts made by face name and point size.
#pragma once
#include <string>

// Style flags of CreateFontSlot.
constexpr int FontHighQuality = 1;   // antialiased glyphs
constexpr int FontBold = 2;          // the face's bold style, synthesised when it has none
constexpr int FontItalic = 4;        // the face's italic style (slanted when it has none)

// Makes the faces of a font file available to this process only; nonzero on success.
int RegisterPrivateFont(const std::string& path);
// Font `font` (-1: a new number, returned) of the named face (case ignored) at `points` points
// (em height points x 96 / 72 pixels); a missing face falls back to the default face. Nonzero on success.
int CreateFontSlot(int font, const std::string& face, int points, int style);
int GetFontHandle(int font);         // what SetDrawingFont takes; 0 when no such font
void FreeFontSlot(int font);         // -1 frees every font
int IsFontSlot(int font);
