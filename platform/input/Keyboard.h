// The system keyboard as the game reads it: a 256-byte state table by
// keyboard code (KeyCodes.h) and a bounded buffer of key events.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

union SDL_Event;

namespace platform {
class Window;
}

namespace platform::input {

// Keyboard codes of the lock keys, whose state bytes carry the lock's toggle
// state in bit 0.
enum : uint8_t { kCapsLockCode = 58, kNumLockCode = 69 };

struct KeyRecord {
  uint8_t code = 0;    // keyboard code 1..255
  uint8_t state = 0;   // 0x80 pressed, 0 released
  uint32_t time = 0;   // milliseconds since the event services started
  uint32_t sequence = 0;
};

enum class ReadResult { Ok, Overflow, NotAcquired };

class Keyboard {
 public:
  // Reads the keyboard for the window, keeping at most bufferSize events
  // between reads. nullptr when the event services are not running.
  static std::unique_ptr<Keyboard> Open(Window* window, size_t bufferSize);
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Starts taking key events; the lock keys' states are read afresh.
  void Acquire();
  // Stops taking key events and forgets every pressed key and buffered event
  // (also done by itself when the window loses the focus).
  void Unacquire();
  bool IsAcquired() const { return acquired_; }

  // The 256 state bytes: 0x80 for a pressed key; bit 0 of the Caps Lock and
  // Num Lock bytes is set while the lock is on. False when not acquired.
  bool ReadState(uint8_t (&out)[256]) const;
  // Takes the oldest buffered event (taken tells whether there was one).
  // Overflow: events were lost because the buffer was full; reported once, on
  // the first read after the loss, together with the oldest event.
  ReadResult ReadEvent(KeyRecord& out, bool& taken);

 private:
  Keyboard(Window* window, size_t bufferSize);
  void OnEvent(const SDL_Event& e);

  Window* window_;
  size_t bufferSize_;
  int observer_ = 0;
  bool acquired_ = false;
  bool capsLock_ = false;
  bool numLock_ = false;
  bool overflow_ = false;
  uint32_t sequence_ = 0;
  uint8_t pressed_[256] = {};
  std::deque<KeyRecord> buffer_;
};

}  // namespace platform::input
