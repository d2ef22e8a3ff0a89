// Software blending: fixed levels (fades) and per-pixel alpha.
#include <gtest/gtest.h>

#include "render/Surface.h"
#include "tests/render/SurfaceTestUtil.h"

using namespace rendertest;

namespace {

class BlendTest : public SharedDeviceTest {
 protected:
  // A one-row source of the pixels, the destination one row of `under`.
  uint32_t BlendOne(const PixelFormat& f, uint32_t src, uint32_t under, int level) {
    auto s = MakeSurface(device, f, 1, 1);
    auto d = MakeSurface(device, f, 1, 1);
    Set(*s, 0, 0, src);
    Set(*d, 0, 0, under);
    s->SetBlendLevel(level);
    EXPECT_EQ(d->BltFast(0, 0, s.get(), nullptr), 1);
    return Get(*d, 0, 0);
  }
};

uint32_t Rgb565(uint32_t r, uint32_t g, uint32_t b) { return (r << 11) | (g << 5) | b; }

}  // namespace

TEST_F(BlendTest, FixedLevels) {
  struct Case {
    int level;
    uint32_t want565, want888;
  };
  // White over black: each channel D + floor((S - D) * level / 256).
  const Case cases[] = {
      {0, 0, 0},
      {128, Rgb565(15, 31, 15), 0x7F7F7F},
      {254, Rgb565(30, 62, 30), 0xFDFDFD},
      {255, 0xFFFF, 0xFFFFFF},  // 255 is a plain copy
      {-1, 0xFFFF, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(BlendOne(PixelFormat::Rgb565(), 0xFFFF, 0, c.level), c.want565);
    EXPECT_EQ(BlendOne(PixelFormat::Rgb888(), 0xFFFFFF, 0, c.level), c.want888);
  }
  // Darkening rounds down too: black over white at 128 leaves 15 of 31. (The
  // source has no key, so its black pixels are blended, not skipped.)
  EXPECT_EQ(BlendOne(PixelFormat::Rgb565(), 0, 0xFFFF, 128), Rgb565(15, 31, 15));
  // A 32-bit destination keeps its fourth byte.
  EXPECT_EQ(BlendOne(PixelFormat::Xrgb8888(), 0x00FFFFFF, 0xAB000000, 128), 0xAB7F7F7Fu);
}

TEST_F(BlendTest, EveryColumnAlikeAndKeyedPixelsNeverWritten) {
  auto s = MakeSurface(device, PixelFormat::Rgb565(), 3, 2);
  FillRaw(*s, 0xFFFF);
  Set(*s, 1, 1, 0xF81F);
  ASSERT_EQ(s->SetColorKey(0xFF00FF), 1);
  for (int level : {0, 1, 100, 128, 254, 255}) {
    SCOPED_TRACE(level);
    auto d = MakeSurface(device, PixelFormat::Rgb565(), 3, 2);
    FillRaw(*d, 0x0841);
    s->SetBlendLevel(level);
    const Rect all{0, 0, 3, 2};
    EXPECT_EQ(d->Blt(s.get(), &all, nullptr), 1);
    EXPECT_EQ(Get(*d, 1, 1), 0x0841u);
    EXPECT_EQ(Get(*d, 0, 0), Get(*d, 1, 0));
    EXPECT_EQ(Get(*d, 0, 0), Get(*d, 2, 0));
  }
}

TEST_F(BlendTest, SourcesOfAnotherDepthAreConvertedFirst) {
  auto s = MakeSurface(device, PixelFormat::Rgb888(), 4, 1);
  FillRaw(*s, 0xFFFFFF);
  auto d = MakeSurface(device, PixelFormat::Rgb565(), 4, 1);
  EXPECT_EQ(BlendBlit(s.get(), d.get(), 1, 0, Rect{0, 0, 4, 1}, 128, 0, false), kSurfaceOk);
  EXPECT_EQ(Get(*d, 0, 0), 0u);
  for (int x = 1; x < 4; ++x) EXPECT_EQ(Get(*d, x, 0), Rgb565(15, 31, 15));
}

TEST_F(BlendTest, AlphaPerPixel) {
  auto s = MakeSurface(device, PixelFormat::Argb8888(), 3, 1);
  Set(*s, 0, 0, 0xFFFF0000);  // opaque red
  Set(*s, 1, 0, 0x0000FF00);  // transparent green
  Set(*s, 2, 0, 0x80FFFFFF);  // half white
  s->SetColorKey(0xFFFFFFFF);  // keys play no part in alpha copies
  struct Case {
    PixelFormat format;
    uint32_t want[3];
  };
  const Case cases[] = {
      {PixelFormat::Rgb565(), {0xF800, 0, Rgb565(15, 31, 15)}},
      {PixelFormat::Rgb555(), {0x7C00, 0, (15u << 10) | (15u << 5) | 15u}},
      {PixelFormat::Rgb888(), {0xFE0000, 0, 0x7F7F7F}},
      {PixelFormat::Xrgb8888(), {0xFE0000, 0, 0x7F7F7F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.bitCount);
    auto d = MakeSurface(device, c.format, 3, 1);
    const Rect all{0, 0, 3, 1};
    ASSERT_EQ(d->Blt(s.get(), &all, nullptr), 1);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Get(*d, x, 0), c.want[x]) << x;
  }
  // Onto a surface with alpha the pixels are copied as they are.
  auto withAlpha = MakeSurface(device, PixelFormat::Argb8888(), 3, 1);
  const Rect all{0, 0, 3, 1};
  s->ClearColorKey();
  ASSERT_EQ(withAlpha->Blt(s.get(), &all, nullptr), 1);
  EXPECT_EQ(Get(*withAlpha, 1, 0), 0x0000FF00u);
}
