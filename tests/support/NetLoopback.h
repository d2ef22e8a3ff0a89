// Sessions on loopback in one test process: quick time-outs, searches that
// ask this machine only, and a loop that polls until a condition holds.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/net/NetSession.h"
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
  o.joinDeadlineMs = 2000;
  o.pingIntervalMs = 100;
  o.linkTimeoutMinMs = 400;
  o.linkTimeoutMaxMs = 1000;
  return o;
}

// Calls poll, then done, every 2 ms until done holds or ms have passed.
inline bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done, int ms = 30000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

// Opens a game's session (three players at most) and creates the host's
// player with its data; the result code of that.
inline int32_t HostGameOnLoopback(NetSession& session, const std::string& name, const std::vector<uint8_t>& data) {
  session.SelectTcpIpConnection();
  NetSessionInfo info;
  info.SetName("Game\xFFPit");
  info.SetMaxPlayers(3);
  session.Host(info);
  return session.CreatePlayer(name, data);
}

// Finds the session whose host answers at the discovery port (poll runs the
// programs meanwhile), joins it and creates the player; false when no
// session was found or the player could not be made.
inline bool JoinGameOnLoopback(NetSession& session, uint16_t discoveryPort, const std::function<void()>& poll,
                               const std::string& name, const std::vector<uint8_t>& data) {
  session.CreateTcpIpConnection("127.0.0.1", discoveryPort);
  session.RefreshSessions(true);
  std::vector<std::unique_ptr<NetSessionInfo>> found;
  PollUntil(poll, [&] {
    found.clear();
    session.EnumerateSessions(found);
    return !found.empty();
  });
  if (found.empty()) return false;
  session.Join(*found[0]);
  return session.CreatePlayer(name, data) == 0;
}

}  // namespace bwtest
