// Helpers of the sound tests: generated WAVE files, a manager the tests can
// build themselves, waiting with a bound, and child runs of this program
// with another sound output.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/sound/GameSoundManager.h"

namespace soundtest {

// A sine tone as a whole WAVE file.
std::string Tone(int channels, int rate, int bits, double seconds, double hertz = 440.0, double amplitude = 0.5);

// data bytes 0, 1, 2, ... (mod 251), so that any piece shows where it came from.
std::string Pattern(size_t length);

// Polls until done() or the time runs out; true when done.
bool WaitFor(const std::function<bool()>& done, int milliseconds);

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

// The variable that marks a child run; child tests skip without it.
bool InChildRun();

}  // namespace soundtest
