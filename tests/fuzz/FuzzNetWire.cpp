// What the network transport receives from peers and from the local network:
// packets, discovery queries and replies with their session descriptions.
// Whatever decodes encodes to bytes that decode to the same thing, and the
// game's reading of a description (state word, game and arena names) holds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/net/NetSessionInfo.h"
#include "match/protocol/SessionState.h"
#include "platform/net/WireFormat.h"

namespace {

namespace net = platform::net;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckDescription(const net::SessionDesc& desc) {
  NetSessionInfo info;
  info.flags = desc.flags;
  info.maxPlayers = desc.maxPlayers;
  info.currentPlayers = desc.currentPlayers;
  for (int i = 0; i < 4; ++i) info.userWords[i] = desc.user[i];
  info.SetName(desc.name);
  SessionState state(info);
  Require(state.MatchStateText() != nullptr);
  Require(state.GameName().size() + state.ArenaName().size() <= desc.name.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  net::Packet packet;
  if (net::DecodePacket(data, size, packet)) {
    const std::vector<uint8_t> again = net::EncodePacket(packet);
    net::Packet back;
    Require(net::DecodePacket(again.data(), again.size(), back));
    Require(net::EncodePacket(back) == again);
    CheckDescription(packet.desc);
  }
  net::DiscoveryQuery query;
  if (net::DecodeQuery(data, size, query)) {
    const std::vector<uint8_t> again = net::EncodeQuery(query);
    net::DiscoveryQuery back;
    Require(net::DecodeQuery(again.data(), again.size(), back));
    Require(back.nonce == query.nonce && back.availableOnly == query.availableOnly);
  }
  net::DiscoveryReply reply;
  if (net::DecodeReply(data, size, reply)) {
    const std::vector<uint8_t> again = net::EncodeReply(reply);
    net::DiscoveryReply back;
    Require(net::DecodeReply(again.data(), again.size(), back));
    Require(back.desc == reply.desc && back.nonce == reply.nonce && back.gamePort == reply.gamePort);
    CheckDescription(reply.desc);
  }
  return 0;
}
