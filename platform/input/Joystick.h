// Joysticks as the game reads them: six axes and two sliders in -1000..1000,
// one point-of-view hat and twelve buttons.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace platform::input {

constexpr int kJoystickAxisRange = 1000;
// Point-of-view value of a centred hat.
constexpr uint32_t kPovCentred = 0xFFFFFFFFu;

struct JoystickState {
  // X, Y, Z, X rotation, Y rotation, Z rotation: device axes 0..5 in order.
  int32_t axes[6] = {};
  // Device axes 6 and 7.
  int32_t sliders[2] = {};
  // First hat: hundredths of a degree clockwise from up; kPovCentred when
  // centred or absent.
  uint32_t pov = kPovCentred;
  uint8_t buttons[12] = {};  // 0x80 pressed
};

// A device axis value (-32768..32767) in -1000..1000. An axis that rests at
// its minimum (a gamepad's trigger) reads 0..1000 instead, so that it is not
// held pushed while nobody touches it.
int32_t ScaleAxis(int16_t raw, bool restsAtMinimum = false);
// A hat's direction bits (1 up, 2 right, 4 down, 8 left) as a point-of-view
// value; kPovCentred for centred or contradictory bits.
uint32_t PovFromHat(uint8_t hat);

// The joystick service; keep it alive while joysticks are open.
class JoystickService {
 public:
  JoystickService();
  ~JoystickService();
  JoystickService(const JoystickService&) = delete;
  JoystickService& operator=(const JoystickService&) = delete;
  bool IsRunning() const { return running_; }
  // Attached joysticks, in the order the system lists them.
  int Count() const;
  // Brings every open joystick's state up to date.
  void Update() const;

 private:
  bool running_ = false;
};

class Joystick {
 public:
  // nullptr when the device cannot be opened.
  static std::unique_ptr<Joystick> Open(const JoystickService& service, int index);
  ~Joystick();
  Joystick(const Joystick&) = delete;
  Joystick& operator=(const Joystick&) = delete;

  // The state as of the last JoystickService::Update; false when the device
  // has been unplugged.
  bool Read(JoystickState& out) const;
  const std::string& Name() const { return name_; }

 private:
  Joystick(void* device, std::string name) : device_(device), name_(std::move(name)) {}
  void* device_;
  std::string name_;
};

}  // namespace platform::input
