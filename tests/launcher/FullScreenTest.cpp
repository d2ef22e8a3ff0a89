// Full screen: the display is switched for a scene that asks for it, given
// back when the scene is cleared, and every failure leaves a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/iddraw/DDraw.h"
#include "tests/launcher/LauncherTestSupport.h"

namespace {

using launcher::ActionArgs;
using launcher::CMainFrame;
namespace dd = launcher::iddraw;

// A display that records what it is asked and fails where told.
class FakeDisplay : public dd::Display {
 public:
  // Keeps a reference, so the log must outlive the display.
  explicit FakeDisplay(std::vector<std::string>& log) : log_(log) {}
  int32_t TakeExclusive() override {
    // Logged before the result is returned, so refused calls appear in the log too.
    log_.push_back("exclusive");
    return exclusiveResult;
  }
  int32_t SetMode(int w, int h, int bpp) override {
    log_.push_back("mode " + std::to_string(w) + "x" + std::to_string(h) + "x" + std::to_string(bpp));
    return modeResult;
  }
  void Restore() override { log_.push_back("restore"); }
  int32_t exclusiveResult = dd::DD_OK;
  int32_t modeResult = dd::DD_OK;

 private:
  std::vector<std::string>& log_;
};

class FullScreen : public lt::FrameTest {
 protected:
  // The display and the report sink are global hooks that point into this fixture. The boxes write
  // to the same log as the display, which makes it visible whether a box came before or after a
  // restore.
  void SetUp() override {
    dd::SetDisplay(&display_);
    dd::SetReportSink([this](const std::string& line) { reports_.push_back(line); });
    boxes_.during = [this] { log_.push_back("box " + boxes_.texts.back()); };
    folder_.Scene("root.ini",
                  "[General]\r\nFullScreen=1\r\nWidth=640\r\nHeight=480\r\nX=30\r\nY=40\r\n"
                  "[Back]\r\nType=Button\r\nOnClick=New\r\nOnClickArg1=window.ini\r\n");
    folder_.Scene("window.ini",
                  "[General]\r\nWidth=300\r\nHeight=200\r\nX=30\r\nY=40\r\nMacro=Built\r\n"
                  "[Built]\r\nType=Macro\r\nSay=MsgOK\r\nSayArg1=built\r\n");
  }
  void TearDown() override {
    // Both hooks must go before the fixture's members are destroyed.
    dd::SetDisplay(nullptr);
    dd::SetReportSink({});
  }
  std::vector<std::string> log_;
  std::vector<std::string> reports_;
  // Takes log_ by reference, so it has to stay declared after it.
  FakeDisplay display_{log_};
  lt::SceneFolder folder_;
  lt::Boxes boxes_;
};

TEST_F(FullScreen, SwitchedForTheSceneAndGivenBackBeforeTheNext) {
  CMainFrame frame(folder_.Path());
  ASSERT_TRUE(frame.Start());
  EXPECT_TRUE(frame.FullScreen());
  // Exclusive use comes before the mode. The scene names no colour depth; 16 bits are asked for
  // all the same.
  EXPECT_EQ(log_, (std::vector<std::string>{"exclusive", "mode 640x480x16"}));
  EXPECT_EQ(frame.MainHost()->Width(), 640);
  EXPECT_TRUE(reports_.empty());
  // Stands for a click on Back, whose New action loads window.ini; the macro there shows the box
  // "built".
  frame.OnItemMessage(2, frame.FindElement("Back")->id);
  EXPECT_FALSE(frame.FullScreen());
  EXPECT_EQ(log_, (std::vector<std::string>{"exclusive", "mode 640x480x16", "restore", "box built"}))
      << "the display is back before the next scene is built";
  frame.ClearScene();
  dd::DDRelease();
  EXPECT_EQ(log_.size(), 4u) << "nothing more to give back";
}

TEST_F(FullScreen, FailuresLeaveAWindowAndSayWhy) {
  // Each case lists the calls expected up to the failure. When exclusive use is refused, no mode
  // is asked for and nothing needs restoring. When the mode fails, exclusive use is already held
  // and must be given back. The value 0x777 matches no known error and tests the fallback name.
  struct Case {
    int32_t exclusive, mode;
    std::vector<std::string> log;
    const char* name;
  } cases[] = {
      {dd::DDERR_NODIRECTDRAWHW, dd::DD_OK, {"exclusive"}, "DDERR_NODIRECTDRAWHW"},
      {dd::DD_OK, dd::DDERR_INVALIDMODE, {"exclusive", "mode 640x480x16", "restore"}, "DDERR_INVALIDMODE"},
      {dd::DD_OK, 0x777, {"exclusive", "mode 640x480x16", "restore"}, "Unknown Error"},
  };
  for (const auto& c : cases) {
    log_.clear();
    reports_.clear();
    display_.exclusiveResult = c.exclusive;
    display_.modeResult = c.mode;
    CMainFrame frame(folder_.Path());
    ASSERT_TRUE(frame.Start());
    EXPECT_FALSE(frame.FullScreen()) << c.name;
    EXPECT_EQ(log_, c.log) << c.name;
    ASSERT_EQ(reports_.size(), 1u) << c.name;
    const std::string head = std::string("DirectDraw Error ") + c.name + "\nin file ";
    // A result of 0 from rfind means that the report starts with the head. The line number is not
    // compared, so edits to DDraw.cpp don't break the test.
    EXPECT_EQ(reports_[0].rfind(head, 0), 0u) << reports_[0];
    EXPECT_NE(reports_[0].find("DDraw.cpp at line "), std::string::npos) << reports_[0];
    EXPECT_EQ(reports_[0].back(), '\n');
    // The window is placed as a window.
    EXPECT_EQ(frame.X(), 30) << c.name;
    frame.ClearScene();
    EXPECT_EQ(log_, c.log) << c.name << ": nothing is given back twice";
  }
}

TEST_F(FullScreen, TheSceneLearnsWhichItGot) {
  // Replaces the scene from SetUp. CheckFullScreen runs its first macro when the scene got a
  // window and its second when it got the whole screen.
  folder_.Scene("root.ini",
                "[General]\r\nFullScreen=1\r\nWidth=640\r\nHeight=480\r\nMacro=Tell\r\n"
                "[Tell]\r\nType=Macro\r\nCheck=CheckFullScreen\r\nCheckArg1=Window\r\nCheckArg2=Whole\r\n"
                "[Window]\r\nType=Macro\r\nSay=MsgOK\r\nSayArg1=window\r\n"
                "[Whole]\r\nType=Macro\r\nSay=MsgOK\r\nSayArg1=whole\r\n");
  for (const int32_t mode : {dd::DD_OK, dd::DDERR_INVALIDMODE}) {
    display_.modeResult = mode;
    CMainFrame frame(folder_.Path());
    ASSERT_TRUE(frame.Start());
    ASSERT_FALSE(boxes_.texts.empty());
    // The texts pile up over both passes, so only the last one belongs to this frame.
    EXPECT_EQ(boxes_.texts.back(), mode == dd::DD_OK ? "whole" : "window");
    frame.ClearScene();
  }
}

TEST_F(FullScreen, TheRealDisplayOrAWindow) {
  // Whatever the display offers, the scene shows, and a windowed scene after
  // it finds the display given back.
  dd::SetDisplay(nullptr);
  // The scene asks for the size the screen already has, instead of a fixed mode that the display
  // might lack.
  int w = 0, h = 0;
  ASSERT_TRUE(platform::gui::ScreenSize(w, h));
  folder_.Scene("root.ini", "[General]\r\nFullScreen=1\r\nWidth=" + std::to_string(w) + "\r\nHeight=" +
                                std::to_string(h) + "\r\n[Back]\r\nType=Button\r\nOnClick=New\r\nOnClickArg1=window.ini\r\n");
  CMainFrame frame(folder_.Path());
  ASSERT_TRUE(frame.Start());
  // Either outcome is accepted, but the window and the frame must agree on it.
  EXPECT_EQ(frame.MainHost()->Window()->IsFullScreen(), frame.FullScreen());
  frame.OnItemMessage(2, frame.FindElement("Back")->id);
  EXPECT_FALSE(frame.MainHost()->Window()->IsFullScreen());
  int cw = 0, ch = 0;
  frame.MainHost()->Window()->ClientSize(cw, ch);
  // The size from window.ini, which shows that nothing of the full-screen size is left over.
  EXPECT_EQ(cw, 300);
  EXPECT_EQ(ch, 200);
}

}  // namespace
