// The event pump, turned into the window messages the programs handle.
#pragma once
#include <cstdint>

namespace platform {

class Window;

// Window message numbers, as the programs' window procedures know them.
enum : uint32_t {
  WM_MOVE = 3,         // lParam: client x | y << 16
  WM_ACTIVATE = 6,     // wParam: state (0 inactive, 1 active) | minimised << 16
  WM_CLOSE = 16,
  WM_QUIT = 18,        // wParam: exit code
  WM_SETCURSOR = 32,   // lParam: hit-test code (1 = client area) in the low word
  WM_MOUSEMOVE = 512,  // lParam: x | y << 16 (signed 16-bit halves)
  WM_USER = 1024,
};

enum : int { HTCLIENT = 1 };

struct Message {
  Window* window = nullptr;
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

inline intptr_t MakeLParam(int lo, int hi) {
  return static_cast<intptr_t>((static_cast<uint32_t>(lo) & 0xFFFF) | ((static_cast<uint32_t>(hi) & 0xFFFF) << 16));
}
inline int LoWordSigned(intptr_t v) { return static_cast<int16_t>(v & 0xFFFF); }
inline int HiWordSigned(intptr_t v) { return static_cast<int16_t>((v >> 16) & 0xFFFF); }

// Takes every waiting system event, hands it to the platform's device readers
// and queues the window messages it stands for. True when a message waits.
bool PeekMessage();
// Removes the next message. False when it is the quit message (or none waits).
bool GetMessage(Message& out);
// Queues a message behind those already waiting.
void PostMessage(const Message& message);
void PostQuitMessage(int exitCode);
// What the system does with a message the program does not handle.
intptr_t DefaultWindowProc(const Message& message);
// Drops every queued message (tests).
void ClearMessages();

}  // namespace platform
