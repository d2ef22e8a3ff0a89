// What the device readers need from the event pump: pumping, and whether the
// game window is in front (has the keyboard focus).
#pragma once

namespace platform {
class Window;
}

namespace platform::input {

// Takes every waiting system event; each device reader sees each event.
void PumpEvents();

// Whether the window has the input focus, as the latest focus event for it
// said (the window's own flag until such an event has been seen).
bool HasFocus(const Window* window);

}  // namespace platform::input
