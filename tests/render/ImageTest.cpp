// 2D images: creation, stacked pictures, keys and levels kept across lost
// surfaces, and sprites.
#include <gtest/gtest.h>

#include "render/BitmapWriter.h"
#include "render/Image2D.h"
#include "render/Texture.h"
#include "tests/render/SurfaceTestUtil.h"
#include "tests/support/TestSupport.h"

using namespace rendertest;

namespace {

// Checks how images get a surface, take pictures from textures and other images, and keep their
// contents when surfaces are lost. The fixture saves three single-colour pictures of 8 x 32, which
// the tests load as textures, copy or stack into an image and then check by raw 5-6-5 pixels. An
// image may exist without a surface, and its drawing calls then return 0. Sprites add a hot spot
// on top of such an image.
const uint32_t kFrameColours[3] = {0xFF0000, 0x00FF00, 0x0000FF};
// The same three colours in 5-6-5, index for index: full green, 0x00FF00, becomes 0x07E0.
const uint32_t kFrame565[3] = {0xF800, 0x07E0, 0x001F};

class ImageTest : public SharedDeviceTest {
 protected:
  ImageTest() {
    for (int i = 0; i < 3; ++i) {
      bmp::RgbImage img(8, 32, kFrameColours[i]);
      // One magenta corner gives each picture a single pixel that a colour key can make
      // transparent.
      img.At(0, 0) = 0xFF00FF;
      frames[i] = dir.Write("frame" + std::to_string(i) + ".bmp", bmp::Encode24(img));
    }
  }
  std::unique_ptr<Texture> Load(int i) { return CreateTextureFromFile(frames[i].c_str(), 1, nullptr, 0, 0); }

  bwtest::TempDir dir;
  std::string frames[3];
};

}  // namespace

TEST_F(ImageTest, CreationFromSpecs) {
  SurfaceImage image;
  SurfaceSpec bad(1, 4, 4);
  bad.size = 20;
  EXPECT_EQ(image.Create(bad), 0);

  // No size: success, but nothing to draw on.
  EXPECT_EQ(image.Create(SurfaceSpec(1, 0, 10)), 1);
  EXPECT_EQ(image.GetSurface(), nullptr);
  EXPECT_EQ(image.Width(), 0);
  SurfaceImage other;
  ASSERT_EQ(other.Create(SurfaceSpec(1, 4, 4)), 1);
  const Rect r{0, 0, 4, 4};
  EXPECT_EQ(image.DrawImage(r, &other, nullptr), 0);
  EXPECT_EQ(other.DrawImage(r, &image, nullptr), 0);
  EXPECT_EQ(image.Fill(0, nullptr), 0);
  EXPECT_EQ(image.SetColorKey(0xFF00FF), 0);
  EXPECT_EQ(image.SetBlendLevel(10), 0);
  EXPECT_EQ(image.DrawText("x", r), 0);

  // Create may be called again on the same image. The alpha flag gives a 32-bit format with alpha,
  // while the other images here read back as 5-6-5.
  ASSERT_EQ(image.Create(SurfaceSpec(imageflags::kAlpha, 5, 6)), 1);
  ASSERT_NE(image.GetSurface(), nullptr);
  EXPECT_EQ(image.GetSurface()->Format(), PixelFormat::Argb8888());
  EXPECT_TRUE(IsSurfaceRegistered(image.GetSurface()));
  EXPECT_EQ(image.Height(), 6);

  // An adopted surface is used, never deleted by the image.
  auto mine = MakeSurface(device, PixelFormat::Rgb565(), 3, 3);
  {
    // The inner block destroys the adopter before the surface is checked again.
    SurfaceImage adopter;
    ASSERT_EQ(adopter.Create(SurfaceSpec(mine.get())), 1);
    EXPECT_EQ(adopter.GetSurface(), mine.get());
    EXPECT_EQ(adopter.Width(), 3);
  }
  EXPECT_TRUE(mine->HasSurface());
}

TEST_F(ImageTest, FramesStackTopToBottomAndComeBackAfterALoss) {
  // Both kinds of loss must end the same way, whether the surface can be restored or has to be
  // made again.
  for (bool restorable : {true, false}) {
    SCOPED_TRACE(restorable ? "restored" : "made again");
    SurfaceImage strip;
    ASSERT_EQ(strip.Create(SurfaceSpec(1, 8, 128)), 1);
    auto a = Load(0), c = Load(2);
    // The interface's four-picture form; the second picture is missing.
    ASSERT_EQ(strip.StackTextures(a.get(), nullptr, c.get(), nullptr), 1);
    EXPECT_EQ(Get(*strip.GetSurface(), 4, 10), kFrame565[0]);
    // The bands are 32 rows high, so the missing second picture leaves rows 32 to 63 black. The
    // third keeps its place at 2 * 32 = 64 and does not move up.
    EXPECT_EQ(Get(*strip.GetSurface(), 4, 40), 0u);
    EXPECT_EQ(Get(*strip.GetSurface(), 4, 64), kFrame565[2]) << "frame 2 at y = 64";
    // Key and level are set after stacking and not repeated after the loss, so Restore has to
    // bring them back along with the pixels.
    ASSERT_EQ(strip.SetColorKey(0xFF00FF), 1);
    ASSERT_EQ(strip.SetAlpha(128), 1);

    device.LoseAllSurfaces(restorable);
    Surface* s = strip.GetSurface();
    ASSERT_EQ(s->Restore(), 1);
    EXPECT_EQ(Get(*s, 4, 10), kFrame565[0]);
    EXPECT_EQ(Get(*s, 4, 40), 0u);
    EXPECT_EQ(Get(*s, 4, 70), kFrame565[2]) << "a later frame keeps its band";
    EXPECT_TRUE(s->IsKeyed());
    EXPECT_EQ(s->NativeColorKey(), 0xF81Fu);
    EXPECT_EQ(s->BlendLevel(), 128);
  }
}

TEST_F(ImageTest, PicturesKeysAndFills) {
  SurfaceImage image;
  ASSERT_EQ(image.Create(SurfaceSpec(1, 8, 32)), 1);
  auto b = Load(1);
  ASSERT_EQ(image.CopyBitmap(b.get()), 1);
  EXPECT_EQ(image.CopyBitmap(nullptr), 0);
  ASSERT_EQ(image.SetColorKey(0xFF00FF), 1);
  SurfaceImage target;
  ASSERT_EQ(target.Create(SurfaceSpec(1, 16, 40)), 1);
  ASSERT_EQ(target.FillRect(0x0000FF, nullptr), 1);
  // The rectangle is 8 x 32 like the source, so nothing is scaled: the source's corner lands on
  // (2, 3), and column 10 is already outside.
  const Rect dest{2, 3, 10, 35};
  ASSERT_EQ(target.Blit(dest, &image, nullptr, 0x8000000, 0), 1);
  EXPECT_EQ(Get(*target.GetSurface(), 2, 3), 0x001Fu) << "the magenta corner is transparent";
  EXPECT_EQ(Get(*target.GetSurface(), 3, 3), 0x07E0u);
  EXPECT_EQ(Get(*target.GetSurface(), 10, 3), 0x001Fu);

  // The source's clip limits what it draws.
  const Rect clip{4, 4, 6, 6};
  // The clip counts in the target's pixels. Of the picture drawn from (2, 3), just columns 4 and 5
  // in rows 4 and 5 remain.
  image.SetClip(&clip);
  target.FillRect(0, nullptr);
  ASSERT_EQ(target.DrawImage(dest, &image, nullptr), 1);
  EXPECT_EQ(Get(*target.GetSurface(), 3, 4), 0u);
  EXPECT_EQ(Get(*target.GetSurface(), 4, 4), 0x07E0u);
  EXPECT_EQ(Get(*target.GetSurface(), 6, 5), 0u);
  // SwapMode returns the mode it replaces, so the second call yields 7 and puts the initial 2
  // back.
  EXPECT_EQ(image.SwapMode(7), 2);
  EXPECT_EQ(image.SwapMode(2), 7);
}

TEST_F(ImageTest, SpritesDrawAroundTheirHotSpot) {
  bmp::RgbImage img(4, 4, 0xFFFFFF);
  img.At(3, 3) = 0xFF00FF;
  const std::string path = dir.Write("cursor.bmp", bmp::Encode24(img));
  Sprite sprite(path.c_str(), 1, 1);
  ASSERT_NE(sprite.Image(), nullptr);
  EXPECT_EQ(sprite.Width(), 4);
  SurfaceImage screen;
  ASSERT_EQ(screen.Create(SurfaceSpec(1, 16, 16)), 1);
  // With the hot spot at (1, 1), drawing at (5, 5) puts the top left corner at (4, 4). The sprite
  // covers 4 to 7 both ways, and its magenta corner falls on (7, 7).
  EXPECT_EQ(sprite.Draw(&screen, 5, 5), 1);
  Surface& s = *screen.GetSurface();
  EXPECT_EQ(Get(s, 4, 4), 0xFFFFu);
  EXPECT_EQ(Get(s, 6, 6), 0xFFFFu);
  EXPECT_EQ(Get(s, 7, 7), 0u) << "magenta is transparent";
  EXPECT_EQ(Get(s, 3, 4), 0u);
  EXPECT_EQ(Get(s, 8, 5), 0u);

  Sprite missing(dir.File("none.bmp").c_str(), 0, 0);
  EXPECT_EQ(missing.Image(), nullptr);
  // A sprite without a picture still reports success, so the result does not tell whether
  // something was drawn.
  EXPECT_EQ(missing.Draw(&screen, 0, 0), 1);
}
