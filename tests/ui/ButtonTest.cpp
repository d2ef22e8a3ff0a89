// Picture buttons: the strip of four pictures drawn at known pixels, the
// state and notification table, buttons sharing a set's strip, and the names
// of a set's pictures.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/ui/UiTestSupport.h"
#include "ui/controls/UiButton.h"

using namespace uitest;

namespace {

// The index is at once the state, the band in the strip and the picture's letter in the order N,
// R, C, D, so a pixel read from the target tells which band was drawn.
constexpr uint32_t kColours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x808080};
constexpr uint32_t kBackdrop = 0x000033;

// Tests share one recording screen and four 20 x 10 pictures, each of its own colour. Mouse
// helpers drive the screen, which passes the events on to the button under the mouse, and the
// commands the button sends back land in the log.
class ButtonTest : public UiTest {
 protected:
  ButtonTest() {
    const char* names[4] = {"b_N.bmp", "b_R.bmp", "b_C.bmp", "b_D.bmp"};
    for (int i = 0; i < 4; ++i) paths[i] = Picture(names[i], 20, 10, kColours[i]);
    screen = Screen<RecordingWindow>(640, 480, log, "S");
  }
  // A button at (10, 10) with the pictures whose flags are given.
  UiButton* Make(bool rollover = true, bool clicked = true, bool disabled = true) {
    // A null path means the set lacks that picture. The screen is the parent and deletes the
    // button with itself, so the tests keep plain pointers.
    return new UiButton(10, 10, paths[0].c_str(), rollover ? paths[1].c_str() : nullptr,
                        clicked ? paths[2].c_str() : nullptr, disabled ? paths[3].c_str() : nullptr, screen.get());
  }
  // Taking the codes also empties them, so each call returns only what was heard since the last
  // one.
  std::vector<int> Heard() { return TakeCommandCodes(log, "S"); }

  std::string paths[4];
  // Declared before the screen that writes to it, so that it is destroyed after the screen.
  Log log;
  std::unique_ptr<RecordingWindow> screen;
};

TEST_F(ButtonTest, EachStateShowsItsPictureThroughTheColourKey) {
  UiButton* b = Make();
  EXPECT_EQ(b->rect, (Rect{10, 10, 30, 20}));
  EXPECT_EQ(b->GetKindName(), std::string("button"));
  b->SetColorKey(0xFF00FF);
  auto target = Target(64, 64, kBackdrop);
  for (int state = 0; state < 4; ++state) {
    SCOPED_TRACE(state);
    b->SetState(state);
    // The four pictures are stacked 10 rows each: state 2 shows rows 20 to 30 of the strip.
    EXPECT_EQ(b->localRect, (Rect{0, state * 10, 20, state * 10 + 10}));
    screen->Update(target.get(), nullptr, 0);
    EXPECT_EQ(Pixel(*target, 20, 15), kColours[state]);
    // Right and bottom edges are exclusive: (29, 19) is the button's last pixel, and x 30 below is
    // already outside.
    EXPECT_EQ(Pixel(*target, 29, 19), kColours[state]);
    EXPECT_EQ(Pixel(*target, 10, 10), kBackdrop) << "magenta is transparent";
    EXPECT_EQ(Pixel(*target, 30, 15), kBackdrop);
  }
  b->SetEnabled(0);
  screen->Update(target.get(), nullptr, 0);
  EXPECT_EQ(Pixel(*target, 20, 15), kColours[3]);
  b->SetState(UiButton::kRollover);
  EXPECT_EQ(b->ShownBand(), 3) << "a disabled button shows its disabled picture whatever is asked";
  b->SetEnabled(1);
  // Enabling returns to the normal picture; the rollover asked for while disabled is not
  // remembered.
  EXPECT_EQ(b->ShownBand(), 0);
}

// Each step sends one mouse event, then compares the band shown and the codes sent for that event
// alone. The order of the codes counts: a release over the button sends NC_CLICKED before
// NC_RELEASED, and leaving afterwards sends NC_RELEASED once more. A clicked toggle stays on band
// 2 while the mouse is over it, even after the second click has unchecked it.
TEST_F(ButtonTest, StatesAndNotificationsOfMouseSequences) {
  struct Step {
    char event;  // e enter, l leave, d down, u up over it, o up elsewhere
    int band;
    std::vector<int> heard;
  };
  struct Case {
    const char* what;
    bool rollover, disabledPicture;
    int toggle, enabled;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"a click", true, true, 0, 1,
       {{'e', 1, {}}, {'d', 2, {NC_PRESSED}}, {'u', 1, {NC_CLICKED, NC_RELEASED}}, {'l', 0, {NC_RELEASED}}}},
      {"pressed, then left before the release", true, true, 0, 1,
       {{'e', 1, {}}, {'d', 2, {NC_PRESSED}}, {'l', 0, {NC_RELEASED}}, {'o', 0, {}}}},
      {"no rollover picture", false, true, 0, 1, {{'e', 0, {}}, {'d', 2, {NC_PRESSED}}}},
      {"a toggle clicked twice", true, true, 1, 1,
       {{'e', 1, {}},
        {'d', 2, {NC_PRESSED}},
        {'u', 2, {NC_CLICKED, NC_RELEASED}},
        {'d', 2, {NC_PRESSED}},
        {'u', 2, {NC_CLICKED, NC_RELEASED}},
        {'l', 0, {NC_RELEASED}}}},
      {"disabled with its picture", true, true, 0, 0, {{'e', 3, {}}, {'d', 3, {}}, {'u', 3, {}}}},
      {"disabled without one", true, false, 0, 0, {{'e', 0, {}}, {'d', 0, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiButton* b = Make(c.rollover, true, c.disabledPicture);
    b->toggle = c.toggle;
    b->SetEnabled(c.enabled);
    SetCaptureWindow(screen.get());
    // Every case starts with the mouse off the button and an empty log. The case before may have
    // ended over the same spot, and then the first 'e' would not be an arrival.
    Move(*screen, 0, 0);
    log.clear();
    int checks = 0;
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.event);
      switch (s.event) {
        case 'e': Move(*screen, 15, 15); break;
        case 'l': Move(*screen, 100, 100); break;
        case 'd': Down(*screen, 15, 15); break;
        case 'u': Up(*screen, 15, 15); ++checks; break;
        case 'o': Up(*screen, 100, 100); break;
      }
      EXPECT_EQ(b->ShownBand(), s.band);
      EXPECT_EQ(Heard(), s.heard);
    }
    if (c.toggle) {
      // Each release over the button flips the mark, so two clicks leave it at 0.
      EXPECT_EQ(b->checked, checks % 2);
    }
    // The next case puts its button on the same spot, so this one has to go first.
    delete b;
  }
}

TEST_F(ButtonTest, HoverAndClickSoundsPlayAsTheMouseArrives) {
  UiButton* b = Make();
  b->SetHoverSound(11);
  b->SetClickSound(12);
  Move(*screen, 15, 15);
  // A move within the button is no new arrival: the hover sound 11 is expected once, not twice.
  Move(*screen, 16, 15);
  Down(*screen, 15, 15);
  Up(*screen, 15, 15);
  EXPECT_EQ(services.played, (std::vector<int>{11, 12}));
  // Without services nothing plays, and nothing breaks.
  SetUiServices(nullptr);
  // Leaving and coming back would play the hover sound again if there were services to play it;
  // the count stays at 2.
  Move(*screen, 100, 100);
  Move(*screen, 15, 15);
  Down(*screen, 15, 15);
  EXPECT_EQ(services.played.size(), 2u);
}

// The click handler destroys the sender while the sender is still handling the mouse release.
// Nothing may touch the button after that notification, which is why the NC_RELEASED that normally
// follows a click is absent, and the hover window must not keep pointing at it.
TEST_F(ButtonTest, AParentMayDeleteTheButtonWhenItHearsTheClick) {
  UiButton* b = Make();
  screen->onCommand = [&](uintptr_t w, intptr_t l) {
    if (CommandCode(w) == NC_CLICKED && CommandFrom(w, l, b)) delete b;
  };
  Move(*screen, 15, 15);
  Down(*screen, 15, 15);
  Up(*screen, 15, 15);
  EXPECT_EQ(Heard(), (std::vector<int>{NC_PRESSED, NC_CLICKED}));
  EXPECT_TRUE(screen->Children().empty());
  EXPECT_EQ(HoverWindow(), nullptr);
}

// A button built from a prototype copies its settings and borrows its picture strip.
// ownsBackground is 0 in the copy, so the prototype has to outlive every button made from it.
TEST_F(ButtonTest, ButtonsOfASetShareItsStrip) {
  auto prototype = std::make_unique<UiButton>(0, 0, paths[0].c_str(), paths[1].c_str(), nullptr, paths[3].c_str(),
                                              nullptr);
  EXPECT_EQ(prototype->style & WS_UI_CHILD, 0u) << "without a parent: a top-level window";
  EXPECT_NE(std::find(TopLevelWindows().begin(), TopLevelWindows().end(), prototype.get()), TopLevelWindows().end());
  prototype->toggle = 1;
  prototype->SetHoverSound(4);
  prototype->SetClickSound(5);
  prototype->SetColorKey(0xFF00FF);
  auto* a = new UiButton(100, 50, prototype.get(), screen.get());
  auto* b = new UiButton(200, 50, prototype.get(), screen.get());
  EXPECT_NE(a->id, b->id);
  EXPECT_EQ(a->name, "Control" + std::to_string(a->id));
  EXPECT_EQ(a->Background(), prototype->Background());
  EXPECT_EQ(a->ownsBackground, 0);
  EXPECT_EQ(a->rect, (Rect{100, 50, 120, 60}));
  EXPECT_EQ(a->toggle, 1);
  EXPECT_EQ(a->hoverSound, 4);
  EXPECT_EQ(a->clickSound, 5);
  EXPECT_EQ(a->hasClicked, 0);
  a->SetState(UiButton::kClicked);
  // Asking for a picture the set lacks falls back to band 0, the normal one.
  EXPECT_EQ(a->ShownBand(), 0) << "the set has no clicked picture";
  b->SetEnabled(0);
  EXPECT_EQ(b->ShownBand(), 3);
  EXPECT_EQ(a->ShownBand(), 0) << "the state is the button's own, the strip shared";
  auto target = Target(300, 100, kBackdrop);
  screen->Update(target.get(), nullptr, 0);
  EXPECT_EQ(Pixel(*target, 110, 55), kColours[0]);
  EXPECT_EQ(Pixel(*target, 210, 55), kColours[3]);
  EXPECT_EQ(Pixel(*target, 100, 50), kBackdrop);

  // A missing set still gives a button, 0 x 0 and owned by its parent.
  auto* missing = new UiButton(5, 5, static_cast<UiButton*>(nullptr), screen.get());
  EXPECT_GT(missing->id, b->id);
  EXPECT_EQ(missing->rect, (Rect{5, 5, 5, 5}));
  EXPECT_EQ(missing->Parent(), screen.get());
  // An empty rectangle contains no point, not even its own corner, so the mouse cannot reach this
  // button.
  EXPECT_EQ(screen->FindChildAt(5, 5), nullptr);
  // The prototype is a local and would otherwise be destroyed at the end of this body, before the
  // fixture's screen and the buttons that borrow its strip.
  screen.reset();  // the buttons go with the screen, before the prototype
}

// The size comes from the normal picture. Without it the button is 0 x 0 and has no strip,
// although the rollover picture was found.
TEST_F(ButtonTest, AMissingNormalPictureGivesAnEmptyButton) {
  auto* b = new UiButton(10, 10, dir.File("none_N.bmp").c_str(), paths[1].c_str(), nullptr, nullptr, screen.get());
  EXPECT_EQ(b->hasNormal, 0);
  EXPECT_EQ(b->hasRollover, 1);
  EXPECT_EQ(b->rect, (Rect{10, 10, 10, 10}));
  EXPECT_EQ(b->Background(), nullptr);
  EXPECT_EQ(screen->FindChildAt(10, 10), nullptr);
}

TEST_F(ButtonTest, AStripCanBeMadeAnew) {
  UiButton* b = Make();
  b->ResizeStrip(30, 12, 0x00FFFF);
  EXPECT_EQ(b->rect, (Rect{10, 10, 40, 22}));
  b->SetState(UiButton::kClicked);
  // Bands are now 12 rows high, so the clicked one, band 2, covers rows 24 to 36.
  EXPECT_EQ(b->localRect, (Rect{0, 24, 30, 36}));
  auto target = Target(64, 64, kBackdrop);
  screen->Update(target.get(), nullptr, 0);
  EXPECT_EQ(Pixel(*target, 39, 21), 0x00FFFFu);
}

// The new letter replaces the N only where "_N" stands right before the extension: "UI_N_N.bmp"
// keeps its first N, and ".BMP" keeps its capitals. A name without that ending, such as
// "UI_Nothing.bmp", gives an empty path rather than the unchanged one.
TEST(ButtonSetNames, OnlyTheFinalNBeforeTheExtensionChanges) {
  struct Case {
    const char* normal;
    char state;
    const char* expected;
  };
  const Case cases[] = {
      {"\\Graphics\\common\\UI_NavBack_N.bmp", 'R', "\\Graphics\\common\\UI_NavBack_R.bmp"},
      {"\\Graphics\\common\\UI_No_N.bmp", 'C', "\\Graphics\\common\\UI_No_C.bmp"},
      {"\\Graphics\\Player\\UI_NewButton_N.bmp", 'D', "\\Graphics\\Player\\UI_NewButton_D.bmp"},
      {"\\graphics\\Common\\UI_NavBeginGame_N.BMP", 'D', "\\graphics\\Common\\UI_NavBeginGame_D.BMP"},
      {"UI_N_N.bmp", 'R', "UI_N_R.bmp"},
      {"\\Graphics\\common\\UI_Nothing.bmp", 'R', ""},
      {"_N.tga", 'R', ""},
      {"", 'R', ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ButtonPicturePath(c.normal, c.state), c.expected) << c.normal;
}

}  // namespace
