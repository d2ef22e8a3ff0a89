#include "platform/Platform.h"

#include <SDL.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/sdl/SdlEvents.h"

namespace platform {
namespace {
int g_headless = -1;  // -1: not decided yet, read from the environment
bool g_initialised = false;
std::string g_initError;

volatile sig_atomic_t g_hangup = 0;
struct sigaction g_previousHangup;
bool g_hangupHandled = false;

void OnHangup(int) { g_hangup = 1; }

// SIGHUP becomes a quit message like SIGTERM, so that closing the terminal
// runs the normal shutdown. A hangup already ignored (nohup) stays ignored.
void CatchHangup() {
  struct sigaction current;
  if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnHangup;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(SIGHUP, &action, &g_previousHangup) == 0) g_hangupHandled = true;
}

void ReleaseHangup() {
  if (!g_hangupHandled) return;
  sigaction(SIGHUP, &g_previousHangup, nullptr);
  g_hangupHandled = false;
  g_hangup = 0;
}

// Drivers that draw nowhere anyone can see.
bool IsInvisibleVideoDriver(const char* name) {
  return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

std::optional<std::string> ExecutablePath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::nullopt;
  buf[n] = 0;
  return std::string(buf);
}
}  // namespace

namespace sdl {
bool TakeHangup() {
  if (!g_hangup) return false;
  g_hangup = 0;
  return true;
}
}  // namespace sdl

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
  g_initError.clear();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    g_initError = std::string("The video system could not be started: ") + SDL_GetError();
    return false;
  }
  // Without a display SDL falls back to drawing off screen: a window nobody
  // sees, running until it is killed. Only headless runs (or an explicit
  // choice of such a driver) want that.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (!IsHeadless() && !(chosen && *chosen) && IsInvisibleVideoDriver(SDL_GetCurrentVideoDriver())) {
    SDL_Quit();
    g_initError =
        "No display was found (DISPLAY and WAYLAND_DISPLAY are not set, or no display server answers).\n"
        "Start the program in a graphical session, or set BRAWLWORKS_HEADLESS=1 to run it without a display.";
    return false;
  }
  CatchHangup();
  g_initialised = true;
  return true;
}

const std::string& InitError() { return g_initError; }

void Shutdown() {
  if (!g_initialised) return;
  ReleaseHangup();
  SDL_Quit();
  g_initialised = false;
}

bool IsInitialised() { return g_initialised; }

std::string ExecutableFolder() {
  std::optional<std::string> path = ExecutablePath();
  if (!path) return "./";
  auto slash = path->rfind('/');
  return slash == std::string::npos ? std::string("./") : path->substr(0, slash + 1);
}

bool EnterProgramFolder(std::string* error) {
  std::optional<std::string> path = ExecutablePath();
  const size_t slash = path ? path->rfind('/') : std::string::npos;
  if (slash == std::string::npos) {
    if (error) *error = std::string("the program's own path cannot be read: ") + std::strerror(errno);
    return false;
  }
  const std::string folder = path->substr(0, slash + 1);
  if (const char* registry = std::getenv("VT_REGISTRY_FILE"); registry && *registry && registry[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) setenv("VT_REGISTRY_FILE", (std::string(cwd) + "/" + registry).c_str(), 1);
  }
  if (chdir(folder.c_str()) != 0) {
    if (error) *error = folder + ": " + std::strerror(errno);
    return false;
  }
  return true;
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
