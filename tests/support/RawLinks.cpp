/*
 * Drives two bare ENet hosts against one game host. The speaker opens connections in Connect and
 * must then be run through Service, which answers the protocol and records each acceptance and
 * closing; the counting methods read that record. The mute host serves Attempt alone. If an
 * address cannot be parsed or a host cannot be made, the pointer stays null and the calls that
 * need it do nothing.
 */
#include "tests/support/RawLinks.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>

#include "platform/net/WireFormat.h"

namespace platform::net {
namespace {

uint32_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

_ENetHost* HostFrom(const std::string& from, size_t peers) {
  ENetAddress local{};
  if (enet_address_set_host_ip(&local, from.c_str()) != 0) return nullptr;
  // Port 0 lets the system pick a free port, so the two hosts can share one local address.
  local.port = 0;
  return enet_host_create(&local, peers, 2, 0, 0);
}

}  // namespace

RawLinks::RawLinks(const std::string& from, const std::string& host, uint16_t port) : port_(port) {
  enet_initialize();
  ENetAddress target{};
  if (enet_address_set_host_ip(&target, host.c_str()) != 0) return;
  hostAddress_ = target.host;
  speaker_ = HostFrom(from, 64);
  mute_ = HostFrom(from, 256);
}

RawLinks::~RawLinks() {
  if (speaker_) enet_host_destroy(speaker_);
  if (mute_) enet_host_destroy(mute_);
}

void RawLinks::Connect(int count) {
  if (!speaker_) return;
  ENetAddress target{hostAddress_, port_};
  for (int i = 0; i < count; ++i) {
    ENetPeer* peer = enet_host_connect(speaker_, &target, 2, kConnectMagic);
    // Attempts the host never takes give up by themselves.
    if (peer) enet_peer_timeout(peer, 0, 2000, 4000);
  }
  enet_host_flush(speaker_);
}

void RawLinks::Service(int ms) {
  if (!speaker_) return;
  const uint32_t end = NowMs() + static_cast<uint32_t>(std::max(ms, 0));
  ENetEvent ev;
  for (;;) {
    const uint32_t now = NowMs();
    const uint32_t wait = end > now ? end - now : 0;
    // Once the time is up the wait is 0, but events already waiting are still taken until none is
    // left, so Service(0) drains the queue.
    if (enet_host_service(speaker_, &ev, wait) <= 0) return;
    if (ev.type == ENET_EVENT_TYPE_CONNECT) {
      // The index is taken before the push, so it is that of the new entry; an index stays good
      // when the vector grows and moves its elements.
      open_[ev.peer] = seen_.size();
      seen_.push_back(Seen{NowMs()});
      mostUp_ = std::max(mostUp_, Up());
    } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
      auto it = open_.find(ev.peer);
      if (it == open_.end()) continue;  // an attempt the host never took
      Seen& s = seen_[it->second];
      s.closed = true;
      s.closedAt = NowMs();
      s.reason = ev.data;
      // ENet reuses its peer slots, so the same pointer may later stand for another connection.
      open_.erase(it);
    } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
      enet_packet_destroy(ev.packet);
    }
  }
}

int RawLinks::Up() const { return static_cast<int>(open_.size()); }

uint32_t RawLinks::LongestUpMs() const {
  const uint32_t now = NowMs();
  uint32_t longest = 0;
  // A link up from 1000 to 1400 counts 400; one accepted at 1200 and still open at 1900 counts
  // 700, which is the result.
  for (const Seen& s : seen_) longest = std::max(longest, (s.closed ? s.closedAt : now) - s.acceptedAt);
  return longest;
}

// Open links are left out explicitly, since their reason is still 0 and would match a search for
// 0.
int RawLinks::ClosedWith(uint32_t reason) const {
  return static_cast<int>(
      std::count_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.closed && s.reason == reason; }));
}

void RawLinks::Attempt() {
  if (!mute_) return;
  ENetAddress target{hostAddress_, port_};
  // The mute host is never serviced: the attempt goes out once, and what
  // the host answers stays unread.
  if (enet_host_connect(mute_, &target, 2, kConnectMagic)) enet_host_flush(mute_);
}

}  // namespace platform::net
