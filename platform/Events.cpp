/*
 * Turns SDL events into window messages held in one first-in, first-out queue. A pump drains SDL,
 * handing each event to the registered observers before translating it. Peeking pumps once and
 * leaves the front message in place, while getting pumps only when the queue is empty. Messages
 * posted by the program, quit included, wait their turn behind those already queued.
 */
#include "platform/Events.h"

#include <deque>
#include <map>

#include "platform/Platform.h"
#include "platform/Window.h"
#include "platform/sdl/SdlEvents.h"

namespace platform {
namespace {

std::deque<Message>& Queue() {
  static std::deque<Message> q;
  return q;
}

std::map<int, sdl::EventObserver>& Observers() {
  static std::map<int, sdl::EventObserver> o;
  return o;
}

void Translate(const SDL_Event& e) {
  Window* w = Window::Main();
  auto post = [&](uint32_t msg, uintptr_t wp, intptr_t lp) { Queue().push_back(Message{w, msg, wp, lp}); };
  switch (e.type) {
    case SDL_QUIT:
      post(WM_QUIT, 0, 0);
      break;
    case SDL_WINDOWEVENT:
      // Only the main window's own changes: a message box taking and giving
      // back the keyboard is not the game being switched away from.
      if (w && e.window.windowID != SDL_GetWindowID(static_cast<SDL_Window*>(w->Native()))) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: post(WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED: post(WM_ACTIVATE, 1, 0); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: post(WM_ACTIVATE, 0, 0); break;
        // Low word 0 means inactive and high word 1 means minimised, so wParam is 65536.
        case SDL_WINDOWEVENT_MINIMIZED: post(WM_ACTIVATE, 0u | (1u << 16), 0); break;
        case SDL_WINDOWEVENT_MOVED: post(WM_MOVE, 0, MakeLParam(e.window.data1, e.window.data2)); break;
        case SDL_WINDOWEVENT_ENTER: post(WM_SETCURSOR, 0, HTCLIENT); break;
        default: break;
      }
      break;
    case SDL_MOUSEMOTION:
      post(WM_SETCURSOR, 0, HTCLIENT);
      post(WM_MOUSEMOVE, 0, MakeLParam(e.motion.x, e.motion.y));
      break;
    default:
      break;
  }
}

}  // namespace

namespace sdl {

// Ids count up from 1 and are not reused, so removing a stale id does nothing; the map's key order
// runs observers in the order they were added.
int AddEventObserver(EventObserver observer) {
  static int next = 1;
  Observers()[next] = std::move(observer);
  return next++;
}

void RemoveEventObserver(int id) { Observers().erase(id); }

void PumpEvents() {
  if (!IsInitialised()) return;
  SDL_Event e;
  // Pushed before the poll loop so that this same pump shows the hangup to observers and Translate
  // as an ordinary quit.
  if (TakeHangup()) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
  while (SDL_PollEvent(&e)) {
    // Copy: an observer may remove itself while it runs.
    auto observers = Observers();
    for (auto& [id, fn] : observers) fn(e);
    Translate(e);
  }
}

}  // namespace sdl

bool PeekMessage() {
  sdl::PumpEvents();
  return !Queue().empty();
}

bool GetMessage(Message& out) {
  // Waits for a message like the system call it stands for.
  while (Queue().empty()) {
    // PumpEvents returns at once when uninitialised, so without this exit an empty queue would
    // never fill from SDL.
    if (!IsInitialised()) {
      out = Message{};
      return false;
    }
    SDL_Event e;
    // The wait takes the event off SDL's queue, so it is pushed back for the pump to find; the 100
    // ms limit lets the loop recheck for shutdown and hangup.
    if (SDL_WaitEventTimeout(&e, 100)) SDL_PushEvent(&e);
    sdl::PumpEvents();
  }
  out = Queue().front();
  Queue().pop_front();
  return out.message != WM_QUIT;
}

void PostMessage(const Message& message) { Queue().push_back(message); }

void PostQuitMessage(int exitCode) {
  Queue().push_back(Message{Window::Main(), WM_QUIT, static_cast<uintptr_t>(exitCode), 0});
}

intptr_t DefaultWindowProc(const Message& message) {
  if (message.message == WM_CLOSE) PostQuitMessage(0);
  return 0;
}

void ClearMessages() { Queue().clear(); }

}  // namespace platform
