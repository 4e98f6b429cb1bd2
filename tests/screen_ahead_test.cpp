// Pictures decoded ahead on workers, copies that share their picture, and veils drawn as boxes.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/screen/draw.h"
#include "platform/screen/image.h"
#include "tests/screen_test_util.h"

namespace {

constexpr int W = 32, H = 24;

class ScreenAhead : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { OpenTestScreen(W, H); }
  void SetUp() override { ClearScreenColor(MakeRGB(0, 0, 255)); }
  void TearDown() override {
    ForgetPicturesAhead();
    FreeSpriteSlot(-1);
    FreeImageSlot(-1);
  }
};

std::vector<uint8_t> Picture(uint32_t colour, int w = 40, int h = 30) {
  return MakePng(w, h, std::vector<uint32_t>(size_t(w) * h, colour));
}

// A PNG whose header reads well but whose picture data is cut.
std::vector<uint8_t> Damaged() {
  std::vector<uint8_t> png = Picture(0xFF102030, 64, 64);
  png.resize(png.size() / 2);
  return png;
}

TEST_F(ScreenAhead, LoadsGiveWhatTheyGiveWithoutDecodingAhead) {
  const auto red = Picture(0x80FF0000), green = Picture(0xFF00FF00, 7, 5), bad = Damaged();
  const auto garbage = std::vector<uint8_t>(300, 0x5A);
  for (const auto* p : {&red, &green, &bad, &garbage}) DecodePictureAhead(p->data(), int(p->size()));

  // The numbers chosen for -1 follow the load calls, not the decodes ahead.
  int first = LoadSpriteFromMemory(-1, red.data(), int(red.size()), SpriteAlphaBlending);
  ASSERT_GE(first, screen_state::kFirstChosenNumber);
  EXPECT_EQ(LoadSpriteFromMemory(-1, bad.data(), int(bad.size()), SpriteAlphaBlending), 0)
      << "damaged data after a good header still fails at the call";
  EXPECT_EQ(LoadSpriteFromMemoryOpaque(-1, garbage.data(), int(garbage.size())), 0);
  int second = LoadSpriteFromMemoryOpaque(-1, green.data(), int(green.size()));
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(SpritePixel(first, 3, 3), 0x80FF0000u);
  EXPECT_EQ(GetSpriteWidth(second), 7);
  EXPECT_EQ(GetSpriteHeight(second), 5);

  // Taken once: the same bytes again decode the plain way, and pictures load as well.
  EXPECT_EQ(LoadSpriteFromMemory(-1, red.data(), int(red.size()), SpriteAlphaBlending), first + 2);
  DecodePictureAhead(green.data(), int(green.size()));
  int image = LoadImageFromMemory(-1, green.data(), int(green.size()));
  ASSERT_NE(image, 0);
  EXPECT_EQ(GetImageWidth(image), 7);
}

TEST_F(ScreenAhead, OnlyTheSameBytesTakeADecodedPicture) {
  // Two pictures of one size whose bytes differ: neither is taken for the other.
  const auto a = Picture(0xFF112233), c = Picture(0xFF445566);
  ASSERT_EQ(a.size(), c.size());
  DecodePictureAhead(a.data(), int(a.size()));
  ASSERT_NE(LoadSpriteFromMemory(1, c.data(), int(c.size()), SpriteAlphaBlending), 0);
  EXPECT_EQ(SpritePixel(1, 0, 0), 0xFF445566u);
  ASSERT_NE(LoadSpriteFromMemory(2, a.data(), int(a.size()), SpriteAlphaBlending), 0);
  EXPECT_EQ(SpritePixel(2, 0, 0), 0xFF112233u);
  // Dropped decodes leave the plain way.
  DecodePictureAhead(c.data(), int(c.size()));
  ForgetPicturesAhead();
  ASSERT_NE(LoadSpriteFromMemory(3, c.data(), int(c.size()), SpriteAlphaBlending), 0);
  EXPECT_EQ(SpritePixel(3, 0, 0), 0xFF445566u);
}

TEST_F(ScreenAhead, AFeederHandsPicturesOverFromItsOwnThread) {
  const auto red = Picture(0xFFFF0000), blue = Picture(0xFF0000FF, 9, 9);
  std::thread::id fed;
  FeedPicturesAhead([&] {
    fed = std::this_thread::get_id();
    for (const auto* p : {&red, &blue}) DecodePictureAhead(p->data(), int(p->size()));
  });
  // Whether or not the feeder has got to a picture yet, the load gives the same result.
  ASSERT_NE(LoadSpriteFromMemory(1, blue.data(), int(blue.size()), SpriteAlphaBlending), 0);
  EXPECT_EQ(SpritePixel(1, 8, 8), 0xFF0000FFu);
  ForgetPicturesAhead();  // waits for the feeder
  EXPECT_NE(fed, std::thread::id());
  EXPECT_NE(fed, std::this_thread::get_id());
  ASSERT_NE(LoadSpriteFromMemory(2, red.data(), int(red.size()), SpriteAlphaBlending), 0);
  EXPECT_EQ(SpritePixel(2, 0, 0), 0xFFFF0000u);
}

TEST_F(ScreenAhead, CopiesAreIndependentOnceDrawnOn) {
  const auto grey = Picture(0xFF808080, 8, 8);
  ASSERT_NE(LoadSpriteFromMemory(1, grey.data(), int(grey.size()), SpriteAlphaBlending), 0);
  ASSERT_NE(CopySpriteTo(1, 2, SpriteAlphaBlending), 0);
  ASSERT_NE(CopySpriteTo(1, 3, SpriteAlphaBlending), 0);
  DrawSpriteAlpha(1, 0, 0);  // the source is shown before its copies change

  ASSERT_NE(BeginDrawing(GetSpriteDrawTarget(2)), 0);
  FillBoxColor(0, 0, 4, 4, MakeRGB(255, 0, 0));
  EndDrawing();
  EXPECT_EQ(SpritePixel(2, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(SpritePixel(1, 0, 0), 0xFF808080u) << "the source keeps its picture";
  EXPECT_EQ(SpritePixel(3, 0, 0), 0xFF808080u) << "so does the other copy";

  ASSERT_NE(BeginDrawing(GetSpriteDrawTarget(1)), 0);
  FillBoxColor(4, 4, 4, 4, MakeRGB(0, 255, 0));
  EndDrawing();
  EXPECT_EQ(SpritePixel(3, 5, 5), 0xFF808080u);
  EXPECT_EQ(SpritePixel(2, 5, 5), 0xFF808080u);
  DrawSpriteAlpha(1, 0, 0);
  EXPECT_EQ(ScreenPixel(5, 5), 0x00FF00u) << "a drawn-on sprite shows its new picture";
  EXPECT_EQ(ScreenPixel(1, 1), 0x808080u);

  // A copy without alpha of an alpha picture gets its own keyed picture at once.
  ASSERT_NE(CopySpriteTo(1, 4, 0), 0);
  EXPECT_EQ(SpritePixel(4, 0, 0) >> 24, 0xFFu);
}

TEST_F(ScreenAhead, OneColourVeilBlendsLikeAPicture) {
  // A uniform translucent sprite is drawn as a blended box; a sprite with one pixel changed goes
  // through its texture. Both must give the same pixels.
  std::vector<uint32_t> px(size_t(W) * H, 0x80FF0000u);
  const auto veil = MakePng(W, H, px);
  px.back() = 0x80FF0001u;
  const auto almost = MakePng(W, H, px);
  ASSERT_NE(LoadSpriteFromMemory(1, veil.data(), int(veil.size()), SpriteAlphaBlending), 0);
  ASSERT_NE(LoadSpriteFromMemory(2, almost.data(), int(almost.size()), SpriteAlphaBlending), 0);
  DrawSpriteAlpha(1, 0, 0);
  const uint32_t boxed = ScreenPixel(3, 3);
  ClearScreenColor(MakeRGB(0, 0, 255));
  DrawSpriteAlpha(2, 0, 0);
  const uint32_t textured = ScreenPixel(3, 3);
  for (int shift : {0, 8, 16}) EXPECT_NEAR(Channel(boxed, shift), Channel(textured, shift), 1) << shift;

  ClearScreenColor(MakeRGB(0, 0, 255));
  DrawSpriteFaded(1, 4, 4, 64);
  const uint32_t fadedBox = ScreenPixel(10, 10);
  ClearScreenColor(MakeRGB(0, 0, 255));
  DrawSpriteFaded(2, 4, 4, 64);
  const uint32_t fadedTexture = ScreenPixel(10, 10);
  for (int shift : {0, 8, 16}) EXPECT_NEAR(Channel(fadedBox, shift), Channel(fadedTexture, shift), 1) << shift;
  EXPECT_EQ(ScreenPixel(2, 2), 0x0000FFu) << "the box covers only the sprite";

  ClearScreenColor(MakeRGB(0, 0, 255));
  DrawSpriteOpaque(1, 0, 0);
  EXPECT_EQ(ScreenPixel(3, 3), 0xFF0000u) << "an opaque draw ignores alpha";
}

}  // namespace
