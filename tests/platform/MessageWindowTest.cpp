// Message boxes drawn in a window of their own: layout, answers, drawing, and
// the modal wait that keeps input from the program's other windows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "platform/gui/MessageWindow.h"

namespace {

using platform::gui::Event;
using platform::gui::EventType;
using platform::gui::MessageForm;
using platform::gui::Rect;

// "Закрыть программу запуска?" in code page 1251.
const char kQuestion[] = "\xC7\xE0\xEA\xF0\xFB\xF2\xFC \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xF3 \xE7\xE0\xEF\xF3\xF1\xEA\xE0?";

// The event lands in the middle of the rectangle, so a test names a button by its rect and needs
// no coordinates. Button 1 is the left one, 3 the right.
Event Mouse(EventType type, const Rect& r, int button = 1) {
  Event e;
  e.type = type;
  e.x = (r.left + r.right) / 2;
  e.y = (r.top + r.bottom) / 2;
  e.button = button;
  return e;
}

Event Key(int key) {
  Event e;
  e.type = EventType::KeyDown;
  e.key = key;
  return e;
}

// The same long text is laid out for one and for two buttons, with and without an icon, so the
// checks below hold for the layout rule and not for one size of box.
TEST(MessageWindows, ButtonsStandCentredBelowTheWrappedText) {
  struct Case {
    unsigned type;
    std::vector<int> answers;
  };
  // Three questions in a row are too wide for one line and must wrap; the fourth follows a line
  // break, so the last line has to be exactly that question, with no "\r" left on it.
  const std::string longText = std::string(kQuestion) + " " + kQuestion + " " + kQuestion + "\r\n" + kQuestion;
  for (const Case& c : {Case{platform::MB_OK, {platform::IDOK}},
                        Case{platform::MB_OKCANCEL | platform::MB_ICONWARNING, {platform::IDOK, platform::IDCANCEL}},
                        Case{platform::MB_YESNO | platform::MB_ICONQUESTION, {platform::IDYES, platform::IDNO}}}) {
    SCOPED_TRACE(c.type);
    auto form = MessageForm::Create(longText, c.type);
    ASSERT_NE(form, nullptr) << "no system font";
    ASSERT_EQ(form->Buttons().size(), c.answers.size());
    // The safe answer is that of the last button: OK when it stands alone, otherwise Cancel or No.
    EXPECT_EQ(form->SafeAnswer(), c.answers.back());
    EXPECT_GE(form->Lines().size(), 3u) << "wrapped, and a line of its own after the line break";
    EXPECT_EQ(form->Lines().back(), kQuestion);
    const Rect& text = form->TextBox();
    EXPECT_LE(text.Width(), MessageForm::kTextWidth);
    EXPECT_LE(text.right, form->Width() - MessageForm::kMargin);
    const Rect& first = form->Buttons().front().rect;
    const Rect& last = form->Buttons().back().rect;
    EXPECT_GT(first.top, text.bottom);
    EXPECT_EQ(last.bottom, form->Height() - MessageForm::kMargin);
    // The space left of the row equals the space right of it, give or take the one pixel lost when
    // an odd remainder is halved.
    EXPECT_NEAR(first.left, form->Width() - last.right, 1);
    for (size_t i = 0; i < c.answers.size(); ++i) {
      EXPECT_EQ(form->Buttons()[i].answer, c.answers[i]);
      EXPECT_EQ(form->Buttons()[i].rect.Width(), MessageForm::kButtonWidth);
      if (i > 0) {
        EXPECT_EQ(form->Buttons()[i].rect.left - form->Buttons()[i - 1].rect.right, MessageForm::kButtonGap);
      }
    }
  }
}

// Handle returns 0 until an event completes an answer. One form takes the whole sequence, so the
// order matters: the pressed button and the focus carry over from step to step, and giving an
// answer does not use the form up.
TEST(MessageWindows, AButtonAnswersWhenPressedAndReleasedOnIt) {
  auto form = MessageForm::Create(kQuestion, platform::MB_YESNO | platform::MB_ICONQUESTION);
  ASSERT_NE(form, nullptr);
  // The rects are copied, and their order is the buttons' order: Yes first, No second.
  const Rect yes = form->Buttons()[0].rect, no = form->Buttons()[1].rect;
  const Rect outside{2, 2, 4, 4};
  EXPECT_EQ(form->Handle(Mouse(EventType::MouseDown, yes)), 0);
  EXPECT_EQ(form->Handle(Mouse(EventType::MouseUp, no)), 0) << "pressed on one, released on the other";
  EXPECT_EQ(form->Handle(Mouse(EventType::MouseDown, outside)), 0);
  EXPECT_EQ(form->Handle(Mouse(EventType::MouseUp, yes)), 0) << "released on a button it was not pressed on";
  EXPECT_EQ(form->Handle(Mouse(EventType::MouseDown, yes, 3)), 0);
  EXPECT_EQ(form->Handle(Mouse(EventType::MouseUp, yes, 3)), 0) << "the right button";
  EXPECT_EQ(form->Handle(Mouse(EventType::MouseDown, no)), 0);
  EXPECT_EQ(form->Handle(Mouse(EventType::MouseUp, no)), platform::IDNO);
  EXPECT_EQ(form->Handle(Mouse(EventType::MouseDown, yes)), 0);
  EXPECT_EQ(form->Handle(Mouse(EventType::MouseUp, yes)), platform::IDYES);

  // Keys: Enter presses the focused button (the last one clicked, then moved
  // on by Tab or the arrows); Escape and closing take the safe answer.
  EXPECT_EQ(form->Handle(Key(platform::gui::KeyEnter)), platform::IDYES);
  // Focus is on Yes after the last click, so Tab takes it to No and Space presses that; the left
  // arrow then brings it back to Yes for Enter.
  form->Handle(Key(platform::gui::KeyTab));
  EXPECT_EQ(form->Handle(Key(platform::gui::KeySpace)), platform::IDNO);
  form->Handle(Key(platform::gui::KeyLeft));
  EXPECT_EQ(form->Handle(Key(platform::gui::KeyEnter)), platform::IDYES);
  // Focus is on Yes here, so the answer No shows that Escape ignores the focus.
  EXPECT_EQ(form->Handle(Key(platform::gui::KeyEscape)), platform::IDNO);
  Event close;
  close.type = EventType::Close;
  EXPECT_EQ(form->Handle(close), platform::IDNO);
  auto ok = MessageForm::Create("x", platform::MB_OK);
  // A box with OK alone has no refusing button, so closing it gives OK.
  EXPECT_EQ(ok->Handle(close), platform::IDOK);
}

TEST(MessageWindows, TheTextAndTheButtonsAreDrawn) {
  auto form = MessageForm::Create(kQuestion, platform::MB_YESNO | platform::MB_ICONQUESTION);
  ASSERT_NE(form, nullptr);
  const platform::gui::Pixels& picture = form->Picture();
  ASSERT_EQ(picture.width, form->Width());
  ASSERT_EQ(picture.height, form->Height());
  // A pixel counts as dark when its lowest colour byte is under 0x60. Both drawing checks compare
  // such counts with a floor instead of an exact picture, so another system font can still pass.
  auto dark = [&](const Rect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += (picture.At(x, y) & 0xFF) < 0x60;
    return n;
  };
  // Every letter of the Cyrillic text has a glyph: the text is as dark as
  // a line of letters is.
  EXPECT_GT(dark(form->TextBox()), form->TextBox().Width() * 2);
  // The inset leaves the button's edge out of the count, so the dark pixels must come from the
  // label.
  EXPECT_GT(dark(form->Buttons()[1].rect.Inset(4)), 10) << "the label \"No\"";
  EXPECT_FALSE(form->Dirty());
  // The press is not an answer yet, but it changes the look, and Dirty is what tells that the
  // picture has to be drawn again.
  form->Handle(Mouse(EventType::MouseDown, form->Buttons()[1].rect));
  EXPECT_TRUE(form->Dirty()) << "a pressed button looks pressed";
}

// The box waits in a loop of its own: the program's windows get no input
// meanwhile, their other events come afterwards, and a request to end the
// program ends the box with its safe answer and still reaches the program.
TEST(MessageWindows, TheWaitHoldsBackTheProgramsOwnWindows) {
  // The modal wait needs a real window and SDL's event queue, so headless mode is switched off
  // here and on again at the end for the tests that follow.
  platform::SetHeadless(false);
  ASSERT_TRUE(platform::Init());
  platform::Window* main = platform::Window::Create("Brawlworks", 320, 240);
  ASSERT_NE(main, nullptr);
  // Messages from opening the window are emptied out first, so what is collected later comes from
  // the events pushed below.
  platform::ClearMessages();
  while (platform::PeekMessage()) platform::ClearMessages();
  // Should a box never see its events, the test ends rather than waits.
  std::atomic<bool> done{false};
  // It looks at the flag every 50 ms, 200 times, so about 10 seconds pass before it pushes a quit.
  // That quit ends a stuck box with No, and the expected Yes then fails. SDL lets any thread push
  // events.
  std::thread watchdog([&] {
    for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!done) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  });
  // This form is never shown. It has the same text and type as the box opened later, so its layout
  // tells where that box will have its Yes button.
  auto form = MessageForm::Create(kQuestion, platform::MB_YESNO);
  ASSERT_NE(form, nullptr);
  const Rect yes = form->Buttons()[0].rect;
  // The box is the next window made.
  const uint32_t box = main->Id() + 1;
  auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
  // All events are queued before the box opens, because ShowMessageWindow returns only once it has
  // an answer. The motion and the move go to the program's window, the click after them to the
  // box.
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = main->Id();
  push(e);
  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = main->Id();
  e.window.event = SDL_WINDOWEVENT_MOVED;
  e.window.data1 = 7;
  e.window.data2 = 9;
  push(e);
  // Both halves of the click are needed, as a button answers on release and only if it was pressed
  // first.
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    e = SDL_Event{};
    e.type = type;
    e.button.windowID = box;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = (yes.left + yes.right) / 2;
    e.button.y = (yes.top + yes.bottom) / 2;
    push(e);
  }
  EXPECT_EQ(platform::gui::ShowMessageWindow(main, kQuestion, "Gatelume3", platform::MB_YESNO), platform::IDYES);
  // The loop takes whatever the box left for the program. The move must be among it, and the mouse
  // motion must have been dropped rather than delayed.
  std::vector<uint32_t> seen;
  platform::Message m;
  while (platform::PeekMessage() && platform::GetMessage(m)) seen.push_back(m.message);
  auto has = [&](uint32_t message) { return std::find(seen.begin(), seen.end(), message) != seen.end(); };
  EXPECT_TRUE(has(platform::WM_MOVE)) << "held back until the box closed";
  EXPECT_FALSE(has(platform::WM_MOUSEMOVE)) << "the pointer belonged to the box";

  // The quit waits in the queue before the second box opens, so that box ends without a click. Its
  // answer is No, the safe one.
  e = SDL_Event{};
  e.type = SDL_QUIT;
  push(e);
  EXPECT_EQ(platform::gui::ShowMessageWindow(main, kQuestion, "Gatelume3", platform::MB_YESNO), platform::IDNO);
  ASSERT_TRUE(platform::PeekMessage());
  // GetMessage returns false for a quit but still fills in the message, so the code can be checked
  // after it.
  EXPECT_FALSE(platform::GetMessage(m));
  EXPECT_EQ(m.message, platform::WM_QUIT);
  // The flag is set before the join: otherwise the join would wait out the watchdog's full time
  // and a stray quit would be pushed.
  done = true;
  watchdog.join();
  // The test owns the window and deletes it while the platform is still up; Shutdown comes after.
  delete main;
  platform::Shutdown();
  platform::SetHeadless(true);
}

}  // namespace
