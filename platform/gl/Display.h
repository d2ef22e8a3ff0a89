// The machine's video displays and the OpenGL renderer that draws on them,
// and switching the game's window between a window and full screen.
#pragma once
#include <string>
#include <vector>

namespace platform {
class Window;
}

namespace platform::gl {

struct VideoMode {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
};

struct VideoDisplay {
  int index = 0;
  std::string name;
  // 0 x 0 when the video driver does not know (the off-screen driver).
  int desktopWidth = 0;
  int desktopHeight = 0;
  int desktopBitsPerPixel = 0;  // 15, 16, 24 or 32 (colour kept in 32-bit pixels counts 32)
  std::vector<VideoMode> modes;  // as the video driver lists them
  std::string videoDriver;       // "x11", "wayland", "offscreen", ...
};

// Empty when the video subsystem is not started.
std::vector<VideoDisplay> VideoDisplays();

struct RendererInfo {
  bool ok = false;  // a context could be made
  std::string vendor;
  std::string renderer;
  std::string version;
  bool hardware = false;
  int maxTextureSize = 0;
};

// Makes a context on a hidden window once and reports the renderer; later
// calls answer from the first.
const RendererInfo& ProbeRenderer();
// True for the names Mesa's software rasterisers report.
bool IsSoftwareRenderer(const std::string& renderer);

// Full screen covers the window's display at the desktop's own resolution
// (the device scales its picture), on a window that Window::SetMode has made
// cover it already; leaving it gives back a bordered window of width x
// height (0: as it is), centred when its size changes. False when the video
// driver refuses.
bool SetFullScreen(Window* window, bool fullScreen, int width, int height);
bool IsFullScreen(Window* window);
// The display the window is on (0 when unknown).
int WindowDisplay(Window* window);

}  // namespace platform::gl
