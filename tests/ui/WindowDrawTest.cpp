// Drawing the window tree at known pixels (backgrounds, borders, children,
// hidden windows, failed copies, both interface sizes) and the slides.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

// Colours are written 0xRRGGBB. kBlack is also what a pixel reads when nothing has drawn on it, so
// a test that expects it checks where drawing stops.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kBlack = 0x000000;

class DrawTest : public UiTest {
 protected:
  // At 40 x 30 the picture is larger than the 20 x 10 and 20 x 20 windows it is loaded into, so a
  // copy that ignored the window's size would spill past the edge.
  DrawTest() { red = Picture("red.bmp", 40, 30, kRed); }
  std::string red;
};

TEST_F(DrawTest, BackgroundsAndChildrenLandAtTheirPlaces) {
  auto target = Target(100, 100);
  auto screen = Screen(100, 100);
  UiWindow* w = Child(screen.get(), 10, 20, 20, 10);
  ASSERT_EQ(w->LoadBackground(red.c_str()), 1);
  // A child's place is measured from its parent: 10 + 5 and 20 + 5 put this one at 15..18 by
  // 25..28 on the target, around the probe at (16, 26).
  UiWindow* child = Child(w, 5, 5, 4, 4);
  child->LoadBackground(Picture("blue.bmp", 4, 4, kBlue).c_str());
  EXPECT_EQ(screen->Update(target.get(), nullptr, 0), 1);
  EXPECT_EQ(Pixel(*target, 11, 21), kRed);
  EXPECT_EQ(Pixel(*target, 29, 29), kRed);
  EXPECT_EQ(Pixel(*target, 30, 21), kBlack) << "a larger picture is cut at the window's size";
  EXPECT_EQ(Pixel(*target, 11, 30), kBlack);
  EXPECT_EQ(Pixel(*target, 16, 26), kBlue) << "children over their parent";

  // A hidden window draws nothing of its subtree.
  const Rect all{0, 0, 100, 100};
  // The first frame is still on the target and a hidden window paints nothing over it, so without
  // this fill the old red and blue would look like a fresh draw.
  target->Fill(kBlack, &all);
  w->SetVisible(0);
  screen->Update(target.get(), nullptr, 0);
  EXPECT_EQ(Pixel(*target, 11, 21), kBlack);
  EXPECT_EQ(Pixel(*target, 16, 26), kBlack);
}

TEST_F(DrawTest, BordersUnderOrOverTheBackground) {
  auto target = Target(100, 100);
  auto screen = Screen(100, 100);
  UiWindow* w = Child(screen.get(), 10, 10, 20, 20);
  w->LoadBackground(red.c_str());
  w->borderStyle = 2;
  w->borderColour = kGreen;
  w->borderWidth = 3;
  struct Case {
    int checked, under;
    uint32_t edge;
  };
  // The target is not wiped between cases. The red background covers the whole window each time,
  // which removes the green edge of the second case before the third is checked. With checked at 0
  // there is no border at all; with under at 1 the border is there but the background hides it.
  for (const Case c : {Case{0, 0, kRed}, Case{1, 0, kGreen}, Case{1, 1, kRed}}) {
    SCOPED_TRACE(testing::Message() << "checked " << c.checked << " under " << c.under);
    w->checked = c.checked;
    w->borderUnder = c.under;
    screen->Update(target.get(), nullptr, 0);
    // The window covers 10..29 both ways and the border is 3 wide, so the bands are 10..12 and
    // 27..29. The probes take the outermost columns and the innermost rows of those bands.
    EXPECT_EQ(Pixel(*target, 10, 20), c.edge);  // left band
    EXPECT_EQ(Pixel(*target, 29, 20), c.edge);  // right band
    EXPECT_EQ(Pixel(*target, 20, 12), c.edge);  // top band
    EXPECT_EQ(Pixel(*target, 20, 27), c.edge);  // bottom band
    EXPECT_EQ(Pixel(*target, 20, 20), kRed);
  }
  // Style 1 fills the rectangle.
  w->borderStyle = 1;
  // The last case left borderUnder at 1, which would hide the fill beneath the background. checked
  // is still 1 from there and is needed.
  w->borderUnder = 0;
  screen->Update(target.get(), nullptr, 0);
  EXPECT_EQ(Pixel(*target, 20, 20), kGreen);
}

TEST_F(DrawTest, AFailedCopySkipsTheChildrenAndTheBorder) {
  auto target = Target(100, 100);
  auto screen = Screen(100, 100);
  UiWindow* w = Child(screen.get(), 0, 0, 50, 50);
  SurfaceImage empty;  // an image without a surface
  ASSERT_EQ(empty.Create(SurfaceSpec(1, 0, 0)), 1);
  w->SetBackground(&empty);
  w->checked = 1;
  w->borderStyle = 1;
  w->borderColour = kGreen;
  UiWindow* child = Child(w, 0, 0, 10, 10);
  child->LoadBackground(red.c_str());
  // The result 0 reports the failed copy. A drawn child would turn (5, 5) red and a style 1 border
  // would turn (30, 30) green.
  EXPECT_EQ(w->Update(target.get(), nullptr, 0), 0);
  EXPECT_EQ(Pixel(*target, 5, 5), kBlack);
  EXPECT_EQ(Pixel(*target, 30, 30), kBlack);
  // The image is declared after the screen and so is destroyed before it; the window must let go
  // of the pointer first.
  w->SetBackground(nullptr);
}

TEST_F(DrawTest, LoadingAndResizingBackgrounds) {
  auto target = Target(100, 100);
  auto screen = Screen(100, 100);
  UiWindow* w = Child(screen.get(), 0, 0, 10, 10);
  EXPECT_EQ(w->LoadBackground(dir.File("missing.bmp").c_str()), 0);
  EXPECT_EQ(w->Background(), nullptr);
  // A shared background is let go, not deleted, by a resize.
  SurfaceImage shared;
  shared.Create(SurfaceSpec(1, 4, 4));
  w->SetBackground(&shared);
  // A height of -1 keeps the present 10. The window gets a background of its own in the given
  // colour, hence ownsBackground below; deleting the old one would be fatal, as it is a local
  // variable here.
  w->Resize(30, -1, 0x123456);
  EXPECT_EQ(w->rect, (Rect{0, 0, 30, 10}));
  EXPECT_EQ(w->localRect, (Rect{0, 0, 30, 10}));
  EXPECT_EQ(w->ownsBackground, 1);
  screen->Update(target.get(), nullptr, 0);
  EXPECT_EQ(Pixel(*target, 29, 9), 0x123456u);
  EXPECT_EQ(Pixel(*target, 30, 9), kBlack);
}

TEST_F(DrawTest, TheMatchScreensLargerTargetIsDrawnToItsCorner) {
  auto target = Target(1280, 1024);
  auto screen = Screen(1280, 1024);
  // 1240 + 40 and 994 + 30 end exactly at 1280 x 1024, and the picture has the window's size, so
  // (1279, 1023) is the last pixel of all three.
  UiWindow* w = Child(screen.get(), 1240, 994, 40, 30);
  w->LoadBackground(red.c_str());
  screen->Update(target.get(), nullptr, 0);
  EXPECT_EQ(Pixel(*target, 1279, 1023), kRed);
  EXPECT_EQ(Pixel(*target, 1239, 1023), kBlack);
}

// ---------------------------------------------------------------------------

TEST(SlideEasing, OffsetsOfTheLinearAndEasedForms) {
  // With both shares 0 the offset is distance * elapsed / duration: -100 * 100 / 200 = -50.
  EXPECT_DOUBLE_EQ(SlideOffset(100, 200, 10, -100, 0, 0), -50);
  EXPECT_DOUBLE_EQ(SlideOffset(0, 200, 10, -100, 0, 0), 0);
  EXPECT_DOUBLE_EQ(SlideOffset(200, 0, 10, -100, 0, 0), -100) << "no time: there";
  EXPECT_DOUBLE_EQ(SlideOffset(100, 200, 10, -100, 0.7, 0.6), -50) << "shares above 1 make a linear slide";
  // A quarter accelerating and a quarter decelerating in 2 steps each, over
  // 100 in 1000 ms: the phases move 25 in steps of 25/3 and 50/3.
  struct Case {
    uint32_t t;
    double offset;
  };
  // At 100 ms no step of 125 ms is complete, so the offset is 0. At 200 ms one step of 25/3 is
  // done and 75 of the next 125 ms, 0.6, are added at that same size. Between 250 and 750 ms the
  // speed is constant.
  for (const Case c : {Case{100, 0}, Case{200, 25.0 / 3 + 0.6 * 25 / 3}, Case{250, 25}, Case{500, 50},
                       Case{750, 75}, Case{800, 85}, Case{900, 95}, Case{1000, 100}}) {
    SCOPED_TRACE(c.t);
    EXPECT_NEAR(SlideOffset(c.t, 1000, 2, 100, 0.25, 0.25), c.offset, 1e-9);
    EXPECT_NEAR(SlideOffset(c.t, 1000, 2, -100, -0.25, 0.25), -c.offset, 1e-9) << "signs mirror";
  }
  // 4 steps of 125 ms over 100: 10, 20, 30, 40 accelerating, the reverse
  // decelerating; the step under way moves at the last whole step's size.
  EXPECT_NEAR(SlidePhaseAccelerate(400, 500, 4, 100), 10 + 20 + 30 + 0.2 * 30, 1e-9);
  EXPECT_NEAR(SlidePhaseDecelerate(125, 500, 4, 100), 40, 1e-9);
  EXPECT_NEAR(SlidePhaseDecelerate(150, 500, 4, 100), 40 + 0.2 * 40, 1e-9);
  // Time past the end of the phase is held at the full distance.
  EXPECT_NEAR(SlidePhaseDecelerate(9999, 500, 4, 100), 100, 1e-9);
}

class SlideTest : public UiTest {
 protected:
  SlideTest() {
    screen = Screen(640, 480);
    panel = Child(screen.get(), 0, 0, 50, 50);
    inner = Child(panel, 10, 10, 5, 5);
    panel->SetAnimCallback([this](int data) { calls.push_back(data); }, 7);
  }
  // Sets the horizontal ends by hand after StartSlide, which takes only the duration. On a slide
  // that is already running, ms has no effect.
  void Slide(int fromX, int toX, uint32_t ms) {
    panel->StartSlide(ms);
    panel->slideStartX = fromX;
    panel->slideStartY = 0;
    panel->slideTargetX = toX;
    panel->slideTargetY = 0;
  }
  std::unique_ptr<UiWindow> screen;
  UiWindow *panel, *inner;
  std::vector<int> calls;
};

TEST_F(SlideTest, ALinearSlideSnapsWithinTenPixelsAndCallsBackOnce) {
  Slide(0, -100, 200);
  std::vector<int> xs;
  std::vector<int> done;
  for (int frame = 0; frame < 12; ++frame) {
    Frame(*screen, 20);
    xs.push_back(panel->rect.left);
    done.push_back(panel->slideDone);
    EXPECT_EQ(inner->rect.left, panel->rect.left + 10) << "children ride along";
  }
  // 20 of 200 ms is 10 pixels a frame. The ninth frame would reach -90, which is within 10 of the
  // target, so it lands on -100 and the slide is done one frame early.
  EXPECT_EQ(xs, (std::vector<int>{-10, -20, -30, -40, -50, -60, -70, -80, -100, -100, -100, -100}));
  EXPECT_EQ(done, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(calls, (std::vector<int>{7}));

  // Once over, the window is put back on its target every frame.
  panel->MoveTo(300, 300);
  Frame(*screen, 20);
  EXPECT_EQ(panel->rect.left, -100);
  EXPECT_EQ(panel->rect.top, 0);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SlideTest, HiddenWindowsDoNotSlideAndARunningSlideKeepsItsClock) {
  Slide(0, -100, 200);
  panel->SetVisible(0);
  Frame(*screen, 100);
  EXPECT_EQ(panel->rect.left, 0);
  EXPECT_EQ(panel->slideElapsed, 0u);
  panel->SetVisible(1);
  Frame(*screen, 100);
  EXPECT_EQ(panel->rect.left, -50);
  // A second start changes only the ends.
  Slide(-50, 50, 1000);
  EXPECT_EQ(panel->slideDuration, 200u);
  EXPECT_EQ(panel->slideElapsed, 100u);
  // The clock reaches 150 of the first slide's 200 ms, three quarters of the new distance of 100,
  // counted from the new start at -50.
  Frame(*screen, 50);
  EXPECT_EQ(panel->rect.left, -50 + 75);
}

TEST_F(SlideTest, TheCallbackMayChainTheNextSlide) {
  panel->SetAnimCallback(
      [this](int data) {
        calls.push_back(data);
        // This replaces the callback while it is still running, and the captured pointer is used
        // again on the next line, so the window has to keep the running function alive until it
        // returns.
        panel->SetAnimCallback([this](int d) { calls.push_back(d); }, data + 1);
        Slide(-100, 0, 100);
      },
      1);
  Slide(0, -100, 100);
  // 500 ms is ample for both slides of 100 ms. The second one must count as a new start, or its
  // callback with 2 would not come.
  for (int i = 0; i < 10; ++i) Frame(*screen, 50);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_EQ(panel->rect.left, 0);
}

// Neither the panel nor the screen's walk over its children may touch the panel once the callback
// returns. The 200 ms frame finishes the slide in one go.
TEST_F(SlideTest, ACallbackThatDeletesItsWindow) {
  panel->SetAnimCallback([this](int) { delete panel; }, 0);
  Slide(0, -100, 100);
  Frame(*screen, 200);
  EXPECT_TRUE(screen->Children().empty());
}

}  // namespace
