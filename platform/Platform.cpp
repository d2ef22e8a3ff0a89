#include "platform/Platform.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace platform {
namespace {
int g_headless = -1;  // -1: not decided yet, read from the environment
bool g_initialised = false;
}  // namespace

bool IsHeadless() {
  if (g_headless < 0) {
    const char* v = std::getenv("BRAWLWORKS_HEADLESS");
    g_headless = (v && *v && std::strcmp(v, "0") != 0) ? 1 : 0;
  }
  return g_headless == 1;
}

void SetHeadless(bool headless) { g_headless = headless ? 1 : 0; }

bool Init() {
  if (g_initialised) return true;
  if (IsHeadless()) {
    // Keep an explicit choice of the caller (tests may ask for "dummy").
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
  }
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' deep unwinder (see below) deadlocks inside the JIT of
  // Mesa's llvmpipe; the plain software rasteriser has no JIT.
  setenv("GALLIUM_DRIVER", "softpipe", 0);
#endif
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return false;
  g_initialised = true;
  return true;
}

void Shutdown() {
  if (!g_initialised) return;
  SDL_Quit();
  g_initialised = false;
}

bool IsInitialised() { return g_initialised; }

std::string ExecutableFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  buf[n] = 0;
  std::string path(buf);
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace platform

// Sanitizer builds: leaks inside the system libraries the platform layer
// stands on (GL drivers, SDL, fontconfig, OpenAL) are not the program's. The
// deep unwinder is needed to see through driver frames without frame pointers.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libSDL2\nleak:libGLX\nleak:libGL.so\nleak:libEGL\nleak:libgallium\nleak:swrast_dri\n"
         "leak:libLLVM\nleak:libdbus\nleak:libfontconfig\nleak:libX11\nleak:libopenal\nleak:libasound\n";
}
extern "C" const char* __asan_default_options() { return "detect_leaks=1:fast_unwind_on_malloc=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds never unload a shared library: the frames of a driver
// unloaded before the leak check lose their module name, and the list above
// could no longer tell the driver's leaks from the program's.
extern "C" int dlclose(void*) { return 0; }
#endif
