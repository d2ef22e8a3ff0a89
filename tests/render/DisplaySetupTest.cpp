// Setting the display up, its fallbacks, and presenting frames.
#include <gtest/gtest.h>

#include <cmath>

#include "render/StatusTextSource.h"
#include "platform/gl/Device.h"
#include "render/BitmapWriter.h"
#include "render/Image2D.h"
#include "tests/render/DisplayTestSupport.h"
#include "tests/support/TestSupport.h"

namespace bwtest {
namespace {

class DisplaySetup : public VideoTest {};

// Each size gets a new renderer after the previous one released its display. DisplayImage is
// static and shared by the renderers, which is why ReleaseDisplay has to take the back buffer away
// from it.
TEST_F(DisplaySetup, AWindowGetsItsBuffersDeviceLightAndTransforms) {
  for (auto [w, h] : {std::pair{640, 480}, std::pair{800, 600}}) {
    TestRenderer r;
    ASSERT_TRUE(r.SetUpWindow(w, h)) << r.LastError();
    ASSERT_NE(r.BackBuffer(), nullptr);
    EXPECT_EQ(r.BackBuffer()->Width(), w);
    EXPECT_EQ(r.BackBuffer()->Height(), h);
    EXPECT_EQ(RenderDevice::DisplayImage()->GetSurface(), r.BackBuffer());
    ASSERT_TRUE(r.Device3D() && r.Device3D()->IsLive());
    EXPECT_TRUE(r.SupportsZBias());

    // The half angle is 36 degrees, so k is about 1.376 and, with w / h = 4 / 3, p[5] is about
    // 1.835. The depth terms put the near plane at 1 and the far plane at 2500: z = 1 gives 0, and
    // z = 2500 gives 2500, which divided by the same z is 1.
    const double k = std::cos(M_PI * 0.2) / std::sin(M_PI * 0.2);
    const float* p = r.Projection().m;
    EXPECT_NEAR(p[0], k, 1e-5);
    EXPECT_NEAR(p[5], k * w / h, 1e-5);
    EXPECT_FLOAT_EQ(p[10], 2500.0f / 2499.0f);
    EXPECT_FLOAT_EQ(p[11], 1.0f);
    EXPECT_FLOAT_EQ(p[14], -2500.0f / 2499.0f);
    EXPECT_FLOAT_EQ(p[15], 0.0f);
    // The view shifts the scene by 50 along z, so the world's origin lies 50 in front of the eye.
    EXPECT_FLOAT_EQ(r.View().m[14], 50.0f);
    EXPECT_FLOAT_EQ(r.View().m[15], 1.0f);
    EXPECT_FLOAT_EQ(r.World().m[0], 1.0f);

    ASSERT_EQ(r.LightCount(), 1);
    const gl::LightRecord* l = r.Light(0);
    EXPECT_EQ(l->type, gl::light::kDirectional);
    EXPECT_FLOAT_EQ(l->direction.y, -1.0f);
    EXPECT_FLOAT_EQ(l->diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(l->diffuse.a, 0.0f);
    EXPECT_FLOAT_EQ(l->range, std::sqrt(FLT_MAX));

    r.ReleaseDisplay();
    EXPECT_EQ(RenderDevice::DisplayImage()->GetSurface(), nullptr);
    EXPECT_EQ(r.Device3D(), nullptr);
    EXPECT_FALSE(r.SupportsZBias());
  }
}

// A driver without hardware support is no failure: the set-up succeeds and clears the setting.
TEST_F(DisplaySetup, ADriverWithOnlyASoftwareDeviceTurnsHardwareOff) {
  TestRenderer r;
  r.drivers = [] { return std::vector<DriverSource>{FakeDriver("soft", {{640, 480, 16}})}; };
  ASSERT_EQ(r.InitDisplay(WindowSettings(640, 480), 1), 1) << r.LastError();
  EXPECT_EQ(r.Hardware3D(), 0);
  EXPECT_EQ(r.DisplayReady(), 1);
}

// The driver offers 800 x 600 at 16 bits only, so 32 bits is refused. The fallback does not settle
// for the same size at fewer bits but goes to 640 x 480 x 16, and FSDisplayWidth and the depth
// follow it.
TEST_F(DisplaySetup, ARefusedFullScreenModeFallsBackTo640x480At16Bits) {
  TestRenderer r;
  r.drivers = [] { return std::vector<DriverSource>{FakeDriver("card", {{640, 480, 16}, {800, 600, 16}})}; };
  GraphicsSettings s = WindowSettings(800, 600, 32);
  s.fullScreen = 1;
  ASSERT_EQ(r.InitDisplay(s, 1), 1) << r.LastError();
  EXPECT_EQ(r.BitsPerPixel(), 16);
  EXPECT_EQ(r.BackBuffer()->Width(), 640);
  EXPECT_EQ(r.BackBuffer()->BitCount(), 16);
  EXPECT_EQ(r.FSDisplayWidth(), 640) << "the screens work at the size shown";
  EXPECT_EQ(r.FS3DDisplayWidth(), 800);
  EXPECT_EQ(r.GetGraphicsSettings().bitsPerPixel, 16);

  // An offered 16-bit mode is a 5-6-5 back buffer of that size.
  TestRenderer ok;
  ok.drivers = r.drivers;
  GraphicsSettings sixteen = WindowSettings(800, 600, 16);
  sixteen.fullScreen = 1;
  ASSERT_EQ(ok.InitDisplay(sixteen, 1), 1);
  EXPECT_EQ(ok.BackBuffer()->Width(), 800);
  EXPECT_EQ(ok.BackBuffer()->Format(), PixelFormat::Rgb565());
  EXPECT_EQ(ok.DisplayModeName(ok.CurrentDisplayMode()), "800 x 600 x 16");
}

TEST_F(DisplaySetup, BadSettingsInTheFileStillGiveADisplayAndAreWrittenBackRepaired) {
  TempDir dir;
  const std::string path = dir.Write("Brawlworks.cfg",
                                     "[Begin Graphics Config]\nFSDisplayWidth=0\nBitsPerPixel=7\nFullScreen=9\n"
                                     "MagMinFiltering=Bogus\nDisplayDriver=No Such Card\n[End Graphics Config]\n");
  {
    // A width of 0 becomes 640, 7 bits become 16 and Bogus becomes Linear, while the unknown card
    // selects driver 0.
    TestRenderer r;
    GraphicsSettings s = WindowSettings(640, 480);
    s.configPath = path;
    ASSERT_EQ(r.InitDisplay(s, 1), 1) << r.LastError();
    EXPECT_EQ(r.FSDisplayWidth(), 640);
    EXPECT_EQ(r.BitsPerPixel(), 16);
    EXPECT_EQ(r.MagMinFiltering(), "Linear");
    EXPECT_EQ(r.ConfigPath(), path);
    EXPECT_EQ(r.CurrentDriverIndex(), 0);
  }
  // The file is read once the renderer is gone, so anything written on its way out is included.
  const std::string written = ReadFileBytes(path);
  EXPECT_NE(written.find("FSDisplayWidth=640\n"), std::string::npos) << written;
  EXPECT_NE(written.find("BitsPerPixel=16\n"), std::string::npos);
  EXPECT_NE(written.find("MagMinFiltering=Linear\n"), std::string::npos);
  EXPECT_EQ(written.find("No Such Card"), std::string::npos) << "the driver in use is recorded";
}

TEST_F(DisplaySetup, WithoutOpenGLTheSetUpFailsCleanly) {
  TestRenderer r;
  // This is a static switch, so it is lifted right after InitDisplay and before the checks; left
  // on, it would also block the set-ups of later tests.
  platform::gl::Device::BlockCreationForTest(true);
  GraphicsSettings s = WindowSettings(640, 480);
  s.fullScreen = 1;
  const int result = r.InitDisplay(s, 1);
  platform::gl::Device::BlockCreationForTest(false);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(RenderDevice::DisplayImage()->GetSurface(), nullptr);
  EXPECT_EQ(r.PresentFrame(), 0);
  EXPECT_EQ(r.SaveScreenshot("never"), 0);

  // Device creation is allowed again here, so this failure comes from the driver that cannot be
  // opened.
  TestRenderer broken;
  broken.drivers = [] {
    DriverSource d = FakeDriver("broken", {{640, 480, 16}});
    d.ok = false;
    return std::vector<DriverSource>{d};
  };
  EXPECT_EQ(broken.InitDisplay(WindowSettings(640, 480), 1), 0);
}

// Counts the renderer's calls and paints a mark for each kind of drawing: red from 10 to 20 for
// the screen, white from 30 to 32 for the cursor. A pixel inside each, 15,15 or 31,31, then tells
// which drawing reached the frame.
class RecordingHost : public RendererHost {
 public:
  void DrawCurrentScreen(Image2D* target) override {
    ++screens;
    const Rect r{10, 10, 20, 20};
    target->Fill(0xFF0000, &r);
  }
  void DrawCursor(Image2D* target) override {
    ++cursors;
    const Rect r{30, 30, 32, 32};
    target->Fill(0xFFFFFF, &r);
  }
  bool IsInactive() override { return inactive; }
  void ReloadFonts() override { ++fontReloads; }
  int screens = 0, cursors = 0, fontReloads = 0;
  bool inactive = false;
};

TEST_F(DisplaySetup, PresentClearsDrawsTheScreenAndCursorAndShowsTheFrame) {
  RecordingHost host;
  TestRenderer r;
  // The host is set before the set-up, since InitDisplay itself leads to a ReloadFonts call.
  r.SetHost(&host);
  EXPECT_EQ(r.PresentFrame(), 0) << "no display yet";
  EXPECT_EQ(host.screens, 0);
  ASSERT_EQ(r.InitDisplay(WindowSettings(640, 480), 1), 1);
  EXPECT_EQ(host.fontReloads, 1);

  r.BackBuffer()->Fill(0x123456, nullptr);  // last frame's leftovers are cleared
  ASSERT_EQ(r.PresentFrame(), 1);
  EXPECT_EQ(host.screens, 1);
  EXPECT_EQ(host.cursors, 1);
  bmp::RgbImage frame;
  ASSERT_EQ(r.Device3D()->ReadFrame(frame), 1);
  ASSERT_EQ(frame.width, 640);
  EXPECT_EQ(frame.At(0, 0), 0x000000u);
  EXPECT_EQ(frame.At(15, 15), 0xFF0000u);
  EXPECT_EQ(frame.At(31, 31), 0xFFFFFFu);

  // While inactive, the host is not asked to draw the screen; the red pixel still being there
  // shows that the clearing is skipped too.
  host.inactive = true;
  ASSERT_EQ(r.PresentFrame(), 1);
  EXPECT_EQ(host.screens, 1) << "an inactive window only shows the last frame";
  ASSERT_EQ(r.Device3D()->ReadFrame(frame), 1);
  EXPECT_EQ(frame.At(15, 15), 0xFF0000u);
}

// A lost display is not an error: PresentFrame gives 1 and leaves the screen undrawn. The first
// frame after the loss reloads the fonts and is drawn as well, so two frames give two screens.
// WrongMode, by contrast, gives 0.
TEST_F(DisplaySetup, ALostDisplaySkipsFramesAndIsRestoredOnce) {
  RecordingHost host;
  TestRenderer r;
  r.SetHost(&host);
  ASSERT_EQ(r.InitDisplay(WindowSettings(640, 480), 1), 1);
  r.state = TestRenderer::DisplayState::Lost;
  EXPECT_EQ(r.PresentFrame(), 1);
  EXPECT_EQ(r.PresentFrame(), 1);
  EXPECT_TRUE(r.DisplayLost());
  EXPECT_EQ(host.screens, 0);
  r.state = TestRenderer::DisplayState::Ok;
  EXPECT_EQ(r.PresentFrame(), 1);
  EXPECT_EQ(r.PresentFrame(), 1);
  EXPECT_EQ(host.fontReloads, 2) << "once at the set-up, once after the loss";
  EXPECT_EQ(host.screens, 2);
  r.state = TestRenderer::DisplayState::WrongMode;
  EXPECT_EQ(r.PresentFrame(), 0);
}

TEST_F(DisplaySetup, MatchAndMenuUsesSetTheDisplayUpAtTheirSizes) {
  // Full screen: the fight at the chosen mode, the menus at theirs; a
  // window (the mode cannot be chosen there) keeps the menus' size for
  // fights too, also right after full screen at another mode.
  TestRenderer r;
  GraphicsSettings s = WindowSettings(640, 480);
  s.fs3DDisplayWidth = 800;
  s.fs3DDisplayHeight = 600;
  // The last pass checks that the window's 640 does not stick when full screen returns with its
  // 800.
  for (int full : {1, 0, 1}) {
    s.fullScreen = full;
    ASSERT_EQ(r.InitDisplay(s, 1), 1);
    EXPECT_EQ(r.BackBuffer()->Width(), 640);
    r.EnterMatchDisplayMode();
    ASSERT_NE(r.BackBuffer(), nullptr);
    EXPECT_EQ(r.BackBuffer()->Width(), full ? 800 : 640) << full;
    EXPECT_EQ(r.BackBuffer()->Height(), full ? 600 : 480) << full;
    // In a window the match width is 640 while the chosen FS3DDisplayWidth is still 800, so the
    // two are not interchangeable.
    EXPECT_EQ(r.MatchWidth(), r.BackBuffer()->Width());
    EXPECT_EQ(r.MatchHeight(), r.BackBuffer()->Height());
    EXPECT_EQ(r.FS3DDisplayWidth(), 800) << "the chosen mode stays chosen";
    r.EnterMenuDisplayMode();
    ASSERT_NE(r.BackBuffer(), nullptr);
    EXPECT_EQ(r.BackBuffer()->Width(), 640);
  }
  // The settings still ask for full screen with 800 for fights, so 640 shows that use 7 is not
  // taken for a match.
  EXPECT_EQ(r.InitDisplay(s, 7), 1);
  EXPECT_EQ(r.BackBuffer()->Width(), 640) << "other uses are 640 x 480";
}

TEST_F(DisplaySetup, TheWindowsDestinationFollowsItsMovesOnlyInAWindow) {
  TestRenderer r;
  ASSERT_EQ(r.InitDisplay(WindowSettings(640, 480), 1), 1);
  // The move gives only the near corner; the far one adds the size: 100 + 640 = 740 and 50 + 480 =
  // 530.
  r.OnWindowMoved(100, 50);
  EXPECT_EQ(r.DestinationRect(), (Rect{100, 50, 740, 530}));
  GraphicsSettings s = WindowSettings(640, 480);
  s.fullScreen = 1;
  ASSERT_EQ(r.InitDisplay(s, 1), 1);
  const Rect before = r.DestinationRect();
  r.OnWindowMoved(7, 7);
  EXPECT_EQ(r.DestinationRect(), before);
}

class FixedText : public StatusTextSource {
 public:
  explicit FixedText(std::string t) : text(std::move(t)) {}
  std::string Text() override { return text; }
  std::string text;
};

// Texts are joined with nothing between them, so each source brings its own spaces and line ends.
TEST(StatusText, JoinsTheSourcesInOrder) {
  TestRenderer r;
  EXPECT_EQ(r.StatusText(), "");
  FixedText a(" 60.0 FPS Ann\n"), b("12 bodies\n");
  // Sources are passed by address and stay the caller's, so they have to be alive whenever
  // StatusText is called.
  r.AddStatusTextSource(&a);
  r.AddStatusTextSource(&b);
  EXPECT_EQ(r.StatusText(), " 60.0 FPS Ann\n12 bodies\n");
}

}  // namespace
}  // namespace bwtest
