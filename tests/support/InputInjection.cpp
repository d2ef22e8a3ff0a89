/*
 * Builds SDL events by hand and pushes them onto SDL's queue, so that code under test meets them
 * when it next reads events. Key, mouse and wheel events are addressed to the main window, or to
 * window 0 when there is none, while focus events name the window they are given. VirtualJoystick
 * works differently: it attaches a software device and sets its state, leaving SDL to produce the
 * events.
 */
#include "tests/support/InputInjection.h"

#include <SDL.h>

#include "platform/Window.h"

namespace platform::input::inject {
namespace {

// SetHat hands its bits to SDL unconverted, so the header's values must equal SDL's own; up with
// right is 1 | 2 = 3 in both.
static_assert(kHatUp == SDL_HAT_UP && kHatRight == SDL_HAT_RIGHT && kHatDown == SDL_HAT_DOWN &&
              kHatLeft == SDL_HAT_LEFT);

uint32_t MainWindowId() { return Window::Main() ? Window::Main()->Id() : 0; }

// SDL_PushEvent gives 1 when queued, 0 when an event filter dropped the event and a negative value
// on error; the last two both come back as false.
bool Push(SDL_Event& e) {
  e.common.timestamp = SDL_GetTicks();
  return SDL_PushEvent(&e) == 1;
}

}  // namespace

int ScancodeFromName(const char* name) {
  SDL_Scancode s = SDL_GetScancodeFromName(name);
  return s == SDL_SCANCODE_UNKNOWN ? -1 : static_cast<int>(s);
}

bool Key(int scancode, bool down, Locks locks, bool repeat) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = MainWindowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
  // Only the two locks are carried: Shift or Ctrl held through earlier Key calls does not show in
  // this field.
  e.key.keysym.mod = static_cast<uint16_t>((locks.capsLock ? KMOD_CAPS : 0) | (locks.numLock ? KMOD_NUM : 0));
  return Push(e);
}

bool MouseMotion(int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = MainWindowId();
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return Push(e);
}

bool MouseButton(int button, bool down) {
  static const uint8_t kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1};
  if (button < 0 || button > 3) return false;
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = MainWindowId();
  e.button.button = kButtons[button];
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  return Push(e);
}

bool MouseWheel(int notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = MainWindowId();
  e.wheel.y = notches;
  e.wheel.preciseY = static_cast<float>(notches);
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return Push(e);
}

bool Focus(const Window* window, bool gained) {
  if (!window) return false;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window->Id();
  e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  return Push(e);
}

VirtualJoystick::VirtualJoystick(int axes, int buttons, int hats) {
  started_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  if (!started_) return;
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, hats);
  if (index < 0) return;
  instance_ = SDL_JoystickGetDeviceInstanceID(index);
  device_ = SDL_JoystickOpen(index);
}

VirtualJoystick::~VirtualJoystick() {
  // Once SDL's joystick part has been shut down elsewhere, the handle is no longer valid and must
  // not be closed.
  if (!started_ || !SDL_WasInit(SDL_INIT_JOYSTICK)) return;
  if (device_) SDL_JoystickClose(static_cast<SDL_Joystick*>(device_));
  // Detaching takes a device index, which shifts as joysticks come and go, so the present index is
  // looked up by the lasting instance id.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == instance_) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  }
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void VirtualJoystick::SetAxis(int axis, int16_t value) {
  if (device_) SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(device_), axis, value);
}

void VirtualJoystick::SetButton(int button, bool down) {
  if (device_) SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(device_), button, down ? 1 : 0);
}

void VirtualJoystick::SetHat(int hat, uint8_t directions) {
  if (device_) SDL_JoystickSetVirtualHat(static_cast<SDL_Joystick*>(device_), hat, directions);
}

}  // namespace platform::input::inject
