// The input manager on the real device readers, fed with synthetic system
// events and software joysticks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/input/InputManager.h"
#include "platform/Events.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "tests/support/InputInjection.h"
#include "platform/input/Joystick.h"

namespace {

namespace inject = platform::input::inject;

int Scancode(const char* name) { return inject::ScancodeFromName(name); }

// A failed assert in a helper leaves just the helper: the test is marked as failed but runs on.
// The locks are the toggle states that the event carries along.
void Press(const char* key, inject::Locks locks = {}) { ASSERT_TRUE(inject::Key(Scancode(key), true, locks)); }
void Release(const char* key, inject::Locks locks = {}) { ASSERT_TRUE(inject::Key(Scancode(key), false, locks)); }

// Gives each test its own window. The manager is made later, by Start, so that a test can attach
// joysticks first. Injected events have no effect on the manager until its Update runs.
class InputTest : public ::testing::Test {
 protected:
  // Runs once for InputTest and again for JoystickTest, which inherits it.
  static void SetUpTestSuite() { ASSERT_TRUE(platform::Init()); }

  void SetUp() override {
    window_.reset(platform::Window::Create("Input test", 640, 480));
    ASSERT_NE(window_, nullptr);
  }

  void TearDown() override {
    // The manager was created on the window, so it goes first. Clearing the messages keeps events
    // that were not read from reaching the next test.
    input_.reset();
    window_.reset();
    platform::ClearMessages();
  }

  // Creates the input manager and brings the window to the front.
  void Start(std::unique_ptr<InputManager> input = std::make_unique<InputManager>()) {
    // Tests may pass a derived manager to change how joysticks are opened.
    input_ = std::move(input);
    ASSERT_EQ(input_->Create(window_.get()), 1);
    Focus(true);
  }

  void Focus(bool gained) {
    ASSERT_TRUE(inject::Focus(window_.get(), gained));
    // The focus change takes effect when Update handles the event, so this also counts as one
    // poll.
    input_->Update();
  }

  // Reads until a call delivers no event, with a bound of 64 so that a reader that never runs dry
  // cannot hang the test. The result of the last, empty read is not recorded.
  std::vector<KeyEvent> DrainEvents(std::vector<int32_t>* results = nullptr) {
    std::vector<KeyEvent> events;
    for (int guard = 0; guard < 64; ++guard) {
      KeyEvent e;
      uint32_t count = 0;
      int32_t r = input_->ReadKeyEvent(e, count);
      if (count == 0) break;
      if (results) results->push_back(r);
      events.push_back(e);
    }
    return events;
  }

  // A non-zero state is enough, so a lock key that is up but switched on (0x01) would be listed
  // too.
  std::vector<int> ActiveCodes() const {
    std::vector<int> codes;
    for (int code = 0; code < kInputCodeCount; ++code)
      if (input_->State(code)) codes.push_back(code);
    return codes;
  }

  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<InputManager> input_;
};

TEST_F(InputTest, CreateNeedsAWindow) {
  InputManager input;
  EXPECT_EQ(input.Create(nullptr), 0);
  input.Update();  // harmless without devices
  KeyEvent e;
  // Starts at 1 so that the 0 expected below must have been written by the call.
  uint32_t count = 1;
  EXPECT_EQ(input.ReadKeyEvent(e, count), kInputNotAcquired);
  EXPECT_EQ(count, 0u);
}

TEST_F(InputTest, CreateTakesTheMouseAndTheClientSize) {
  Start();
  EXPECT_EQ(input_->IsMouseExclusive(), 1);
  EXPECT_EQ(input_->MouseRangeWidth(), 640);
  EXPECT_EQ(input_->MouseRangeHeight(), 480);
  EXPECT_TRUE(input_->IsForeground());
}

TEST_F(InputTest, KeyStatesAndBufferedEvents) {
  Start();
  Press("A");
  Press("Right");
  Press("Keypad Enter");
  ASSERT_TRUE(inject::Key(Scancode("A"), true, {}, /*repeat=*/true));  // auto-repeat: no event
  input_->Update();
  // States are listed by code, while the events further down keep the order of the presses: 30,
  // 205, 156.
  EXPECT_EQ(ActiveCodes(), (std::vector<int>{30, 156, 205}));

  std::vector<int32_t> results;
  auto events = DrainEvents(&results);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].code, 30u);
  EXPECT_EQ(events[1].code, 205u);
  EXPECT_EQ(events[2].code, 156u);
  for (const auto& e : events) EXPECT_EQ(e.state, 0x80u);
  for (int32_t r : results) EXPECT_EQ(r, kInputOk);
  EXPECT_LT(events[0].sequence, events[1].sequence);

  Release("A");
  input_->Update();
  EXPECT_EQ(input_->State(30), 0);
  EXPECT_EQ(input_->State(205), 0x80);
  events = DrainEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].code, 30u);
  EXPECT_EQ(events[0].state, 0u);

  // Down and up between two polls: no state change, both events buffered.
  Press("Space");
  Release("Space");
  input_->Update();
  EXPECT_EQ(input_->State(57), 0);
  EXPECT_EQ(DrainEvents().size(), 2u);
}

// Bit 7 says that the key is down and bit 0 that the lock is on, so 0x81 is both. The toggle
// outlasts the release.
TEST_F(InputTest, LockKeysCarryTheirToggleInBitZero) {
  Start();
  Press("CapsLock", {.capsLock = true});
  input_->Update();
  EXPECT_EQ(input_->State(58), 0x81);
  Release("CapsLock", {.capsLock = true});
  Press("Numlock", {.capsLock = true, .numLock = true});
  input_->Update();
  EXPECT_EQ(input_->State(58), 0x01);
  EXPECT_EQ(input_->State(69), 0x81);
  // CapsLock is not pressed again, yet its bit must clear: the toggle comes from the lock states
  // sent with the event, not from counting presses.
  Release("Numlock", {.capsLock = false, .numLock = true});
  input_->Update();
  EXPECT_EQ(input_->State(58), 0x00);
  EXPECT_EQ(input_->State(69), 0x01);
}

// Ten keys down and up make 20 events for 16 places, so those of O and P are lost. The overflow is
// reported with the first event read and then forgotten.
TEST_F(InputTest, FullBufferLosesNewEventsAndReportsItOnce) {
  Start();
  const char* keys[] = {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"};
  for (const char* k : keys) {
    Press(k);
    Release(k);
  }
  input_->Update();
  std::vector<int32_t> results;
  auto events = DrainEvents(&results);
  ASSERT_EQ(events.size(), static_cast<size_t>(kKeyEventBufferSize));
  EXPECT_EQ(results[0], kInputBufferOverflow);
  for (size_t i = 1; i < results.size(); ++i) EXPECT_EQ(results[i], kInputOk);
  // The oldest sixteen are kept: Q..I pressed and released.
  EXPECT_EQ(events.front().code, 16u);
  EXPECT_EQ(events.front().state, 0x80u);
  EXPECT_EQ(events.back().code, 23u);
  EXPECT_EQ(events.back().state, 0u);

  // The buffer works normally again.
  Press("Z");
  input_->Update();
  results.clear();
  events = DrainEvents(&results);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].code, 44u);
  EXPECT_EQ(results[0], kInputOk);
}

TEST_F(InputTest, LosingTheFocusReleasesEverything) {
  // Attached before Start so that the manager finds it when it is created.
  inject::VirtualJoystick stick;
  ASSERT_TRUE(stick.IsAttached());
  Start();
  Press("Left Shift");
  ASSERT_TRUE(inject::MouseButton(0, true));
  stick.SetButton(0, true);
  input_->Update();
  EXPECT_EQ(input_->State(42), 0x80);
  EXPECT_EQ(input_->State(277), 0x80);
  EXPECT_EQ(input_->MouseButton(0), 0x80);

  Press("A");  // still buffered when the focus goes
  ASSERT_TRUE(inject::Focus(window_.get(), false));
  input_->Update();
  EXPECT_FALSE(input_->IsForeground());
  EXPECT_TRUE(ActiveCodes().empty());
  EXPECT_EQ(input_->MouseButton(0), 0);
  KeyEvent e;
  uint32_t count = 0;
  // The press of A is dropped rather than held back: reading is refused now, and the buffer is
  // still empty after the focus returns.
  EXPECT_EQ(input_->ReadKeyEvent(e, count), kInputNotAcquired);
  EXPECT_EQ(count, 0u);

  // Keys pressed elsewhere are not the game's.
  Press("B");
  input_->Update();
  EXPECT_TRUE(ActiveCodes().empty());

  Focus(true);
  // B (48) was pressed while the window was in the back and Shift (42) before that. Neither has
  // been released, but a key counts as down only after a new press in front.
  EXPECT_EQ(input_->State(48), 0);
  EXPECT_EQ(input_->State(42), 0);
  EXPECT_EQ(input_->State(277), 0x80);  // the joystick is read again
  EXPECT_TRUE(DrainEvents().empty());
}

TEST_F(InputTest, MouseMovementWheelAndButtons) {
  Start();
  input_->SetCursorPosition(100, 100);
  // Movements between two polls add up: 5 + 7 = 12 across and 3 - 2 = 1 down, which takes the
  // cursor from 100, 100 to 112, 101. A wheel notch counts 120, so two give 240.
  ASSERT_TRUE(inject::MouseMotion(105, 103, 5, 3));
  ASSERT_TRUE(inject::MouseMotion(112, 101, 7, -2));
  ASSERT_TRUE(inject::MouseWheel(2));
  ASSERT_TRUE(inject::MouseButton(1, true));
  ASSERT_TRUE(inject::MouseButton(3, true));
  input_->Update();
  EXPECT_EQ(input_->MouseDx(), 12);
  EXPECT_EQ(input_->MouseDy(), 1);
  EXPECT_EQ(input_->MouseWheel(), 240);
  EXPECT_EQ(input_->CursorX(), 112);
  EXPECT_EQ(input_->CursorY(), 101);
  EXPECT_EQ(input_->MouseButton(0), 0);
  EXPECT_EQ(input_->MouseButton(1), 0x80);
  EXPECT_EQ(input_->MouseButton(3), 0x80);

  // Movement is per frame; buttons stay until released.
  ASSERT_TRUE(inject::MouseWheel(-1));
  input_->Update();
  EXPECT_EQ(input_->MouseDx(), 0);
  EXPECT_EQ(input_->MouseDy(), 0);
  EXPECT_EQ(input_->MouseWheel(), -120);
  EXPECT_EQ(input_->MouseButton(1), 0x80);
  ASSERT_TRUE(inject::MouseButton(1, false));
  input_->Update();
  EXPECT_EQ(input_->MouseButton(1), 0);
}

// The range includes its far edge: a width of 320 allows 0 to 320. The events carry the position
// 0, 0 throughout, so the cursor must follow the relative movement. After the first stop at 200, a
// step of -1 gives 199, with nothing left over from the excess.
TEST_F(InputTest, CursorStaysInsideTheRangeEdgesIncluded) {
  Start();
  input_->SetMouseRange(320, 200);
  ASSERT_TRUE(inject::MouseMotion(0, 0, 5000, 5000));
  input_->Update();
  EXPECT_EQ(input_->CursorX(), 320);
  EXPECT_EQ(input_->CursorY(), 200);
  ASSERT_TRUE(inject::MouseMotion(0, 0, -10000, -1));
  input_->Update();
  EXPECT_EQ(input_->CursorX(), 0);
  EXPECT_EQ(input_->CursorY(), 199);
  // A smaller range pulls the cursor in at the next poll.
  input_->SetMouseRange(100, 100);
  input_->Update();
  EXPECT_EQ(input_->CursorY(), 100);
}

class JoystickTest : public InputTest {
 protected:
  // Joysticks attached to the machine besides the test's own.
  int BaselineCount() {
    // A manager of its own, gone when the function returns. Call this before attaching the test's
    // joysticks, or they are counted as well.
    InputManager probe;
    EXPECT_EQ(probe.Create(window_.get()), 1);
    return probe.JoystickCount();
  }
};

TEST_F(JoystickTest, AxesHatAndButtonsOfEveryJoystick) {
  const int baseline = BaselineCount();
  inject::VirtualJoystick a, b;
  ASSERT_TRUE(a.IsAttached() && b.IsAttached());
  Start();
  // Joysticks already on the machine take places too, so the sum is held to the manager's limit.
  ASSERT_EQ(input_->JoystickCount(), std::min(baseline + 2, static_cast<int>(kMaxJoysticks)));

  b.SetButton(2, true);
  input_->Update();
  EXPECT_EQ(input_->State(279), 0x80);
  // The button passes from one stick to the other between two polls. The code stays set because
  // the sticks are combined and one of them holding it is enough.
  b.SetButton(2, false);
  a.SetButton(2, true);
  input_->Update();
  EXPECT_EQ(input_->State(279), 0x80);
  a.SetButton(2, false);
  input_->Update();
  EXPECT_EQ(input_->State(279), 0);

  // The software joysticks are gamepads: axes 4 and 5 are triggers, resting
  // at their minimum, and set nothing until pulled.
  EXPECT_TRUE(ActiveCodes().empty());
  // Left gives 257, down 260, the pulled trigger on axis 5 gives 268 and the second slider 276.
  // The hat on the other stick adds 270 and 271, so one poll merges both devices.
  a.SetAxis(0, -32768);  // fully left
  a.SetAxis(1, 32767);   // fully down
  a.SetAxis(5, 32767);   // trigger pulled
  a.SetAxis(7, 20000);   // second slider
  b.SetHat(0, inject::kHatUp | inject::kHatRight);
  input_->Update();
  EXPECT_EQ(ActiveCodes(), (std::vector<int>{257, 260, 268, 270, 271, 276}));

  a.SetAxis(0, -8192);  // exactly -250: not past the threshold
  a.SetAxis(1, 0);
  a.SetAxis(5, -32768);
  a.SetAxis(7, 0);
  b.SetHat(0, inject::kHatCentred);
  input_->Update();
  EXPECT_TRUE(ActiveCodes().empty());
}

TEST_F(JoystickTest, AtMostFiveJoysticks) {
  std::vector<std::unique_ptr<inject::VirtualJoystick>> sticks;
  // Six sticks are one more than the manager takes, whatever else is attached.
  for (int i = 0; i < 6; ++i) {
    sticks.push_back(std::make_unique<inject::VirtualJoystick>());
    ASSERT_TRUE(sticks.back()->IsAttached());
  }
  Start();
  EXPECT_EQ(input_->JoystickCount(), kMaxJoysticks);
}

// Opens every joystick but the one at the given index.
class InputWithBrokenJoystick : public InputManager {
 public:
  explicit InputWithBrokenJoystick(int broken) : broken_(broken) {}

 protected:
  std::unique_ptr<platform::input::Joystick> OpenJoystick(int index) override {
    // A null pointer stands for a joystick that cannot be opened; other indexes go through the
    // normal opening.
    return index == broken_ ? nullptr : InputManager::OpenJoystick(index);
  }

 private:
  int broken_;
};

TEST_F(JoystickTest, AJoystickThatCannotBeOpenedIsLeftOut) {
  const int baseline = BaselineCount();
  // With more joysticks than the limit, the working one might be left out for lack of a place, and
  // the test would fail for the wrong reason.
  if (baseline + 2 > kMaxJoysticks) GTEST_SKIP() << "too many joysticks attached";
  inject::VirtualJoystick broken, working;
  // The machine's own joysticks are expected at 0 to baseline - 1, so index baseline is the first
  // one attached here. The one after it must still be opened, which makes baseline + 1 in total.
  Start(std::make_unique<InputWithBrokenJoystick>(baseline));
  EXPECT_EQ(input_->JoystickCount(), baseline + 1);
  working.SetButton(0, true);
  input_->Update();
  EXPECT_EQ(input_->State(277), 0x80);
}

TEST_F(JoystickTest, AnUnpluggedJoystickDoesNotSilenceTheOthers) {
  // Held by a pointer so that it can be destroyed in the middle of the test, while the manager
  // still has it open.
  auto first = std::make_unique<inject::VirtualJoystick>();
  inject::VirtualJoystick second;
  Start();
  first.reset();  // unplugged while the game holds it
  second.SetButton(11, true);
  input_->Update();
  // Reading the first stick fails in this poll, and the second must be read all the same: button
  // index 11 gives 288.
  EXPECT_EQ(input_->State(288), 0x80);
}

}  // namespace
