// The latency probe: one ICMP echo request to a host and the wait for its
// reply. Uses the unprivileged datagram ping socket where the system allows
// it, and a raw socket otherwise.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform::net {

// Results besides a round-trip time in milliseconds.
constexpr int kPingTimedOut = -1;
constexpr int kPingFailed = 0xFFFF;
constexpr uint32_t kPingTimeoutMs = 1000;
constexpr size_t kEchoRequestBytes = 44;

enum class IcmpSocketKind { Auto, Datagram, Raw };

// RFC 1071 checksum of the bytes.
uint16_t InternetChecksum(const uint8_t* data, size_t size);

// The 44-byte echo request: type 8, code 0, checksum, identifier, sequence 0,
// the sending time in milliseconds, then 32 bytes of 'E'.
std::array<uint8_t, kEchoRequestBytes> BuildEchoRequest(uint16_t identifier, uint32_t stampMs);

// One received datagram, with its IP header (raw socket) or without it
// (datagram socket, whose kernel owns the identifier). The round-trip time
// when it is the reply to our request, or nothing when it is anything else
// (someone else's packet, another ICMP type, too short, a time stamp outside
// the waiting time).
std::optional<int> DecodeEchoReply(const uint8_t* data, size_t size, bool withIpHeader,
                                   uint16_t identifier, uint32_t nowMs, uint32_t timeoutMs);

// Sends one echo request and waits for its reply: the round trip in
// milliseconds, kPingTimedOut, or kPingFailed. Blocks for up to the name
// resolution and the time-out: call it off the game thread.
int PingHostBlocking(const std::string& host, uint32_t timeoutMs = kPingTimeoutMs,
                     IcmpSocketKind kind = IcmpSocketKind::Auto);

// Runs probes on a worker thread, one at a time, so that the caller never
// waits. An abandoned probe finishes on its own.
class LatencyProbe {
 public:
  LatencyProbe();
  ~LatencyProbe();
  LatencyProbe(const LatencyProbe&) = delete;
  LatencyProbe& operator=(const LatencyProbe&) = delete;

  // Starts a probe unless one is running; false when one is.
  bool Start(const std::string& host, uint32_t timeoutMs = kPingTimeoutMs,
             IcmpSocketKind kind = IcmpSocketKind::Auto);
  bool Running() const;
  // The result of the finished probe, once; nothing while it runs or when
  // it was taken already.
  std::optional<int> TakeResult();
  // The host of the last probe started.
  const std::string& Host() const { return host_; }

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::string host_;
};

}  // namespace platform::net
