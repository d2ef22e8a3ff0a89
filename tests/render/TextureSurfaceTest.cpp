// Texture surfaces: sizes and formats chosen for the device.
#include <gtest/gtest.h>

#include "render/BitmapWriter.h"
#include "render/Texture.h"
#include "render/TextureSurface.h"
#include "render/TgaFile.h"
#include "tests/render/SurfaceTestUtil.h"
#include "tests/support/TestSupport.h"

using namespace rendertest;

namespace {

// Answers from its public fields, so a test can change the device between two loads of the same
// texture.
class FakeTextureDevice : public TextureDevice {
 public:
  explicit FakeTextureDevice(SurfaceDevice* s) : surfaces(s) {}
  bool GetCaps(TextureDeviceCaps& out) override {
    // The fields are copied out even when the call reports failure, so a caller has to go by the
    // result and not by the contents.
    out = caps;
    return capsWork;
  }
  std::vector<PixelFormat> TextureFormats() override { return formats; }
  PixelFormat RenderTargetFormat() override { return target; }
  SurfaceDevice* RenderTargetSurfaceDevice() override { return surfaces; }

  TextureDeviceCaps caps;
  bool capsWork = true;
  std::vector<PixelFormat> formats;
  PixelFormat target = PixelFormat::Rgb565();
  // Not owned. In the fixture it points to the base class's device, which is built before this
  // object and destroyed after it.
  SurfaceDevice* surfaces;
};

class TextureSurfaceTest : public SharedDeviceTest {
 protected:
  TextureSurfaceTest() : fake(&device) {
    // 100 x 60: red on the left half, blue on the right.
    bmp::RgbImage img(100, 60, 0xFF0000);
    // The colour edge runs down the middle, so opposite corners tell whether the picture fills the
    // whole texture.
    for (int y = 0; y < 60; ++y)
      for (int x = 50; x < 100; ++x) img.At(x, y) = 0x0000FF;
    bitmap = dir.Write("pic.bmp", bmp::Encode24(img));
  }
  bwtest::TempDir dir;
  std::string bitmap;
  FakeTextureDevice fake;
};

}  // namespace

TEST_F(TextureSurfaceTest, SizesFollowTheDevice) {
  struct Case {
    uint32_t caps;
    int maxW, maxH, w, h, wantW, wantH;
  };
  // A maximum of 0 means no limit. Power-of-two rounding goes up: 100 becomes 128 and 60 becomes
  // 64. Square takes the larger side, after rounding when both rules apply, hence 128 x 128. A
  // side of 1 is already a power of two and stays.
  const Case cases[] = {
      {texcaps::kPow2, 0, 0, 100, 60, 128, 64},
      {texcaps::kPow2 | texcaps::kSquareOnly, 0, 0, 100, 60, 128, 128},
      {texcaps::kSquareOnly, 0, 0, 100, 60, 100, 100},
      {0, 256, 256, 512, 512, 256, 256},
      {0, 0, 0, 100, 60, 100, 60},
      {texcaps::kPow2, 0, 0, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    TextureDeviceCaps caps;
    caps.textureCaps = c.caps;
    caps.maxTextureWidth = c.maxW;
    caps.maxTextureHeight = c.maxH;
    int w = c.w, h = c.h;
    // Width and height go in as the picture's size and come back as the texture's.
    TextureSurface::FitToDevice(caps, w, h);
    EXPECT_EQ(w, c.wantW);
    EXPECT_EQ(h, c.wantH);
  }
}

TEST_F(TextureSurfaceTest, ABitmapIsLoadedAtTheTexturesSize) {
  fake.caps.textureCaps = texcaps::kPow2;
  TextureSurface t;
  ASSERT_EQ(t.LoadTexture(&fake, bitmap.c_str()), 1);
  EXPECT_EQ(t.Width(), 128);
  EXPECT_EQ(t.Height(), 64);
  ASSERT_EQ(t.Sources().size(), 1u);
  EXPECT_EQ(t.Sources()[0]->Width(), 128) << "the file was loaded again at the texture's size";
  EXPECT_EQ(Get(t, 0, 0), 0xF800u);
  // The last texel is blue only if the 100 x 60 picture was stretched to 128 x 64; unstretched, it
  // would not reach this corner.
  EXPECT_EQ(Get(t, 127, 63), 0x001Fu);
  EXPECT_TRUE(IsSurfaceRegistered(&t));
  EXPECT_EQ(t.Description().caps2 & surfcaps::kTextureManage, surfcaps::kTextureManage);

  fake.caps.hardware = false;
  // Loading into a texture that already holds one replaces it. Without hardware the new surface
  // lies in system memory and loses the managed flag.
  ASSERT_EQ(t.LoadTexture(&fake, bitmap.c_str()), 1);
  EXPECT_EQ(t.Description().caps & surfcaps::kSystemMemory, surfcaps::kSystemMemory);
  EXPECT_EQ(t.Description().caps2, 0u);

  fake.capsWork = false;
  EXPECT_EQ(t.LoadTexture(&fake, bitmap.c_str()), 0);
  // A failed load does not keep the earlier picture: the texture is empty afterwards.
  EXPECT_FALSE(t.HasSurface());
  EXPECT_EQ(t.LoadTexture(nullptr, bitmap.c_str()), 0);
}

TEST_F(TextureSurfaceTest, PicturesWithAlphaGetAnAlphaFormat) {
  std::vector<uint32_t> px(4, 0x80FFFFFF);
  const std::string tga32 = dir.Write("a.tga", tga::Encode(2, 2, px, 32));
  // The same pixels written with 24 bits lose their alpha, so only the file's depth differs
  // between the two loads.
  const std::string tga24 = dir.Write("b.tga", tga::Encode(2, 2, px, 24));
  fake.formats = {PixelFormat::Rgb565(), PixelFormat::Argb4444(), PixelFormat::Argb8888()};

  TextureSurface t;
  ASSERT_EQ(t.LoadTexture(&fake, tga32.c_str()), 1);
  EXPECT_EQ(t.Format(), PixelFormat::Argb8888()) << "also when the screen is 16 bits deep";
  EXPECT_EQ(Get(t, 1, 1), 0x80FFFFFFu);
  ASSERT_EQ(t.LoadTexture(&fake, tga24.c_str()), 1);
  EXPECT_EQ(t.Format(), PixelFormat::Rgb565()) << "no alpha: the display's format";

  std::vector<PixelFormat> sorted;
  // For a 32-bit target the only alpha format on offer has 16 bits, and it is refused rather than
  // used as a substitute.
  EXPECT_EQ(TextureSurface::ChooseAlphaFormat({PixelFormat::Argb4444()}, PixelFormat::Argb8888(), sorted), nullptr);
  const PixelFormat* f =
      TextureSurface::ChooseAlphaFormat({PixelFormat::Argb4444(), PixelFormat::Xrgb8888()}, PixelFormat::Rgb565(), sorted);
  ASSERT_NE(f, nullptr);
  // With a 16-bit target the 4-4-4-4 format is accepted, and the 32-bit one is passed over because
  // it has no alpha.
  EXPECT_EQ(*f, PixelFormat::Argb4444());
}

TEST_F(TextureSurfaceTest, FontPagesAreSquarePowersOfTwo) {
  TextureSurface t;
  // This way of loading rounds the larger side, 100, up to 128 and uses it for both sides. The
  // picture stays unscaled in the top-left corner, and ImageWidth and ImageHeight keep its true
  // size.
  ASSERT_EQ(t.CreateFromFile(&device, bitmap.c_str(), 0, 1), 1);
  EXPECT_EQ(t.Width(), 128);
  EXPECT_EQ(t.Height(), 128);
  EXPECT_EQ(t.ImageWidth(), 100);
  EXPECT_EQ(t.ImageHeight(), 60);
  EXPECT_EQ(Get(t, 99, 59), 0x001Fu);
  EXPECT_EQ(Get(t, 100, 60), 0u) << "the picture is not stretched";
  EXPECT_FALSE(t.HasFileName());
  EXPECT_TRUE(IsSurfaceRegistered(&t));
}

TEST_F(TextureSurfaceTest, ADisplayOfAnotherDepthGivesTexturesTheirPicturesBack) {
  fake.caps.textureCaps = texcaps::kPow2;
  std::vector<uint32_t> px(4, 0x80FF8000);
  const std::string tga32 = dir.Write("a.tga", tga::Encode(2, 2, px, 32));
  fake.formats = {PixelFormat::Argb8888()};
  TextureSurface plain, alpha;
  ASSERT_EQ(plain.LoadTexture(&fake, bitmap.c_str()), 1);
  ASSERT_EQ(alpha.LoadTexture(&fake, tga32.c_str()), 1);
  // Only the surface device changes; the fake still names 5-6-5 as its render target. The new
  // format of the plain texture therefore comes from the display.
  device.SetDisplayFormat(PixelFormat::Xrgb8888());
  RecreateAllSurfaces();
  EXPECT_EQ(plain.Format(), PixelFormat::Xrgb8888());
  EXPECT_EQ(plain.Width(), 128);
  EXPECT_EQ(Get(plain, 0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(Get(plain, 127, 63) & 0xFFFFFF, 0x0000FFu);
  // The alpha texture keeps its own format instead of taking the display's, which would drop the
  // 0x80 in its pixels.
  EXPECT_EQ(alpha.Format(), PixelFormat::Argb8888());
  EXPECT_EQ(Get(alpha, 1, 1), 0x80FF8000u);
  // The reload reuses the list of sources instead of adding a second entry.
  EXPECT_EQ(plain.Sources().size(), 1u);
}
