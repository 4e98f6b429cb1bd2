// Assets: the data pack's font, sounds and pictures made into the game's resources, the drawn
// sprites, the fonts and the last steps of the screen set-up.
#pragma once
#include <string>

// --- Block sizes of one entry (its extraction fails when the entry is larger) ---
constexpr int FontSoundBlockSize = 15728640;  // the font file and each sound
constexpr int SplashBlockSize = 4194304;      // the splash picture
constexpr int PictureBlockSize = 204800;      // every other picture

// Names of the font's two faces inside the pack and of their temporary copies: the regular face,
// and the bold one that the titles and the bar's numbers are set in.
inline constexpr const char* FontEntryName = "TimeandSpace-Regular.ttf";
inline constexpr const char* FontBoldEntryName = "TimeandSpace-Bold.ttf";

// --- Asset state ---
// Bytes of the last extracted font or sound.
extern int UnpackedSize;
// Scaled height of the splash or the logo before rounding.
extern float ScaledHeightF;

// --- Steps of the screen set-up (start-up; the re-open runs LoadPictures..FinishScreenSetup) ---
// The font, then the sounds on a thread of their own: the log is held until EndLogHold, which
// waits for them and writes their lines first (or ends the program on their failure).
void LoadFontAndStartSounds();
void StartSoundsAhead();
// The font and the sounds in turn: the font's faces copied and registered, and the eight sounds
// decoded.
void LoadFontAndSounds();
// The pictures (game/picture_list.h): the splash for AspectCode into SpriteSplash and every other
// picture with its copies and display sizes.
void LoadPictures();
// The drawn sprites (SpriteGradient, SpriteEmptySlot, SpriteBarBack and the bar's SpriteModeLabel,
// SpriteScoreBox and SpriteBestBox), and the logo's position (LogoX, LogoY, LogoStep, LogoBottom).
void MakeGeneratedSprites();
// The 22 fonts; one that cannot be made at all ends the program as a missing asset.
void CreateFonts();
// Log line, frame rate, sprite filtering; in the window modes the window is shown.
void FinishScreenSetup();

// Path of the pack: GameDir + "Lumivex.data".
std::string DataPackPath();
// The splash entry of an aspect class ("vdr_16x9.png" ...).
const char* SplashEntryForAspect(int aspectCode);
