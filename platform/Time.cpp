/*
 * Serves ticks, sleeping and wall-clock time, the first two replaceable by functions kept in
 * static variables, where an empty one means the real clock.
 */
#include "platform/Time.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform {
namespace {
std::function<uint32_t()>& TickSource() {
  static std::function<uint32_t()> source;
  return source;
}
std::function<void(uint32_t)>& SleepHook() {
  static std::function<void(uint32_t)> hook;
  return hook;
}
}  // namespace

uint32_t TickCount() {
  if (TickSource()) return TickSource()();
  using namespace std::chrono;
  // Set by the first real call, so counting starts near 0. Changes to the system time do not
  // affect the steady clock, and the cast wraps after 2^32 ms, about 49.7 days.
  static const auto start = steady_clock::now();
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

void Sleep(uint32_t ms) {
  if (SleepHook()) {
    SleepHook()(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t WallClockSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

void SetTickSource(std::function<uint32_t()> source) { TickSource() = std::move(source); }
void SetSleepHook(std::function<void(uint32_t)> hook) { SleepHook() = std::move(hook); }

}  // namespace platform
