// The fixed tables: physical keys -> keyboard codes, code names, and the
// joystick inputs a joystick state makes active.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/input/InputManager.h"
#include "tests/support/InputInjection.h"
#include "platform/input/Joystick.h"
#include "platform/input/KeyCodes.h"

namespace {

using platform::input::JoystickState;
namespace inject = platform::input::inject;

// Several extended keys have the code of a plain key plus 128: Left Ctrl is 29 and Right Ctrl 157,
// Return is 28 and Keypad Enter 156. The codes follow the physical key, so they must not change
// with the keyboard layout.
TEST(KeyCodes, PhysicalKeysGiveTheirStoredCodes) {
  struct Case {
    const char* key;
    int code;
  };
  const Case cases[] = {
      {"Escape", 1}, {"1", 2}, {"0", 11}, {"-", 12}, {"=", 13}, {"Backspace", 14}, {"Tab", 15},
      {"Q", 16}, {"P", 25}, {"[", 26}, {"]", 27}, {"Return", 28}, {"Left Ctrl", 29},
      {"A", 30}, {"L", 38}, {";", 39}, {"'", 40}, {"`", 41}, {"Left Shift", 42}, {"\\", 43},
      {"Z", 44}, {"M", 50}, {",", 51}, {".", 52}, {"/", 53}, {"Right Shift", 54},
      {"Keypad *", 55}, {"Left Alt", 56}, {"Space", 57}, {"CapsLock", 58},
      {"F1", 59}, {"F8", 66}, {"F10", 68}, {"Numlock", 69}, {"ScrollLock", 70},
      {"Keypad 7", 71}, {"Keypad 8", 72}, {"Keypad 9", 73}, {"Keypad -", 74}, {"Keypad 4", 75},
      {"Keypad 5", 76}, {"Keypad 6", 77}, {"Keypad +", 78}, {"Keypad 1", 79}, {"Keypad 2", 80},
      {"Keypad 3", 81}, {"Keypad 0", 82}, {"Keypad .", 83},
      {"F11", 87}, {"F12", 88}, {"F13", 100}, {"F15", 102},
      // Extended keys.
      {"AudioNext", 153}, {"Keypad Enter", 156}, {"Right Ctrl", 157}, {"Keypad /", 181},
      {"PrintScreen", 183}, {"Right Alt", 184}, {"Pause", 197}, {"Home", 199}, {"Up", 200},
      {"PageUp", 201}, {"Left", 203}, {"Right", 205}, {"End", 207}, {"Down", 208},
      {"PageDown", 209}, {"Insert", 210}, {"Delete", 211}, {"Left GUI", 219}, {"Right GUI", 220},
      {"Application", 221}, {"Mail", 236},
  };
  for (const Case& c : cases) {
    // An unknown key name gives a negative number. The assert stops there, so a misspelt name in
    // the table is not mistaken for a wrong code.
    const int scancode = inject::ScancodeFromName(c.key);
    ASSERT_GE(scancode, 0) << c.key;
    EXPECT_EQ(platform::input::KeyCodeFromScancode(scancode), c.code) << c.key;
  }
  // Code 0 means no key. It is returned for numbers just outside both ends of the range and for a
  // real key, F24, that has no code.
  EXPECT_EQ(platform::input::KeyCodeFromScancode(-1), 0);
  EXPECT_EQ(platform::input::KeyCodeFromScancode(platform::input::kScancodeCount), 0);
  EXPECT_EQ(platform::input::KeyCodeFromScancode(inject::ScancodeFromName("F24")), 0);
}

// Gathers the codes that the scancodes lead to, then demands that each code below 256 with a name
// is among them. Otherwise a key could be shown by name that no press can produce. Higher codes
// belong to joysticks and are left out.
TEST(KeyCodes, EveryNamedKeyCanBePressed) {
  std::set<int> reachable;
  for (int s = 0; s < platform::input::kScancodeCount; ++s) reachable.insert(platform::input::KeyCodeFromScancode(s));
  for (int code = 1; code < 256; ++code) {
    if (!GetInputName(code).empty()) {
      EXPECT_TRUE(reachable.count(code)) << code << " " << GetInputName(code);
    }
  }
}

// The empty names cover gaps in the key table and the numbers on both sides of the joystick block,
// which runs from 257 to 288. Button n has the code 276 + n, so button 12 is 288.
TEST(InputNames, NamesOfCodes) {
  struct Case {
    int code;
    const char* name;
  };
  const Case cases[] = {
      {-1, ""}, {0, ""}, {84, ""}, {86, ""}, {256, ""}, {289, ""},
      {1, "Esc"}, {11, "0"}, {14, "Backspace"}, {29, "Ctrl (left)"}, {39, ";"}, {40, "'"}, {41, "`"},
      {43, "\\"}, {55, "* (numpad)"}, {58, "CapsLock"}, {68, "F10"}, {70, "ScrollLock"},
      {83, ". (numpad)"}, {88, "F12"}, {102, "F15"}, {153, "NextTrack"}, {157, "Ctrl (right)"},
      {181, "/ (numpad)"}, {184, "Alt (right)"}, {197, "Pause"}, {201, "PageUp"}, {203, "LeftArrow"},
      {207, "End"}, {211, "Delete"}, {220, "Windows (right)"}, {236, "Mail"},
      {257, "Joystick Left"}, {262, "Joystick Backward"}, {268, "Joystick Rotate Backward"},
      {269, "Joystick POV Left"}, {272, "Joystick POV Down"}, {273, "Joystick Slider 0 Left"},
      {276, "Joystick Slider 1 Right"}, {277, "Joystick Button 1"}, {288, "Joystick Button 12"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetInputName(c.code), c.name) << c.code;
}

// Runs one joystick state on a cleared array and returns the codes it set. A value other than 0 or
// 0x80 fails the test, so the callers need to compare only the codes.
std::set<int> ActiveCodes(const JoystickState& js) {
  uint8_t states[kInputCodeCount] = {};
  MarkJoystickInputs(js, states);
  std::set<int> active;
  for (int code = 0; code < kInputCodeCount; ++code) {
    if (states[code] == 0x80) active.insert(code);
    else EXPECT_EQ(states[code], 0) << code;
  }
  return active;
}

// The limit itself does not count: 250 of 1000 sets nothing and 251 does.
TEST(JoystickInputs, AxesAndSlidersPastAQuarter) {
  struct Case {
    int32_t value;
    int offset;  // -1: no code, 0: the negative code, 1: the positive code
  };
  const Case cases[] = {{-1000, 0}, {-251, 0}, {-250, -1}, {0, -1}, {250, -1}, {251, 1}, {1000, 1}};
  for (int axis = 0; axis < 8; ++axis) {
    // Axes 0 to 5 take pairs of codes from 257 to 268 and the two sliders take 273 to 276; the
    // hat's four codes lie between. Axis 4 starts at 257 + 8 = 265, slider 1 at 273 + 2 = 275.
    const int first = axis < 6 ? 257 + 2 * axis : 273 + 2 * (axis - 6);
    for (const Case& c : cases) {
      JoystickState js;
      (axis < 6 ? js.axes[axis] : js.sliders[axis - 6]) = c.value;
      std::set<int> expected;
      if (c.offset >= 0) expected.insert(first + c.offset);
      EXPECT_EQ(ActiveCodes(js), expected) << "axis " << axis << " value " << c.value;
    }
  }
}

// The angle is in hundredths of a degree, clockwise from up. A diagonal sets both neighbours: 4500
// lies between up (271) and right (270) and gives the two codes.
TEST(JoystickInputs, HatHalves) {
  struct Case {
    uint32_t pov;
    std::set<int> codes;
  };
  const Case cases[] = {
      {platform::input::kPovCentred, {}}, {0x0001FFFF, {}},  // centred: the low word decides
      {0, {271}}, {4500, {270, 271}}, {9000, {270}}, {13500, {270, 272}},
      {18000, {272}}, {22500, {269, 272}}, {27000, {269}}, {31500, {269, 271}},
  };
  for (const Case& c : cases) {
    JoystickState js;
    js.pov = c.pov;
    EXPECT_EQ(ActiveCodes(js), c.codes) << c.pov;
  }
}

TEST(JoystickInputs, ButtonsAndEarlierCodesStay) {
  JoystickState js;
  // The two buttons hold different non-zero values, and both must count as pressed. Index 11 gives
  // 277 + 11 = 288.
  js.buttons[0] = 0x80;
  js.buttons[11] = 1;
  EXPECT_EQ(ActiveCodes(js), (std::set<int>{277, 288}));

  // A second joystick adds to what the first set; it never clears a code.
  uint8_t states[kInputCodeCount] = {};
  MarkJoystickInputs(js, states);
  MarkJoystickInputs(JoystickState{}, states);
  EXPECT_EQ(states[277], 0x80);
  EXPECT_EQ(states[288], 0x80);
}

// -8192 is exactly a quarter of the way and gives -250, which sets no code. -8225 * 1000 / 32768
// is about -251.007 and gives -251, which does. A trigger maps the full travel to 0 to 1000, so
// its middle is 500.
TEST(JoystickInputs, DeviceValuesScaled) {
  using platform::input::PovFromHat;
  using platform::input::ScaleAxis;
  EXPECT_EQ(ScaleAxis(-32768), -1000);
  EXPECT_EQ(ScaleAxis(32767), 1000);
  EXPECT_EQ(ScaleAxis(0), 0);
  EXPECT_EQ(ScaleAxis(-8192), -250);
  EXPECT_EQ(ScaleAxis(-8225), -251);
  EXPECT_EQ(ScaleAxis(8225), 251);
  // Resting at the minimum: a trigger, read from released (0) to pulled (1000).
  EXPECT_EQ(ScaleAxis(-32768, true), 0);
  EXPECT_EQ(ScaleAxis(0, true), 500);
  EXPECT_EQ(ScaleAxis(32767, true), 1000);

  EXPECT_EQ(PovFromHat(inject::kHatCentred), platform::input::kPovCentred);
  EXPECT_EQ(PovFromHat(inject::kHatUp), 0u);
  EXPECT_EQ(PovFromHat(inject::kHatUp | inject::kHatRight), 4500u);
  EXPECT_EQ(PovFromHat(inject::kHatDown), 18000u);
  EXPECT_EQ(PovFromHat(inject::kHatLeft | inject::kHatDown), 22500u);
  EXPECT_EQ(PovFromHat(inject::kHatLeft | inject::kHatUp), 31500u);
  // Opposite directions held together have no angle and count as centred.
  EXPECT_EQ(PovFromHat(inject::kHatUp | inject::kHatDown), platform::input::kPovCentred);
}

}  // namespace
