#include "tests/core/sound/SoundTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "core/sound/WaveWriter.h"

extern char** environ;

namespace soundtest {

std::string Tone(int channels, int rate, int bits, double seconds, double hertz, double amplitude) {
  const size_t frames = static_cast<size_t>(seconds * rate);
  std::string data;
  for (size_t i = 0; i < frames; ++i) {
    const double v = amplitude * std::sin(2.0 * 3.14159265358979 * hertz * static_cast<double>(i) / rate);
    for (int c = 0; c < channels; ++c) {
      if (bits == 8) {
        data.push_back(static_cast<char>(static_cast<int>(128 + v * 127)));
      } else {
        const auto s = static_cast<int16_t>(v * 32767);
        data.push_back(static_cast<char>(s & 0xFF));
        data.push_back(static_cast<char>((s >> 8) & 0xFF));
      }
    }
  }
  return wave::Encode(channels, rate, bits, data);
}

std::string Pattern(size_t length) {
  std::string s(length, '\0');
  for (size_t i = 0; i < length; ++i) s[i] = static_cast<char>(i % 251);
  return s;
}

bool WaitFor(const std::function<bool()>& done, int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void FinishesWithin(int milliseconds, const std::function<void()>& fn, const char* what) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread([fn, done] {
    fn();
    done->set_value();
  }).detach();
  if (finished.wait_for(std::chrono::milliseconds(milliseconds)) != std::future_status::ready) {
    ADD_FAILURE() << what << " did not finish within " << milliseconds << " ms";
    std::fprintf(stderr, "%s hangs; ending the test program\n", what);
    std::_Exit(3);
  }
}

bool InChildRun() { return std::getenv("BW_SOUND_CHILD") != nullptr; }

int RunChildTest(const std::string& testName, const std::map<std::string, std::string>& env, int timeoutMs) {
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    const std::string key = v.substr(0, v.find('='));
    // The child runs exactly the one test: no sharding, no report files.
    if (env.count(key) == 0 && key != "BW_SOUND_CHILD" && key.rfind("GTEST_", 0) != 0) vars.push_back(v);
  }
  for (const auto& [k, v] : env) vars.push_back(k + "=" + v);
  vars.push_back("BW_SOUND_CHILD=1");
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);

  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  self[n] = '\0';
  std::string filter = "--gtest_filter=" + testName;
  char* argv[] = {self, filter.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data()) != 0) return -1;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0) return -1;
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace soundtest
