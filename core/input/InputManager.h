// The keyboard, the mouse and up to five joysticks as one table of 289 input
// states: 0..255 keyboard scan codes, 257..288 joystick inputs.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Window;
}
namespace platform::input {
class Keyboard;
class Mouse;
class Joystick;
class JoystickService;
struct JoystickState;
}  // namespace platform::input

enum : int { kInputCodeCount = 289, kFirstJoystickCode = 256, kMaxJoysticks = 5 };

// Results of reading the keyboard's event buffer.
enum : int32_t { kInputOk = 0, kInputBufferOverflow = 1, kInputNotAcquired = -2147024866 /* 0x8007001E */ };

// Keyboard events kept between two reads of the buffer.
constexpr int kKeyEventBufferSize = 16;

// One buffered keyboard event, as the device reports it (16 bytes).
struct KeyEvent {
  uint32_t code = 0;       // scan code 0..255
  uint32_t state = 0;      // 0x80 pressed, 0 released
  uint32_t timeStamp = 0;  // milliseconds
  uint32_t sequence = 0;
};

class InputManager {
 public:
  InputManager();
  virtual ~InputManager();
  InputManager(const InputManager&) = delete;
  InputManager& operator=(const InputManager&) = delete;

  // Opens the devices for the window; 1 on success, 0 on any keyboard or
  // mouse failure. Joystick failures leave fewer joysticks.
  virtual int Create(platform::Window* window);
  // Polls every device once (once per frame).
  virtual void Update();

  void SetMouseRange(int width, int height);
  int MouseRangeWidth() const { return rangeWidth_; }
  int MouseRangeHeight() const { return rangeHeight_; }

  // The state byte of an input code (0x80 active); 0 outside 0..288.
  uint8_t State(int code) const { return code >= 0 && code < kInputCodeCount ? states_[code] : 0; }
  int CursorX() const { return cursorX_; }
  int CursorY() const { return cursorY_; }
  void SetCursorPosition(int x, int y) {
    cursorX_ = x;
    cursorY_ = y;
  }
  int MouseDx() const { return mouseDx_; }
  int MouseDy() const { return mouseDy_; }
  int MouseWheel() const { return mouseWheel_; }
  uint8_t MouseButton(int i) const { return i >= 0 && i < 4 ? mouseButtons_[i] : 0; }
  int IsMouseExclusive() const { return mouseExclusive_; }
  int JoystickCount() const { return joystickCount_; }
  // Whether the window is in front (has the input focus); input is read only then.
  bool IsForeground() const;

  // Takes the oldest buffered keyboard event. Returns kInputOk, or
  // kInputBufferOverflow when events were lost since the last read (the
  // event is still delivered), or a negative failure; *count is 1 when an
  // event was taken, else 0.
  virtual int32_t ReadKeyEvent(KeyEvent& event, uint32_t& count);

 protected:
  // Opens the attached joystick of that index; nullptr when it cannot be had.
  virtual std::unique_ptr<platform::input::Joystick> OpenJoystick(int index);

  platform::Window* window_ = nullptr;
  int rangeWidth_ = 0;
  int rangeHeight_ = 0;
  int mouseExclusive_ = 0;
  uint8_t states_[kInputCodeCount] = {};
  int mouseDx_ = 0, mouseDy_ = 0, mouseWheel_ = 0;
  uint8_t mouseButtons_[4] = {};
  int cursorX_ = 0, cursorY_ = 0;
  int joystickCount_ = 0;

 private:
  void ReleaseDevices();
  void ClearStates();
  void ClearMouseState();
  void ReadKeyboard();
  void ReadMouse();
  void ReadJoysticks();

  // Declared first: the joysticks are closed before their service stops.
  std::unique_ptr<platform::input::JoystickService> joystickService_;
  std::vector<std::unique_ptr<platform::input::Joystick>> joysticks_;
  std::unique_ptr<platform::input::Keyboard> keyboard_;
  std::unique_ptr<platform::input::Mouse> mouse_;
};

// Sets, in a table of kInputCodeCount states, the codes 257..288 that one
// joystick's state makes active (0x80). Codes set before stay set, so any
// joystick can set a code.
void MarkJoystickInputs(const platform::input::JoystickState& joystick, uint8_t* states);

// The name of an input code ("Esc", "Joystick Button 3"); "" for codes without one.
std::string GetInputName(int code);
