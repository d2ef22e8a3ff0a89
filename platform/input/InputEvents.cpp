#include "platform/input/InputEvents.h"

#include <unordered_map>

#include "platform/Window.h"
#include "platform/sdl/SdlEvents.h"

namespace platform::input {
namespace {

// Focus as the event stream reports it, per window id. Events pushed into the
// queue (tests) do not change the window's own flags, so these are kept here.
class FocusTracker {
 public:
  FocusTracker() {
    sdl::AddEventObserver([this](const SDL_Event& e) {
      if (e.type != SDL_WINDOWEVENT) return;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focus_[e.window.windowID] = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focus_[e.window.windowID] = false;
    });
  }
  bool HasFocus(const Window* window) const {
    auto it = focus_.find(window->Id());
    return it != focus_.end() ? it->second : window->HasInputFocus();
  }

 private:
  std::unordered_map<uint32_t, bool> focus_;
};

FocusTracker& Tracker() {
  static FocusTracker tracker;
  return tracker;
}

// Watching starts with the program, before the first window exists.
[[maybe_unused]] const bool g_trackerStarted = (Tracker(), true);

}  // namespace

void PumpEvents() { sdl::PumpEvents(); }

bool HasFocus(const Window* window) { return window && Tracker().HasFocus(window); }

}  // namespace platform::input
