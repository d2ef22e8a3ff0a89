// Inside platform/gl only: OpenGL contexts on SDL windows.
#pragma once
#include <SDL.h>

#include <string>

namespace platform::gl {

struct ContextHandle {
  SDL_Window* window = nullptr;
  bool ownsWindow = false;
  SDL_GLContext context = nullptr;
};

// A compatibility-profile context on the window (null: a hidden 1 x 1 window
// made for it), current on return. requireHardware asks for an accelerated
// visual. False with a reason when none can be made.
[[nodiscard]] bool MakeContext(SDL_Window* window, bool requireHardware, ContextHandle& out, std::string* error);
void DestroyContext(ContextHandle& handle);
// Makes the context current when it is not already.
[[nodiscard]] bool MakeCurrent(const ContextHandle& handle);
// Keeps a context for the next device on the same window (or, for a hidden
// window of its own, the next device without a window) instead of deleting
// it; the handle is taken.
void ParkContext(ContextHandle& handle, bool hardwareRequested);

}  // namespace platform::gl
