// Toggles, frame animations and scroll bars: clicks, frame stepping on a
// fake clock, arrow repeat timing and thumb drags through the capture.
#include <gtest/gtest.h>

#include "tests/ui/UiTestSupport.h"
#include "ui/controls/UiAnimation.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiScrollBar.h"
#include "ui/controls/UiToggleButton.h"

using namespace uitest;

namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// The screen records what its children report. Commands are compared as text of sender id and
// code, so a test checks which control spoke as well as what it said.
class ControlTest : public UiTest {
 protected:
  ControlTest() { screen = Screen<RecordingWindow>(640, 480, log, "S"); }
  // "<id> <code>" of every command the screen heard, then forgets them.
  std::vector<std::string> Heard() {
    std::vector<std::string> out;
    // The prefix "S command " is 10 characters long, so cutting 10 leaves "<id> <code>", the form
    // Cmd builds. Other lines, such as moves, are skipped but cleared with the rest.
    for (const std::string& l : log)
      if (l.rfind("S command ", 0) == 0) out.push_back(l.substr(10));
    log.clear();
    return out;
  }
  static std::string Cmd(const UiWindow* w, int code) { return std::to_string(w->id) + " " + std::to_string(code); }

  Log log;
  std::unique_ptr<RecordingWindow> screen;
};

// ---------------------------------------------------------------------------

TEST_F(ControlTest, AToggleShowsTheOtherPictureAndReportsOneClick) {
  const std::string offN = Picture("off_N.bmp", 30, 20, kRed), offR = Picture("off_R.bmp", 30, 20, kRed);
  const std::string onN = Picture("on_N.bmp", 30, 20, kGreen), onR = Picture("on_R.bmp", 30, 20, kGreen);
  auto* toggle = new UiToggleButton(10, 10, offN.c_str(), offR.c_str(), nullptr, onN.c_str(), onR.c_str(), nullptr,
                                    screen.get());
  EXPECT_EQ(toggle->rect, (Rect{10, 10, 40, 30}));
  // Both buttons lie on the same rectangle and only one is visible at a time, so switching between
  // them is what flips the picture.
  EXPECT_EQ(toggle->onButton->rect, toggle->rect);
  EXPECT_EQ(toggle->GetKindName(), std::string());
  auto target = Target(100, 100);
  screen->Update(target.get(), nullptr, 0);
  EXPECT_EQ(Pixel(*target, 20, 20), kRed);

  SetCaptureWindow(screen.get());
  Move(*screen, 20, 20);
  Down(*screen, 20, 20);
  Up(*screen, 20, 20);
  // The toggle replaces the button's click with one under its own id, while press and release pass
  // through under the button's id. The release still comes from the off button, which the click
  // has just hidden.
  EXPECT_EQ(Heard(), (std::vector<std::string>{Cmd(toggle->offButton, NC_PRESSED), Cmd(toggle, NC_CLICKED),
                                               Cmd(toggle->offButton, NC_RELEASED)}));
  EXPECT_EQ(toggle->on, 1);
  EXPECT_EQ(toggle->onButton->visible, 1);
  EXPECT_EQ(toggle->offButton->visible, 0);
  screen->Update(target.get(), nullptr, 0);
  EXPECT_EQ(Pixel(*target, 20, 20), kGreen);

  // The mouse has not moved, but the on button is now the visible one and takes the press.
  Down(*screen, 20, 20);
  Up(*screen, 20, 20);
  EXPECT_EQ(toggle->on, 0);
  EXPECT_EQ(Heard(), (std::vector<std::string>{Cmd(toggle->onButton, NC_PRESSED), Cmd(toggle, NC_CLICKED),
                                               Cmd(toggle->onButton, NC_RELEASED)}));

  // Disabled, the toggle still flips but tells the parent nothing of it.
  toggle->SetEnabled(0);
  EXPECT_EQ(toggle->onButton->enabled, 0);
  // The click is handed straight to the toggle, because its disabled buttons would not send one
  // themselves.
  toggle->WindowProc(WM_COMMAND, CommandParam(toggle->offButton->id, NC_CLICKED),
                     reinterpret_cast<intptr_t>(toggle->offButton));
  EXPECT_EQ(toggle->on, 1);
  EXPECT_EQ(Heard(), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------

class AnimationTest : public ControlTest {
 protected:
  // Frame 0 is red and frame 1 blue, so one pixel tells which is drawn. The screen owns the
  // animation, as its parent.
  AnimationTest() {
    anim = new UiAnimation(100, 50, 10, 10, screen.get());
    anim->AddFrame(Picture("f0.bmp", 10, 10, kRed).c_str());
    anim->AddFrame(Picture("f1.bmp", 10, 10, kBlue).c_str());
  }
  UiAnimation* anim;
};

TEST_F(AnimationTest, FramesStepByTheRunningTime) {
  EXPECT_EQ(anim->frames.size(), 2u);
  EXPECT_EQ(anim->frames[0]->rect, (Rect{100, 50, 110, 60})) << "placed from the animation's parent";
  EXPECT_EQ(anim->frames[0]->name, "Frame" + std::to_string(anim->frames[0]->id));
  EXPECT_EQ(anim->currentFrame, 0);
  EXPECT_EQ(anim->frames[1]->visible, 0);
  anim->AddFrame(dir.File("missing.bmp").c_str());
  EXPECT_EQ(anim->frames.size(), 2u) << "a picture that does not load adds nothing";

  auto target = Target(200, 100);
  Frame(*screen, 100, target.get());
  EXPECT_EQ(Pixel(*target, 105, 55), kRed) << "not running: the first frame stays";
  anim->Start(100);
  Frame(*screen, 100, target.get());
  EXPECT_EQ(anim->currentFrame, 1);
  // A pass that adds no time draws the frame chosen in the pass before; only then is the pixel
  // read.
  Frame(*screen, 0, target.get());
  EXPECT_EQ(Pixel(*target, 105, 55), kBlue);

  // 60 frames at 75 ms: frame 0 again after 4,500 ms; long frames skip.
  for (int i = 0; i < 58; ++i) anim->AddFrameCopy(i % 2);
  // The 58 copies alternate between frames 0 and 1. Frame 59 is the last of them, made with i =
  // 57, so it borrows the picture of frame 1 and does not own it.
  EXPECT_EQ(anim->frames[59]->Background(), anim->frames[1]->Background());
  EXPECT_EQ(anim->frames[59]->ownsBackground, 0);
  // Valid indexes are 0 to 59, so 60 adds no frame.
  anim->AddFrameCopy(60);
  EXPECT_EQ(anim->frames.size(), 60u);
  // Start counts from frame 0 again, whatever was showing: frame 1 is current here, and after the
  // first 75 ms it is still 1, not 2.
  anim->Start(75);
  std::vector<int> shown;
  for (int i = 0; i < 60; ++i) {
    Frame(*screen, 75);
    shown.push_back(anim->currentFrame);
  }
  // Entry i is read after (i + 1) * 75 ms, so shown[58] is frame 59, and shown[59], at 4,500 ms,
  // wraps to 0.
  EXPECT_EQ(shown[0], 1);
  EXPECT_EQ(shown[58], 59);
  EXPECT_EQ(shown[59], 0);
  int visibleFrames = 0;
  // Visible flags are 0 or 1, so the sum counts the frames showing; stepping must hide the old
  // frame as it shows the new one.
  for (UiWindow* f : anim->frames) visibleFrames += f->visible;
  EXPECT_EQ(visibleFrames, 1);
  // 300 ms in a single pass is four periods, so the animation goes from frame 0 directly to 4.
  Frame(*screen, 300);
  EXPECT_EQ(anim->currentFrame, 4);

  // An index out of range is stored and nothing else happens.
  anim->ShowFrame(99);
  EXPECT_EQ(anim->currentFrame, 99);
  // The frame shown before stays visible, so a bad index does not blank the animation.
  EXPECT_EQ(anim->frames[4]->visible, 1);
  anim->Start(0);
  Frame(*screen, 7);
  EXPECT_EQ(anim->currentFrame, 7) << "a zero period steps a frame a millisecond";
}

// Unlike a plain button, the animation sends its parent a single command for the whole press and
// release: the click, under its own id.
TEST_F(AnimationTest, ClicksAreReportedAndHoverIsKeptToItself) {
  SetCaptureWindow(screen.get());
  Move(*screen, 105, 55);
  Down(*screen, 105, 55);
  Up(*screen, 105, 55);
  EXPECT_EQ(Heard(), std::vector<std::string>{Cmd(anim, NC_CLICKED)});
  // The frame under the mouse forwards to the animation, which keeps enter,
  // leave and press to itself; moves go up.
  EXPECT_EQ(log, Log{});
  Move(*screen, 106, 55);
  // The coordinates that go up are the screen's, not relative to the animation.
  EXPECT_EQ(log, Log{"S move 106 55"});
}

// ---------------------------------------------------------------------------

class ScrollBarTest : public ControlTest {
 protected:
  // Red marks the decrease arrow, green the increase arrow and blue the thumb. No track picture is
  // given, so the track gets its size from Layout alone. The arrows are 17 high and the thumb 16,
  // and the positions expected below follow from these sizes.
  ScrollBarTest() {
    pictures.decreaseNormal = Picture("up_N.bmp", 20, 17, kRed);
    pictures.decreaseClicked = Picture("up_C.bmp", 20, 17, kRed);
    pictures.decreaseDisabled = Picture("up_D.bmp", 20, 17, kRed);
    pictures.increaseNormal = Picture("down_N.bmp", 20, 17, kGreen);
    pictures.increaseClicked = Picture("down_C.bmp", 20, 17, kGreen);
    pictures.increaseDisabled = Picture("down_D.bmp", 20, 17, kGreen);
    pictures.thumbNormal = Picture("thumb_N.bmp", 20, 16, kBlue);
    pictures.thumbDisabled = Picture("thumb_D.bmp", 20, 16, kBlue);
    SetCaptureWindow(screen.get());
  }
  // A vertical bar at (100, 50) with a 20 x 152 track: arrows at 50..67 and
  // 219..236, the thumb's top between 67 and 203.
  UiScrollBar* Vertical() {
    auto* bar = new UiScrollBar(100, 50, pictures, 1, screen.get());
    // The height is 17 + 152 + 17 = 186, which ends the bar at 236. The thumb can travel 152 - 16
    // = 136 pixels, from 67 to 203.
    bar->Layout(20, 152);
    return bar;
  }
  // Holds the button down in passes of 10 ms and notes the position after each, so entry i belongs
  // to (i + 1) * 10 ms. A single long pass would hide the moment of each step.
  std::vector<int> Hold(UiScrollBar& bar, int until) {
    std::vector<int> positions;
    for (int t = 10; t <= until; t += 10) {
      Frame(*screen, 10);
      positions.push_back(bar.position);
    }
    return positions;
  }
  UiScrollBarPictures pictures;
};

TEST_F(ScrollBarTest, PartsAreStackedAndTheThumbFollowsThePosition) {
  auto* bar = new UiScrollBar(100, 50, pictures, 1, screen.get());
  EXPECT_EQ(bar->rect, (Rect{100, 50, 100, 84})) << "no track picture: as wide as the empty track";
  EXPECT_EQ(bar->decreaseArrow->rect, (Rect{100, 50, 120, 67}));
  EXPECT_EQ(bar->thumb->Parent(), bar->track);
  EXPECT_EQ(bar->increaseArrow->rect, (Rect{100, 67, 120, 84}));
  bar->Layout(20, 152);
  EXPECT_EQ(bar->rect, (Rect{100, 50, 120, 236}));
  EXPECT_EQ(bar->track->rect, (Rect{100, 67, 120, 219}));
  EXPECT_EQ(bar->increaseArrow->rect, (Rect{100, 219, 120, 236}));
  struct Case {
    int value, position, thumbTop;
  };
  // The range is 0 to 100 here, and values outside it are clamped. The thumb's top is 67 +
  // position * 136 / 100 in whole pixels: 50 gives 67 + 68 = 135, and 1 gives 1.36, cut to 1, so
  // 68.
  for (const Case c : {Case{50, 50, 135}, Case{150, 100, 203}, Case{-5, 0, 67}, Case{1, 1, 68}}) {
    bar->SetPosition(c.value);
    EXPECT_EQ(bar->position, c.position) << c.value;
    EXPECT_EQ(bar->thumb->rect.top, c.thumbTop) << c.value;
  }
  // With an empty range there is nothing to divide by; the position becomes the one value allowed
  // and the thumb goes to the start of the track.
  bar->minimum = bar->maximum = 3;
  bar->SetPosition(9);
  EXPECT_EQ(bar->position, 3);
  EXPECT_EQ(bar->thumb->rect.top, 67);
  EXPECT_EQ(Heard(), std::vector<std::string>{}) << "positions are set silently";

  // Horizontal: left to right, the thumb moving along x.
  auto* across = new UiScrollBar(10, 300, pictures, 0, screen.get());
  across->Layout(100, 16);
  EXPECT_EQ(across->rect, (Rect{10, 300, 150, 317}));
  EXPECT_EQ(across->track->rect, (Rect{30, 300, 130, 316}));
  EXPECT_EQ(across->increaseArrow->rect, (Rect{130, 300, 150, 317}));
  // Along x the arrows and the thumb are 20 wide, so the travel is 100 - 20 = 80 and the far end
  // is 30 + 80 = 110.
  across->SetPosition(100);
  EXPECT_EQ(across->thumb->rect, (Rect{110, 300, 130, 316}));
  // Moving the bar restacks the parts.
  across->SetRect(0, 0, 140, 17);
  // The left arrow takes x 0 to 20, so the track, and the restacked thumb with it, begins at 20.
  EXPECT_EQ(across->thumb->rect.left, 20);
}

// The press steps once, a delay of a little over 350 ms follows, and then the position steps every
// 80 ms on these 10 ms passes: at 370, 450, 530 and so on up to 930, which makes 9 by 1000 ms.
TEST_F(ScrollBarTest, AHeldArrowRepeatsAfterItsDelay) {
  UiScrollBar* bar = Vertical();
  Move(*screen, 110, 225);
  Down(*screen, 110, 225);
  EXPECT_EQ(bar->position, 1) << "one step at once";
  const std::vector<int> p = Hold(*bar, 1000);
  EXPECT_EQ(p[34], 1);  // 350 ms
  EXPECT_EQ(p[35], 1);  // 360 ms: repeating from now on
  EXPECT_EQ(bar->repeating, 1);
  EXPECT_EQ(p[36], 2);  // 370 ms
  EXPECT_EQ(p[43], 2);  // 440 ms
  EXPECT_EQ(p[44], 3);  // 450 ms
  EXPECT_EQ(p[52], 4);  // 530 ms
  EXPECT_EQ(p[99], 9);  // 1000 ms
  Up(*screen, 110, 225);
  Hold(*bar, 500);
  EXPECT_EQ(bar->position, 9) << "the release stops it";

  // The other arrow, stopped by leaving it; and the repeat ends at the limit.
  Down(*screen, 110, 55);
  EXPECT_EQ(bar->position, 8);
  // 440 ms is long enough for the repeat at 370 ms but ends just before the one at 450, so exactly
  // one step is added.
  Hold(*bar, 440);
  EXPECT_EQ(bar->position, 7);
  Move(*screen, 300, 300);
  Hold(*bar, 500);
  EXPECT_EQ(bar->position, 7);
  Move(*screen, 110, 55);
  Down(*screen, 110, 55);
  // The press takes 7 to 6 and six repeats reach 0 at about 770 ms; the rest of the two seconds
  // must not push the position below the minimum.
  Hold(*bar, 2000);
  EXPECT_EQ(bar->position, 0);
}

TEST_F(ScrollBarTest, TheThumbIsDraggedThroughTheCapture) {
  UiScrollBar* bar = Vertical();
  std::vector<UiNotifyHeader> notes;
  struct Listener : UiWindow {
    std::vector<UiNotifyHeader>* notes;
    intptr_t WindowProc(uint32_t m, uintptr_t w, intptr_t l) override {
      // The message carries only a pointer to the header, so the header is copied for checking
      // after the call.
      if (m == WM_NOTIFY) notes->push_back(*reinterpret_cast<const UiNotifyHeader*>(l));
      return UiWindow::WindowProc(m, w, l);
    }
  };
  // The panel covers the whole screen from (0, 0), so the bar can move under it without its
  // coordinates changing. As the bar's new parent it receives the notifications.
  auto* panel = Child<Listener>(screen.get(), 0, 0, 640, 480);
  panel->notes = &notes;
  bar->SetParent(panel);

  Move(*screen, 110, 70);
  Down(*screen, 110, 70);
  EXPECT_EQ(bar->dragging, 1);
  EXPECT_EQ(CaptureWindow(), bar->thumb);
  // The mouse took the thumb 3 pixels below its top: 70 - 67. Keeping this distance stops the
  // thumb from jumping to the mouse on the first move.
  EXPECT_EQ(bar->dragOffsetY, 3);
  Move(*screen, 500, 110, 1);  // the thumb follows wherever the mouse is
  // 110 - 3 = 107, which is 40 pixels into a travel of 136. That makes the position 4000 / 136 =
  // 29 in whole numbers. The x of 500 plays no part for a vertical bar.
  EXPECT_EQ(bar->thumb->rect.top, 107);
  EXPECT_EQ(bar->thumb->rect.left, 100);
  EXPECT_EQ(bar->position, 40 * 100 / 136);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].sender, bar);
  EXPECT_EQ(notes[0].id, static_cast<uintptr_t>(bar->id));
  EXPECT_EQ(notes[0].code, NC_THUMB_DRAGGED);
  Move(*screen, 110, 900, 1);
  EXPECT_EQ(bar->position, 100);
  EXPECT_EQ(bar->thumb->rect.top, 203) << "at the track's bottom";
  Move(*screen, 110, 0, 1);
  EXPECT_EQ(bar->position, 0);
  EXPECT_EQ(bar->thumb->rect.top, 67);
  // The release ends the drag and gives the capture back; later moves move nothing.
  Up(*screen, 110, 0);
  EXPECT_EQ(bar->dragging, 0);
  EXPECT_EQ(CaptureWindow(), screen.get());
  Move(*screen, 110, 80, 0);
  EXPECT_EQ(bar->position, 0);
  // Three moves with the button held gave one notification each; the move after the release added
  // none.
  EXPECT_EQ(notes.size(), 3u) << "no drag, no notification";
}

// Wherever the button goes up, the drag ends there: a quick move after the
// release neither moves the thumb nor changes the position.
TEST_F(ScrollBarTest, AReleaseAnywhereEndsTheDrag) {
  // A negative x stands for a release the window never hears of: no Up is sent, and the next move,
  // which reports the button as no longer held, must end the drag by itself.
  struct Case {
    const char* where;
    int x, y;
  };
  for (const Case c : {Case{"on the thumb", 110, 140}, Case{"on the track", 110, 190}, Case{"on an arrow", 110, 225},
                       Case{"off the bar", 400, 300}, Case{"unseen", -1, -1}}) {
    SCOPED_TRACE(c.where);
    UiScrollBar* bar = Vertical();
    bar->minimum = -3000;
    bar->maximum = 0;
    bar->SetPosition(0);
    Move(*screen, 110, 205);
    Down(*screen, 110, 205);
    ASSERT_EQ(bar->dragging, 1);
    Move(*screen, 110, 137, 1);
    const int dropped = bar->position;
    // At position 0, the maximum, the thumb's top is 203, so pressing at 205 holds it 2 pixels
    // down. Moving to 137 puts the top at 135, 68 of 136 pixels along, which is half of the 3000
    // above -3000.
    EXPECT_EQ(dropped, -1500);
    if (c.x >= 0) {
      Up(*screen, c.x, c.y);
      EXPECT_EQ(bar->dragging, 0);
    }
    Move(*screen, 110, 900, 0);
    EXPECT_EQ(bar->dragging, 0);
    EXPECT_EQ(CaptureWindow(), screen.get());
    EXPECT_EQ(bar->position, dropped);
    EXPECT_EQ(bar->thumb->rect.top, 135);
    // The next bar is laid out on the same spot; hiding this one keeps it from taking the mouse.
    bar->SetVisible(0);
  }
}

// The travel is the track's length less the thumb's: 16 - 16 = 0 at first, then 4 - 16 = -12. A
// drag turns pixels into a position by dividing by the travel, so neither value may reach that
// division.
TEST_F(ScrollBarTest, AThumbThatFillsTheTrackHasNowhereToGo) {
  auto* bar = new UiScrollBar(100, 50, pictures, 1, screen.get());
  bar->Layout(20, 16);
  Move(*screen, 110, 70);
  Down(*screen, 110, 70);
  ASSERT_EQ(bar->dragging, 1);
  Move(*screen, 110, 90, 1);
  EXPECT_EQ(bar->position, 0);
  EXPECT_EQ(bar->thumb->rect.top, 67);
  // A track shorter than the thumb: still no division, the thumb at its start.
  bar->Layout(20, 4);
  Move(*screen, 110, 200, 1);
  EXPECT_EQ(bar->position, 0);
  EXPECT_EQ(bar->thumb->rect.top, 67);
}

TEST_F(ScrollBarTest, EnablingSoundsAndKeysReachTheParts) {
  UiScrollBar* bar = Vertical();
  bar->SetEnabled(0);
  for (UiButton* part : {bar->decreaseArrow, bar->increaseArrow, bar->track, bar->thumb})
    EXPECT_EQ(part->enabled, 0);
  EXPECT_EQ(bar->decreaseArrow->ShownBand(), 3);
  bar->SetEnabled(1);
  bar->SetHoverSound(3);
  bar->SetClickSound(4);
  EXPECT_EQ(bar->thumb->hoverSound, 3);
  EXPECT_EQ(bar->increaseArrow->clickSound, 4);
  // Sounds go to the arrows and the thumb; the track keeps -1, its value with no sound set.
  EXPECT_EQ(bar->track->hoverSound, -1);
  bar->SetColorKey(0xFF00FF);
  auto target = Target(200, 250, 0x000033);
  screen->Update(target.get(), nullptr, 0);
  EXPECT_EQ(Pixel(*target, 100, 50), 0x000033u) << "keyed";
  EXPECT_EQ(Pixel(*target, 110, 60), kRed);
  // With position 0 the thumb covers y 67 to 83, so 75 hits it, while 150 below falls on bare
  // track.
  EXPECT_EQ(Pixel(*target, 110, 75), kBlue);
  EXPECT_EQ(Pixel(*target, 110, 150), 0x000033u) << "the track has no picture";
  EXPECT_EQ(Pixel(*target, 110, 230), kGreen);
}

}  // namespace
