// The options screen: every graphics and sound choice applied, written to
// "Brawlworks.cfg" and read back at the next start; the display set up again
// at run time and back with its pictures intact; a full screen that cannot
// be had; the panels' tabs, Back and slides.
#include <gtest/gtest.h>

#include "render/TextureSurface.h"
#include "screens/GraphicsOptionsScreen.h"
#include "screens/OptionsScreen.h"
#include "screens/SoundOptionsScreen.h"
#include "tests/screens/FrontEndFixture.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiScrollBar.h"
#include "ui/controls/UiToggleButton.h"

namespace frontend {
namespace {

namespace gl = platform::gl;

// Each test calls Start before Open. Open hands back the screen that owns both panels, and the
// tests then work them through simulated mouse input, checking the captions, the renderer and
// sound getters, and the picture drawn.
class OptionsTest : public FrontEndTest {
 protected:
  // The options screen with its panel slid in.
  OptionsScreen* Open() {
    auto* options = Show<OptionsScreen>("OPTIONS");
    // A failed ASSERT returns without a value, so gtest allows it only in void functions; here
    // EXPECT reports a null and the function still returns.
    EXPECT_NE(options, nullptr);
    // Twelve frames are enough for the slide to finish, after which the panel's top is 0. Clicks
    // aim at where the controls are, so the panel has to be at rest first.
    Frames(12);
    return options;
  }
  // Drags the volume slider's thumb by dx pixels.
  void DragThumb(UiScrollBar* slider, int dx) {
    // The reference follows the thumb as it moves, so the grab point is copied into x and y before
    // the first move; every later position is counted from there.
    const Rect& t = slider->thumb->rect;
    const int x = (t.left + t.right) / 2, y = (t.top + t.bottom) / 2;
    MoveTo(x, y);
    manager->DispatchInput(WM_LBUTTONDOWN, 1, MouseParam(x, y));
    // The drag passes through a halfway point: -80 goes to -40 and then to -80. The true argument
    // marks the moves made between button down and button up.
    MoveTo(x + dx / 2, y, true);
    MoveTo(x + dx, y, true);
    manager->DispatchInput(WM_LBUTTONUP, 0, MouseParam(x + dx, y));
    MoveTo(x + dx, y);
  }
  // Makes a std::string so that EXPECT_EQ compares the text and not two character pointers.
  static std::string Caption(const UiLabel* label) { return label->GetCaption(); }
};

TEST_F(OptionsTest, EveryOptionIsAppliedWrittenAndReadBackAtTheNextStart) {
  Start();
  OptionsScreen* options = Open();
  GraphicsOptionsScreen& g = *options->graphicsPanel;
  EXPECT_EQ(g.rect.top, 0) << "the panel has slid in";
  EXPECT_EQ(Caption(g.driverLabel), "Card A");
  EXPECT_EQ(Caption(g.modeLabel), "640 x 480 x 16");
  EXPECT_FALSE(g.modeRight->IsEnabled()) << "the mode counts in full screen only";

  Click(g.driverRight);
  Click(g.fullScreenToggle);
  EXPECT_TRUE(g.modeRight->IsEnabled());
  Click(g.modeRight);
  // The filters run Linear, Anisotropic, Point and round again, so one step left from Linear lands
  // on Point.
  Click(g.filterLeft);
  Click(g.lowDetailToggle);
  EXPECT_EQ(renderer->setUps, 0) << "graphics changes wait for Apply";
  Click(g.applyButton);
  // Five clicks on the panel lead to a single set-up of the display, because Apply takes all the
  // pending choices together.
  EXPECT_EQ(renderer->setUps, 1);
  EXPECT_EQ(renderer->DriverName(renderer->CurrentDriverIndex()), "Card B");
  EXPECT_EQ(renderer->FullScreen(), 1);
  EXPECT_EQ(renderer->BitsPerPixel(), 32);
  EXPECT_EQ(renderer->MagMinFiltering(), "Point");
  EXPECT_EQ(renderer->GfxDetail(), 0);
  EXPECT_EQ(Caption(g.modeLabel), "640 x 480 x 32") << "the panel shows what the device took";

  Click(g.soundTabButton);
  SoundOptionsScreen& s = *options->soundPanel;
  ASSERT_TRUE(s.IsVisible());
  EXPECT_FALSE(g.IsVisible());
  EXPECT_FALSE(s.applyButton->IsVisible());
  Click(s.effectsBox);
  Click(s.musicBox);
  Click(s.eightBitToggle);
  Click(s.driverRight);
  DragThumb(s.volumeSlider, -80);
  // The exact volume depends on the slider's geometry, so the test only bounds it between -3000
  // and -500, clear of the loud end. The value read here is then expected unchanged from the sound
  // system, the file and the restarted game.
  const int volume = s.volumeSlider->Position();
  EXPECT_LT(volume, -500);
  EXPECT_GT(volume, -3000);
  // Sound changes take effect at once.
  EXPECT_EQ(sound->SoundOn(), 0);
  EXPECT_EQ(sound->MusicOn(), 0);
  EXPECT_EQ(sound->SoundQuality(), 8);
  EXPECT_EQ(sound->SelectedDriver(), 1);
  EXPECT_EQ(sound->Volume(), volume);

  Restart();
  const std::string cfg = bwtest::ReadFileBytes("Brawlworks.cfg");
  // The newline added to each entry pins the end of its value: without it, "Volume=-80" would also
  // be found in "Volume=-800".
  for (const std::string& line : std::vector<std::string>{"FullScreen=1", "BitsPerPixel=32", "GfxDetail=0", "MagMinFiltering=Point",
                                 "DisplayDriver=Card B", "SoundOn=0", "MusicOn=0", "SoundQuality=8",
                                 "Volume=" + std::to_string(volume)})
    EXPECT_NE(cfg.find(line + "\n"), std::string::npos) << line << " in\n" << cfg;
  EXPECT_EQ(renderer->FullScreen(), 1);
  EXPECT_EQ(renderer->BitsPerPixel(), 32);
  EXPECT_EQ(renderer->MagMinFiltering(), "Point");
  EXPECT_EQ(renderer->GfxDetail(), 0);
  EXPECT_EQ(renderer->DriverName(renderer->CurrentDriverIndex()), "Card B");
  EXPECT_EQ(sound->SoundOn(), 0);
  EXPECT_EQ(sound->MusicOn(), 0);
  EXPECT_EQ(sound->SoundQuality(), 8);
  EXPECT_EQ(sound->Volume(), volume);

  // And the panels show them.
  options = Open();
  // New references are taken because g and s belong to the screen from before the restart.
  GraphicsOptionsScreen& g2 = *options->graphicsPanel;
  SoundOptionsScreen& s2 = *options->soundPanel;
  EXPECT_EQ(Caption(g2.driverLabel), "Card B");
  EXPECT_EQ(Caption(g2.modeLabel), "640 x 480 x 32");
  EXPECT_EQ(Caption(g2.filterLabel), "Point");
  EXPECT_TRUE(g2.fullScreenToggle->IsOn());
  EXPECT_FALSE(g2.windowToggle->IsOn());
  EXPECT_TRUE(g2.lowDetailToggle->IsOn());
  EXPECT_FALSE(g2.highDetailToggle->IsOn());
  EXPECT_FALSE(s2.effectsBox->IsOn());
  EXPECT_FALSE(s2.musicBox->IsOn());
  EXPECT_TRUE(s2.eightBitToggle->IsOn());
  EXPECT_EQ(s2.volumeSlider->Position(), volume) << "the slider starts at the volume in use";
}

TEST_F(OptionsTest, ADisplaySwitchAndBackKeepsTexturesSurfacesAndFonts) {
  Start();
  // A texture the 3D device draws over the screens every frame.
  TextureSurface texture;
  // ASSERT stops the test here, since the picture comparisons below mean nothing without a loaded
  // texture.
  ASSERT_EQ(texture.LoadTexture(renderer.get(), "Graphics\\BotLab\\UI_3D_Dial.tga"), 1);
  // The hook captures the local texture by reference, so it has to be cleared before this test
  // returns.
  host.afterScreen = [&] {
    // The device is asked for on every call, so no pointer to it is held across a display switch.
    D3DDevice* dev = renderer->Device3D();
    // With the depth test off, nothing drawn earlier can hide the quad. The stage then passes the
    // texel through alone, ignoring the vertex colour, and point filtering keeps neighbouring
    // texels from being blended.
    renderer->SetRenderState(gl::rs::kZEnable, 0);
    renderer->SetTextureStageState(0, gl::tss::kColorOp, gl::tv::kSelectArg1);
    renderer->SetTextureStageState(0, gl::tss::kColorArg1, gl::tv::kArgTexture);
    renderer->SetTextureStageState(0, gl::tss::kMagFilter, gl::tv::kFilterPoint);
    renderer->SetTextureStageState(0, gl::tss::kMinFilter, gl::tv::kFilterPoint);
    dev->SetTexture(0, &texture);
    // A 64 by 64 pixel square in screen coordinates, from (520, 20) to (584, 84). A strip wants
    // the corners in the order top left, top right, bottom left, bottom right.
    const bwtest::ScreenVertex quad[4] = {{520, 20, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0},
                                          {584, 20, 0.5f, 1, 0xFFFFFFFF, 0, 1, 0},
                                          {520, 84, 0.5f, 1, 0xFFFFFFFF, 0, 0, 1},
                                          {584, 84, 0.5f, 1, 0xFFFFFFFF, 0, 1, 1}};
    dev->DrawPrimitive(gl::prim::kTriangleStrip, gl::fvf::kScreenVertex, quad, 4);
    dev->SetTexture(0, nullptr);
  };
  OptionsScreen* options = Open();
  GraphicsOptionsScreen& g = *options->graphicsPanel;
  const bmp::RgbImage before = Picture();

  // Full screen at 16 bits: every surface is made again in the new format.
  Click(g.fullScreenToggle);
  Click(g.applyButton);
  ASSERT_EQ(renderer->FullScreen(), 1);
  ASSERT_EQ(renderer->BackBuffer()->BitCount(), 16);
  const bmp::RgbImage full = Picture();
  // The loops below use one pair of coordinates for both pictures, so a different size has to stop
  // the test first.
  ASSERT_EQ(full.width, before.width);
  // Only the switches just clicked and the mode row they enable differ.
  const UiWindow* changedControls[] = {g.fullScreenToggle, g.windowToggle, g.modeLeft, g.modeLabel, g.modeRight};
  // Right and bottom edges lie outside a rectangle, so a control from 10 to 20 covers the pixels
  // 10 to 19.
  auto changedControl = [&](int x, int y) {
    for (const UiWindow* c : changedControls)
      if (x >= c->rect.left && x < c->rect.right && y >= c->rect.top && y < c->rect.bottom) return true;
    return false;
  };
  // Pixels are counted and checked once, which gives one failure instead of thousands. The
  // tolerance of 8 covers the colour depth: a 5-bit channel drops the low three bits, so 205 may
  // come back as 200, and the loss is at most 7.
  int far = 0;
  for (int y = 0; y < before.height; ++y)
    for (int x = 0; x < before.width; ++x)
      if (!changedControl(x, y) && !bwtest::NearRgb(full.At(x, y), before.At(x, y), 8)) ++far;
  EXPECT_EQ(far, 0) << "the full-screen picture is the window's in 16-bit colour";

  Click(g.windowToggle);
  Click(g.applyButton);
  ASSERT_EQ(renderer->FullScreen(), 0);
  EXPECT_EQ(options->Background(), manager->ScreenImage()) << "the screens keep their shared picture";
  const bmp::RgbImage after = Picture();
  ASSERT_EQ(after.width, before.width);
  // No tolerance and no excluded controls this time: the toggles are back where they began, and a
  // picture rebuilt from its 16-bit copy would show up as changed pixels.
  int changed = 0;
  for (int y = 0; y < before.height; ++y)
    for (int x = 0; x < before.width; ++x) changed += after.At(x, y) != before.At(x, y);
  EXPECT_EQ(changed, 0) << "back in the window the picture is the same, pixel for pixel";
  // Drops the hook while the texture it refers to still exists.
  host.afterScreen = nullptr;
}

TEST_F(OptionsTest, AFullScreenThatCannotBeHadFallsBackToAWindowAndSaysSo) {
  // A driver without display modes cannot go full screen.
  drivers = [] { return std::vector<DriverSource>{bwtest::FakeDriver("Card A", {})}; };
  Start();
  GraphicsOptionsScreen& g = *Open()->graphicsPanel;
  std::string said;
  // The step is queued before Apply is clicked because the message box has to be answered while
  // that click is still being handled. It copies the text first, as OK closes the box.
  services.steps.push_back([&] {
    MessageDialog* box = manager->GetMessageDialog();
    said = box->textLabel->GetCaption();
    Click(box->okButton);
  });
  Click(g.fullScreenToggle);
  Click(g.applyButton);
  EXPECT_EQ(renderer->FullScreen(), 0);
  EXPECT_EQ(renderer->DisplayReady(), 1);
  EXPECT_NE(said.find("Полноэкранный режим недоступен"), std::string::npos) << said;
  EXPECT_TRUE(g.windowToggle->IsOn()) << "the panel shows the window the device took";
  EXPECT_FALSE(g.fullScreenToggle->IsOn());
  // The pending choice is corrected along with the buttons: the toggle had set it to 1, and the
  // refused Apply leaves it at 0.
  EXPECT_EQ(g.pendingGraphicsSettings.fullScreen, 0);
}

TEST_F(OptionsTest, ApplyWithoutAChangeKeepsTheDisplayAndBackDiscardsChanges) {
  Start();
  GraphicsOptionsScreen* g = Open()->graphicsPanel;
  Click(g->applyButton);
  EXPECT_EQ(renderer->setUps, 0);
  // A change taken back is no change either.
  Click(g->filterRight);
  // Linear goes to Anisotropic and back, so Apply has to compare the values themselves; a mere
  // note that something was clicked would set the display up again.
  Click(g->filterLeft);
  Click(g->applyButton);
  EXPECT_EQ(renderer->setUps, 0);

  Click(g->filterRight);
  Click(g->modeLeft);  // disabled in a window: nothing happens
  Click(g->fullScreenToggle);
  EXPECT_EQ(Caption(g->filterLabel), "Anisotropic");
  Click(g->backButton);
  Frames(12);
  EXPECT_EQ(log, Log({"MAIN_MENU 0"})) << "Back slides the panel out, then the main menu";
  EXPECT_EQ(g->rect.top, OptionsScreen::kPanelOutY);
  EXPECT_EQ(renderer->setUps, 0);

  g = Open()->graphicsPanel;
  // Opening the screen again refills the pending settings from those in use, so both the caption
  // and the pending value return to Linear.
  EXPECT_EQ(Caption(g->filterLabel), "Linear") << "changes left without Apply are forgotten";
  EXPECT_TRUE(g->windowToggle->IsOn());
  EXPECT_EQ(g->pendingGraphicsSettings.magMinFiltering, "Linear");
}

TEST_F(OptionsTest, ArrowsWrapAtBothEnds) {
  Start();
  OptionsScreen* options = Open();
  GraphicsOptionsScreen& g = *options->graphicsPanel;
  // The mode arrows are disabled in a window, so full screen is chosen before they are tried.
  Click(g.fullScreenToggle);
  const char* modes[] = {"640 x 480 x 16", "640 x 480 x 32", "800 x 600 x 16", "800 x 600 x 32"};
  for (int i = 1; i <= 4; ++i) {
    Click(g.modeRight);
    // The fourth step gives 4 % 4 = 0, the first mode again. One step left from there must then
    // reach index 3, the last.
    EXPECT_EQ(Caption(g.modeLabel), modes[i % 4]);
  }
  Click(g.modeLeft);
  EXPECT_EQ(Caption(g.modeLabel), modes[3]);
  EXPECT_EQ(g.pendingGraphicsSettings.fs3DDisplayWidth, 800);
  EXPECT_EQ(g.pendingGraphicsSettings.fs3DDisplayHeight, 600);
  EXPECT_EQ(g.pendingGraphicsSettings.bitsPerPixel, 32);
  for (const char* filter : {"Anisotropic", "Point", "Linear"}) {
    Click(g.filterRight);
    EXPECT_EQ(Caption(g.filterLabel), filter);
  }
  // With two drivers, a step left from Card A wraps to Card B, and a second one returns to Card A.
  Click(g.driverLeft);
  EXPECT_EQ(Caption(g.driverLabel), "Card B");
  Click(g.driverLeft);
  EXPECT_EQ(Caption(g.driverLabel), "Card A");

  // The sound driver arrows count from the first driver, whatever is in use.
  Click(g.soundTabButton);
  SoundOptionsScreen& s = *options->soundPanel;
  // Counting starts at index 0, so a step left wraps to 1, the last of two; the steps right then
  // give 0 and 1.
  Click(s.driverLeft);
  EXPECT_EQ(sound->SelectedDriver(), 1);
  Click(s.driverRight);
  EXPECT_EQ(sound->SelectedDriver(), 0);
  Click(s.driverRight);
  EXPECT_EQ(sound->SelectedDriver(), 1);
}

TEST_F(OptionsTest, TheVolumeFollowsOnlyTheDraggedThumbAndTheTabsKeepTheirPanel) {
  // Written before Start, because the settings are read while the game starts.
  dir.Write("Brawlworks.cfg", "[Begin Sound Config]\nVolume=-1200\n[End Sound Config]\n");
  Start();
  OptionsScreen* options = Open();
  Click(options->graphicsPanel->soundTabButton);
  SoundOptionsScreen& s = *options->soundPanel;
  EXPECT_EQ(s.volumeSlider->Position(), -1200);
  // A click on the bar beside the thumb moves nothing.
  MoveTo(s.volumeSlider->rect.left + 3, s.volumeSlider->rect.top + 5);
  manager->DispatchInput(WM_LBUTTONDOWN, 1, MouseParam(s.volumeSlider->rect.left + 3, s.volumeSlider->rect.top + 5));
  manager->DispatchInput(WM_LBUTTONUP, 0, MouseParam(s.volumeSlider->rect.left + 3, s.volumeSlider->rect.top + 5));
  EXPECT_EQ(sound->Volume(), -1200);
  // 400 pixels carry the mouse past the slider's end, and the position stops at 0, the loudest
  // value.
  DragThumb(s.volumeSlider, 400);
  EXPECT_EQ(s.volumeSlider->Position(), 0);
  EXPECT_EQ(sound->Volume(), 0);
  // Released off the slider, the drag ends there: a quick move away
  // afterwards changes neither the slider nor the volume.
  const Rect thumb = s.volumeSlider->thumb->rect;
  // Unlike in DragThumb, the rectangle is a copy, so it keeps the place where the thumb was
  // grabbed.
  const int x = (thumb.left + thumb.right) / 2, y = (thumb.top + thumb.bottom) / 2;
  MoveTo(x, y);
  manager->DispatchInput(WM_LBUTTONDOWN, 1, MouseParam(x, y));
  MoveTo(x - 60, y + 50, true);
  const int released = sound->Volume();
  EXPECT_LT(released, -500);
  EXPECT_GT(released, -3000);
  manager->DispatchInput(WM_LBUTTONUP, 0, MouseParam(x - 60, y + 50));
  // The mouse goes another 340 pixels left with the button up. A slider still holding on to the
  // drag would follow it and lower the volume further.
  MoveTo(x - 400, y + 50);
  EXPECT_EQ(s.volumeSlider->Position(), released);
  EXPECT_EQ(sound->Volume(), released);

  // Leaving from the sound panel shows it first next time.
  Click(s.backButton);
  Frames(12);
  // The screen is fetched again after Back, and this time it opens with the sound panel slid in
  // and the graphics panel hidden.
  options = Open();
  EXPECT_TRUE(options->soundPanel->IsVisible());
  EXPECT_FALSE(options->graphicsPanel->IsVisible());
  EXPECT_EQ(options->soundPanel->rect.top, 0);
  Click(options->soundPanel->graphicsTabButton);
  EXPECT_TRUE(options->graphicsPanel->IsVisible());
  EXPECT_FALSE(options->soundPanel->IsVisible());
}

}  // namespace
}  // namespace frontend
