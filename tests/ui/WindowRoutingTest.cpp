// The window tree: mouse routing with hover, capture and click sounds,
// default handlers that forward to the parent, the focus and capture windows
// when windows go away, creation rules and the child list.
#include <gtest/gtest.h>

#include "tests/ui/UiTestSupport.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiDialog.h"

using namespace uitest;

namespace {

class RoutingTest : public UiTest {
 protected:
  // A screen with two overlapping controls A and B (B added last) and a
  // "dialog" D holding a control DB.
  RoutingTest() {
    // On the screen A covers 10..109 by 10..59, B 60..159 by 40..89, D 300..499 by 200..299 and DB
    // 320..369 by 220..239. The tests pick their points from these ranges.
    screen = Screen<RecordingWindow>(640, 480, log, "S");
    a = Child<RecordingWindow>(screen.get(), 10, 10, 100, 50, log, "A");
    b = Child<RecordingWindow>(screen.get(), 60, 40, 100, 50, log, "B");
    d = Child<RecordingWindow>(screen.get(), 300, 200, 200, 100, log, "D");
    db = Child<RecordingWindow>(d, 20, 20, 50, 20, log, "DB");
    // Each sound number is used once, so the list of played sounds tells which window made them. D
    // has no sound, and the screen has no hover sound.
    screen->clickSound = 1;
    a->hoverSound = 2;
    a->clickSound = 3;
    b->hoverSound = 4;
    db->clickSound = 5;
  }
  // Hands over the events so far and leaves the log empty, so each expectation sees only what
  // happened since the last call.
  Log Take() { return std::exchange(log, {}); }

  // Declared before the screen and so destroyed after it: the windows write to it for as long as
  // they live.
  Log log;
  std::unique_ptr<RecordingWindow> screen;
  RecordingWindow *a, *b, *d, *db;
};

// Each event appears once for the window it is meant for and again for every ancestor, because the
// default handlers pass it up. An "S enter" that follows "A enter" is therefore A's event
// forwarded, not the screen gaining hover.
TEST_F(RoutingTest, HoverEntersLeavesAndForwardsToTheParent) {
  Move(*screen, 20, 20);
  EXPECT_EQ(Take(), (Log{"A enter 20 20", "S enter 20 20", "A move 20 20", "S move 20 20"}));
  EXPECT_EQ(HoverWindow(), a);
  Move(*screen, 25, 20);
  EXPECT_EQ(Take(), (Log{"A move 25 20", "S move 25 20"})) << "the hover window only moves";
  // Where A and B overlap the one added last wins.
  Move(*screen, 70, 45);
  EXPECT_EQ(Take(), (Log{"A leave 70 45", "S leave 70 45", "B enter 70 45", "S enter 70 45", "B move 70 45",
                         "S move 70 45"}));
  Move(*screen, 5, 5);
  // Over empty space the screen becomes its own target. The first two entries are B's leave and
  // its forwarded copy, the last two are the screen's own enter and move.
  EXPECT_EQ(Take(), (Log{"B leave 5 5", "S leave 5 5", "S enter 5 5", "S move 5 5"}));
  EXPECT_EQ(services.played, (std::vector<int>{2, 4})) << "each window's hover sound as the mouse enters";
}

// Capture by a dialog limits which controls can be hit. A press outside D goes straight to the
// screen and reaches neither A nor D, while a point inside D still finds DB.
TEST_F(RoutingTest, PressesAndReleasesWithAndWithoutCapture) {
  struct Case {
    const char* what;
    UiWindow* capture;
    uint32_t message;
    int x, y;
    Log expected;
    // The one sound the press should make. A forwarded press must not add the parent's: pressing A
    // plays 3 and not the screen's 1 as well, although the screen sees the event too.
    int sound;  // -1: none
  };
  const Case cases[] = {
      {"no capture: the control", nullptr, WM_LBUTTONDOWN, 20, 20, {"A down 20 20", "S down 20 20"}, 3},
      {"no capture: empty space", nullptr, WM_LBUTTONDOWN, 600, 400, {"S down 600 400"}, 1},
      {"dialog capture: its control", d, WM_LBUTTONDOWN, 330, 230,
       {"DB down 330 230", "D down 330 230", "S down 330 230"}, 5},
      {"dialog capture: a control outside it", d, WM_LBUTTONDOWN, 20, 20, {"S down 20 20"}, 1},
      {"dialog capture: release outside", d, WM_LBUTTONUP, 20, 20, {"S up 20 20"}, -1},
      {"dialog capture: the dialog itself", d, WM_LBUTTONUP, 450, 250,
       {"D up 450 250", "S up 450 250"}, -1},
      {"screen capture: the control", screen.get(), WM_LBUTTONDOWN, 20, 20,
       {"A down 20 20", "S down 20 20"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetCaptureWindow(c.capture);
    services.played.clear();
    // The comparison gives 1 for a press, which equals MK_LBUTTON in wParam, and 0 for a release,
    // when the button is no longer held.
    screen->WindowProc(c.message, c.message == WM_LBUTTONDOWN, MouseParam(c.x, c.y));
    EXPECT_EQ(Take(), c.expected);
    EXPECT_EQ(services.played, c.sound < 0 ? std::vector<int>{} : std::vector<int>{c.sound});
  }
}

TEST_F(RoutingTest, MovesGoToTheCaptureWindow) {
  SetCaptureWindow(d);
  // The dialog's default handler forwards the move up to the screen, which
  // has no parent and answers 0, so the caller offers it to the focus next.
  EXPECT_EQ(Move(*screen, 20, 20), 0);
  // The point lies over A, but the captured dialog gets the move without a hit test, so A sees
  // nothing and no hover begins.
  EXPECT_EQ(Take(), (Log{"D move 20 20", "S move 20 20"}));
  EXPECT_EQ(HoverWindow(), nullptr) << "nothing entered";
  // The dialog's own routing gives its control hover.
  Move(*d, 330, 230);
  // Sent to the dialog directly, the same message is routed among the dialog's children, and each
  // event then climbs two levels, through D to the screen.
  EXPECT_EQ(Take(), (Log{"DB enter 330 230", "D enter 330 230", "S enter 330 230", "DB move 330 230",
                         "D move 330 230", "S move 330 230"}));
}

// (150, 80) is inside B only, so B gets a release without a press. A control that acts on a full
// click has to remember for itself that it was pressed.
TEST_F(RoutingTest, APressOnOneControlAndAReleaseOnAnother) {
  SetCaptureWindow(screen.get());
  Move(*screen, 20, 20);
  Down(*screen, 20, 20);
  Move(*screen, 150, 80);
  Up(*screen, 150, 80);
  EXPECT_EQ(Take(), (Log{"A enter 20 20", "S enter 20 20", "A move 20 20", "S move 20 20", "A down 20 20",
                         "S down 20 20", "A leave 150 80", "S leave 150 80", "B enter 150 80", "S enter 150 80",
                         "B move 150 80", "S move 150 80", "B up 150 80", "S up 150 80"}))
      << "no implicit capture: the release goes where the mouse is";
}

TEST_F(RoutingTest, OtherMessagesClimbToTheTop) {
  // WM_CHAR is 258, the number in the log. The three entries show the order of the climb: the
  // control, its dialog, the screen.
  EXPECT_EQ(db->WindowProc(WM_CHAR, 'x', 0), 0);
  EXPECT_EQ(Take(), (Log{"DB message 258", "D message 258", "S message 258"}));
  screen->answer = 1;
  // Only the screen's answer was set to 1, so the control and the dialog must return what their
  // parent returned.
  EXPECT_EQ(db->WindowProc(WM_KEYDOWN, 30, 0), 1) << "the screen's answer comes back";
}

// A point is tested against a window before its children, so a hidden or disabled parent blocks
// the whole branch. Hits inside a rectangle include left and top but not right and bottom: B ends
// at 60 + 100 = 160 and 40 + 50 = 90, which makes (159, 89) its last point.
TEST_F(RoutingTest, HiddenAndDisabledWindowsHideTheirSubtree) {
  EXPECT_EQ(screen->FindChildAt(330, 230), db) << "the deepest window under the point";
  EXPECT_EQ(screen->FindChildAt(450, 250), d);
  EXPECT_EQ(screen->FindChildAt(70, 45), b);
  d->SetEnabled(0);
  EXPECT_EQ(screen->FindChildAt(330, 230), nullptr) << "a disabled dialog hides its enabled control";
  // Enabled again first, so that the next miss can only come from the window being hidden.
  d->SetEnabled(1);
  d->SetVisible(0);
  EXPECT_EQ(screen->FindChildAt(330, 230), nullptr);
  EXPECT_EQ(screen->FindChildAt(160, 89), nullptr) << "right and bottom edges are outside";
  EXPECT_EQ(screen->FindChildAt(159, 90), nullptr);
  EXPECT_EQ(screen->FindChildAt(159, 89), b);
}

TEST_F(RoutingTest, DeletedWindowsLeaveTheFocusCaptureHoverAndTheirParent) {
  Move(*screen, 20, 20);
  SetFocusWindow(a);
  SetCaptureWindow(a);
  // The four entries are the enter and the move, each with its forwarded copy. Taking the focus
  // from nobody and taking the capture add none.
  EXPECT_EQ(Take().size(), 4u);
  delete a;
  EXPECT_EQ(FocusWindow(), nullptr);
  EXPECT_EQ(CaptureWindow(), nullptr);
  EXPECT_EQ(HoverWindow(), nullptr);
  EXPECT_EQ(Take(), Log{}) << "no kill-focus for a window that goes away";
  EXPECT_EQ(screen->Children(), (std::vector<UiWindow*>{b, d}));
  Move(*screen, 20, 20);
  // No "A leave" comes first: the hover pointer was cleared with the window, so nothing is sent to
  // the deleted control.
  EXPECT_EQ(Take(), (Log{"S enter 20 20", "S move 20 20"}));
  // Walks the child list once more; an entry left behind for the deleted window would be touched
  // here.
  screen->Update(nullptr, nullptr, 0);

  // Setting the focus tells the previous focus, even when it is set again.
  SetFocusWindow(b);
  // The result is the previous focus window, here b itself. It is told that it loses the focus
  // even though it keeps it, which gives the first of the two log entries.
  EXPECT_EQ(SetFocusWindow(b), b);
  EXPECT_EQ(SetFocusWindow(d), b);
  EXPECT_EQ(Take(), (Log{"B killfocus", "B killfocus"}));
  EXPECT_EQ(SetCaptureWindow(d), nullptr);
  EXPECT_EQ(Take(), Log{}) << "the capture changes without telling anyone";
}

TEST_F(RoutingTest, ModalDialogsAreFoundDepthFirst) {
  auto* inner = new UiDialog();
  // Neither dialog is created visible, so the search goes by the running flag and not by what is
  // shown.
  inner->Create(nullptr, WS_UI_CHILD, 0, 0, 0, 10, 10, db, NextControlId());
  auto* outer = new UiDialog();
  outer->Create(nullptr, WS_UI_CHILD, 0, 0, 0, 10, 10, screen.get(), NextControlId());
  EXPECT_EQ(screen->FindOpenDialog(), nullptr);
  inner->running = 1;
  EXPECT_EQ(screen->FindOpenDialog(), inner);
  outer->running = 1;
  EXPECT_EQ(screen->FindOpenDialog(), inner) << "D's subtree comes before the later child";
  // Moving D to the end of the child list puts the outer dialog ahead of D's subtree, which
  // reverses the result while both dialogs still run.
  screen->BringChildToFront(d);
  EXPECT_EQ(screen->FindOpenDialog(), outer);
}

// ---------------------------------------------------------------------------

class TreeTest : public UiTest {};

TEST_F(TreeTest, CreationRules) {
  UiWindow orphan;
  EXPECT_EQ(orphan.Create("orphan", WS_UI_VISIBLE | WS_UI_CHILD, 0, 0, 0, 5, 5, nullptr, 1), 0)
      << "a child needs a parent";

  auto screen = Screen(640, 480);
  UiWindow twin;
  testing::internal::CaptureStderr();
  // Top-level ids must be unique. The refused window must also stay out of the global list, since
  // it is a local variable and the list would keep its address after the test.
  EXPECT_EQ(twin.Create("twin", WS_UI_VISIBLE, 0, 0, 0, 5, 5, nullptr, screen->id), 0);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("top-level id"), std::string::npos) << "a taken id is logged: " << said;
  EXPECT_EQ(twin.created, 0);
  EXPECT_EQ(std::count(TopLevelWindows().begin(), TopLevelWindows().end(), &twin), 0);
  EXPECT_EQ(std::count(TopLevelWindows().begin(), TopLevelWindows().end(), screen.get()), 1);
  // Kept only to compare addresses; it is not dereferenced after the reset.
  UiWindow* s = screen.get();
  screen.reset();
  EXPECT_EQ(std::count(TopLevelWindows().begin(), TopLevelWindows().end(), s), 0);

  // Positions are measured from the parent; an "anim" frame's from the grandparent.
  auto top = Screen(640, 480);
  UiWindow* panel = Child(top.get(), 100, 50, 200, 200);
  UiWindow* inner = Child(panel, 10, 10, 20, 20);
  EXPECT_EQ(inner->rect, (Rect{110, 60, 130, 80}));
  auto* frame = new UiWindow();
  // The frame's parent is the inner window, yet 10, 10 counts from the panel at (100, 50), giving
  // (110, 60). Measured from the parent it would be (120, 70).
  frame->Create("Frame", WS_UI_VISIBLE | WS_UI_CHILD, 0, 10, 10, 20, 20, inner, 77, "anim");
  EXPECT_EQ(frame->rect, (Rect{110, 60, 130, 80}));
  EXPECT_EQ(frame->Parent(), inner);
  EXPECT_EQ(frame->name, "Frame");
  EXPECT_EQ(frame->localRect, (Rect{0, 0, 20, 20}));

  // Style bits.
  UiWindow* hidden = new UiWindow();
  hidden->Create(nullptr, WS_UI_CHILD | WS_UI_DISABLED, 0, 0, 0, 1, 1, top.get(), 5);
  EXPECT_EQ(hidden->visible, 0);
  EXPECT_EQ(hidden->enabled, 0);
  // With no name given, the window is called "Control" followed by its id, here 5.
  EXPECT_EQ(hidden->name, "Control5");

  // Without an image: a 0 x 0 window and result 0.
  UiWindow* bare = new UiWindow();
  // A missing image is reported by the 0, but the window is still set up: it sits at (3, 4) with
  // no size, and the child bit is added to a style that only asked for visible.
  EXPECT_EQ(bare->CreateWithImage(3, 4, nullptr, top.get(), nullptr, WS_UI_VISIBLE, 0, 6), 0);
  EXPECT_EQ(bare->rect, (Rect{3, 4, 3, 4}));
  EXPECT_EQ(bare->style & WS_UI_CHILD, WS_UI_CHILD) << "a parent makes it a child";
}

// A child that takes a sibling with it when it goes.
class Clinging : public UiWindow {
 public:
  // Deleting null does nothing, so a window without a sibling goes like an ordinary one.
  ~Clinging() override { delete sibling; }
  UiWindow* sibling = nullptr;
};

TEST_F(TreeTest, ChildrenAreDetachedBeforeTheyAreDeleted) {
  auto screen = Screen(640, 480);
  UiWindow* first = Child(screen.get(), 0, 0, 10, 10);
  auto* clinging = Child<Clinging>(screen.get(), 0, 0, 10, 10);
  Child(screen.get(), 0, 0, 10, 10);
  // The sibling comes earlier in the list, so DeleteChildren has to work from the end: deleting
  // the first child before this one would make the destructor delete it twice. It must also look
  // at the list again after each deletion, because one delete here takes out two entries.
  clinging->sibling = first;
  screen->DeleteChildren();
  EXPECT_TRUE(screen->Children().empty());

  // A child deleted directly leaves its parent's list.
  UiWindow* a = Child(screen.get(), 0, 0, 10, 10);
  UiWindow* b = Child(screen.get(), 0, 0, 10, 10);
  delete a;
  EXPECT_EQ(screen->Children(), (std::vector<UiWindow*>{b}));
  screen->Update(nullptr, nullptr, 0);
  // A child owned elsewhere can be taken out without being deleted.
  screen->RemoveChild(b);
  EXPECT_TRUE(screen->Children().empty());
  // Once removed from the list the window belongs to the caller, who has to delete it.
  delete b;
}

TEST_F(TreeTest, ParentsOrderAndSearch) {
  auto screen = Screen(640, 480);
  UiWindow* p = Child(screen.get(), 100, 100, 100, 100);
  UiWindow* q = Child(screen.get(), 0, 0, 10, 10);
  UiWindow* c = Child(p, 10, 10, 10, 10);
  c->SetParent(q);
  EXPECT_TRUE(p->Children().empty());
  EXPECT_EQ(q->Children(), (std::vector<UiWindow*>{c}));
  // Rectangles are in screen coordinates, so a new parent at (0, 0) changes the lists but not the
  // numbers.
  EXPECT_EQ(c->rect, (Rect{110, 110, 120, 120})) << "moving to another parent keeps the place";
  screen->BringChildToFront(p);
  EXPECT_EQ(screen->Children(), (std::vector<UiWindow*>{q, p}));
  EXPECT_EQ(screen->FindChildById(c->id), nullptr) << "direct children only";
  EXPECT_EQ(screen->FindDescendantById(c->id), c);
  p->id = c->id;
  // Both windows now carry the same id. The search runs from the end of the list, where p was just
  // brought, and so finds p before it looks under q.
  EXPECT_EQ(screen->FindDescendantById(c->id), p) << "the last child first, before its subtree";

  // EnableTree stops where the flag already holds.
  c->enabled = 0;
  q->EnableTree(0);
  EXPECT_EQ(q->enabled, 0);
  q->EnableTree(1);
  EXPECT_EQ(c->enabled, 1);
  q->enabled = 0;
  c->enabled = 0;
  q->EnableTree(0);
  EXPECT_EQ(c->enabled, 0);
  q->enabled = 1;
  // q already holds 1, so the call ends there and c keeps its 0. In the earlier call q changed
  // from 0 to 1, and that is why the flag reached c.
  q->EnableTree(1);
  EXPECT_EQ(c->enabled, 0) << "equal flag: the children are left alone";

  // Moves keep the subtree's layout.
  p->MoveTo(300, 200);
  UiWindow* pc = Child(p, 5, 5, 10, 10);
  EXPECT_EQ(pc->rect, (Rect{305, 205, 315, 215}));
  p->MoveRelative(50, 60);
  // The offset counts from the parent's corner at (0, 0), not from the old place, which would have
  // given (350, 260). The child moves by the same -250 and -140, from (305, 205) to (55, 65).
  EXPECT_EQ(p->rect, (Rect{50, 60, 150, 160}));
  EXPECT_EQ(pc->rect, (Rect{55, 65, 65, 75}));
}

TEST_F(TreeTest, TheMatchScreensLargerInterfaceRoutesLikeTheMenus) {
  // A screen at a 3D display size larger than 640 x 480: coordinates past
  // 640 and 480 reach the controls placed there.
  Log log;
  auto screen = Screen<RecordingWindow>(1280, 1024, log, "S");
  // 1180 + 100 and 960 + 64 end exactly at 1280 x 1024, so the move to (1279, 1023) hits the
  // control's last point.
  auto* corner = Child<RecordingWindow>(screen.get(), 1180, 960, 100, 64, log, "C");
  SetCaptureWindow(screen.get());
  Move(*screen, 1279, 1023);
  Down(*screen, 1200, 1000);
  EXPECT_EQ(log, (Log{"C enter 1279 1023", "S enter 1279 1023", "C move 1279 1023", "S move 1279 1023",
                      "C down 1200 1000", "S down 1200 1000"}));
  EXPECT_EQ(HoverWindow(), corner);
}

TEST_F(TreeTest, ButtonsOfATreeGoBackToNormal) {
  const std::string n = Picture("b_N.bmp", 10, 10, 0x0000FF), r = Picture("b_R.bmp", 10, 10, 0x00FF00);
  auto screen = Screen(640, 480);
  UiWindow* panel = Child(screen.get(), 0, 0, 100, 100);
  auto* button = new UiButton(0, 0, n.c_str(), r.c_str(), nullptr, nullptr, panel);
  button->SetState(UiButton::kRollover);
  EXPECT_EQ(button->ShownBand(), 1);
  // Called on the screen, the reset has to go down through the panel to reach the button. Band 1
  // is the rollover picture and band 0 the normal one.
  screen->ResetButtonStates();
  EXPECT_EQ(button->ShownBand(), 0);
}

}  // namespace
