#include "game/assets.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <iterator>
#include <vector>

#include "game/background.h"
#include "game/colours.h"
#include "game/fonts.h"
#include "game/log.h"
#include "game/play.h"
#include "game/picture_list.h"
#include "game/screen_table.h"
#include "game/program_end.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/shapes.h"
#include "game/sounds.h"
#include "game/sprites.h"
#include "game/state.h"
#include "platform/screen/cursor.h"
#include "platform/screen/draw.h"
#include "platform/core/file.h"
#include "platform/core/thread.h"
#include "platform/screen/font.h"
#include "platform/screen/image.h"
#include "platform/pack/pack.h"
#include "platform/screen/screen.h"
#include "platform/system/sound.h"
#include "platform/screen/sprite.h"
#include "platform/core/system.h"

int UnpackedSize = 0;
float ScaledHeightF = 0.0f;

// The pack number while a pass has it open, and the block of the entry being loaded.
static int DataPack = 0;
static unsigned char* AssetBuffer = nullptr;

std::string DataPackPath() { return GameDir + "Lumivex.data"; }

static void LogAssetOk(const std::string& name) { WriteLog("Load asset (" + name + "):" + Tabs(2) + "OK"); }

// AssetFailed does not return; the block and the pack go with the process.
[[noreturn]] static void Fail(const std::string& name) { AssetFailed(name); }

// Only the extracted bytes of a block are ever read, so it is not cleared first: zeroing 15 MiB
// per sound once the allocator serves such blocks from the heap cost more than the decoding.
static unsigned char* AllocBlock(int size) {
  return static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
}

static void ReleaseBlock() {
  std::free(AssetBuffer);
  AssetBuffer = nullptr;
}

static void OpenPack(const std::string& failureName) {
  DataPack = OpenPackFile(-1, DataPackPath(), BlzPackFormat);
  if (DataPack == 0) Fail(failureName);
}

static void ClosePack() {
  ClosePackFile(DataPack);
  DataPack = 0;
}

// Extracts `entry` into the current block; a missing, oversized, damaged or empty entry is fatal.
static int ExtractOrFail(const std::string& entry, int blockSize, const std::string& failureName) {
  int count = ExtractPackEntryToMemory(DataPack, AssetBuffer, blockSize, entry);
  if (count <= 0) Fail(failureName);
  return count;
}

// --- Pictures decoded ahead ---
// Decoding the pictures is most of the screen set-up's time, so worker threads decode them while
// the sounds load and the screen opens. LoadPictures still extracts and loads every picture in its turn,
// and the load takes the finished picture of the same bytes, so its order, its log lines and its
// failures stay as they are; what this reads or misses here changes nothing.
static bool PicturesAhead = false;

// Every picture the picture pass loads, in its order: the splash of an aspect class first.
static std::vector<std::string> PictureEntries(int aspectCode) {
  std::vector<std::string> names = {SplashEntryForAspect(aspectCode)};
  for (const PictureEntry& p : Pictures) names.push_back(p.Name);
  return names;
}

static void StartPicturesAhead(int aspectCode) {
  if (PicturesAhead) return;
  PicturesAhead = true;
  // Read on a thread of its own, through a reader of its own: the font and the sounds go on
  // meanwhile through the numbered packs.
  FeedPicturesAhead([path = DataPackPath(), names = PictureEntries(aspectCode)] {
    PackReader pack(path, BlzPackFormat);
    if (!pack.IsOpen()) return;
    // Not cleared, as AllocBlock's blocks: only the extracted bytes are read.
    std::unique_ptr<unsigned char, decltype(&std::free)> block(
        static_cast<unsigned char*>(std::malloc(SplashBlockSize)), &std::free);
    if (!block) return;
    bool splash = true;
    for (const std::string& name : names) {
      int count = pack.Extract(block.get(), splash ? SplashBlockSize : PictureBlockSize, name);
      if (count > 0) DecodePictureAhead(block.get(), count);
      splash = false;
    }
  });
}

static void EndPicturesAhead() {
  ForgetPicturesAhead();
  PicturesAhead = false;
}

// --- The font and the sounds ---

void LoadFontAndSounds() {
  LoadFontAndStartSounds();
  EndLogHold();
}

void LoadFontAndStartSounds() {
  // The screen size is chosen already; the class that ComputeLayout gives it names the splash.
  StartPicturesAhead(AspectRatioCode(ScreenWidth, ScreenHeight));
  OpenPack("font");
  // The copies go into the game's own temporary folder, never a shared name in the public one.
  const std::string tempDir = GameTempDir();
  for (const char* entry : {FontEntryName, FontBoldEntryName}) {
    AssetBuffer = AllocBlock(FontSoundBlockSize);
    if (AssetBuffer == nullptr) OutOfMemory();
    UnpackedSize = ExtractOrFail(entry, FontSoundBlockSize, "font");
    if (tempDir.empty()) TempFilesFailed(TempFolderFailure);
    std::string fontPath = tempDir + entry;
    // A short write would register a cut font: the file is whole before it is read.
    if (WriteNewFile(fontPath, AssetBuffer, static_cast<size_t>(UnpackedSize)) == 0) TempFilesFailed(LastFileFailure());
    if (RegisterPrivateFont(fontPath) == 0) Fail("font");
    ReleaseBlock();
    LogAssetOk(entry);
  }
  ClosePack();

  StartSoundsAhead();
}

// --- The sounds, on a thread of their own ---
// The sounds are extracted and decoded through a reader of their own while the screen opens and the
// pictures load; the log holds its lines meanwhile, and when the work is joined its lines (or its
// failure) come first, as if it had run in its turn.
static int SoundsWorker = 0;           // the worker's thread number until it is waited for
static int SoundsLoaded = 0;          // entries of SoundEntries loaded, in order
static bool SoundsPackFailed = false;  // the pack could not be opened
static int LastSoundSize = 0;

static void LoadSoundsInTurn() {
  PackReader pack(DataPackPath(), BlzPackFormat);
  if (!pack.IsOpen()) {
    SoundsPackFailed = true;
    return;
  }
  for (const SoundEntry& s : SoundEntries) {
    std::unique_ptr<unsigned char, decltype(&std::free)> block(AllocBlock(FontSoundBlockSize), &std::free);
    if (!block) return;
    const int count = pack.Extract(block.get(), FontSoundBlockSize, s.Entry);
    if (count <= 0 || LoadSoundFromMemory(s.Sound, block.get(), count) == 0) return;
    LastSoundSize = count;
    SoundsLoaded += 1;
  }
}

static void LoadSoundsOnThread(int) { LoadSoundsInTurn(); }

static void FinishSoundsAhead() {
  if (SoundsWorker != 0) WaitThread(SoundsWorker, -1);
  SoundsWorker = 0;
  if (SoundsPackFailed) Fail("music and sfx");
  for (int i = 0; i < SoundsLoaded; i++) LogAssetOk(SoundEntries[i].Entry);
  UnpackedSize = LastSoundSize;
  if (SoundsLoaded < SoundCount) Fail(SoundEntries[SoundsLoaded].Entry);
}

void StartSoundsAhead() {
  SoundsLoaded = 0;
  SoundsPackFailed = false;
  SoundsWorker = StartThread(LoadSoundsOnThread, 0);
  if (SoundsWorker == 0) LoadSoundsInTurn();  // no thread to be had: in turn, here
  HoldLog(FinishSoundsAhead);
}

// --- The pictures ---

const char* SplashEntryForAspect(int aspectCode) {
  switch (aspectCode) {
    case Aspect3x2: return SplashNames[0];
    case Aspect4x3: return SplashNames[1];
    case Aspect5x4: return SplashNames[2];
    case Aspect16x10: return SplashNames[4];
    case Aspect17x9: return SplashNames[5];
    // The wide class has no picture of its own; it shares the 16:9 one, scaled to the width, and
    // so does any other class.
    default: return SplashNames[3];
  }
}

static const char* SplashRatioText(int aspectCode) {
  switch (aspectCode) {
    case Aspect3x2: return "3:2";
    case Aspect4x3: return "4:3";
    case Aspect5x4: return "5:4";
    case Aspect16x9: return "16:9";
    case Aspect16x10: return "16:10";
    case Aspect17x9: return "17:9";
    default: return "custom";
  }
}

static void LoadSplash() {
  const int W = ScreenWidth;
  int splashImage = 0;
  AssetBuffer = AllocBlock(SplashBlockSize);
  if (AssetBuffer == nullptr) Fail("memory - vdr");
  // The wide class borrows another class's picture and names no ratio of its own.
  if (AspectCode != Aspect21x9) WriteLog(std::string("AspectRatio:  ") + SplashRatioText(AspectCode));
  const char* entry = SplashEntryForAspect(AspectCode);
  int count = ExtractOrFail(entry, SplashBlockSize, entry);
  splashImage = LoadImageFromMemory(-1, AssetBuffer, count);
  if (splashImage == 0) Fail("image - vdr");
  int width = GetImageWidth(splashImage);
  if (width != W && width > 0) {
    ScaledHeightF = static_cast<float>(static_cast<double>(GetImageHeight(splashImage)) / width * W);
    ResizeImageTo(splashImage, W, static_cast<int>(std::lround(ScaledHeightF)), 0);
  }
  // A sprite or drawing that cannot be made leaves the splash missing; the game goes on.
  if (CreateBlankSprite(SpriteSplash, W, GetImageHeight(splashImage)) != 0 &&
      BeginDrawing(GetSpriteDrawTarget(SpriteSplash)) != 0) {
    DrawImageAt(GetImageHandle(splashImage), 0, 0);
    EndDrawing();
  }
  FreeImageSlot(splashImage);
  LogAssetOk("vdr");
  ReleaseBlock();
}

// Loads one picture into `sprite` (-1: a new number) from its own 200 KiB block and returns the
// sprite's number. A picture that cannot be had, for want of its entry or of a picture in it, is a
// missing asset, and for want of memory the out-of-memory end: the game cannot run with holes in
// its gem tables, where a missing empty-cell picture would make every cell "free".
static int LoadPicture(int sprite, const std::string& entry, const std::string& logName, bool keepAlpha) {
  AssetBuffer = AllocBlock(PictureBlockSize);
  if (AssetBuffer == nullptr) OutOfMemory();
  int count = ExtractOrFail(entry, PictureBlockSize, logName);
  int result = keepAlpha ? LoadSpriteFromMemory(sprite, AssetBuffer, count, SpriteAlphaBlending)
                         : LoadSpriteFromMemoryOpaque(sprite, AssetBuffer, count);
  if (result == 0) Fail(logName);
  ReleaseBlock();
  LogAssetOk(logName);
  return sprite == -1 ? result : sprite;
}

// Copies keep the template's picture size until their own display size is set.
static void CopyWithSize(int from, int to, int width, int height) {
  CopySpriteTo(from, to, SpriteAlphaBlending);
  SetSpriteDisplaySize(to, width, height);
}

// The first copies of a panel template: the panel of every screen whose record names it, each
// panel once (the two questions share theirs). The builders make their own copies anew.
static void CopyToPanels(int panelTemplate) {
  for (int state = 0; state < MenuScreenCount; state++) {
    const MenuScreen& s = MenuScreenOf(state);
    bool first = true;
    for (int earlier = 0; earlier < state; earlier++) first = first && MenuScreenOf(earlier).Panel != s.Panel;
    if (s.Template == panelTemplate && first) CopySpriteTo(panelTemplate, s.Panel, SpriteAlphaBlending);
  }
}

// The table element a picture of the list goes into.
static int& TableElement(const PictureEntry& p) {
  switch (p.Table) {
    case PictureGems: return GemSprites[p.Sprite];
    case PictureGemsFx: return GemFxSprites[p.Sprite];
    case PictureShapes: return ShapeSprites[p.Sprite];
    default: return ShapeIconSprites[p.Sprite];
  }
}

// The log and failure name of a table's pictures; a fixed picture goes by its entry name.
static const char* PictureLogName(const PictureEntry& p) {
  switch (p.Table) {
    case PictureGems: return "gems";
    case PictureGemsFx: return "gems fx";
    case PictureShapes:
    case PictureShapeIcons: return "temps";
    default: return p.Name;
  }
}

// What follows the load of a fixed picture: its display size, its copies.
static void FinishFixedPicture(int sprite) {
  const int W = ScreenWidth;
  const int H = ScreenHeight;
  const int T = TileSize;
  const int R = ButtonSize;
  switch (sprite) {
    case SpriteShadow: SetSpriteDisplaySize(SpriteShadow, W, H); break;
    case SpriteLogo: {
      // The width truncates the hundredths, the height is scaled from the unrounded width.
      int pw = GetSpritePictureWidth(SpriteLogo);
      int ph = GetSpritePictureHeight(SpriteLogo);
      if (pw > 0) {
        ScaledHeightF = static_cast<float>(static_cast<double>(ph) / pw * (W / 100.0 * 50.0));
        SetSpriteDisplaySize(SpriteLogo, (W / 100) * 50, static_cast<int>(std::lround(ScaledHeightF)));
      }
      break;
    }
    case SpriteCreditsTemplate:
    case SpriteSquareTemplate:
    case SpriteMainTemplate:
    case SpriteSettingsTemplate: CopyToPanels(sprite); break;
    case SpriteFrameLeft: CopyWithSize(SpriteFrameLeft, SpriteTrayRight, T, R); break;
    case SpriteFrameRight: CopyWithSize(SpriteFrameRight, SpriteTrayLeft, T, R); break;
    case SpriteFrameTop:
      CopyWithSize(SpriteFrameTop, SpriteTrayTop, 3 * R, T);
      CopyWithSize(SpriteFrameTop, SpritePauseTopEdge, T / 2, T / 2);
      CopyWithSize(SpriteFrameTop, SpriteScoreTopEdge, 3 * T / 2, T / 2);
      CopyWithSize(SpriteFrameTop, SpriteModeTopEdge, 5 * T / 2, T / 2);
      break;
    case SpriteFrameBottom:
      CopyWithSize(SpriteFrameBottom, SpritePauseBottomEdge, T / 2, T / 2);
      CopyWithSize(SpriteFrameBottom, SpriteScoreBottomEdge, 3 * T / 2, T / 2);
      CopyWithSize(SpriteFrameBottom, SpriteModeBottomEdge, 5 * T / 2, T / 2);
      break;
    case SpriteDecorTopLeft:
    case SpriteDecorTopRight:
    case SpriteDecorBottomLeft:
    case SpriteDecorBottomRight: SetSpriteDisplaySize(sprite, 2 * T, 2 * T); break;
    case SpriteCapLeft:
    case SpriteCapRight: SetSpriteDisplaySize(sprite, T, 3 * T / 2); break;
    case SpritePauseButton:
    case SpritePauseButtonLit: SetSpriteDisplaySize(sprite, T / 2 - 2, T / 2 - 2); break;
    default: break;  // the pointer and the strips keep their picture's size
  }
}

// What follows the load of a table's picture: gems are a tile square, icons a button; the
// dragged shapes get their boxes in tiles once all of them are loaded.
static void FinishTablePicture(const PictureEntry& p, int sprite) {
  const int T = TileSize;
  const int R = ButtonSize;
  if (p.Table == PictureGems || p.Table == PictureGemsFx) {
    SetSpriteDisplaySize(sprite, T, T);
  } else if (p.Table == PictureShapeIcons) {
    SetSpriteDisplaySize(sprite, R, R);
  } else if (p.Sprite == ShapeCount) {
    for (int k = 1; k <= ShapeCount; k++) SetSpriteDisplaySize(ShapeSprites[k], ShapeColumns(k) * T, ShapeRows(k) * T);
  }
}

void LoadPictures() {
  StartPicturesAhead(AspectCode);
  DataPack = OpenPackFile(-1, DataPackPath(), BlzPackFormat);
  if (DataPack == 0) Fail("");

  LoadSplash();

  for (const PictureEntry& p : Pictures) {
    if (p.Table == PictureFixed) {
      LoadPicture(p.Sprite, p.Name, p.Name, true);
      FinishFixedPicture(p.Sprite);
    } else {
      // The slot icons are keyed on black; every other picture keeps its alpha channel.
      int& element = TableElement(p);
      element = LoadPicture(-1, p.Name, PictureLogName(p), p.Table != PictureShapeIcons);
      FinishTablePicture(p, element);
    }
  }

  ClosePack();
  EndPicturesAhead();
}

// --- Drawn sprites ---

void MakeGeneratedSprites() {
  const int W = ScreenWidth;
  const int H = ScreenHeight;
  const int T = TileSize;
  const int R = ButtonSize;

  // The board screen's background: a horizontal rainbow, symmetric about the middle.
  if (CreateBlankSprite(SpriteGradient, W, H) != 0 && BeginDrawing(GetSpriteDrawTarget(SpriteGradient)) != 0) {
    static const struct {
      float position;
      int r, g, b;
    } Stops[] = {{0.05f, 191, 64, 115}, {0.10f, 182, 64, 191}, {0.15f, 131, 64, 191}, {0.20f, 68, 64, 191},
                 {0.25f, 64, 115, 191}, {0.30f, 64, 191, 191}, {0.35f, 64, 191, 127}, {0.40f, 137, 205, 106},
                 {0.45f, 115, 191, 64}, {0.50f, 191, 189, 64}, {0.55f, 115, 191, 64}, {0.60f, 137, 205, 106},
                 {0.65f, 64, 191, 127}, {0.70f, 64, 191, 191}, {0.75f, 64, 115, 191}, {0.80f, 68, 64, 191},
                 {0.85f, 131, 64, 191}, {0.90f, 182, 64, 191}, {0.95f, 191, 64, 115}};
    SetDrawingMode(DrawingModeGradient);
    SetBackColor(MakeRGB(192, 64, 64));
    SetFrontColor(MakeRGB(191, 64, 64));
    for (const auto& s : Stops) AddGradientStop(s.position, MakeRGB(s.r, s.g, s.b));
    SetLinearGradient(0, H, W, H);
    FillBox(0, 0, W, H);
    EndDrawing();
  }

  // The empty slot keeps the slots' rounded rim: it is the one-gem slot's picture with the gem,
  // which stands alone in its middle fifth, covered in the slot's colour; flat in that colour
  // when there is no such picture.
  const int iconW = GetSpritePictureWidth(ShapeIconSprites[1]), iconH = GetSpritePictureHeight(ShapeIconSprites[1]);
  if (iconW > 0 && iconH > 0 && CopySpriteTo(ShapeIconSprites[1], SpriteEmptySlot, 0) != 0) {
    if (BeginDrawing(GetSpriteDrawTarget(SpriteEmptySlot)) != 0) {
      FillBoxColor(iconW * 3 / 10, iconH * 3 / 10, iconW * 4 / 10, iconH * 4 / 10, ColourBackground);
      EndDrawing();
    }
    SetSpriteDisplaySize(SpriteEmptySlot, R, R);
  } else if (CreateBlankSprite(SpriteEmptySlot, R, R) != 0 &&
             BeginDrawing(GetSpriteDrawTarget(SpriteEmptySlot)) != 0) {
    FillBoxColor(0, 0, R, R, ColourBackground);
    EndDrawing();
  }
  if (CreateBlankSprite(SpriteBarBack, T / 2, T / 2) != 0 && BeginDrawing(GetSpriteDrawTarget(SpriteBarBack)) != 0) {
    FillBoxColor(0, 0, T / 2, T / 2, ColourBackground);
    EndDrawing();
  }
  CreateBlankSprite(SpriteModeLabel, 5 * T / 2 - 2, T / 2 - 2);
  CreateBlankSprite(SpriteScoreBox, 3 * T / 2 - 2, T / 2 - 2);
  CreateBlankSprite(SpriteBestBox, 3 * T / 2 - 2, T / 2 - 2);

  // The menu background's gems: toned-down copies, so the board keeps the bright ones.
  for (int k = 1; k <= ShapeCount; k++) {
    const int n = CopySpriteTo(GemSprites[k], -1, SpriteAlphaBlending);
    BackdropGemSprites[k] = n;
    if (n == 0) continue;
    ToneSprite(n, BackdropSaturation, BackdropBrightness);
    SetSpriteDisplaySize(n, T, T);
  }

  int w3 = GetSpriteWidth(SpriteLogo);
  int h3 = GetSpriteHeight(SpriteLogo);
  LogoX = W / 2 - w3 / 2;
  LogoY = H / 2 - h3 / 2;
  LogoStep = LogoY / 25;
  LogoBottom = (H - h3) / 2 + h3;
}

// A font that cannot be made at all (a face that is missing falls back to the default one) is a
// missing asset, as the font file is.
void CreateFonts() {
  for (const FontSpec& f : FontSpecs) {
    const char* face = f.Font == FontHud ? HudFontFace : GameFontFace;
    const int points = f.Font == FontHud ? TileSize / 4 : f.Points;
    if (CreateFontSlot(f.Font, face, points, FontHighQuality | (f.Bold ? FontBold : 0)) == 0) Fail("font");
  }
}

void FinishScreenSetup() {
  WriteLog("TileSize: " + Tabs(2) + IntToString(TileSize));
  SetTargetFrameRate(60);
  SetSpriteFiltering(1);
  if (GameScreen == ScreenWindowed || GameScreen == ScreenBorderless) {
    SetWindowHidden(GameWindow, 0);
    ActivateWindowSlot(GameWindow);
    SetWindowCursor(GameWindow, PointerCursor);
  }
}
