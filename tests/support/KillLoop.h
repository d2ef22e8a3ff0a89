// Saves killed at random moments: a child process saves in a loop and is
// killed with SIGKILL again and again; the files it writes are checked after
// each kill.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

namespace bwtest {

constexpr int kKills = 50;

// Saves in memory take microseconds rather than a disk's sync time, so that
// the kills land in every step of many saves.
inline std::string FastFolder() {
  std::error_code error;
  return std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "";
}

// Runs save(n) for n = 0, 1, 2, ... in a child and kills it kKills times at a
// random moment among its saves: after a random number of them has finished
// (the child counts them in shared memory, so a child the machine is slow to
// schedule is still caught saving), and a random part of a save later. start()
// runs first in each child (what the program does before it saves, such as
// reading the file back); check() runs in the test after each kill. The child
// stops by itself after a bounded number of saves.
inline void KillLoop(const std::function<void(int)>& save, const std::function<void()>& check,
                     const std::function<void()>& start = {}) {
  auto* finished = static_cast<std::atomic<int>*>(
      mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(finished, MAP_FAILED);
  std::mt19937 random(20261214);
  std::uniform_int_distribution<int> savesBefore(1, 6);
  std::uniform_int_distribution<int> delayMicroseconds(0, 600);
  for (int kill = 0; kill < kKills; ++kill) {
    finished->store(0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (start) start();
      for (int n = 0; n < 100000; ++n) {
        save(n);
        finished->fetch_add(1);
      }
      _exit(0);
    }
    const int target = savesBefore(random);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (finished->load() < target && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    check();
    if (::testing::Test::HasFailure()) break;
  }
  munmap(finished, sizeof(std::atomic<int>));
}

}  // namespace bwtest
