// The system mouse as the game reads it: movement since the last read, the
// wheel and four buttons.
#pragma once
#include <cstdint>
#include <memory>

union SDL_Event;

namespace platform {
class Window;
}

namespace platform::input {

// Wheel units per notch.
constexpr int kWheelDelta = 120;

struct MouseState {
  int32_t dx = 0, dy = 0;  // pixels (mickeys in relative mode)
  int32_t wheel = 0;       // kWheelDelta per notch, positive away from the user
  uint8_t buttons[4] = {}; // left, right, middle, first extra; 0x80 pressed
};

class Mouse {
 public:
  // nullptr when the event services are not running.
  static std::unique_ptr<Mouse> Open(Window* window);
  ~Mouse();
  Mouse(const Mouse&) = delete;
  Mouse& operator=(const Mouse&) = delete;

  // Takes the mouse for the game: relative mode (hidden cursor kept in the
  // window) when the system offers it, otherwise movement is read from the
  // cursor's moves inside the window.
  void Acquire();
  // Gives the mouse back and forgets movement and buttons (also done by
  // itself when the window loses the focus).
  void Unacquire();
  bool IsAcquired() const { return acquired_; }
  bool IsRelative() const { return relative_; }

  // Movement and wheel since the last read, and the buttons now. False when
  // not acquired.
  bool ReadState(MouseState& out);

 private:
  explicit Mouse(Window* window);
  void OnEvent(const SDL_Event& e);
  void Forget();

  Window* window_;
  int observer_ = 0;
  bool acquired_ = false;
  bool relative_ = false;
  MouseState pending_;
};

}  // namespace platform::input
