// The frame limiter's waits, on a fake clock that only sleeping and the
// frames' own work advance.
#include <gtest/gtest.h>

#include <vector>

#include "core/FrameLimiter.h"

namespace {

struct FakeClock {
  uint32_t now = 0;
  std::vector<uint32_t> sleeps;
  FrameLimiter limiter{[this] { return now; }, [this](uint32_t ms) {
                         sleeps.push_back(ms);
                         now += ms;
                       }};
  // Runs frames whose own work takes workMs each; returns the time they took.
  uint32_t Run(int frames, uint32_t workMs) {
    const uint32_t start = now;
    for (int i = 0; i < frames; ++i) {
      now += workMs;
      limiter.EndFrame();
    }
    return now - start;
  }
  uint32_t Slept() const {
    uint32_t sum = 0;
    for (uint32_t s : sleeps) sum += s;
    return sum;
  }
};

TEST(FrameLimiter, FastFramesAreHeldToTheRateWithoutDrift) {
  struct Case {
    int rate;
    uint32_t workMs;
    uint32_t startMs;
  };
  // 60 Hz has a period of 16 2/3 ms: the fractions must add up, not round away.
  for (const Case& c : {Case{60, 0, 0}, Case{60, 3, 0}, Case{75, 1, 0}, Case{60, 2, 0xFFFFFF00u}}) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, work " << c.workMs << " ms, start " << c.startMs);
    FakeClock f;
    f.now = c.startMs;
    f.limiter.SetRate(c.rate);
    f.limiter.EndFrame();  // the first frame end only starts the cadence
    const uint32_t took = f.Run(c.rate * 10, c.workMs);
    EXPECT_NEAR(static_cast<double>(took), 10000.0, 1.0);  // ten seconds of frames
    for (uint32_t s : f.sleeps) EXPECT_LE(s, 1000u / static_cast<uint32_t>(c.rate) + 1);
  }
}

TEST(FrameLimiter, FramesTheDisplayAlreadyHeldAreNotHeldAgain) {
  FakeClock f;
  f.limiter.SetRate(60);
  f.limiter.EndFrame();
  // A swap that waits for a 60 Hz display: frames of 16 and 17 ms.
  for (int i = 0; i < 120; ++i) {
    f.now += (i % 3 == 0) ? 16 : 17;
    f.limiter.EndFrame();
  }
  EXPECT_EQ(f.Slept(), 0u);
  // A display slower than the limit (50 Hz) is never held either.
  f.Run(100, 20);
  EXPECT_EQ(f.Slept(), 0u);
}

TEST(FrameLimiter, ALateFrameIsNotMadeUpByABurst) {
  FakeClock f;
  f.limiter.SetRate(50);  // 20 ms
  f.limiter.EndFrame();
  f.Run(5, 2);
  f.sleeps.clear();
  f.now += 500;  // a long frame (loading, a dragged window)
  f.limiter.EndFrame();
  EXPECT_TRUE(f.sleeps.empty());
  // The next frames are held as before, from the late frame's end on.
  f.Run(3, 2);
  EXPECT_EQ(f.sleeps, (std::vector<uint32_t>{18, 18, 18}));
}

TEST(FrameLimiter, NoRateNoWait) {
  FakeClock f;
  for (int rate : {0, -5}) {
    f.limiter.SetRate(rate);
    EXPECT_EQ(f.limiter.Rate(), 0);
    f.Run(100, 0);
  }
  EXPECT_TRUE(f.sleeps.empty());
  // Limited again, the cadence starts from the next frame's end.
  f.limiter.SetRate(100);
  f.Run(2, 0);
  EXPECT_EQ(f.sleeps, (std::vector<uint32_t>{10}));
}

}  // namespace
