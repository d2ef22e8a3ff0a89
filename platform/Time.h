// Millisecond tick counter, sleeping and wall-clock seconds.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds since an arbitrary start; wraps like a 32-bit counter, so
// differences must be taken unsigned.
uint32_t TickCount();
void Sleep(uint32_t ms);
int64_t WallClockSeconds();

// Tests replace the clock; an empty function restores the real one.
void SetTickSource(std::function<uint32_t()> source);
void SetSleepHook(std::function<void(uint32_t)> hook);

}  // namespace platform
