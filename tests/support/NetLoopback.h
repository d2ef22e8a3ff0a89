// Sessions on loopback in one test process: quick time-outs, searches that
// ask this machine only, and a loop that polls until a condition holds.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "platform/net/SessionTransport.h"

namespace bwtest {

inline platform::net::TransportOptions QuickNetOptions(uint16_t discoveryPort) {
  platform::net::TransportOptions o;
  o.discoveryPort = discoveryPort;
  o.gamePort = 0;
  o.broadcastAddresses = {"127.255.255.255"};
  o.queryIntervalMs = 50;
  o.sessionExpiryMs = 3000;
  o.joinTimeoutMs = 3000;
  o.requestTimeoutMs = 3000;
  o.pingIntervalMs = 100;
  o.linkTimeoutMinMs = 400;
  o.linkTimeoutMaxMs = 1000;
  return o;
}

// Calls poll, then done, every 2 ms until done holds or ms have passed.
inline bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done, int ms = 4000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

}  // namespace bwtest
