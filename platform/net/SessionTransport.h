// The session transport: sessions found on the local network or at a typed
// address, hosted, joined and closed; players with host-assigned ids; the
// system events; guaranteed and unguaranteed sends. Built on ENet over UDP,
// with a separate UDP socket for discovery.
//
// A session is a star: every member holds one connection to the host, and
// the host relays each message to the machines that own its addressees,
// stamping the sender from the connection it came in on. Only the host's own
// process sends as the server player.
//
// A service thread keeps the connections alive and answers discovery all the
// time, also while the game does not poll (menus, loading). It queues what
// arrives; the game takes it from the queue with Receive on its own thread.
//
// A host keeps its room for players: a link must join and create its player
// within the join deadline, one address may hold a few links at a time and
// start only a few a second, and a member's player takes room only once the
// game lets it in (AdmitPlayer); a member the game refuses is sent away with
// the reason (RemoveMember), which its transport reports with the loss.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/NetResult.h"
#include "platform/net/WireFormat.h"

namespace platform::net {

struct TransportOptions {
  // The port hosts answer discovery on, and members ask at. 0 lets a host
  // take any free port (DiscoveryPort tells which); tests use that.
  uint16_t discoveryPort = 28760;
  // The port a host accepts members on. When it is taken, or 0, any free
  // port is used; discovery announces it.
  uint16_t gamePort = 28761;
  // Where a search without a typed address asks. Empty: the limited
  // broadcast, each interface's broadcast address and this machine.
  std::vector<std::string> broadcastAddresses;
  uint32_t queryIntervalMs = 1000;   // a running search asks again this often
  uint32_t sessionExpiryMs = 5000;   // a session not heard of for this long is gone
  uint32_t joinTimeoutMs = 5000;     // connect and join
  uint32_t requestTimeoutMs = 5000;  // a member's player creation
  // A host closes a link that has not joined and created its player this
  // long after it began to connect.
  uint32_t joinDeadlineMs = 5000;
  // Keep-alive: a link that stays silent this long is lost.
  uint32_t pingIntervalMs = 500;
  uint32_t linkTimeoutMinMs = 5000;
  uint32_t linkTimeoutMaxMs = 15000;
};

// One queued arrival.
struct TransportEvent {
  enum class Type { Data, PlayerCreated, PlayerDestroyed, SessionLost, DescChanged, Chat };
  Type type = Type::Data;
  uint32_t from = 0;
  uint32_t to = 0;
  std::vector<uint8_t> bytes;  // Data
  PlayerRecord player;         // PlayerCreated (flags as seen here), PlayerDestroyed (id)
  SessionDesc desc;            // DescChanged
  std::string text;            // Chat
  LeaveReason reason = LeaveReason::None;  // SessionLost: as the host gave it
};

// A session that a search found.
struct FoundSession {
  SessionDesc desc;
  std::string address;  // dotted IPv4 address of the host
  uint16_t gamePort = 0;
};

class SessionTransport {
 public:
  explicit SessionTransport(const TransportOptions& options = {});
  ~SessionTransport();
  SessionTransport(const SessionTransport&) = delete;
  SessionTransport& operator=(const SessionTransport&) = delete;

  // Where searches ask: the local network (broadcast), or one host, typed
  // as a name or a dotted address (empty: the local network). A port of 1
  // or more replaces the discovery port for that host.
  int32_t UseLocalNetwork();
  int32_t UseAddress(const std::string& host, int port);

  // Starts or restarts the search; it keeps asking in the background.
  int32_t RefreshSessions(bool availableOnly);
  // The sessions the search knows now.
  int32_t Sessions(std::vector<FoundSession>& out);

  // Opens a new session from the description (its instance is made here and
  // written back). Joins the session that a search found.
  int32_t Host(SessionDesc& desc);
  int32_t Join(const FoundSession& session);
  int32_t Join(const SessionDesc& desc);  // by instance, among the sessions found
  // Leaves or ends the session; members of a hosted session lose it. Closing
  // without a session succeeds.
  int32_t Close();
  bool IsOpen() const;
  bool IsHost() const;

  // Creates a player of this machine. kPlayerServer makes the host's server
  // player, which always has id kServerPlayer.
  [[nodiscard]] int32_t CreatePlayer(const std::string& name, const std::vector<uint8_t>& data, uint32_t flags,
                       uint32_t& id);
  // The players of this machine (local) or of the others, server player
  // included, with kPlayerLocal / kPlayerRemote and kPlayerServer flags.
  int32_t EnumPlayers(bool local, std::vector<PlayerRecord>& out);
  int32_t PlayerFlags(uint32_t id, uint32_t& flags);

  // Host only. A member's player counts against the session's limit once
  // it is let in: AdmitPlayer lets it in, or, when the session has no room
  // left, closes its member's link (SessionFull). RemoveMember closes the
  // link of the member that owns the player and says why; its players leave
  // everywhere.
  int32_t AdmitPlayer(uint32_t id);
  int32_t RemoveMember(uint32_t player, LeaveReason why);

  int32_t GetDesc(SessionDesc& desc);
  // Host only: publishes the description to every member and to this
  // machine's own queue.
  int32_t SetDesc(const SessionDesc& desc);

  // Takes the oldest arrival; false when none waits.
  bool Receive(TransportEvent& event);
  size_t Pending() const;

  // From a player of this machine to one player or to everybody else
  // (kAllPlayers). Guaranteed sends arrive once and in order.
  int32_t Send(uint32_t from, uint32_t to, bool guaranteed, const uint8_t* data, size_t size);
  int32_t SendChat(uint32_t from, uint32_t to, const std::string& text);

  uint16_t DiscoveryPort() const;  // while hosting
  uint16_t GamePort() const;       // while hosting
  // Packets and datagrams turned away because they were malformed, forged or
  // out of place.
  uint64_t RefusedPackets() const;

 private:
  friend class SessionTransportTesting;  // platform/net/SessionTransportTesting.h
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::net
