// Helpers of the launcher's tests: a program folder of scenes with their
// check file, recorders of message boxes and of started programs, and mouse
// input for the main window.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "launcher/MainFrame.h"
#include "launcher/SceneCheck.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/Process.h"
#include "platform/ProcessTesting.h"
#include "platform/Registry.h"
#include "platform/RegistryTesting.h"
#include "tests/support/TestSupport.h"

namespace lt {

// A program folder: scenes written with their numbers in check.ini. The
// registry stand-in points at registry.ini inside it.
class SceneFolder {
 public:
  SceneFolder() { platform::registry::SetFilePath(dir_.File("registry.ini")); }
  ~SceneFolder() { platform::registry::SetFilePath(""); }
  std::string Path() const { return dir_.Path() + "/"; }
  std::string File(const std::string& name) const { return dir_.File(name); }
  // Writes a scene and rewrites check.ini for every scene written so far.
  void Scene(const std::string& name, const std::string& text, bool listed = true) {
    dir_.Write(name, text);
    if (!listed) return;
    for (auto& s : scenes_)
      if (s.first == name) {
        s.second = text;
        WriteCheck();
        return;
      }
    scenes_.emplace_back(name, text);
    WriteCheck();
  }
  std::string Write(const std::string& name, const std::string& bytes) const { return dir_.Write(name, bytes); }
  std::string Executable(const std::string& name, const std::string& text) const {
    const std::string path = dir_.Write(name, text);
    ::chmod(path.c_str(), 0755);
    return path;
  }

 private:
  void WriteCheck() { dir_.Write(launcher::kCheckFileName, launcher::MakeCheckFile(scenes_)); }
  bwtest::TempDir dir_;
  std::vector<std::pair<std::string, std::string>> scenes_;
};

// Records every message box; answers from a queue, else OK / Cancel / No.
class Boxes {
 public:
  Boxes() {
    platform::SetMessageBoxResponder([this](std::string_view text, std::string_view caption, unsigned type) -> int {
      texts.emplace_back(text);
      captions.emplace_back(caption);
      if (during) during();
      if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
      }
      const unsigned kind = type & 0x0F;
      return kind == platform::MB_YESNO ? static_cast<int>(platform::IDNO) : kind == platform::MB_OKCANCEL ? platform::IDCANCEL : platform::IDOK;
    });
  }
  ~Boxes() { platform::SetMessageBoxResponder({}); }
  std::vector<std::string> texts;
  std::vector<std::string> captions;
  std::deque<int> answers;
  std::function<void()> during;  // runs while a box is "open"
};

// Records starts instead of running them.
class Spawns {
 public:
  struct Start {
    std::string path;
    std::vector<std::string> args;
    std::string dir;
  };
  Spawns() {
    platform::SetDesktopOpener("/usr/bin/test-opener");
    platform::SetSpawnHook([this](const std::string& p, const std::vector<std::string>& a, const std::string& d) {
      starts.push_back(Start{p, a, d});
      return succeed;
    });
  }
  ~Spawns() {
    platform::SetSpawnHook({});
    platform::SetDesktopOpener("");
  }
  std::vector<Start> starts;
  bool succeed = true;
};

inline platform::gui::Event MouseEvent(launcher::CMainFrame& frame, platform::gui::EventType type, int x, int y,
                                       int button = 0) {
  platform::gui::Event e;
  e.type = type;
  e.window = frame.MainHost() ? frame.MainHost()->WindowId() : 0;
  e.x = x;
  e.y = y;
  e.button = button;
  return e;
}

inline void MoveTo(launcher::CMainFrame& frame, int x, int y) {
  frame.HandleEvent(MouseEvent(frame, platform::gui::EventType::MouseMove, x, y));
}

// Moves onto the middle of r, presses and releases the left button there.
inline void Click(launcher::CMainFrame& frame, const launcher::Rect& r) {
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  // The first move may only end the hover of the window under the pointer before.
  MoveTo(frame, x, y);
  MoveTo(frame, x, y);
  frame.HandleEvent(MouseEvent(frame, platform::gui::EventType::MouseDown, x, y, 1));
  frame.HandleEvent(MouseEvent(frame, platform::gui::EventType::MouseUp, x, y, 1));
}

// The window of a named element (the test fails when it has none).
inline launcher::Rect WindowRect(launcher::CMainFrame& frame, const std::string& name) {
  launcher::CiItem* item = frame.FindElement(name);
  if (!item || !item->WindowWidget()) {
    ADD_FAILURE() << name << " has no window";
    return launcher::Rect{};
  }
  return item->WindowWidget()->Bounds();
}

// Tests of whole frames need the window system (offscreen when headless).
class FrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(platform::Init()); }
};

}  // namespace lt
