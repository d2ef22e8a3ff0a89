// Helpers of the sound tests: generated WAVE files, a manager the tests can
// build themselves, waiting with a bound, and child runs of this program
// with another sound output.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/sound/GameSoundManager.h"
#include "tests/support/TestSupport.h"

namespace soundtest {

// A sine tone as a whole WAVE file.
std::string Tone(int channels, int rate, int bits, double seconds, double hertz = 440.0, double amplitude = 0.5);

// data bytes 0, 1, 2, ... (mod 251), so that any piece shows where it came from.
std::string Pattern(size_t length);

using bwtest::WaitFor;

// Runs fn on a thread and fails the test when it does not end in time (a
// hang); the process is then ended, since the thread cannot be.
void FinishesWithin(int milliseconds, const std::function<void()>& fn, const char* what);

// A game sound manager built by the test.
class TestSoundManager : public GameSoundManager {
 public:
  TestSoundManager() = default;
  bool SwitchPending() const { return musicSwitchPending_; }
  // Lists the first device twice, so that a change of device can be made
  // where there is only one.
  bool twoDevices = false;
  int EnumerateDrivers() override {
    const int ok = GameSoundManager::EnumerateDrivers();
    if (twoDevices && DriverCount() > 0) AddDriver(DriverName(0));
    return ok;
  }
};

// Runs one test of this program in a child process with extra environment
// variables; its exit status (0 = passed), or -1 when it did not end in time.
int RunChildTest(const std::string& testName, const std::map<std::string, std::string>& env, int timeoutMs);

// A test that RunChildTest runs as "SoundChild.NAME" in a child process. It
// exists only in a child run, so that it is not one of the program's own
// tests (which would pass without doing anything):
//   SOUND_CHILD_TEST(PlayAnEffect) { ... }
bool RegisterChildTest(const char* name, void (*body)(), const char* file, int line);
#define SOUND_CHILD_TEST(name)                                                                        \
  void SoundChild_##name();                                                                            \
  [[maybe_unused]] const bool kSoundChild_##name##_registered =                                        \
      ::soundtest::RegisterChildTest(#name, &SoundChild_##name, __FILE__, __LINE__);                   \
  void SoundChild_##name()

}  // namespace soundtest
