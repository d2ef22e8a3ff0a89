/*
 * Creates and releases OpenGL contexts on SDL windows, lists the displays SDL knows, and moves a
 * window in and out of full screen. MakeContext fills a ContextHandle and leaves its context
 * current; MakeCurrent selects it again later, and DestroyContext empties it. ProbeRenderer goes
 * through the same MakeContext on a hidden window and keeps the answers in a static record.
 * MakeContext, VideoDisplays and ProbeRenderer give up early unless SDL's video subsystem is
 * running.
 */
#include "platform/gl/Display.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Window.h"
#include "platform/gl/Context.h"
#include "platform/gl/GlApi.h"

namespace platform::gl {

namespace {
// Needs a current context: glGetString gives null without one, and a null must not reach the
// std::string constructor, so it becomes an empty string.
std::string GlString(GLenum name) {
  const GLubyte* s = glGetString(name);
  return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

SDL_Window* Native(Window* window) { return window ? static_cast<SDL_Window*>(window->Native()) : nullptr; }
}  // namespace

// A null window means a hidden 1 x 1 window is made and owned by the handle. The old contents of
// out are overwritten, not released, so a live handle has to go through DestroyContext first.
bool MakeContext(SDL_Window* window, bool requireHardware, ContextHandle& out, std::string* error) {
  // The message is complete before DestroyContext runs, so its SDL calls cannot replace the
  // SDL_GetError text of the step that failed.
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    DestroyContext(out);
    return false;
  };
  out = ContextHandle{};
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return fail("the video subsystem is not started");
  if (!window) {
    window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return fail(std::string("no window for OpenGL: ") + SDL_GetError());
    out.ownsWindow = true;
  }
  // Stored before the later steps can fail, so that fail also destroys a window made here.
  out.window = window;
  if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return fail("the window was not made for OpenGL");

  // SDL keeps these attributes globally; the reset drops earlier settings, and they must be set
  // before the context is created. The compatibility profile is needed because the shaders use
  // built-ins such as gl_FrontColor, which a core profile lacks.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The device draws into its own target; the window needs colour only.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  if (requireHardware) SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
  out.context = SDL_GL_CreateContext(window);
  if (!out.context) return fail(std::string("no OpenGL context: ") + SDL_GetError());
  if (SDL_GL_MakeCurrent(window, out.context) != 0) return fail(std::string("context not current: ") + SDL_GetError());

  int major = 0;
  // An empty or unreadable version leaves major at 0 and is refused like a real "2.1".
  std::string version = GlString(GL_VERSION);
  std::sscanf(version.c_str(), "%d", &major);
  if (major < 3) return fail("OpenGL 3.0 or later is needed, the driver offers " + version);
  return true;
}

// Unbinds the context before deleting it, and deletes it before its window. The reset at the end
// makes a second call harmless; a window the caller supplied is left open.
void DestroyContext(ContextHandle& handle) {
  if (handle.context) {
    if (SDL_GL_GetCurrentContext() == handle.context) SDL_GL_MakeCurrent(handle.window, nullptr);
    SDL_GL_DeleteContext(handle.context);
  }
  if (handle.ownsWindow && handle.window) SDL_DestroyWindow(handle.window);
  handle = ContextHandle{};
}

bool MakeCurrent(const ContextHandle& handle) {
  if (!handle.context) return false;
  // Both are compared, since one context can be current on a different window.
  if (SDL_GL_GetCurrentContext() == handle.context && SDL_GL_GetCurrentWindow() == handle.window) return true;
  return SDL_GL_MakeCurrent(handle.window, handle.context) == 0;
}

std::vector<VideoDisplay> VideoDisplays() {
  std::vector<VideoDisplay> list;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return list;
  const char* driver = SDL_GetCurrentVideoDriver();
  int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    VideoDisplay d;
    d.index = i;
    const char* name = SDL_GetDisplayName(i);
    d.name = name ? name : "";
    d.videoDriver = driver ? driver : "";
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(i, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
      d.desktopWidth = desktop.w;
      d.desktopHeight = desktop.h;
      const int bytes = SDL_BYTESPERPIXEL(desktop.format);
      // A format with 24 colour bits in 4 bytes counts as 32 here, while a 5-6-5 format stays 16.
      // The mode list below keeps SDL's own bit count.
      d.desktopBitsPerPixel = bytes == 4 ? 32 : static_cast<int>(SDL_BITSPERPIXEL(desktop.format));
    }
    int modes = SDL_GetNumDisplayModes(i);
    for (int m = 0; m < modes; ++m) {
      SDL_DisplayMode mode{};
      if (SDL_GetDisplayMode(i, m, &mode) != 0 || mode.w <= 0 || mode.h <= 0) continue;
      d.modes.push_back({mode.w, mode.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format))});
    }
    list.push_back(std::move(d));
  }
  return list;
}

// A case-sensitive search anywhere in the name, so extra text around "llvmpipe" does not matter.
// An empty name gives false.
bool IsSoftwareRenderer(const std::string& renderer) {
  static const char* const kSoftware[] = {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR ("};
  for (const char* s : kSoftware)
    if (renderer.find(s) != std::string::npos) return true;
  return false;
}

const RendererInfo& ProbeRenderer() {
  static RendererInfo info;
  static bool probed = false;
  // A call before video starts does not use up the single attempt; once made, the attempt's result
  // stays, even a failure.
  if (probed || !SDL_WasInit(SDL_INIT_VIDEO)) return info;
  probed = true;
  // MakeContext changes the current context, so the caller's is remembered here and put back at
  // the end.
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
  ContextHandle probe;
  if (MakeContext(nullptr, false, probe, nullptr)) {
    info.ok = true;
    info.vendor = GlString(GL_VENDOR);
    info.renderer = GlString(GL_RENDERER);
    info.version = GlString(GL_VERSION);
    info.hardware = !IsSoftwareRenderer(info.renderer);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    info.maxTextureSize = maxSize;
  }
  // The first device without a window of its own takes it over.
  if (probe.context) ParkContext(probe, false);
  DestroyContext(probe);
  if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
  return info;
}

bool SetFullScreen(Window* window, bool fullScreen, int width, int height) {
  SDL_Window* w = Native(window);
  if (!w) return false;
  const bool isFull = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
  // Full screen is the window manager's state of a window that covers its
  // display already (Window::SetMode); without a manager, that window is
  // all there is to it. SDL's own stand-in for a missing manager (a window
  // of its own over the display, holding ours at its old size and taking
  // the keyboard) is not wanted. (The variable is read at each change.)
  setenv("SDL_VIDEO_X11_LEGACY_FULLSCREEN", "0", 0);
  if (fullScreen) return isFull || SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
  if (isFull && SDL_SetWindowFullscreen(w, 0) != 0) return false;
  // Measured after leaving full screen, so that the comparison is with the window's restored size.
  int cw = 0, ch = 0;
  SDL_GetWindowSize(w, &cw, &ch);
  if (width > 0 && height > 0 && (cw != width || ch != height)) {
    SDL_SetWindowSize(w, width, height);
    SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  return true;
}

bool IsFullScreen(Window* window) {
  SDL_Window* w = Native(window);
  return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
}

int WindowDisplay(Window* window) {
  SDL_Window* w = Native(window);
  int i = w ? SDL_GetWindowDisplayIndex(w) : 0;
  return i < 0 ? 0 : i;
}

}  // namespace platform::gl
