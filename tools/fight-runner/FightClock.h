// The program's millisecond tick count as a fight without a display sees it:
// it stands still within a frame and moves by the frame's time between
// frames, so every reader (the computer opponents' sensing and decisions,
// the hit intervals, the pose timers) sees the same times however fast the
// machine runs the fight. Installed as the platform's tick source for the
// life of the object.
#pragma once
#include <cstdint>

class FightClock {
 public:
  // Far from 0, so that times kept as 0 ("never") are long past.
  static constexpr uint32_t kStart = 1u << 20;

  explicit FightClock(uint32_t startMs = kStart);
  // The real clock again.
  ~FightClock();
  FightClock(const FightClock&) = delete;
  FightClock& operator=(const FightClock&) = delete;

  // Fractions of a millisecond are carried, so sixty frames of 1/60 s make
  // exactly 1000 ms.
  void Advance(double seconds);
  void Reset(uint32_t startMs = kStart);
  uint32_t Now() const;

 private:
  double ms_;
};
