/*
 * Compares each frame's end with a deadline in microseconds and sleeps for the whole milliseconds
 * left. SetRate restarts the cadence, so the next EndFrame only sets the starting point.
 */
#include "core/FrameLimiter.h"

#include <utility>

#include "platform/Time.h"

FrameLimiter::FrameLimiter() : FrameLimiter(platform::TickCount, platform::Sleep) {}

FrameLimiter::FrameLimiter(Clock clock, Sleeper sleep) : clock_(std::move(clock)), sleep_(std::move(sleep)) {}

void FrameLimiter::SetRate(int framesPerSecond) {
  rate_ = framesPerSecond > 0 ? framesPerSecond : 0;
  periodUs_ = rate_ ? 1000000 / rate_ : 0;
  started_ = false;
}

uint32_t FrameLimiter::EndFrame() {
  if (periodUs_ == 0) return 0;
  const uint32_t now = clock_();
  if (!started_) {
    started_ = true;
    originMs_ = now;
    deadlineUs_ = periodUs_;
    return 0;
  }
  // Unsigned subtraction stays right when the tick counter wraps.
  const int64_t nowUs = static_cast<int64_t>(static_cast<uint32_t>(now - originMs_)) * 1000;
  const int64_t remainingUs = deadlineUs_ - nowUs;
  uint32_t waited = 0;
  if (remainingUs >= 1000) {
    // At 60 frames per second the period is 16666; ending 10 ms in leaves 6666, so 6 ms are slept
    // and 666 carries over.
    waited = static_cast<uint32_t>(remainingUs / 1000);
    sleep_(waited);
    deadlineUs_ += periodUs_;
  } else if (remainingUs > -periodUs_) {
    deadlineUs_ += periodUs_;
  } else {
    deadlineUs_ = nowUs + periodUs_;
  }
  // Counted from this frame's end from now on, so the numbers stay small
  // however long the program runs.
  originMs_ = now;
  deadlineUs_ -= nowUs;
  return waited;
}
