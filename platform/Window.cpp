/*
 * Wraps an SDL window, from its creation with a drawn icon, through the switch between windowed
 * and full-screen layout, to queries about its state. Captions come in as code page 1251 and are
 * turned into UTF-8 before SDL gets them. SetMode and SetRowPlace both leave windowed placement to
 * Place, which works from the stored row index and count. The window created last is remembered in
 * g_main until it is deleted or another one takes its place.
 */
#include "platform/Window.h"

#include <SDL.h>

#include "platform/Text.h"
#include "platform/sdl/Utf8Titles.h"

namespace platform {
namespace {
Window* g_main = nullptr;

// A small generated program icon: a steel-grey robot head with a red eye slit.
void SetGeneratedIcon(SDL_Window* w) {
  const int n = 32;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  auto* px = static_cast<uint32_t*>(s->pixels);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      uint8_t r = 0, g = 0, b = 0, a = 0;
      bool body = x >= 5 && x < 27 && y >= 8 && y < 28;
      bool antenna = x >= 15 && x < 17 && y >= 2 && y < 8;
      if (body || antenna) {
        // The grey darkens downwards, from 146 at y = 2 to 96 at y = 27.
        r = g = b = static_cast<uint8_t>(150 - y * 2);
        a = 255;
      }
      if (y >= 14 && y < 18 && x >= 9 && x < 23) { r = 230; g = 40; b = 20; }
      // The pitch is in bytes and may include padding, so the row step is taken from it and not
      // from n.
      px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, r, g, b, a);
    }
  }
  // SDL keeps its own copy of the icon, so the surface can be freed right after.
  SDL_SetWindowIcon(w, s);
  SDL_FreeSurface(s);
}
}  // namespace

Window* Window::Create(std::string_view captionCp1251, int width, int height) {
  std::string caption = Cp1251ToUtf8(captionCp1251);
  const sdl::Utf8Titles titles;
  SDL_Window* w = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!w) {
    // Without an OpenGL-capable driver a plain window still serves the interface.
    w = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_SHOWN);
  }
  if (!w) return nullptr;
  SetGeneratedIcon(w);
  auto* win = new Window(w);
  g_main = win;
  return win;
}

Window::~Window() {
  // Deleting an older window must not unregister a newer one.
  if (g_main == this) g_main = nullptr;
  SDL_DestroyWindow(static_cast<SDL_Window*>(native_));
}

Window* Window::Main() { return g_main; }

void Window::Show() { SDL_ShowWindow(static_cast<SDL_Window*>(native_)); }

void Window::SetMode(bool fullScreen, int width, int height) {
  auto* w = static_cast<SDL_Window*>(native_);
  const Uint32 flags = SDL_GetWindowFlags(w);
  SDL_Rect bounds{0, 0, width, height};
  if (fullScreen) {
    const int display = SDL_GetWindowDisplayIndex(w);
    // When the display cannot be measured, full screen falls back to the requested size at 0, 0.
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
      bounds = SDL_Rect{0, 0, width, height};
  }
  int cw = 0, ch = 0, x = 0, y = 0;
  SDL_GetWindowSize(w, &cw, &ch);
  SDL_GetWindowPosition(w, &x, &y);
  const bool borderless = (flags & SDL_WINDOW_BORDERLESS) != 0;
  // Position counts for full screen alone: a bordered 800x600 window asked for 800x600 stays
  // wherever it is.
  if ((flags & SDL_WINDOW_SHOWN) && !(flags & SDL_WINDOW_FULLSCREEN) && borderless == fullScreen &&
      cw == bounds.w && ch == bounds.h && (!fullScreen || (x == bounds.x && y == bounds.y)))
    return;
  SDL_HideWindow(w);
  SDL_SetWindowBordered(w, fullScreen ? SDL_FALSE : SDL_TRUE);
  // The size is set before the place because SDL centres a window by its current size.
  SDL_SetWindowSize(w, bounds.w, bounds.h);
  // Without a window manager the full-screen state keeps the window's own
  // size and place: it must cover the display already.
  if (fullScreen) SDL_SetWindowPosition(w, bounds.x, bounds.y);
  else Place(width, height);
  SDL_ShowWindow(w);
}

void Window::SetRowPlace(int index, int count) {
  // A bad pair becomes 1 of 1, so 3 of 2 centres the window.
  if (count < 1 || index < 1 || index > count) index = count = 1;
  rowIndex_ = index;
  rowCount_ = count;
  auto* w = static_cast<SDL_Window*>(native_);
  // In SDL's full-screen state the place is just stored; Place reads it when SetMode goes back to
  // windowed.
  if (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) return;
  int cw = 0, ch = 0;
  SDL_GetWindowSize(w, &cw, &ch);
  Place(cw, ch);
}

void Window::Place(int width, int height) {
  auto* w = static_cast<SDL_Window*>(native_);
  SDL_Rect area;
  const int display = SDL_GetWindowDisplayIndex(w);
  // A count of 1 must leave here, as the step below divides by the count less one.
  if (rowCount_ <= 1 || display < 0 || SDL_GetDisplayUsableBounds(display, &area) != 0 || area.w <= 0) {
    SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return;
  }
  // A gap for the window manager's frames.
  const int gap = 16, row = rowCount_ * width + (rowCount_ - 1) * gap;
  // With 1920 usable pixels, two 800-wide windows need 1616, so they start at 152 and 968. Three
  // need 2432, so the step shrinks to (1920 - 800) / 2 = 560 and they start at 0, 560 and 1120,
  // the last ending at the right edge.
  const int step = row <= area.w ? width + gap : (area.w - width) / (rowCount_ - 1);
  const int left = area.x + (row <= area.w ? (area.w - row) / 2 : 0);
  const int x = left + (rowIndex_ - 1) * step;
  // A window taller than the area starts at its top, which keeps the title bar in reach.
  const int y = area.y + (area.h > height ? (area.h - height) / 2 : 0);
  SDL_SetWindowPosition(w, x, y);
}

void Window::SetCaption(std::string_view captionCp1251) {
  const sdl::Utf8Titles titles;
  SDL_SetWindowTitle(static_cast<SDL_Window*>(native_), Cp1251ToUtf8(captionCp1251).c_str());
}

void Window::ClientSize(int& width, int& height) const {
  SDL_GetWindowSize(static_cast<SDL_Window*>(native_), &width, &height);
}

void Window::Position(int& x, int& y) const { SDL_GetWindowPosition(static_cast<SDL_Window*>(native_), &x, &y); }

bool Window::IsMinimised() const {
  return (SDL_GetWindowFlags(static_cast<SDL_Window*>(native_)) & SDL_WINDOW_MINIMIZED) != 0;
}

bool Window::HasInputFocus() const {
  return (SDL_GetWindowFlags(static_cast<SDL_Window*>(native_)) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

int Window::RefreshRate() const {
  SDL_DisplayMode mode;
  // A rate of 0 means SDL does not know it, so the display's current mode is asked next.
  if (SDL_GetWindowDisplayMode(static_cast<SDL_Window*>(native_), &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  const int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(native_));
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 0;
}

uint32_t Window::Id() const { return SDL_GetWindowID(static_cast<SDL_Window*>(native_)); }

void SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void WarpCursor(Window* window, int x, int y) {
  if (window) SDL_WarpMouseInWindow(static_cast<SDL_Window*>(window->Native()), x, y);
}

}  // namespace platform
