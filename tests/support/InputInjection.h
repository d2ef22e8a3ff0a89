// Synthetic input for tests. Events go through the system event queue, so
// the device readers take them exactly as they take real ones.
#pragma once
#include <cstdint>

namespace platform {
class Window;
}

namespace platform::input::inject {

// The scancode of a key by the system's key name ("A", "Keypad Enter",
// "Right Ctrl", "CapsLock"); -1 when the name is unknown.
int ScancodeFromName(const char* name);

// Lock states carried by a key event.
struct Locks {
  bool capsLock = false;
  bool numLock = false;
};

// Each returns false when the event could not be queued.
bool Key(int scancode, bool down, Locks locks = {}, bool repeat = false);
bool MouseMotion(int x, int y, int dx, int dy);
// button: 0 left, 1 right, 2 middle, 3 first extra.
bool MouseButton(int button, bool down);
bool MouseWheel(int notches);
bool Focus(const Window* window, bool gained);

// Hat direction bits.
enum : uint8_t { kHatCentred = 0, kHatUp = 1, kHatRight = 2, kHatDown = 4, kHatLeft = 8 };

// A joystick that exists only in software; values set take effect at the
// next event pump.
class VirtualJoystick {
 public:
  VirtualJoystick(int axes = 8, int buttons = 12, int hats = 1);
  ~VirtualJoystick();
  VirtualJoystick(const VirtualJoystick&) = delete;
  VirtualJoystick& operator=(const VirtualJoystick&) = delete;

  bool IsAttached() const { return device_ != nullptr; }
  void SetAxis(int axis, int16_t value);
  void SetButton(int button, bool down);
  void SetHat(int hat, uint8_t directions);

 private:
  void* device_ = nullptr;
  int32_t instance_ = -1;
  bool started_ = false;
};

}  // namespace platform::input::inject
