// Money texts and zoom rectangles.
#include <gtest/gtest.h>

#include <sstream>

#include "robots/MoneyAmount.h"
#include "ui/ZoomRect.h"

namespace {

// Checks the text made from a money amount and the rings of a zoom effect as they shrink, pulse
// and change colour. ZoomRect keeps its elapsed time between calls: Start sets sizes, seconds and
// ring count, and each Update adds milliseconds, so the expected values depend on the updates
// before them.
TEST(Money, TheAmountsTextHasOneSeparator) {
  // The fraction is cut towards zero, so -0.5 gives "$0" without a sign, and the last three digits
  // keep their zeros, as in "$1,005".
  const struct {
    float amount;
    const char* text;
  } cases[] = {{0, "$0"},           {999, "$999"},         {100, "$100"},          {1000, "$1,000"},
               {1005, "$1,005"},    {10010, "$10,010"},    {50000, "$50,000"},     {1234567, "$1234,567"},
               {-500, "$-500"},     {-1500, "$-1,500"},    {-1005, "$-1,005"},     {1500.7f, "$1,500"},
               {-0.5f, "$0"}};
  for (const auto& c : cases) {
    std::ostringstream out;
    FormatMoney(out, c.amount);
    EXPECT_EQ(out.str(), c.text) << c.amount;
  }
  EXPECT_EQ(MoneyAmount(50000).ToString(), "$50,000");
  EXPECT_EQ(MoneyAmount(-1500).ToString(), "$-1,500");
}

TEST(Zoom, RingsShrinkAheadOfEachOtherThenPulse) {
  ZoomRect z;
  z.centreX = 100;
  z.centreY = 100;
  z.colourMode = 1;
  z.Start(75, 10, 0.25f, 5);
  z.Update(100);
  EXPECT_EQ(z.rings[0], (Rect{51, 51, 149, 149}));  // half size 75 - 0.4 x 65 = 49
  EXPECT_EQ(z.rings[4], (Rect{77, 77, 123, 123}));  // 0.1 s further: 23
  // Alpha grows with progress: 100 of 250 ms is 0.4, and 0.4 x 255 = 102.
  EXPECT_EQ(z.ringColours[0], (static_cast<uint32_t>(102) << 24) | 0xFF0000u);
  z.Update(150);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(z.rings[i], (Rect{90, 90, 110, 110})) << i;
  z.Update(50);
  EXPECT_EQ(z.ringCount, 2);
  EXPECT_EQ(z.rings[0], (Rect{90, 90, 110, 110}));
  EXPECT_EQ(z.rings[1], (Rect{89, 89, 111, 111}));
  // 0.3 s of a 0.25 s period: a fifth into the pulse, yellow fading to red.
  EXPECT_EQ(z.ringColours[0] & 0xFFFF00FFu, 0xFFFF0000u);
  // A fifth of the green is gone: 255 x 0.8 = 204.
  EXPECT_NEAR(static_cast<int>((z.ringColours[0] >> 8) & 0xFF), 204, 1);
  z.colourMode = 0;
  // 425 ms in all; the 0.7 into the pulse leaves 255 x 0.3 = 76.5 of blue.
  z.Update(125);  // 1.7 periods
  EXPECT_EQ(z.ringColours[1] & 0xFFFFFF00u, 0xFF00FF00u);
  EXPECT_NEAR(static_cast<int>(z.ringColours[1] & 0xFF), 76, 1);
}

TEST(Zoom, TheRingCountIsKeptInItsArrayAndAZeroDurationPulsesAtOnce) {
  ZoomRect z;
  z.Start(50, 10, 0.5f, 15);
  EXPECT_EQ(z.ringCount, ZoomRect::kMaxRings);
  // Updating with the largest count makes the code fill as many rings as the array holds.
  z.Update(16);
  z.Start(50, 10, 0.5f, 0);
  EXPECT_EQ(z.ringCount, 1);
  z.centreX = z.centreY = 40;
  z.Start(50, 10, 0, 5);
  z.Update(16);
  EXPECT_EQ(z.ringCount, 2);
  EXPECT_EQ(z.rings[0], (Rect{30, 30, 50, 50}));
  EXPECT_EQ(z.ringColours[0], 0xFF00FFFFu);
}

}  // namespace
