// Inside the platform layer only: raw SDL events for the device readers
// (keyboard, mouse, joysticks), which see every event before it becomes a
// window message.
#pragma once
#include <SDL.h>

#include <functional>

namespace platform::sdl {

using EventObserver = std::function<void(const SDL_Event&)>;
int AddEventObserver(EventObserver observer);
void RemoveEventObserver(int id);
// Drains SDL's queue into the observers and the window-message queue.
void PumpEvents();
// True once for every hangup signal caught since the last call.
bool TakeHangup();

}  // namespace platform::sdl
