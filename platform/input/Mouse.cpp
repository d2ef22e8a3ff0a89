#include "platform/input/Mouse.h"

#include "platform/Platform.h"
#include "platform/Window.h"
#include "platform/sdl/SdlEvents.h"

namespace platform::input {
namespace {

// SDL's button numbers -> the game's order (left, right, middle, extra).
int ButtonIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    default: return -1;
  }
}

}  // namespace

std::unique_ptr<Mouse> Mouse::Open(Window* window) {
  if (!IsInitialised() || !window) return nullptr;
  return std::unique_ptr<Mouse>(new Mouse(window));
}

Mouse::Mouse(Window* window) : window_(window) {
  observer_ = sdl::AddEventObserver([this](const SDL_Event& e) { OnEvent(e); });
}

Mouse::~Mouse() {
  sdl::RemoveEventObserver(observer_);
  Unacquire();
}

void Mouse::Acquire() {
  if (acquired_) return;
  acquired_ = true;
  Forget();
  // Without relative mode (e.g. no display) the deltas of the cursor's
  // motion stand in for it.
  relative_ = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
}

void Mouse::Unacquire() {
  if (relative_ && SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(SDL_FALSE);
  relative_ = false;
  acquired_ = false;
  Forget();
}

void Mouse::Forget() { pending_ = MouseState{}; }

bool Mouse::ReadState(MouseState& out) {
  if (!acquired_) return false;
  out = pending_;
  pending_.dx = pending_.dy = pending_.wheel = 0;
  return true;
}

void Mouse::OnEvent(const SDL_Event& e) {
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST &&
      e.window.windowID == window_->Id()) {
    Unacquire();
    return;
  }
  if (!acquired_) return;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // xrel/yrel are the relative motion in relative mode and the change of
      // the cursor position otherwise.
      pending_.dx += e.motion.xrel;
      pending_.dy += e.motion.yrel;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int i = ButtonIndex(e.button.button);
      if (i >= 0) pending_.buttons[i] = e.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
      break;
    }
    case SDL_MOUSEWHEEL: {
      int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      pending_.wheel += notches * kWheelDelta;
      break;
    }
    default:
      break;
  }
}

}  // namespace platform::input
