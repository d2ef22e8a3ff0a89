// Holds the frame loop to a rate when nothing else does. A buffer swap that
// waits for the display already makes every frame last its period, and such
// frames are never held again; where the swap does not wait (a virtual
// display, a driver that ignores the swap interval) the loop would otherwise
// run as fast as it can and take a whole processor core.
#pragma once
#include <cstdint>
#include <functional>

class FrameLimiter {
 public:
  // Millisecond tick count (wrapping like a 32-bit counter) and a sleep.
  using Clock = std::function<uint32_t()>;
  using Sleeper = std::function<void(uint32_t ms)>;

  // The platform's clock and sleep; no limit until SetRate.
  FrameLimiter();
  FrameLimiter(Clock clock, Sleeper sleep);

  // Frames per second; 0 (or less) lifts the limit.
  void SetRate(int framesPerSecond);
  int Rate() const { return rate_; }

  // Called once at the end of every frame: waits for what is left of the
  // frame's period. Frame ends keep a steady cadence (fractions of a
  // millisecond carried over); after a frame more than one period late the
  // cadence starts afresh, so no burst of unheld frames makes up for it.
  // Returns the milliseconds waited.
  uint32_t EndFrame();

 private:
  Clock clock_;
  Sleeper sleep_;
  int rate_ = 0;
  int64_t periodUs_ = 0;
  bool started_ = false;
  uint32_t originMs_ = 0;  // the clock when the last frame ended
  int64_t deadlineUs_ = 0;  // earliest end of the current frame, after originMs_
};
