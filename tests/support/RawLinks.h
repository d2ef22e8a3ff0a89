// Links to a session host made without the transport, for tests of a host's
// defences: connections that carry the connect value and then say nothing,
// and connection attempts that never hear the host's answer. They all leave
// from the local address given (a loopback address other than the players'),
// so that the host sees them come from elsewhere.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

namespace platform::net {

class RawLinks {
 public:
  // from, host: dotted IPv4 addresses; port: the host's game port.
  RawLinks(const std::string& from, const std::string& host, uint16_t port);
  ~RawLinks();
  RawLinks(const RawLinks&) = delete;
  RawLinks& operator=(const RawLinks&) = delete;
  bool Ok() const { return speaker_ != nullptr && mute_ != nullptr; }

  // Starts count connections with the connect value. Service keeps those
  // the host accepts up (their keep-alive is answered; no packet is sent)
  // for up to ms milliseconds, and notes when the host closes them.
  void Connect(int count);
  void Service(int ms);
  int Accepted() const { return static_cast<int>(seen_.size()); }
  int Up() const;
  int MostUpAtOnce() const { return mostUp_; }
  // The longest an accepted connection was up (or has been, when still up).
  uint32_t LongestUpMs() const;
  // How many the host closed with this value (its reason).
  int ClosedWith(uint32_t reason) const;

  // One connection attempt that never answers the host: sent from a socket
  // that is never read.
  void Attempt();

 private:
  struct Seen {
    uint32_t acceptedAt = 0;
    uint32_t closedAt = 0;
    bool closed = false;
    uint32_t reason = 0;
  };
  _ENetHost* speaker_ = nullptr;
  _ENetHost* mute_ = nullptr;
  uint32_t hostAddress_ = 0;
  uint16_t port_ = 0;
  std::vector<Seen> seen_;             // every connection accepted
  std::map<_ENetPeer*, size_t> open_;  // those up, by peer
  int mostUp_ = 0;
};

}  // namespace platform::net
