// The head-up display's quads as the renderer receives them: strip order,
// texture coordinates, colours and offsets of every element kind, the
// clock's and money counter's glyphs, the gauge's flashing, the dial.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "ui/HudQuad.h"

namespace {

// A copy of one DrawQuad call, so the corners outlive the array that was passed to the sink.
struct Drawn {
  HudVertex v[4];
  uint32_t colour;
  int texture;
};

class RecordingSink : public HudQuadSink {
 public:
  void DrawQuad(const HudVertex (&strip)[4], uint32_t colour, int texture) override {
    Drawn d{};
    for (int i = 0; i < 4; ++i) d.v[i] = strip[i];
    d.colour = colour;
    d.texture = texture;
    quads.push_back(d);
  }
  std::vector<Drawn> quads;
};

// Every call gets a fresh sink, so the result holds the quads of this one emission in drawing
// order.
std::vector<Drawn> Emit(HudQuad& q, float ox = 0, float oy = 0) {
  RecordingSink sink;
  EmitHudQuads(&q, ox, oy, sink);
  return sink.quads;
}

// Position of a strip corner: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
void ExpectCorner(const Drawn& d, int corner, float x, float y, float u, float v) {
  SCOPED_TRACE(corner);
  EXPECT_FLOAT_EQ(d.v[corner].x, x);
  EXPECT_FLOAT_EQ(d.v[corner].y, y);
  EXPECT_FLOAT_EQ(d.v[corner].u, u);
  EXPECT_FLOAT_EQ(d.v[corner].v, v);
}
// Compares corners 0 and 3 only, which is enough for an upright box; use ExpectCorner where
// corners 1 and 2 or the texture coordinates matter.
void ExpectBox(const Drawn& d, float left, float top, float right, float bottom) {
  EXPECT_FLOAT_EQ(d.v[0].x, left);
  EXPECT_FLOAT_EQ(d.v[0].y, top);
  EXPECT_FLOAT_EQ(d.v[3].x, right);
  EXPECT_FLOAT_EQ(d.v[3].y, bottom);
}

TEST(Hud, AQuadIsOneStripInItsColourMovedByTheOrigin) {
  HudQuad q;
  q.visible = true;
  q.x = 10, q.y = 20, q.width = 32, q.height = 16;
  // The far corner adds the quad's size over the texture's: 0.25 + 32 / 64 = 0.75 across and 0.5 +
  // 16 / 64 = 0.75 down. The texture size is left at its default here.
  q.u0 = 0.25f, q.v0 = 0.5f;
  q.SetTexture(5);
  q.colour = 0x80FF8040;
  // The scale touches alpha alone: 0x80 x 0.5 = 0x40, with red, green and blue unchanged.
  q.alphaScale = 0.5f;
  std::vector<Drawn> d = Emit(q, 100, 200);
  ASSERT_EQ(d.size(), 1u);
  ExpectCorner(d[0], 0, 110, 220, 0.25f, 0.5f);
  ExpectCorner(d[0], 1, 142, 220, 0.75f, 0.5f);
  ExpectCorner(d[0], 2, 110, 236, 0.25f, 0.75f);
  ExpectCorner(d[0], 3, 142, 236, 0.75f, 0.75f);
  EXPECT_EQ(d[0].colour, 0x40FF8040u);
  EXPECT_EQ(d[0].texture, 5);
  // Without a sub-rectangle the coordinates reach to 1; without a texture, -1.
  q.useSubRect = false;
  q.SetTexture(-1);
  d = Emit(q);
  ExpectCorner(d[0], 3, 42, 36, 1, 1);
  EXPECT_EQ(d[0].texture, -1);
  // Nothing for a hidden quad.
  q.visible = false;
  EXPECT_TRUE(Emit(q).empty());
}

TEST(Hud, AChildIsDrawnFromItsParentsCornerAndHiddenWithIt) {
  HudQuad parent, child;
  parent.visible = child.visible = true;
  // The fractions show that a child starts from the parent's whole position: 10.7 counts as 10 and
  // 20.2 as 20, so the child's left edge is 5 + 10 + 1 = 16.
  parent.x = 10.7f, parent.y = 20.2f;
  child.x = 1, child.y = 2, child.width = child.height = 4;
  parent.child = &child;
  std::vector<Drawn> d = Emit(parent, 5, 5);
  ASSERT_EQ(d.size(), 2u);
  ExpectBox(d[1], 5 + 10 + 1, 5 + 20 + 2, 5 + 10 + 1 + 4, 5 + 20 + 2 + 4);
  child.visible = false;
  EXPECT_EQ(Emit(parent).size(), 1u);
  child.visible = true;
  parent.visible = false;
  EXPECT_TRUE(Emit(parent).empty());
  // A chain that loops on itself is cut off.
  parent.visible = true;
  child.child = &parent;
  // Parent and child take turns, one quad per link, until 16 are drawn; without the limit the walk
  // would never end.
  EXPECT_EQ(Emit(parent).size(), 16u);
}

TEST(Hud, AnElementThatNeverRepeatsItsIndexIsCutOff) {
  // The return value is the index of the next quad, and an element ends by returning the index it
  // was given. Going 0, 1, 0, 1 never does that, so only the limit of 256 quads stops it.
  struct Cycling : HudQuad {
    int EmitVertices(float xs[4], float ys[4], float us[4], float vs[4], int index) override {
      HudQuad::EmitVertices(xs, ys, us, vs, index);
      return index == 0 ? 1 : 0;
    }
  } q;
  q.visible = true;
  EXPECT_EQ(Emit(q).size(), 256u);
}

TEST(Hud, TheGaugeFillsFromTheBottomAndShowsItsRedEmptyPartWhileFlashing) {
  HudFlashQuad g;
  g.visible = true;
  g.x = 0, g.y = 100, g.width = 5, g.height = 40;
  g.SetLevel(0.25f);
  g.colour = 0xFF00FF00;
  std::vector<Drawn> d = Emit(g);
  ASSERT_EQ(d.size(), 1u);
  // A quarter of the height of 40 is 10, measured up from the bottom edge at 140, so the fill
  // starts at 130.
  ExpectBox(d[0], 0, 130, 5, 140);
  EXPECT_EQ(d[0].colour, 0xFF00FF00u);
  // Set by hand to keep the drawing independent of the flash timing in Update. The second quad
  // covers what the fill leaves, 100 to 130.
  g.flashOn = true;
  d = Emit(g);
  ASSERT_EQ(d.size(), 2u);
  ExpectBox(d[1], 0, 100, 5, 130);
  EXPECT_EQ(d[1].colour, 0xFFFF0000u);
}

// Flashes started over ten seconds of 10 ms frames.
int Flashes(float level) {
  HudFlashQuad g;
  g.SetLevel(level);
  int starts = 0;
  bool was = false;
  for (int i = 0; i < 1000; ++i) {
    g.Update(0.01f);
    // Only the change from off to on counts, so a flash that lasts several frames is one start.
    if (g.flashOn && !was) ++starts;
    was = g.flashOn;
  }
  return starts;
}

TEST(Hud, TheGaugeFlashesFasterTheLowerItIs) {
  // A level of 0.3 is already too high to flash, and an exactly empty gauge stays steady just like
  // a full one.
  EXPECT_EQ(Flashes(0.3f), 0);
  EXPECT_EQ(Flashes(0.0f), 0);
  EXPECT_EQ(Flashes(1.0f), 0);
  // Ten seconds over the period give 10 / 0.44 = 22.7 and 10 / 0.28 = 35.7 starts. The tolerance
  // of 2 allows for periods that can only end on a whole frame.
  const int low = Flashes(0.1f), lower = Flashes(0.05f), justUnder = Flashes(0.29f);
  EXPECT_NEAR(low, 23, 2);  // every 1.08 - 0.08 x 8 = 0.44 s
  EXPECT_NEAR(lower, 36, 2);  // every 0.28 s
  EXPECT_NEAR(justUnder, 12, 2);
}

TEST(Hud, TheListDrawsTheSelectedSubRectangle) {
  HudQuadList list;
  list.visible = true;
  list.textureWidth = list.textureHeight = 512;
  // The arguments are the key, then left, top, width and height in texels.
  list.AddEntry(1, 0, 128, 384, 128);
  list.AddEntry(2, 0, 256, 384, 95);
  list.AddEntry(2, 0, 0, 10, 10);  // an existing key keeps its rectangle
  list.x = 50, list.y = 60;
  list.selected = 2;
  std::vector<Drawn> d = Emit(list);
  ASSERT_EQ(d.size(), 1u);
  // The quad takes its size from the selected entry: 50 + 384 = 434 and 60 + 95 = 155. Had the
  // second entry for key 2 won, the box would be 10 x 10.
  ExpectCorner(d[0], 0, 50, 60, 0, 0.5f);
  ExpectCorner(d[0], 3, 434, 155, 0.75f, 351.0f / 512);
}

TEST(Hud, TheDialTurnsItsSquareAndTellsItsSectors) {
  const float pi = std::numbers::pi_v<float>;
  HudRotatedQuad dial;
  dial.visible = true;
  dial.x = 100, dial.y = 100;
  // SetAngle adds a quarter turn to its argument, so -pi / 2 leaves the square upright: 48 wide
  // and centred on x, y, not hung from them.
  dial.SetAngle(-pi / 2);  // angle 0
  std::vector<Drawn> d = Emit(dial);
  ExpectBox(d[0], 76, 76, 124, 124);
  dial.SetAngle(-pi / 4);  // a quarter turn more: a diamond
  d = Emit(dial);
  // Turned by 45 degrees, corner 0 stands straight above the centre at half the diagonal, 24 x
  // 1.414 = 33.94, so its y is about 66.06.
  EXPECT_NEAR(d[0].v[0].x, 100, 1e-3);
  EXPECT_NEAR(d[0].v[0].y, 100 - 24 * std::sqrt(2.0f), 1e-3);
  int tx = 0, ty = 0;
  dial.SetAngle(-pi / 2);
  // The tip is cut to whole pixels: 100 + 13.2 becomes 113.
  dial.GetTipPoint(tx, ty);
  EXPECT_EQ(tx, 113);  // 0.55 x 24 along the angle
  EXPECT_EQ(ty, 100);

  // The copy has members of its own, yet its hit in sector 0 counts as no change because the first
  // dial was hit there just before. The order of these calls matters.
  HudRotatedQuad other = dial;
  EXPECT_TRUE(dial.HitTest(110, 101));
  EXPECT_EQ(dial.sector, 0);
  EXPECT_TRUE(other.HitTest(110, 102));
  EXPECT_FALSE(other.sectorChanged) << "the last sector is shared by every dial";
  // The offset (-10, -1) points about 186 degrees round with y down, which fits sector 6 of twelve
  // sectors of 30 degrees.
  EXPECT_TRUE(dial.HitTest(90, 99));
  EXPECT_EQ(dial.sector, 6);
  EXPECT_TRUE(dial.sectorChanged);
  EXPECT_FALSE(dial.HitTest(124, 100)) << "strictly inside";
  dial.visible = false;
  EXPECT_FALSE(dial.HitTest(110, 101));

  // Away from the pointer the dial blinks every half second.
  dial.UpdateHover(200, 200);
  EXPECT_EQ(dial.hover, 0);
  dial.colour = 0xFF123456;
  std::vector<bool> blinks;
  for (int i = 0; i < 4; ++i) {
    // The first frame already switches the blink on; it then holds for two frames of 0.25 s before
    // it switches off.
    dial.Update(0.25f);
    blinks.push_back(dial.blinkOn);
  }
  EXPECT_EQ(blinks, (std::vector<bool>{true, true, false, false}));
  // Switched on by hand, so that the later Update under the pointer is what must clear it. While
  // on, the blink colour replaces the dial's own.
  dial.blinkOn = true;
  EXPECT_EQ(dial.GetColour(0), 0xFF00FFFFu);
  dial.UpdateHover(120, 100);
  dial.Update(0.25f);
  EXPECT_FALSE(dial.blinkOn);
  EXPECT_EQ(dial.GetColour(0), 0xFF123456u);
}

TEST(Hud, TheFadeGoesFromOneColourToTheOtherAfterItsDelay) {
  HudFadeQuad f;
  f.Start(1, 2, ColorRGBA(0, 0, 0, 0), ColorRGBA(1, 1, 1, 1));
  EXPECT_EQ(f.GetColour(0), 0x00000000u);
  // One of these two seconds goes to the delay, so the fade of 2 s is half done: 127.5 is cut to
  // 0x7F in each channel. The next step runs past the end and stays at the final colour.
  f.Update(2);
  EXPECT_EQ(f.GetColour(0), 0x7F7F7F7Fu);
  f.Update(2);
  EXPECT_EQ(f.GetColour(0), 0xFFFFFFFFu);
  // With no delay and no duration the final colour holds at once, without an Update.
  f.Start(0, 0, ColorRGBA(1, 0, 0, 1), ColorRGBA(0, 0, 1, 1));
  EXPECT_EQ(f.GetColour(0), 0xFF0000FFu);
  f.visible = true;
  std::vector<Drawn> d = Emit(f);
  EXPECT_EQ(d[0].texture, -1);
  EXPECT_FLOAT_EQ(d[0].v[3].u, 0);
}

TEST(Hud, BarsShareTheWidthAndLeaveAHalfTransparentRest) {
  HudBarGraph g;
  g.visible = true;
  g.x = 10, g.width = 100, g.height = 8;
  // Each value is the filled part of an equal share of the width, here 100 / 2 = 50.
  g.values = {1, 1};
  g.colours = {ColorRGBA(1, 0, 0), ColorRGBA(0, 1, 0)};
  g.count = 2;
  std::vector<Drawn> d = Emit(g);
  ASSERT_EQ(d.size(), 2u) << "full bars leave no rest";
  ExpectBox(d[0], 10, 0, 60, 8);
  ExpectBox(d[1], 60, 0, 110, 8);
  EXPECT_EQ(d[0].colour, 0xFFFF0000u);
  EXPECT_EQ(d[1].colour, 0xFF00FF00u);
  // The bars close up instead of keeping their slots: 50 x 0.5 = 25 ends at 35, 50 x 0.2 = 10 ends
  // at 45, and the rest runs on to 110.
  g.SetValue(0, 0.5f);
  g.SetValue(1, 0.2f);
  d = Emit(g);
  ASSERT_EQ(d.size(), 3u);
  ExpectBox(d[0], 10, 0, 35, 8);
  ExpectBox(d[1], 35, 0, 45, 8);
  ExpectBox(d[2], 45, 0, 110, 8);
  EXPECT_EQ(d[2].colour, 0x80FFFFFFu);
}

// The glyph sheet's coordinates of a digit.
float DigitU(int g) { return (g % 5 * 25 + 3) / 128.0f; }
float DigitV(int g) { return (g / 5 * 30) / 128.0f; }

TEST(Hud, TheClockShowsMinutesAndSeconds) {
  // Fractions of a second are dropped, negative times show as zero, and minutes do not roll over
  // into hours: 3600 reads 60:00.
  const struct {
    float time;
    int digits[4];
    bool tensShown;
  } cases[] = {{59.9f, {0, 0, 5, 9}, false}, {-3, {0, 0, 0, 0}, false}, {3600, {6, 0, 0, 0}, true},
               {125, {0, 2, 0, 5}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    HudClock clock;
    clock.visible = true;
    clock.x = 200, clock.y = 10;
    clock.SetTime(c.time);
    std::vector<Drawn> d = Emit(clock);
    ASSERT_EQ(d.size(), 6u);
    ExpectCorner(d[0], 0, 200, 10, 0, 60 / 128.0f);  // the icon
    ExpectBox(d[1], 288, 10, 298, 40);               // the colon
    // Digits are 19 wide and close up around the colon: 50, 69, then the colon from 88 to 98, then
    // 98 and 117.
    const float offsets[4] = {50, 69, 98, 117};
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      ExpectCorner(d[static_cast<size_t>(i) + 2], 0, 200 + offsets[i], 10, DigitU(c.digits[i]), DigitV(c.digits[i]));
      const bool shown = i > 0 || c.tensShown;
      // A leading zero of the minutes is still emitted, but with no width, so the count of six
      // quads and the digit positions stay fixed.
      EXPECT_FLOAT_EQ(d[static_cast<size_t>(i) + 2].v[3].x, 200 + offsets[i] + (shown ? 19 : 0));
    }
  }
  // Counting down, and without its icon the clock starts with the colon.
  HudClock clock;
  clock.visible = true;
  clock.SetTime(61);
  clock.Update(1.5f);
  EXPECT_EQ(clock.minutes, 0);
  // The field holds the last digit of the seconds alone: 61 - 1.5 = 59.5 shows 0:59.
  EXPECT_EQ(clock.seconds, 9);
  clock.running = false;
  clock.Update(10);
  EXPECT_FLOAT_EQ(clock.GetTime(), 59.5f);
  clock.showIcon = false;
  ExpectBox(Emit(clock)[0], 88, 0, 98, 30);
}

TEST(Hud, TheMoneyCounterCentresItsDigitsAndShowsLargeAmountsWhole) {
  // The layout is centred on five digits: each digit fewer moves the dollar sign right by 8.5, cut
  // to whole pixels. Four digits give 8, none give 42, and six give -8, left of x. Zero and
  // negative amounts show the sign alone.
  const struct {
    float amount;
    const char* digits;  // the digits drawn
    float dollarX;
  } cases[] = {{0, "", 42}, {5000, "5000", 8}, {99999, "99999", 0}, {150000, "150000", -8}, {-20, "", 42}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    HudMoneyCounter m;
    m.visible = true;
    m.x = 100, m.y = 50;
    m.SetAmount(c.amount);
    std::vector<Drawn> d = Emit(m);
    ASSERT_FALSE(d.empty());
    ExpectCorner(d[0], 0, 100 + c.dollarX, 50, 90 / 128.0f, 90 / 128.0f);
    ExpectBox(d[0], 100 + c.dollarX, 50, 100 + c.dollarX + 18, 80);
    std::string drawn;
    float pen = 20;
    for (size_t i = 1; i < d.size(); ++i) {
      const float w = d[i].v[3].x - d[i].v[0].x;
      // Unused digit places arrive as quads without width and do not move the pen.
      if (w == 0) continue;
      EXPECT_FLOAT_EQ(w, 17);
      EXPECT_FLOAT_EQ(d[i].v[0].x, 100 + c.dollarX + pen);
      pen += 17;
      // Comparing floats exactly works here because dividing these small whole numbers by 128
      // loses nothing.
      for (int g = 0; g < 10; ++g)
        if (d[i].v[0].u == DigitU(g) && d[i].v[0].v == DigitV(g)) drawn += static_cast<char>('0' + g);
    }
    EXPECT_EQ(drawn, c.digits);
  }
}

}  // namespace
