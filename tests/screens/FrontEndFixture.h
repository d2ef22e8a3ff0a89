// The front-end screens as the game runs them: the screen manager with the
// game's screens (the ones not built here stand in as screens that log their
// activations), a renderer on the off-screen display with drivers the test
// chooses, a sound manager on the null output, the generated data set, and
// "Brawlworks.cfg" in a folder of the test's own. A restart deletes and makes
// the parts again, as quitting and starting the game does.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/FrameTime.h"
#include "core/ScreenSwitch.h"
#include "core/sound/SoundManager.h"
#include "render/BitmapWriter.h"
#include "render/Image2D.h"
#include "screens/ScreenFactory.h"
#include "tests/screens/LoggedScreen.h"
#include "tests/screens/MatchStandInScreen.h"
#include "tests/render/DisplayTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui/ScreenManager.h"
#include "ui/controls/MessageDialog.h"
#include "ui/controls/UiResources.h"

namespace frontend {

using screentest::Log;
using screentest::LoggedScreen;
using screentest::Manager;

// The null output listed twice, so that the driver can be changed.
class TwoDeviceSound : public SoundManager {
 public:
  int EnumerateDrivers() override {
    const int ok = SoundManager::EnumerateDrivers();
    if (DriverCount() > 0) AddDriver(DriverName(0));
    return ok;
  }
};

// The renderer the game's host would be: the screens and their surfaces.
class Host : public RendererHost {
 public:
  void DrawCurrentScreen(Image2D* target) override {
    if (ScreenManager* m = ScreenManager::Active()) m->DrawScreen(target, nullptr, 0);
    if (afterScreen) afterScreen();
  }
  Image2D* ScreenImage() override {
    ScreenManager* m = ScreenManager::Active();
    return m ? m->ScreenImage() : nullptr;
  }
  void CreateUiSurface() override {
    if (ScreenManager* m = ScreenManager::Active()) m->CreateUiSurface();
  }
  void ReleaseUiSurface() override {
    if (ScreenManager* m = ScreenManager::Active()) m->ReleaseUiSurface();
  }
  void ReloadFonts() override {
    if (ScreenManager* m = ScreenManager::Active()) m->ReloadFonts();
  }
  void ReleaseFontSurface() override {
    if (ScreenManager* m = ScreenManager::Active()) m->ReleaseFontSurface();
  }
  // 3D drawing of the test over the screens.
  std::function<void()> afterScreen;
};

class CountingRenderer : public bwtest::TestRenderer {
 public:
  int InitDisplay(const GraphicsSettings& settings, int use) override {
    ++setUps;
    return TestRenderer::InitDisplay(settings, use);
  }
  int setUps = 0;
};

class Services : public UiServices {
 public:
  SceneRenderer* Renderer() override { return renderer; }
  SoundManager* Sound() override { return sound; }
  int DisplayWidth() override { return renderer && renderer->FSDisplayWidth() > 0 ? renderer->FSDisplayWidth() : 640; }
  int DisplayHeight() override {
    return renderer && renderer->FSDisplayHeight() > 0 ? renderer->FSDisplayHeight() : 480;
  }
  // A modal wait runs one step a pass; without steps it cannot wait.
  bool PumpPendingMessage() override {
    if (steps.empty()) return false;
    auto step = std::move(steps.front());
    steps.pop_front();
    step();
    return true;
  }
  SceneRenderer* renderer = nullptr;
  SoundManager* sound = nullptr;
  std::deque<std::function<void()>> steps;
};

inline std::vector<DisplayModeRow> Modes() {
  return {{640, 480, 16}, {640, 480, 32}, {800, 600, 16}, {800, 600, 32}};
}

class FrontEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(platform::Init()); }

  FrontEndTest() : cd_(dir.Path()) {
    namespace fs = std::filesystem;
    // The data set, read where the game reads it: the current folder.
    for (const char* name : {"Graphics", "Main Menu.bmp"})
      fs::create_symlink(fs::path(bwtest::ProgramDir()) / name, fs::path(dir.Path()) / name);
    drivers = [] { return std::vector<DriverSource>{bwtest::FakeDriver("Card A", Modes()),
                                                    bwtest::FakeDriver("Card B", Modes())}; };
  }
  ~FrontEndTest() override {
    Stop();
    FrameMilliseconds = 0;
  }

  // The game's start: display, sound, then the screens with the main menu.
  void Start() {
    renderer = std::make_unique<CountingRenderer>();
    renderer->drivers = drivers;
    renderer->SetHost(&host);
    sound = std::make_unique<TwoDeviceSound>();
    services.renderer = renderer.get();
    services.sound = sound.get();
    SetUiServices(&services);
    GraphicsSettings defaults = bwtest::WindowSettings(640, 480);
    defaults.configPath = "Brawlworks.cfg";
    ASSERT_EQ(renderer->InitDisplay(defaults, 1), 1) << renderer->LastError();
    ASSERT_EQ(sound->Init("Brawlworks.cfg"), 1);
    manager = std::make_unique<Manager>();
    manager->SetScreenFactory([this](int id) -> UiWindow* {
      const bool mine = BuiltHere(id) || std::find(alsoBuilt.begin(), alsoBuilt.end(), id) != alsoBuilt.end();
      if (UiWindow* screen = mine ? CreateScreen(id) : nullptr) return screen;
      // Where a fight begins the walks stop: the stand-in notes who started it.
      if (id == SCREEN_MAIN_GAME) return new MatchStandInScreen();
      if (id == SCREEN_SPLASH || id == SCREEN_NONE) return nullptr;
      return new LoggedScreen(log, ScreenManager::ScreenName(id));
    });
    ASSERT_EQ(manager->Init(), 1);
    // What the main menu leaves in the screens' shared picture.
    manager->LoadScreenPicture("\\graphics\\main menu\\UI_MainBackground.bmp");
    renderer->setUps = 0;
    log.clear();
  }
  // The game's end: the screens, then the display and sound, which write
  // their sections of the settings.
  void Stop() {
    manager.reset();
    renderer.reset();
    sound.reset();
    SetUiServices(nullptr);
    services.renderer = nullptr;
    services.sound = nullptr;
  }
  void Restart() {
    Stop();
    Start();
  }

  static bool BuiltHere(int id) {
    switch (id) {
      case SCREEN_INTRO: case SCREEN_OPTIONS: case SCREEN_OPTIONS_GRAPHICS: case SCREEN_OPTIONS_CONTROLS:
      case SCREEN_OPTIONS_SOUND: case SCREEN_END_FIGHT: case SCREEN_GAME_HELP: case SCREEN_GAME_CREDITS:
        return true;
      default:
        return false;
    }
  }

  template <class S>
  S* Show(const char* name, int transition = kTransitionNone) {
    SwitchScreen(name, transition);
    return dynamic_cast<S*>(manager->CurrentScreen());
  }

  // One frame of the interface: the tick, then the screen drawn (its slides
  // step as it is drawn).
  void Frame(uint32_t ms = 20) {
    FrameMilliseconds = static_cast<int32_t>(ms);
    manager->Tick();
    manager->DrawScreen(RenderDevice::DisplayImage(), nullptr, 0);
  }
  void Frames(int n, uint32_t ms = 50) {
    for (int i = 0; i < n; ++i) Frame(ms);
  }
  // A whole frame of the game as shown.
  bmp::RgbImage Picture() {
    FrameMilliseconds = 20;
    manager->Tick();
    renderer->PresentFrame();
    bmp::RgbImage image;
    EXPECT_EQ(renderer->Device3D()->ReadFrame(image), 1);
    return image;
  }

  // The mouse through the manager, as the game's tick routes it.
  void MoveTo(int x, int y, bool down = false) { manager->DispatchInput(WM_MOUSEMOVE, down ? 1 : 0, MouseParam(x, y)); }
  void Click(const UiWindow* control) {
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->IsVisible());
    const int x = (control->rect.left + control->rect.right) / 2, y = (control->rect.top + control->rect.bottom) / 2;
    MoveTo(x, y);
    manager->DispatchInput(WM_LBUTTONDOWN, 1, MouseParam(x, y));
    manager->DispatchInput(WM_LBUTTONUP, 0, MouseParam(x, y));
    MoveTo(0, 0);
  }

  bwtest::TempDir dir;
  // Screens of the game a test runs as they are rather than logged.
  std::vector<int> alsoBuilt;
  Log log;
  Host host;
  Services services;
  std::function<std::vector<DriverSource>()> drivers;
  std::unique_ptr<CountingRenderer> renderer;
  std::unique_ptr<TwoDeviceSound> sound;
  std::unique_ptr<Manager> manager;

 private:
  bwtest::ScopedChdir cd_;
};

}  // namespace frontend
