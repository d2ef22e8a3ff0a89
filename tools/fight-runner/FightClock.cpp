#include "tools/fight-runner/FightClock.h"

#include <cmath>

#include "platform/Time.h"

FightClock::FightClock(uint32_t startMs) : ms_(startMs) {
  platform::SetTickSource([this] { return Now(); });
}

FightClock::~FightClock() { platform::SetTickSource({}); }

void FightClock::Advance(double seconds) { ms_ += seconds * 1000.0; }

void FightClock::Reset(uint32_t startMs) { ms_ = startMs; }

uint32_t FightClock::Now() const {
  // Rounded to a thousandth of a millisecond first: 1/60 s steps do not
  // add up exactly in binary.
  const double whole = std::floor(ms_ + 1e-6);
  return static_cast<uint32_t>(static_cast<uint64_t>(whole));
}
