// Element windows: the order of mouse-over, mouse-out and click for each
// kind, keyboard focus, the element actions, pop-up texts and tooltips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/Picture.h"
#include "platform/Time.h"
#include "tests/launcher/LauncherTestSupport.h"

namespace {

using launcher::ActionArgs;
using launcher::CMainFrame;
using Log = std::vector<std::string>;
namespace gui = platform::gui;

// Every notification shows a box naming itself.
std::string Reporting(const std::string& name) {
  // The boxes are the test's only view of the notifications: for "Btn" they read "over Btn", "out
  // Btn" and "click Btn", and the order of the boxes is the order of the events.
  return "OnMouseOver=MsgOK\r\nOnMouseOverArg1=over " + name + "\r\nOnMouseOut=MsgOK\r\nOnMouseOutArg1=out " + name +
         "\r\nOnClick=MsgOK\r\nOnClickArg1=click " + name + "\r\n";
}

// Adj starts at y=50, exactly where Btn ends, so the pointer can pass from one to the other with
// no gap. The point (200, 250) lies in none of the elements and serves as the place to leave to;
// keep it free when changing the layout.
const std::string kTrackingScene =
    "[General]\r\nWidth=400\r\nHeight=300\r\n"
    "[Btn]\r\nType=Button\r\nX=10\r\nY=10\r\nWidth=100\r\nHeight=40\r\nText=Btn\r\n" + Reporting("Btn") +
    "[Adj]\r\nType=Button\r\nX=10\r\nY=50\r\nWidth=100\r\nHeight=40\r\nTrackLook=1\r\n" + Reporting("Adj") +
    "[Txt]\r\nType=Static\r\nX=120\r\nY=10\r\nWidth=100\r\nHeight=40\r\nText=static\r\n" + Reporting("Txt") +
    "[Box]\r\nType=Edit\r\nX=230\r\nY=10\r\nWidth=100\r\nHeight=40\r\nText=edit\r\n" + Reporting("Box") +
    "[Clip]\r\nType=AVI\r\nX=10\r\nY=100\r\nWidth=100\r\nHeight=80\r\nAutosize=0\r\n" + Reporting("Clip") +
    "[Hidden]\r\nType=Button\r\nAutoCreate=0\r\nX=300\r\nY=200\r\nWidth=50\r\nHeight=50\r\n" + Reporting("Hidden");

// The helpers send one event to the frame and return the boxes it caused, so a test reads as a
// list of events with their answers.
class ElementWindows : public lt::FrameTest {
 protected:
  // The old frame is destroyed before the new one is built; assigning alone would build the second
  // while the first still lived. Boxes shown during the start are dropped, so the first event
  // begins with an empty log. A failed ASSERT here leaves Open but not the test that called it.
  void Open(const std::string& scene) {
    folder_.Scene("root.ini", scene);
    frame_.reset();
    frame_ = std::make_unique<CMainFrame>(folder_.Path());
    ASSERT_TRUE(frame_->Start());
    boxes_.texts.clear();
  }
  // Leaves the boxes in the log; whoever calls it directly has to call Take afterwards, or they
  // turn up in the next event's result.
  void Send(gui::EventType type, int x, int y, int button = 1) { frame_->HandleEvent(lt::MouseEvent(*frame_, type, x, y, button)); }
  Log Move(int x, int y) {
    Send(gui::EventType::MouseMove, x, y);
    return Take();
  }
  Log Down(int x, int y) {
    Send(gui::EventType::MouseDown, x, y);
    return Take();
  }
  Log Up(int x, int y) {
    Send(gui::EventType::MouseUp, x, y);
    return Take();
  }
  Log Key(int key) {
    gui::Event e;
    e.type = gui::EventType::KeyDown;
    e.window = frame_->MainHost()->WindowId();
    e.key = key;
    frame_->HandleEvent(e);
    return Take();
  }
  // Copies the log and then empties it, which keeps the answers of successive events apart.
  Log Take() {
    Log l = boxes_.texts;
    boxes_.texts.clear();
    return l;
  }
  lt::SceneFolder folder_;
  lt::Boxes boxes_;
  // Declared last and so destroyed first, while the folder and the box recorder still exist.
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(ElementWindows, HoverLeaveAndClickComeInOrder) {
  Open(kTrackingScene);
  // Button: over once, out when left; a click lets the mouse go first.
  EXPECT_EQ(Move(20, 20), Log{"over Btn"});
  // A further move within the same element is not a new hover.
  EXPECT_EQ(Move(30, 25), Log{});
  EXPECT_EQ(Move(200, 250), Log{"out Btn"});
  EXPECT_EQ(Move(20, 20), Log{"over Btn"});
  EXPECT_EQ(Down(20, 20), Log{});
  // The click ended the hover although the pointer never left, which is why the next move reports
  // "over Btn" again.
  EXPECT_EQ(Up(20, 20), (Log{"out Btn", "click Btn"}));
  EXPECT_EQ(Move(21, 20), Log{"over Btn"});
  // Straight onto a neighbour: the first keeps the move that leaves it.
  EXPECT_EQ(Move(21, 60), Log{"out Btn"});
  // Going to a touching element takes two moves: the one to (21, 60) only ends the old hover, and
  // this one starts the new.
  EXPECT_EQ(Move(22, 60), Log{"over Adj"});
  EXPECT_EQ(Move(200, 250), Log{"out Adj"});
  // Pressed, dragged off and let go outside: no click.
  EXPECT_EQ(Move(20, 20), Log{"over Btn"});
  EXPECT_EQ(Down(20, 20), Log{});
  EXPECT_EQ(Move(200, 250), Log{"out Btn"});
  // The out was already reported by the move, so the release adds nothing.
  EXPECT_EQ(Up(200, 250), Log{});
  // Static: the click comes with the button going down.
  EXPECT_EQ(Move(130, 20), Log{"over Txt"});
  EXPECT_EQ(Down(130, 20), Log{"click Txt"});
  // Unlike a button, a static keeps its hover through the click; its out comes only when the
  // pointer leaves.
  EXPECT_EQ(Up(130, 20), Log{});
  EXPECT_EQ(Move(200, 250), Log{"out Txt"});
  // Edit: never a click; it holds the mouse while pressed and lets it go after.
  EXPECT_EQ(Move(240, 20), Log{"over Box"});
  EXPECT_EQ(Down(240, 20), Log{});
  EXPECT_EQ(Up(240, 20), Log{"out Box"});
  EXPECT_EQ(Move(241, 20), Log{"over Box"});
  Send(gui::EventType::MouseLeave, 0, 0);
  EXPECT_EQ(Take(), Log{"out Box"}) << "leaving the window ends the hover";
  // Video window: over, click, out.
  EXPECT_EQ(Move(20, 120), Log{"over Clip"});
  EXPECT_EQ(Down(20, 120), Log{"click Clip"});
  EXPECT_EQ(Up(20, 120), Log{});
  EXPECT_EQ(Move(200, 250), Log{"out Clip"});
  // An element without a window reports nothing; one destroyed while hovered neither.
  EXPECT_EQ(Move(310, 210), Log{});
  // The lower-case name finds [Hidden], so element names match regardless of case.
  frame_->DoAction(launcher::kActCreate, ActionArgs{"hidden"});
  EXPECT_EQ(Move(311, 210), Log{"over Hidden"});
  frame_->DoAction(launcher::kActDestroy, ActionArgs{"Hidden"});
  // The window vanished under the pointer: no out is reported for it, here or on the next move.
  EXPECT_EQ(Move(312, 210), Log{});
  EXPECT_EQ(Move(200, 250), Log{});
}

TEST_F(ElementWindows, EscapeClosesOnlyWhileNoElementHasTheKeyboard) {
  Open(kTrackingScene);
  // These three events only give Btn the keyboard; their boxes are taken and ignored.
  Move(20, 20);
  Down(20, 20);
  Up(20, 20);
  EXPECT_EQ(Key(gui::KeyEscape), Log{});
  EXPECT_FALSE(frame_->Closed()) << "the clicked button has the keyboard";
  EXPECT_EQ(Key(gui::KeySpace), Log{"click Btn"}) << "space presses the focused button";
  EXPECT_EQ(Key(gui::KeyTab), Log{});
  EXPECT_EQ(frame_->MainHost()->Focus(), frame_->FindElement("Adj")->WindowWidget());
  // A fresh frame in which nothing was clicked, so no element holds the keyboard and Escape
  // reaches the frame.
  Open(kTrackingScene);
  Key(gui::KeyEscape);
  EXPECT_TRUE(frame_->Closed());
}

TEST_F(ElementWindows, ElementActionsByKind) {
  // The sizes differ so that a width of 10 or 12 tells which of the two pictures is shown.
  launcher::Image red(10, 10, 0xFFFF0000u), green(12, 12, 0xFF00FF00u);
  folder_.Write("a.bmp", launcher::EncodeBmp24(red));
  folder_.Write("b.bmp", launcher::EncodeBmp24(green));
  // The doubled backslash puts a backslash and an n into the scene file. The Static turns them
  // into a line break, while the TopText shows them unchanged.
  Open("[General]\r\nWidth=400\r\nHeight=300\r\n"
       "[Tip]\r\nType=Static\r\nText=one\\ntwo\r\nToolTip=tip\r\n"
       "[Plain]\r\nType=Static\r\nText=plain\r\n"
       "[Btn]\r\nType=Button\r\nText=Go\r\nToolTip=press\r\n"
       "[Blue]\r\nType=Button\r\nText=B\r\nColor=0,0,255\r\n"
       "[Box]\r\nType=Edit\r\nText=box\r\nColor=1,2,3\r\n"
       "[Pic]\r\nType=Static\r\nX=50\r\nY=60\r\nPicture=a.bmp\r\n"
       "[Later]\r\nType=Button\r\nAutoCreate=0\r\nText=later\r\n"
       "[Note]\r\nType=TopText\r\nX=30\r\nY=40\r\nWidth=200\r\nHeight=100\r\nText=note\\n\r\n");
  auto act = [&](int type, const std::string& name, const std::string& value = "") {
    frame_->DoAction(type, ActionArgs{name, value});
  };
  // Both lookups cast without a check, so the name must belong to an element of that kind. They
  // fetch the window anew on each call, because actions can create or destroy it.
  auto statik = [&](const char* name) { return static_cast<launcher::CStaticItem*>(frame_->FindElement(name))->Window(); };
  auto button = [&](const char* name) { return static_cast<launcher::CButtonItem*>(frame_->FindElement(name))->Window(); };

  // A Static keeps a text of several lines beside its tooltip; a Text action
  // with a last line gives the tooltip, without one takes it away.
  EXPECT_EQ(statik("Tip")->ShownText(), "one\r\ntwo");
  EXPECT_EQ(statik("Tip")->TooltipText(), "tip");
  act(launcher::kActText, "Tip", "a\r\nb");
  EXPECT_EQ(statik("Tip")->ShownText(), "a");
  EXPECT_EQ(statik("Tip")->TooltipText(), "b");
  act(launcher::kActText, "Tip", "plain text");
  EXPECT_EQ(statik("Tip")->TooltipText(), "");
  // Brings back the text and the tooltip together, both as the scene gave them.
  act(launcher::kActDefText, "tip");
  EXPECT_EQ(statik("Tip")->ShownText(), "one\r\ntwo");
  EXPECT_EQ(statik("Tip")->TooltipText(), "tip");
  act(launcher::kActText, "Plain", "x\r\ny");
  EXPECT_EQ(statik("Plain")->ShownText(), "x\r\ny") << "no tooltip: the text is taken whole";

  // A Button keeps its tooltip; the first Color remembers its own colour.
  act(launcher::kActText, "Btn", "New");
  EXPECT_EQ(button("Btn")->Text(), "New");
  EXPECT_EQ(button("Btn")->TooltipText(), "press");
  act(launcher::kActColor, "Btn", "255,0,0");
  EXPECT_EQ(button("Btn")->TextColour(), 0xFFFF0000u);
  act(launcher::kActDefColor, "Btn");
  // The scene gives Btn no Color, so its own colour is opaque black.
  EXPECT_EQ(button("Btn")->TextColour(), 0xFF000000u);
  act(launcher::kActColor, "Blue", "255,0,0");
  act(launcher::kActDefColor, "Blue");
  EXPECT_EQ(button("Blue")->TextColour(), 0xFF0000FFu);
  // A Static without Color goes back to the default; an Edit stores its colour.
  act(launcher::kActColor, "Plain", "0,128,0");
  // A Static keeps red in the lowest byte and has no alpha: 0,128,0 becomes 128 << 8, or 32768.
  // The button above holds alpha, red, green, blue instead. A value of -1 means that no colour is
  // set.
  EXPECT_EQ(statik("Plain")->TextColour(), 128 << 8);
  act(launcher::kActDefColor, "Plain");
  EXPECT_EQ(statik("Plain")->TextColour(), -1);
  auto* box = static_cast<launcher::CEditItem*>(frame_->FindElement("Box"));
  act(launcher::kActColor, "Box", "9,9,9");
  EXPECT_EQ(box->storedColour, 9 | 9 << 8 | 9 << 16);
  act(launcher::kActDefColor, "Box");
  // Red is again the lowest byte: 1,2,3 is stored as 0x030201.
  EXPECT_EQ(box->storedColour, 1 | 2 << 8 | 3 << 16);

  // Pictures: a picture static takes its picture's size.
  EXPECT_EQ(statik("Pic")->Bounds(), (launcher::Rect{50, 60, 60, 70}));
  act(launcher::kActPicture, "Pic", "b.bmp");
  EXPECT_EQ(statik("Pic")->Bounds(), (launcher::Rect{50, 60, 62, 72}));
  act(launcher::kActPicture, "Pic", "missing.bmp");
  EXPECT_EQ(statik("Pic")->Picture().width, 12) << "a missing file changes nothing";
  // An absolute path and two ways of writing a parent folder. The picture shown is b.bmp, so a
  // width of 10 instead of 12 would mean that a.bmp had been loaded.
  for (const std::string& outside : {folder_.File("a.bmp"), std::string("..\\a.bmp"), std::string("sub/../a.bmp")}) {
    act(launcher::kActPicture, "Pic", outside);
    EXPECT_EQ(statik("Pic")->Picture().width, 12) << outside << ": pictures are named inside the program folder";
  }
  act(launcher::kActPicture, "Pic", "");
  EXPECT_EQ(statik("Pic")->Picture().width, 10) << "an empty name means the own picture";
  // Shows the other picture first, so that the default has something to undo.
  act(launcher::kActPicture, "Pic", "b.bmp");
  act(launcher::kActDefPicture, "Pic");
  EXPECT_EQ(statik("Pic")->Picture().At(0, 0), 0xFFFF0000u);
  act(launcher::kActPicture, "Plain", "b.bmp");
  EXPECT_EQ(statik("Plain")->Picture().width, 0) << "a text static shows no picture";
  act(launcher::kActPicture, "Btn", "b.bmp");
  EXPECT_EQ(button("Btn")->Picture().width, 12);

  // Create and Destroy; actions on an element without a window do nothing.
  auto* later = frame_->FindElement("Later");
  EXPECT_FALSE(later->created);
  // Has no lasting effect: after Create the button still reads "later", not "x".
  act(launcher::kActText, "Later", "x");
  act(launcher::kActCreate, "Later");
  // Kept to show that a second Create leaves the same window in place. After the Destroy below the
  // pointer is dangling and must not be followed.
  launcher::Widget* window = later->WindowWidget();
  ASSERT_NE(window, nullptr);
  act(launcher::kActCreate, "Later");
  EXPECT_EQ(later->WindowWidget(), window);
  EXPECT_EQ(button("Later")->Text(), "later");
  act(launcher::kActDestroy, "Later");
  EXPECT_FALSE(later->created);
  EXPECT_EQ(later->WindowWidget(), nullptr);

  // Each TopText action opens one more pop-up; its text is shown as written.
  act(launcher::kActTopText, "note");
  act(launcher::kActTopText, "Note");
  auto* note = frame_->FindTopText("Note");
  ASSERT_EQ(note->OpenPopups(), 2u);
  EXPECT_EQ(note->Popups().front()->View().Text(), "note\\n");
  // The two positions start out different, so the comparison cannot pass merely because neither
  // was filled in.
  int x1 = 0, y1 = 0, x2 = 1, y2 = 1;
  note->Popups().front()->GetHost()->Window()->ClientPosition(x1, y1);
  note->Popups().back()->GetHost()->Window()->ClientPosition(x2, y2);
  EXPECT_EQ(x1, x2);
  EXPECT_EQ(y1, y2);
  // Clearing the scene closes them.
  folder_.Scene("second.ini", "[General]\r\nCaption=Second\r\n");
  act(launcher::kActNew, "second.ini");
  frame_->OnItemMessage(9, 0);
  EXPECT_EQ(frame_->Caption(), "Second");
  EXPECT_TRUE(frame_->TopTexts().empty());
}

TEST_F(ElementWindows, TooltipsShowAfterThePointerRests) {
  uint32_t now = 5000;
  // The lambda refers to the local variable, so the last line has to reset the source before the
  // test returns; an early return would leave a dangling reference behind.
  platform::SetTickSource([&] { return now; });
  Open("[General]\r\nWidth=300\r\nHeight=200\r\n"
       "[Btn]\r\nType=Button\r\nX=10\r\nY=10\r\nWidth=100\r\nHeight=40\r\nToolTip=Press me\r\n"
       "[Txt]\r\nType=Static\r\nX=10\r\nY=100\r\nWidth=100\r\nHeight=40\r\nText=t\r\n");
  launcher::Host* host = frame_->MainHost();
  Move(20, 20);
  frame_->Tick(now);
  EXPECT_FALSE(host->TooltipShown());
  // With the clock standing still the tooltip stays hidden, and the nonzero result shows that
  // something is still due.
  const uint32_t due = frame_->Tick(now);
  EXPECT_NE(due, 0u);
  // Moves the clock from 5000 to 5600, past the delay, without any real waiting.
  now += 600;
  frame_->Tick(now);
  EXPECT_TRUE(host->TooltipShown());
  Move(20, 110);
  // The move itself hides the tooltip; no further Tick is needed.
  EXPECT_FALSE(host->TooltipShown()) << "a window without a tooltip";
  platform::SetTickSource({});
}

}  // namespace
