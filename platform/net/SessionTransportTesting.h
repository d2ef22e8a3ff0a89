// Test hooks of platform/net/SessionTransport.h; only tests and fuzz targets
// include this header.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/net/SessionTransport.h"

namespace platform::net {

class SessionTransportTesting {
 public:
  // A member sends bytes to its host as they are; a host vanishes without
  // telling its members.
  static int32_t SendRaw(SessionTransport& transport, const std::vector<uint8_t>& packet, bool guaranteed);
  static void Vanish(SessionTransport& transport);

  // For fuzzing the packet handling of a host and of a member without
  // sockets. OpenOffline makes the transport the host of desc (its instance
  // as given), or a member that has asked to join it over link 0; Link then
  // plays what link 0 to 7 does; Reply queues a packet from the host that
  // answers the member's next player creation. The clock stands still but
  // for AdvanceClock, which also closes the links that are late. TakeSent:
  // what went to the links since the last call, encoded, by link.
  enum class LinkAct { Connect, Packet, UnreliablePacket, Disconnect };
  static constexpr int kOfflineLinks = 8;
  static int32_t OpenOffline(SessionTransport& transport, bool host, const SessionDesc& desc);
  static void Link(SessionTransport& transport, int link, LinkAct act, const std::vector<uint8_t>& bytes = {},
                   uint32_t data = 0);
  static void Reply(SessionTransport& transport, const std::vector<uint8_t>& packet);
  static void AdvanceClock(SessionTransport& transport, uint32_t ms);
  static std::vector<std::pair<int, std::vector<uint8_t>>> TakeSent(SessionTransport& transport);

 private:
  using Impl = SessionTransport::Impl;
};

}  // namespace platform::net
