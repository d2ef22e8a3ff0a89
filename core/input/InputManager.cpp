/*
 * Polls the keyboard, mouse and joysticks once per Update and merges keys and joystick inputs into
 * one table of state bytes, with the mouse kept apart as movement, buttons and a clamped cursor.
 * Create must succeed first; until then Update does nothing. While the window is not in front,
 * Update gives the devices up and clears all states, and it takes them again once the window
 * returns. Buffered key events are a separate path, read straight from the keyboard by
 * ReadKeyEvent without touching the table.
 */
#include "core/input/InputManager.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/Window.h"
#include "platform/input/InputEvents.h"
#include "platform/input/Joystick.h"
#include "platform/input/Keyboard.h"
#include "platform/input/Mouse.h"

namespace {

// A joystick axis counts as pushed beyond this, either way.
constexpr int32_t kAxisThreshold = 250;

// These codes must stay in step with the joystick names in BuildNames, which are listed from 257
// in the same order.
enum : int {
  kJoyAxisCodes = 257,    // two codes (negative, positive) per axis: X, Y, Z, Rx, Ry, Rz
  kJoyPovLeft = 269,
  kJoyPovRight = 270,
  kJoyPovUp = 271,
  kJoyPovDown = 272,
  kJoySliderCodes = 273,  // two codes per slider
  kJoyButtonCodes = 277,  // buttons 1..12
};

// Exactly 250 still counts as centred. For the first axis, -600 sets code 257 and 600 sets code
// 258; the two are never set by the same reading.
void MarkAxis(int32_t value, int firstCode, uint8_t* states) {
  if (std::abs(value) <= kAxisThreshold) return;
  states[value < 0 ? firstCode : firstCode + 1] = 0x80;
}

}  // namespace

void MarkJoystickInputs(const platform::input::JoystickState& js, uint8_t* states) {
  for (int i = 0; i < 6; ++i) MarkAxis(js.axes[i], kJoyAxisCodes + 2 * i, states);
  // Low 16 bits all set mean the hat is centred.
  if ((js.pov & 0xFFFF) != 0xFFFF) {
    const uint32_t pov = js.pov;
    // The ranges overlap so that diagonals set two codes: 4500 gives right and up, while 9000
    // gives right alone and 0 gives up alone.
    if (pov > 18000 && pov < 36000) states[kJoyPovLeft] = 0x80;
    if (pov > 0 && pov < 18000) states[kJoyPovRight] = 0x80;
    if (pov < 9000 || pov > 27000) states[kJoyPovUp] = 0x80;
    if (pov > 9000 && pov < 27000) states[kJoyPovDown] = 0x80;
  }
  for (int i = 0; i < 2; ++i) MarkAxis(js.sliders[i], kJoySliderCodes + 2 * i, states);
  for (int i = 0; i < 12; ++i)
    if (js.buttons[i]) states[kJoyButtonCodes + i] = 0x80;
}

InputManager::InputManager() = default;

InputManager::~InputManager() { ReleaseDevices(); }

void InputManager::ReleaseDevices() {
  if (mouse_) mouse_->Unacquire();
  if (keyboard_) keyboard_->Unacquire();
  mouse_.reset();
  keyboard_.reset();
  // The joysticks go before the service they were opened from.
  joysticks_.clear();
  joystickService_.reset();
  joystickCount_ = 0;
  mouseExclusive_ = 0;
}

int InputManager::Create(platform::Window* window) {
  // Lets Create be called again: devices from an earlier call are closed before new ones are
  // opened.
  ReleaseDevices();
  window_ = window;
  if (!window_) return 0;
  keyboard_ = platform::input::Keyboard::Open(window_, kKeyEventBufferSize);
  if (!keyboard_) return 0;
  mouse_ = platform::input::Mouse::Open(window_);
  if (!mouse_) {
    // Drops the keyboard too, so a failed Create leaves no device half in use and ReadKeyEvent
    // reports kInputNotAcquired.
    keyboard_.reset();
    return 0;
  }
  // The mouse belongs to the game from now on. It can only be taken while the
  // window is in front; Update takes it whenever the window comes back.
  if (IsForeground()) mouse_->Acquire();
  mouseExclusive_ = 1;

  // Devices that cannot be opened are passed over, so every listed joystick
  // is a working one.
  joystickService_ = std::make_unique<platform::input::JoystickService>();
  const int attached = joystickService_->Count();
  // The limit counts joysticks opened, not indexes tried: with seven attached and two that fail to
  // open, the other five are all listed.
  for (int i = 0; i < attached && static_cast<int>(joysticks_.size()) < kMaxJoysticks; ++i) {
    if (auto joystick = OpenJoystick(i)) joysticks_.push_back(std::move(joystick));
  }
  joystickCount_ = static_cast<int>(joysticks_.size());

  // The cursor range starts as the window's client size, so a range given by SetMouseRange before
  // Create is replaced.
  window_->ClientSize(rangeWidth_, rangeHeight_);
  return 1;
}

std::unique_ptr<platform::input::Joystick> InputManager::OpenJoystick(int index) {
  return joystickService_ ? platform::input::Joystick::Open(*joystickService_, index) : nullptr;
}

bool InputManager::IsForeground() const { return platform::input::HasFocus(window_); }

void InputManager::SetMouseRange(int width, int height) {
  rangeWidth_ = width;
  rangeHeight_ = height;
}

void InputManager::ClearStates() { std::memset(states_, 0, sizeof states_); }

void InputManager::ClearMouseState() {
  mouseDx_ = mouseDy_ = mouseWheel_ = 0;
  std::memset(mouseButtons_, 0, sizeof mouseButtons_);
}

void InputManager::Update() {
  if (!keyboard_ || !mouse_ || !window_) return;
  // Events waiting since the last pump still belong to this frame.
  platform::input::PumpEvents();
  if (!IsForeground()) {
    keyboard_->Unacquire();
    mouse_->Unacquire();
    // The cursor position is left alone, so it is unchanged when the window comes back.
    ClearStates();
    // A button held when the window went away must not stay down.
    ClearMouseState();
    return;
  }
  keyboard_->Acquire();
  mouse_->Acquire();
  // The keyboard goes before the joysticks: when its reading fails it clears the whole table,
  // which would wipe joystick codes already marked.
  ReadKeyboard();
  ReadMouse();

  cursorX_ += mouseDx_;
  // Both ends are included, so the cursor can equal the range itself: a width of 800 allows 0 to
  // 800.
  if (cursorX_ <= 0) cursorX_ = 0;
  if (cursorX_ >= rangeWidth_) cursorX_ = rangeWidth_;
  cursorY_ += mouseDy_;
  if (cursorY_ <= 0) cursorY_ = 0;
  if (cursorY_ >= rangeHeight_) cursorY_ = rangeHeight_;

  ReadJoysticks();
}

void InputManager::ReadKeyboard() {
  uint8_t keys[256];
  if (keyboard_->ReadState(keys)) {
    // Fills codes 0 to 255 only; the joystick part of the table is renewed by ReadJoysticks.
    std::memcpy(states_, keys, sizeof keys);
  } else {
    ClearStates();
    // This frame reports no keys; taking the device again gives the next frame a chance to read
    // it.
    keyboard_->Acquire();
  }
}

void InputManager::ReadMouse() {
  platform::input::MouseState m;
  if (!mouse_->ReadState(m)) {
    // Without this the last movement would be added to the cursor again on each failed frame.
    ClearMouseState();
    mouse_->Acquire();
    return;
  }
  mouseDx_ = m.dx;
  mouseDy_ = m.dy;
  mouseWheel_ = m.wheel;
  std::memcpy(mouseButtons_, m.buttons, sizeof mouseButtons_);
}

void InputManager::ReadJoysticks() {
  // Cleared once before the loop, not per joystick, because marking only sets codes: an input
  // stays active if any one of the joysticks holds it.
  std::memset(states_ + kFirstJoystickCode, 0, kInputCodeCount - kFirstJoystickCode);
  if (joystickService_) joystickService_->Update();
  for (const auto& joystick : joysticks_) {
    platform::input::JoystickState js;
    // An unplugged joystick gives nothing; the others are still read.
    if (joystick->Read(js)) MarkJoystickInputs(js, states_);
  }
}

int32_t InputManager::ReadKeyEvent(KeyEvent& event, uint32_t& count) {
  // Both outputs are reset first, so a failure never leaves the caller with an old event.
  event = KeyEvent{};
  count = 0;
  if (!keyboard_) return kInputNotAcquired;
  platform::input::KeyRecord record;
  bool taken = false;
  const platform::input::ReadResult result = keyboard_->ReadEvent(record, taken);
  if (result == platform::input::ReadResult::NotAcquired) return kInputNotAcquired;
  if (taken) {
    event = KeyEvent{record.code, record.state, record.time, record.sequence};
    count = 1;
  }
  // Overflow is reported even when an event was taken, so callers should look at the count as well
  // as the result.
  return result == platform::input::ReadResult::Overflow ? kInputBufferOverflow : kInputOk;
}

namespace {

std::array<const char*, kInputCodeCount> BuildNames() {
  // Starts with all entries null; codes that no run covers stay null and GetInputName gives "" for
  // them.
  std::array<const char*, kInputCodeCount> n{};
  struct Run {
    int first;
    std::initializer_list<const char*> names;
  };
  const Run runs[] = {
      {1, {"Esc", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace", "Tab",
           "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "Enter", "Ctrl (left)",
           "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "'", "`", "Shift (left)", "\\",
           "Z", "X", "C", "V", "B", "N", "M", ",", ".", "/", "Shift (right)", "* (numpad)",
           "Alt (left)", "Space", "CapsLock",
           "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "NumLock", "ScrollLock",
           "7 (numpad)", "8 (numpad)", "9 (numpad)", "- (numpad)", "4 (numpad)", "5 (numpad)",
           "6 (numpad)", "+ (numpad)", "1 (numpad)", "2 (numpad)", "3 (numpad)", "0 (numpad)",
           ". (numpad)"}},
      {87, {"F11", "F12"}},
      {100, {"F13", "F14", "F15"}},
      {153, {"NextTrack"}},
      {156, {"Enter (numpad)", "Ctrl (right)"}},
      {181, {"/ (numpad)"}},
      {183, {"SysRq", "Alt (right)"}},
      {197, {"Pause"}},
      {199, {"Home", "UpArrow", "PageUp"}},
      {203, {"LeftArrow"}},
      {205, {"RightArrow"}},
      {207, {"End", "DownArrow", "PageDown", "Insert", "Delete"}},
      {219, {"Windows (left)", "Windows (right)"}},
      {236, {"Mail"}},
      {257, {"Joystick Left", "Joystick Right", "Joystick Up", "Joystick Down", "Joystick Forward",
             "Joystick Backward", "Joystick Rotate Left", "Joystick Rotate Right", "Joystick Rotate Up",
             "Joystick Rotate Down", "Joystick Rotate Forward", "Joystick Rotate Backward",
             "Joystick POV Left", "Joystick POV Right", "Joystick POV Up", "Joystick POV Down",
             "Joystick Slider 0 Left", "Joystick Slider 0 Right", "Joystick Slider 1 Left",
             "Joystick Slider 1 Right",
             "Joystick Button 1", "Joystick Button 2", "Joystick Button 3", "Joystick Button 4",
             "Joystick Button 5", "Joystick Button 6", "Joystick Button 7", "Joystick Button 8",
             "Joystick Button 9", "Joystick Button 10", "Joystick Button 11", "Joystick Button 12"}},
  };
  for (const Run& run : runs) {
    // Names in a run take consecutive codes: the run at 199 gives Home 199, UpArrow 200 and PageUp
    // 201. Inserting a name shifts all that follow it in its run.
    int code = run.first;
    for (const char* name : run.names) n[static_cast<size_t>(code++)] = name;
  }
  return n;
}

}  // namespace

std::string GetInputName(int code) {
  // Built once, on the first call; the entries point to string literals, which last as long as the
  // program.
  static const std::array<const char*, kInputCodeCount> names = BuildNames();
  if (code < 0 || code >= kInputCodeCount || !names[static_cast<size_t>(code)]) return std::string();
  return names[static_cast<size_t>(code)];
}
