// Helpers of the screen manager and dialog tests: services whose message
// loop runs a script (each pass one step), screens that log their
// activations, and a fixture that runs in a folder holding the pictures the
// manager and the message box load.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/UiTestSupport.h"
#include "ui/ScreenManager.h"
#include "ui/controls/UiResources.h"

namespace uitest {

// A message loop that runs one scripted step per pass. When the script has
// run out the loop reports that it cannot wait, so that a test whose dialog
// never ends fails instead of hanging.
class ScriptedServices : public RecordingServices {
 public:
  bool PumpPendingMessage() override {
    ++passes;
    if (steps.empty()) return false;
    auto step = std::move(steps.front());
    steps.pop_front();
    step();
    return true;
  }
  int LoadSound(const char* path, int flags) override {
    loaded.push_back(path);
    return static_cast<int>(loaded.size()) + 99;
  }
  void ReleaseSound(int index) override { released.push_back(index); }
  GameSetup* Setup() override { return setup; }
  void SetupCurrentPlayer() override { ++playerSetups; }
  // The file a loaded index stands for.
  std::string SoundFile(int index) const {
    const int i = index - 100;
    return i >= 0 && i < static_cast<int>(loaded.size()) ? loaded[static_cast<size_t>(i)] : std::string();
  }

  std::deque<std::function<void()>> steps;
  int passes = 0;
  std::vector<std::string> loaded;
  std::vector<int> released;
  GameSetup* setup = nullptr;
  int playerSetups = 0;
};

// A screen made at once (a full-screen top-level window) that logs
// "<tag> activate <transition>".
class RecordingScreen : public RecordingWindow {
 public:
  RecordingScreen(Log& log, std::string tag) : RecordingWindow(log, tag), log_(&log), tag_(std::move(tag)) {
    const int screenId = NextControlId();
    Create(tag_.c_str(), WS_UI_VISIBLE, 1, 0, 0, 640, 480, nullptr, screenId);
  }
  int Activate(int transition) override {
    log_->push_back(tag_ + " activate " + std::to_string(transition));
    return 1;
  }

 private:
  Log* log_;
  std::string tag_;
};

class TestScreenManager : public ScreenManager {
 public:
  TestScreenManager() = default;
};

class ScreenTest : public UiTest {
 public:
  ScreenTest() : cd_(dir.Path()) {
    SetUiServices(&scripted);
    Picture("graphics/cursor.bmp", 8, 8, 0x00FF00);
    Picture("graphics/common/UI_Dialog_small.bmp", 344, 150, 0xC0C0C0);
    // The box's buttons: OK, Cancel, Yes and No, each a colour of its own.
    const char* sets[] = {"UI_OKButton_N.bmp", "UI_CancelButton_N.bmp", "UI_Yes_N.bmp", "UI_No_N.bmp"};
    const uint32_t colours[] = {0x00C000, 0xC00000, 0x0000C0, 0xC0C000};
    for (int i = 0; i < 4; ++i) Picture(std::string("graphics/common/") + sets[i], 48, 26, colours[i]);
  }
  ~ScreenTest() override { manager.reset(); }

  // A manager whose factory makes recording screens tagged with their names,
  // counting how often each id was asked for.
  void Start(bool expectInit = true) {
    manager = std::make_unique<TestScreenManager>();
    manager->SetScreenFactory([this](int id) -> UiWindow* {
      ++made[id];
      if (id == failingId) return nullptr;
      if (id == SCREEN_SPLASH || id == SCREEN_NONE) return nullptr;
      return new RecordingScreen(log, ScreenManager::ScreenName(id));
    });
    ASSERT_EQ(manager->Init(), expectInit ? 1 : 0);
    log.clear();
  }
  UiWindow* ScreenOf(int id) const { return manager->Screen(id); }
  // A click of the left button at the point, through the manager.
  void Click(int x, int y) {
    manager->DispatchInput(WM_MOUSEMOVE, 0, MouseParam(x, y));
    manager->DispatchInput(WM_LBUTTONDOWN, 1, MouseParam(x, y));
    manager->DispatchInput(WM_LBUTTONUP, 0, MouseParam(x, y));
  }
  void Type(unsigned char c) { manager->DispatchInput(WM_CHAR, c, 0); }

  Log log;
  ScriptedServices scripted;
  std::map<int, int> made;
  int failingId = -1;

 private:
  bwtest::ScopedChdir cd_;

 protected:
  std::unique_ptr<TestScreenManager> manager;
};

}  // namespace uitest
