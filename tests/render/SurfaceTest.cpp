// Surfaces: formats, copies with keys and clipping, fills and the lost-surface paths.
#include <gtest/gtest.h>

#include "render/BitmapWriter.h"
#include "render/Surface.h"
#include "tests/render/SurfaceTestUtil.h"
#include "tests/support/TestSupport.h"

using namespace rendertest;

namespace {

class SurfaceTest : public SharedDeviceTest {};

// Source pixels that tell where they came from.
uint32_t Tag(int x, int y) { return static_cast<uint32_t>(1 + x + y * 64); }

// Writes raw 16-bit values through Set, with no colour conversion, so a copy within one format
// must bring back the same numbers. Tags start at 1, so a copied pixel cannot be taken for an
// untouched one, which is expected to read 0. They stay unique up to a width of 64, and the
// largest used here, Tag(29, 29) = 1886, fits 16 bits.
std::unique_ptr<Surface> TaggedSource(SurfaceDevice& d, int w, int h) {
  auto s = MakeSurface(d, PixelFormat::Rgb565(), w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Set(*s, x, y, Tag(x, y));
  return s;
}

// Every destination pixel: drawn from (x - at.x + from.x, ...) inside `drawn`, else 0.
void ExpectCopied(const Surface& dst, const Rect& drawn, int fromX, int fromY) {
  for (int y = 0; y < dst.Height(); ++y) {
    for (int x = 0; x < dst.Width(); ++x) {
      bool inside = x >= drawn.left && x < drawn.right && y >= drawn.top && y < drawn.bottom;
      // The source position is counted from the corner of the drawn area, not of the requested
      // one. For a blit to (-2, -3) the area starts at (0, 0) with from = (2, 3), so pixel (0, 0)
      // must hold Tag(2, 3) = 195.
      uint32_t want = inside ? Tag(x - drawn.left + fromX, y - drawn.top + fromY) : 0;
      // A failed ASSERT leaves only this helper, so one wrong pixel is reported instead of
      // hundreds, and the calling test goes on.
      ASSERT_EQ(Get(dst, x, y), want) << "pixel " << x << "," << y;
    }
  }
}

}  // namespace

TEST_F(SurfaceTest, NativeColoursAndChannelLayout) {
  auto s565 = MakeSurface(device, PixelFormat::Rgb565(), 2, 2);
  auto s555 = MakeSurface(device, PixelFormat::Rgb555(), 2, 2);
  auto s888 = MakeSurface(device, PixelFormat::Rgb888(), 2, 2);
  // Red 255 becomes 31 and green 128 becomes 32 of 63: 0xF800 | (32 << 5) = 0xFC00. In 5-5-5 the
  // same green is 16 of 31, one bit shorter.
  EXPECT_EQ(s565->ToNativeColor(0x00FF8000), 0xFC00u);
  EXPECT_EQ(s555->ToNativeColor(0x00FF8000), (31u << 10) | (16u << 5));
  EXPECT_EQ(s888->ToNativeColor(0x00FF8000), 0xFF8000u);
  EXPECT_EQ(Channel6Table()[0x80], 32);
  EXPECT_EQ(Channel5Table()[0x80], 16);
  // The second pass shows that reading the format again gives the same shifts and widths instead
  // of adding to the first result.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(s565->ReadPixelFormat(), 1);
    EXPECT_EQ(s565->RedShift(), 11);
    EXPECT_EQ(s565->RedWidth(), 5);
    EXPECT_EQ(s565->GreenShift(), 5);
    EXPECT_EQ(s565->GreenWidth(), 6);
    EXPECT_EQ(s565->BlueShift(), 0);
    EXPECT_EQ(s565->BlueWidth(), 5);
  }
  // Zero has no set bit, yet the answer is 0, the same as for a mask that starts at bit 0. A
  // caller that must tell them apart has to test for zero itself.
  EXPECT_EQ(LowestSetBit(0), 0);
  EXPECT_EQ(LowestSetBit(0xFF000000), 24);
}

TEST_F(SurfaceTest, DeviceRefusesBadDescriptions) {
  SurfaceDesc d;
  d.flags = surfdesc::kCaps | surfdesc::kWidth | surfdesc::kHeight;
  d.width = 0;
  d.height = 4;
  EXPECT_EQ(device.CreateSurface(d), nullptr);
  d.width = SurfaceDevice::kMaxSide + 1;
  EXPECT_EQ(device.CreateSurface(d), nullptr);
  // Puts the width back in range, so that the pixel format set next is the only thing left to
  // refuse.
  d.width = 4;
  d.flags |= surfdesc::kPixelFormat;
  // An 8-bit format with 3, 3 and 2 bits for the channels.
  d.pixelFormat = PixelFormat{pixfmt::kRgb, 8, 0xE0, 0x1C, 0x03, 0};
  EXPECT_EQ(device.CreateSurface(d), nullptr);
  Surface s;
  // Without a device, creation reports 0 and leaves the object empty, a state that HasSurface can
  // be asked about.
  EXPECT_EQ(s.Create(nullptr, d, 0), 0);
  EXPECT_FALSE(s.HasSurface());
}

TEST_F(SurfaceTest, CopiesClipToBothSurfacesAndTheSourceClip) {
  struct Case {
    const char* name;
    Rect dest;
    Rect drawn;  // expected destination area
    // The source pixel that lands on the top-left corner of the drawn area. It differs from (0, 0)
    // only where the left or top edge cuts the picture.
    int fromX, fromY;
  };
  // Each destination is 8 x 8 like the source, so nothing is stretched and only clipping is seen.
  // Right and bottom edges are exclusive: a rectangle ending at x = 0 or starting at y = 16 of a
  // 16 x 16 surface touches no pixel. The blit is still expected to return 1 when nothing is left
  // to draw.
  const Case cases[] = {
      {"inside", {2, 1, 10, 9}, {2, 1, 10, 9}, 0, 0},
      {"wholly right", {17, 0, 25, 8}, {0, 0, 0, 0}, 0, 0},
      {"wholly left", {-8, 0, 0, 8}, {0, 0, 0, 0}, 0, 0},
      {"wholly below", {0, 16, 8, 24}, {0, 0, 0, 0}, 0, 0},
      {"over the top-left", {-2, -3, 6, 5}, {0, 0, 6, 5}, 2, 3},
      {"over the bottom-right", {12, 13, 20, 21}, {12, 13, 16, 16}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto src = TaggedSource(device, 8, 8);
    // Made anew for each case, since pixels left by an earlier case would break the check that the
    // rest is 0.
    auto dst = MakeSurface(device, PixelFormat::Rgb565(), 16, 16);
    EXPECT_EQ(dst->Blt(src.get(), &c.dest, nullptr), 1);
    ExpectCopied(*dst, c.drawn, c.fromX, c.fromY);
  }

  // An empty source rectangle draws nothing and succeeds.
  auto src = TaggedSource(device, 8, 8);
  auto dst = MakeSurface(device, PixelFormat::Rgb565(), 16, 16);
  // Zero wide but four high: one empty side is enough. It must not be stretched over the 8 x 8
  // destination.
  const Rect empty{3, 3, 3, 7}, dest{0, 0, 8, 8};
  EXPECT_EQ(dst->Blt(src.get(), &dest, &empty), 1);
  ExpectCopied(*dst, Rect{}, 0, 0);

  // The source's clip rectangle (in the destination's coordinates).
  auto big = TaggedSource(device, 30, 30);
  auto target = MakeSurface(device, PixelFormat::Rgb565(), 30, 30);
  const Rect clip{10, 10, 20, 20}, whole{0, 0, 30, 30}, outside{21, 0, 30, 9};
  big->SetClip(&clip);
  EXPECT_EQ(target->Blt(big.get(), &whole, nullptr), 1);
  // The clip cuts the picture but does not move it: source and destination line up one to one, so
  // pixel (10, 10) still shows source pixel (10, 10).
  ExpectCopied(*target, clip, 10, 10);
  // This destination lies wholly outside the clip, so the call succeeds and the target keeps what
  // the blit before drew.
  EXPECT_EQ(target->Blt(big.get(), &outside, nullptr), 1);
  ExpectCopied(*target, clip, 10, 10);
  big->SetClip(nullptr);
  big->SetClip(nullptr);  // removing a clip that is gone is harmless
  EXPECT_FALSE(big->Clip().has_value());
}

TEST_F(SurfaceTest, BltFastCopiesAtAPointAndBlitsStretchAndOverlap) {
  auto src = TaggedSource(device, 4, 4);
  auto dst = MakeSurface(device, PixelFormat::Rgb565(), 8, 8);
  const Rect part{1, 1, 3, 3};
  // The 2 x 2 part starts in the last row, so its second row falls below the surface and is cut
  // off. BltFast clips this and still returns 1.
  EXPECT_EQ(dst->BltFast(6, 7, src.get(), &part), 1);
  EXPECT_EQ(Get(*dst, 6, 7), Tag(1, 1));
  EXPECT_EQ(Get(*dst, 7, 7), Tag(2, 1));
  EXPECT_EQ(Get(*dst, 5, 7), 0u);

  // 2 x 2 onto 4 x 4: every pixel doubled.
  auto small = TaggedSource(device, 2, 2);
  auto wide = MakeSurface(device, PixelFormat::Rgb565(), 4, 4);
  const Rect to{0, 0, 4, 4};
  EXPECT_EQ(wide->Blt(small.get(), &to, nullptr), 1);
  // Integer division maps columns 0 and 1 to source column 0, and columns 2 and 3 to column 1;
  // rows work the same way.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Get(*wide, x, y), Tag(x / 2, y / 2));

  // Within one surface, overlapping: a row moved one pixel right.
  auto row = TaggedSource(device, 6, 1);
  const Rect from{0, 0, 5, 1}, shifted{1, 0, 6, 1};
  // Source and destination share columns 1 to 4. A plain left-to-right copy would read pixels it
  // had just overwritten and smear Tag(0, 0) = 1 along the row, while pixel 5 must end up as
  // Tag(4, 0) = 5.
  EXPECT_EQ(row->Blt(row.get(), &shifted, &from), 1);
  for (int x = 1; x < 6; ++x) EXPECT_EQ(Get(*row, x, 0), Tag(x - 1, 0));
}

TEST_F(SurfaceTest, ColourKeysSkipKeyedPixels) {
  const uint32_t magenta565 = 0xF81F;
  auto src = MakeSurface(device, PixelFormat::Rgb565(), 4, 4);
  FillRaw(*src, 0x1234);
  Set(*src, 1, 1, magenta565);
  // A value unlike both the fill and the key, so that a change to the top-left pixel while the key
  // is set would show.
  Set(*src, 0, 0, 0x0001);
  // The key is given as 0xRRGGBB and kept in the surface's own format: red 31, green 0, blue 31
  // gives 0xF81F.
  ASSERT_EQ(src->SetColorKey(0xFF00FF), 1);
  EXPECT_TRUE(src->IsKeyed());
  EXPECT_EQ(src->NativeColorKey(), magenta565);
  EXPECT_EQ(Get(*src, 0, 0), 0x0001u) << "the key trick puts the top-left pixel back";

  // Both copy calls must honour the key, so the same checks run once through Blt and once through
  // BltFast.
  for (int fast = 0; fast < 2; ++fast) {
    auto dst = MakeSurface(device, PixelFormat::Rgb565(), 4, 4);
    const Rect whole{0, 0, 4, 4};
    EXPECT_EQ(fast ? dst->BltFast(0, 0, src.get(), nullptr) : dst->Blt(src.get(), &whole, nullptr), 1);
    // The keyed pixel was skipped, so the new destination still shows its 0 there.
    EXPECT_EQ(Get(*dst, 1, 1), 0u);
    EXPECT_EQ(Get(*dst, 2, 1), 0x1234u);
    EXPECT_EQ(Get(*dst, 0, 0), 0x0001u);
  }

  // -1 keys the colour of the top-left pixel and leaves that pixel alone.
  ASSERT_EQ(src->SetColorKey(0xFFFFFFFF), 1);
  EXPECT_EQ(src->NativeColorKey(), 0x0001u);
  EXPECT_EQ(Get(*src, 0, 0), 0x0001u);

  // A key taken from another pixel.
  Set(*src, 3, 2, 0x4321);
  ASSERT_EQ(src->SetColorKeyFromPixel(3, 2), 1);
  EXPECT_EQ(src->NativeColorKey(), 0x4321u);
  EXPECT_EQ(Get(*src, 0, 0), 0x0001u);
  // Columns run from 0 to 3, so x = 4 is the first one outside.
  EXPECT_EQ(src->SetColorKeyFromPixel(4, 0), 0) << "a pixel outside the surface";

  // Without the key every pixel is copied.
  src->ClearColorKey();
  auto dst = MakeSurface(device, PixelFormat::Rgb565(), 4, 4);
  EXPECT_EQ(dst->BltFast(0, 0, src.get(), nullptr), 1);
  // This pixel holds the colour that was the key a moment ago, so its arrival proves that the key
  // no longer applies.
  EXPECT_EQ(Get(*dst, 3, 2), 0x4321u);
}

TEST_F(SurfaceTest, CopiesConvertBetweenFormats) {
  auto rgb = MakeSurface(device, PixelFormat::Rgb888(), 2, 1);
  Set(*rgb, 0, 0, 0x80FF40);
  Set(*rgb, 1, 0, 0xFF00FF);
  rgb->SetColorKey(0xFF00FF);
  auto d565 = MakeSurface(device, PixelFormat::Rgb565(), 2, 1);
  // A mark other than 0, so that a skipped pixel can be told from one overwritten with black.
  Set(*d565, 1, 0, 0x0042);
  EXPECT_EQ(d565->BltFast(0, 0, rgb.get(), nullptr), 1);
  // 0x80 becomes 16 of 31, 0xFF becomes 63 of 63 and 0x40 becomes 8 of 31.
  EXPECT_EQ(Get(*d565, 0, 0), (16u << 11) | (63u << 5) | 8u);
  EXPECT_EQ(Get(*d565, 1, 0), 0x0042u) << "the key still holds across formats";

  auto s565 = MakeSurface(device, PixelFormat::Rgb565(), 3, 1);
  Set(*s565, 0, 0, 0xF800);
  Set(*s565, 1, 0, 0x07E0);
  // Low values test the widening at its other end: 1 of 31 and 2 of 63 both become 8, while the
  // full channels of the first two pixels must reach 255 and not stop at 248.
  Set(*s565, 2, 0, (1u << 11) | (2u << 5) | 1u);
  auto d32 = MakeSurface(device, PixelFormat::Xrgb8888(), 3, 1);
  EXPECT_EQ(d32->BltFast(0, 0, s565.get(), nullptr), 1);
  // The top byte of this format carries no colour, so it is masked off and left unchecked.
  EXPECT_EQ(Get(*d32, 0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(Get(*d32, 1, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(Get(*d32, 2, 0) & 0xFFFFFF, 0x080808u);
}

TEST_F(SurfaceTest, FillsConvertTheColourAndClip) {
  auto s = MakeSurface(device, PixelFormat::Rgb565(), 4, 4);
  // Reaches over the top and right edges; what remains on the 4 x 4 surface is columns 2 and 3 of
  // row 0.
  const Rect r{2, -5, 9, 1};
  EXPECT_EQ(s->Fill(0x00FF8000, &r), 1);
  EXPECT_EQ(Get(*s, 2, 0), 0xFC00u);
  EXPECT_EQ(Get(*s, 3, 0), 0xFC00u);
  EXPECT_EQ(Get(*s, 1, 0), 0u);
  EXPECT_EQ(Get(*s, 2, 1), 0u);
  EXPECT_EQ(s->Fill(0x0000FF, nullptr), 1);
  EXPECT_EQ(Get(*s, 0, 3), 0x001Fu);
  Surface none;
  // A Surface that was never created reports 0 here.
  EXPECT_EQ(none.Fill(0, nullptr), 0);
}

TEST_F(SurfaceTest, ChangesRaiseTheVersionReadsDoNot) {
  auto s = MakeSurface(device, PixelFormat::Rgb565(), 4, 4);
  auto src = MakeSurface(device, PixelFormat::Rgb565(), 4, 4);
  uint64_t v = s->Buffer()->version;
  s->Fill(0x123456, nullptr);
  EXPECT_GT(s->Buffer()->version, v);
  v = s->Buffer()->version;
  s->BltFast(0, 0, src.get(), nullptr);
  EXPECT_GT(s->Buffer()->version, v);
  v = s->Buffer()->version;
  // Setting a key counts as a change as well, so a holder of an older version number can notice
  // it.
  s->SetColorKey(0xFF00FF);
  EXPECT_GT(s->Buffer()->version, v);
  v = s->Buffer()->version;
  LockedSurface l;
  ASSERT_EQ(s->Lock(l), kSurfaceOk);
  // A lock is exclusive: a second one, even from the same caller, is answered with busy until
  // Unlock.
  EXPECT_EQ(s->Lock(l), kSurfaceBusy);
  // With false the version stays as it was, so code that only read the pixels does not make the
  // surface look changed.
  s->Unlock(false);
  EXPECT_EQ(s->Buffer()->version, v);
  EXPECT_NE(s->Buffer()->id, src->Buffer()->id);
}

TEST_F(SurfaceTest, PrimaryWithBackBuffer) {
  device.SetDisplaySize(320, 240);
  Surface primary, back, single;
  // The last argument decides about a back buffer: 0 is refused, 2 gives a primary that one can be
  // attached to, and 1 gives a primary on which attaching fails.
  EXPECT_EQ(primary.CreatePrimary(&device, 0), 0);
  ASSERT_EQ(primary.CreatePrimary(&device, 2), 1);
  // No size was passed in; it comes from the display size, which therefore has to be set first.
  EXPECT_EQ(primary.Width(), 320);
  ASSERT_EQ(back.AttachBackBuffer(primary, surfcaps::kBackBuffer), 1);
  EXPECT_TRUE(back.IsAttached());
  EXPECT_EQ(back.Height(), 240);
  // The primary stays out of the registered list that RecreateAllSurfaces is tested with below.
  EXPECT_FALSE(IsSurfaceRegistered(&primary));
  ASSERT_EQ(single.CreatePrimary(&device, 1), 1);
  EXPECT_EQ(back.AttachBackBuffer(single, surfcaps::kBackBuffer), 0);
}

// Provides a 3 x 2 picture on disk: magenta as the key colour, with one green and one blue pixel.
// These differ in row and column, so a picture reloaded upside down or mirrored would fail. The
// file has to outlive the load, because a lost surface is filled from it again.
class LostSurfaceTest : public SharedDeviceTest {
 protected:
  void SetUp() override {
    bmp::RgbImage img(3, 2, 0xFF00FF);
    img.At(1, 0) = 0x00FF00;
    img.At(2, 1) = 0x0000FF;
    file = dir.Write("pic.bmp", bmp::Encode24(img));
  }
  bwtest::TempDir dir;
  std::string file;
};

TEST_F(LostSurfaceTest, ACopyRestoresLostSurfacesAndRetries) {
  auto src = TaggedSource(device, 2, 2);
  auto dst = MakeSurface(device, PixelFormat::Rgb565(), 2, 2);
  device.LoseAllSurfaces();
  EXPECT_TRUE(dst->IsLost());
  // Both surfaces are lost at this point, and the one call has to bring both back before it can
  // copy.
  EXPECT_EQ(dst->BltFast(0, 0, src.get(), nullptr), 1);
  EXPECT_FALSE(dst->IsLost());
  EXPECT_FALSE(src->IsLost());
  EXPECT_EQ(Get(*dst, 1, 1), 0u) << "a restored source has lost its contents";
}

TEST_F(LostSurfaceTest, AFileSurfaceIsLoadedAgainAndKeyedAgain) {
  // The flag says whether lost surfaces can be restored in place. When they cannot, Restore has to
  // build a new one, and the caller must see no difference in pixels or key.
  for (bool restorable : {true, false}) {
    SCOPED_TRACE(restorable ? "restored" : "made again");
    Surface s;
    ASSERT_EQ(s.CreateFromFile(&device, file.c_str(), 0, 1), 1);
    EXPECT_TRUE(IsSurfaceRegistered(&s));
    ASSERT_EQ(s.SetColorKey(0xFF00FF), 1);
    const uint32_t green = Get(s, 1, 0);
    EXPECT_EQ(green, 0x07E0u);
    device.LoseAllSurfaces(restorable);
    // Called without setting the key again: file contents and key both have to come back from what
    // the object remembers.
    EXPECT_EQ(s.Restore(), 1);
    ASSERT_TRUE(s.HasSurface());
    EXPECT_FALSE(s.IsLost());
    EXPECT_EQ(Get(s, 1, 0), green);
    EXPECT_EQ(Get(s, 2, 1), 0x001Fu);
    EXPECT_TRUE(s.IsKeyed());
    EXPECT_EQ(s.NativeColorKey(), 0xF81Fu);
  }
}

TEST_F(LostSurfaceTest, RecreatingAllSurfacesTakesTheNewDisplayFormat) {
  auto kept = std::make_unique<Surface>();
  ASSERT_EQ(kept->CreateFromFile(&device, file.c_str(), 0, 1), 1);
  kept->SetColorKey(0xFF00FF);
  auto gone = std::make_unique<Surface>();
  ASSERT_EQ(gone->CreateOffscreen(&device, 4, 4, 0, 1), 1);
  // Kept only to be looked up in the list; the object behind it is gone after the reset, so it
  // must not be followed.
  Surface* goneAddress = gone.get();
  gone.reset();
  // Destruction has to take the surface off the list, or RecreateAllSurfaces would reach a dead
  // object.
  EXPECT_FALSE(IsSurfaceRegistered(goneAddress));
  auto unlisted = MakeSurface(device, PixelFormat::Rgb565(), 2, 2);

  device.SetDisplayFormat(PixelFormat::Xrgb8888());
  RecreateAllSurfaces();
  EXPECT_EQ(kept->BitCount(), 32);
  EXPECT_EQ(Get(*kept, 1, 0) & 0xFFFFFF, 0x00FF00u);
  // The key is worked out afresh for the new format: 0xF81F in 16 bits becomes 0xFF00FF in 32.
  EXPECT_EQ(kept->NativeColorKey() & 0xFFFFFF, 0xFF00FFu);
  // MakeSurface registers nothing, so this surface is passed over and keeps its 16 bits.
  EXPECT_EQ(unlisted->BitCount(), 16);
}
