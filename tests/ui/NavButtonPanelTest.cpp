// The navigation bar: its three buttons become the screen's three calls, and
// the Begin Game button swaps with its greyed stand-in.
#include <gtest/gtest.h>

#include "tests/ui/UiTestSupport.h"
#include "ui/controls/NavButtonPanel.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiResources.h"

using namespace uitest;

namespace {

// Drives a navigation bar with window messages and records its three handler calls as letters in
// one string, so a single comparison checks both their number and their order. The fixture writes
// the bar's pictures into a temporary folder and works from there, since they are named by
// relative paths. Build must come first in a test: it makes a fresh 640 by 480 screen, adds the
// bar and activates it, and calling it again replaces the panel and its buttons.
class CountingPanel : public NavButtonPanel {
 public:
  void OnNavHelp() override { calls += "H"; }
  void OnNavNext() override { calls += "N"; }
  void OnNavBack() override { calls += "B"; }
  std::string calls;
};

class NavPanelTest : public UiTest {
 protected:
  // The folder belongs to the base class, so it exists before this member moves into it.
  NavPanelTest() : cd_(dir.Path()) {
    Picture("Graphics/Common/UI_NavBar.bmp", 340, 56, 0x404040);
    for (const char* set : {"UI_NavBack", "UI_NavNext", "UI_NavHelp", "UI_NavBeginGame"})
      for (const char* state : {"_N", "_D"}) Picture(std::string("Graphics/Common/") + set + state + ".bmp", 80, 36, 0x808080);
  }
  ~NavPanelTest() override {
    // The windows go before the image caches are emptied, and both before the base destructor
    // takes the surface device away.
    panel.reset();
    ClearUiImageCaches();
  }
  void Build(int beginGame) {
    panel = Screen<CountingPanel>(640, 480);
    panel->CreateNavBar(beginGame);
    SetUiSounds(7, 8);
    panel->Activate(0);
  }
  // Sends what a child would send its parent, with id and code packed in one argument and the
  // sender in the other, so a notification can be tested without the mouse. The result is 1 when
  // the panel consumed it.
  intptr_t Command(UiWindow* from, int code) {
    return panel->WindowProc(WM_COMMAND, CommandParam(from->id, code), reinterpret_cast<intptr_t>(from));
  }

  std::unique_ptr<CountingPanel> panel;

 private:
  bwtest::ScopedChdir cd_;
};

TEST_F(NavPanelTest, EachButtonsClickIsOneCallAndConsumed) {
  Build(0);
  ASSERT_NE(panel->navBar, nullptr);
  // The bar takes its size from the 340 x 56 picture: 290 + 340 = 630 and 420 + 56 = 476.
  EXPECT_EQ(panel->navBar->rect, (Rect{290, 420, 630, 476}));
  EXPECT_EQ(panel->helpButton->rect.left, 290 + 13);
  EXPECT_EQ(panel->backButton->rect.left, 290 + 124);
  EXPECT_EQ(panel->nextButton->rect.left, 290 + 212);
  EXPECT_EQ(panel->nextButton->rect.top, 430);
  EXPECT_EQ(panel->helpButton->hoverSound, 7);
  EXPECT_EQ(panel->nextButton->clickSound, 8);
  // Through the mouse: press and release on Help.
  Down(*panel, 290 + 20, 440);
  // The point (310, 440) lies inside Help, which starts at (303, 430) and is 80 x 36 like its
  // picture.
  Up(*panel, 290 + 20, 440);
  EXPECT_EQ(panel->calls, "H");
  EXPECT_EQ(Command(panel->backButton, NC_CLICKED), 1);
  EXPECT_EQ(Command(panel->nextButton, NC_CLICKED), 1);
  EXPECT_EQ(panel->calls, "HBN");
  // Other notifications go on to the base, which has no one to tell.
  EXPECT_EQ(Command(panel->nextButton, NC_PRESSED), 0);
  EXPECT_EQ(Command(panel->nextButton, NC_RELEASED), 0);
  EXPECT_EQ(panel->calls, "HBN");
}

TEST_F(NavPanelTest, NextIsOnlyDisabledAndBeginGameSwapsWithItsGreyedStandIn) {
  Build(0);
  panel->EnableBeginGame(0);
  EXPECT_EQ(panel->nextButton->IsEnabled(), 0);
  EXPECT_EQ(panel->nextButton->IsVisible(), 1);
  EXPECT_EQ(panel->nextButton->ShownBand(), UiButton::kNormal) << "the picture changes at the next state change";
  // Rollover is asked for, but a disabled button shows its disabled picture whatever state it is
  // given.
  panel->nextButton->SetState(UiButton::kRollover);
  EXPECT_EQ(panel->nextButton->ShownBand(), UiButton::kDisabled);

  // With 1 the bar also gets the greyed button, and EnableBeginGame then shows one of the two and
  // hides the other.
  Build(1);
  ASSERT_NE(panel->greyedBeginButton, nullptr);
  panel->EnableBeginGame(1);
  EXPECT_EQ(panel->nextButton->IsVisible(), 1);
  EXPECT_EQ(panel->nextButton->IsEnabled(), 1);
  EXPECT_EQ(panel->greyedBeginButton->IsVisible(), 0);
  panel->EnableBeginGame(0);
  EXPECT_EQ(panel->nextButton->IsVisible(), 0);
  EXPECT_EQ(panel->greyedBeginButton->IsVisible(), 1);
  EXPECT_EQ(panel->greyedBeginButton->IsEnabled(), 0);
  panel->EnableBeginGame(1);
  EXPECT_EQ(panel->greyedBeginButton->IsEnabled(), 0) << "never enabled";
}

}  // namespace
