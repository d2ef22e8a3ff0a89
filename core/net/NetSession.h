// The network session: finding, hosting and joining a game session, its
// players, and the messages between them. Runs on the game thread: events
// and messages reach the event handler only from within the session's own
// calls (Poll, CreatePlayer, Shutdown and the destructor). A callback may
// close, shut down or even delete the session; the poll then stops.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/net/NetMessage.h"
#include "core/net/NetPlayer.h"
#include "core/net/NetSessionInfo.h"
#include "core/net/VtNetException.h"

namespace platform::net {
struct TransportOptions;
class SessionTransport;
}  // namespace platform::net

// How a buffered message travels: guaranteed (arrives once, in order), or
// sequenced (may be lost, and one older than the last to arrive is dropped),
// for what is sent again and again anyway, such as poses.
enum class NetDelivery { Guaranteed, Sequenced };

// Why this machine lost its session, as the host said when it sent the
// machine away: none (the host left, vanished or the link failed), its
// player or robot was refused, the session had no room left for it, or it
// did not join in time.
enum class NetLossReason { None, PlayerRefused, SessionFull, JoinTimedOut };

class NetSession {
 public:
  NetSession();
  // Ports, time-outs and where searches ask; tests use short ones.
  explicit NetSession(const platform::net::TransportOptions& options);
  // Reports the players still registered as destroyed, then deletes the
  // event handler.
  virtual ~NetSession();
  NetSession(const NetSession&) = delete;
  NetSession& operator=(const NetSession&) = delete;

  // Receives and routes everything waiting, then sends the buffered
  // messages. Without a session there is nothing to receive. Every message
  // travels framed with its length (core/net/NetFraming.h) and reaches the
  // handler (from the server player) or its sender's Dispatch (from any
  // other) as a NetMessage of its own bytes; at most 302 per packet.
  virtual void Poll();

  // The session owns the handler from now on and deletes it with itself.
  void SetEventHandler(NetEventHandler* handler);
  NetEventHandler* EventHandler() const;

  // Where searches look: the local network (the IPX connection of old, and
  // TCP/IP without an address), or one typed host (port 1 or more replaces
  // the discovery port). Throw VtNetException*.
  void SelectIpxConnection();
  void SelectTcpIpConnection();
  void CreateTcpIpConnection(const std::string& host, int port);
  // Starts or refreshes the background search; returns the result code.
  int32_t RefreshSessions(bool availableOnly);
  // Appends the sessions found so far. Throws VtNetException*.
  void EnumerateSessions(std::vector<std::unique_ptr<NetSessionInfo>>& list);

  // Opens a session from the description and creates its server player.
  // Joins a session that EnumerateSessions gave. Close leaves or ends it.
  // All throw VtNetException*.
  void Host(const NetSessionInfo& info);
  void Join(const NetSessionInfo& info);
  void Close();
  // Closes the session and reports every registered player as destroyed.
  virtual void Shutdown();
  virtual bool IsOpen() const;
  // This machine hosts the open session.
  bool IsHost() const;
  // The player was created on the host's machine (the host's own player);
  // only the host can say so, so no member can pass for it.
  bool IsHostPlayer(NetPlayerId id) const;

  // Creates the local player, then registers every player present (this
  // machine's first). Returns the result code instead of throwing. On the
  // host, a member's player is let in as it is registered, or sent away
  // when the session has no room left for it.
  [[nodiscard]] int32_t CreatePlayer(const std::string& name, const std::vector<uint8_t>& data);
  // Host only: the member that owns the player is sent away, told that its
  // player was refused; its players leave (reported by a later poll).
  int32_t RefusePlayer(NetPlayerId id);
  // Why the session was last lost (set before OnSessionLost is called).
  NetLossReason LossReason() const;

  // Buffered for every other player / for one player; the buffers go out
  // at the end of every poll, and all at once as soon as a buffer that
  // already held more than 512 bytes gets another message. Each delivery
  // has buffers of its own. A message longer than kNetMaxFrameBytes throws
  // VtNetException* (0x80070057); an empty one is not sent.
  void Send(NetMessage& message, NetDelivery delivery = NetDelivery::Guaranteed);
  void SendToPlayer(NetPlayer* player, NetMessage& message, NetDelivery delivery = NetDelivery::Guaranteed);
  // At once and guaranteed, from the server player to every player,
  // the host's own included. Throws VtNetException*.
  void SendAsServer(NetMessage& message);
  // A chat line from the player to everybody. Throws VtNetException*.
  void SendChat(NetPlayer* player, const std::string& text);

  void WritePlayerId(NetPlayer* player, NetMessage& message);
  // Reads an id; the registered player with it, or null.
  NetPlayer* ReadPlayer(NetMessage& message);

  // Throw VtNetException* (kUninitialized without a session; only the host may
  // publish a description).
  void GetSessionInfo(NetSessionInfo& info);
  void SetSessionInfo(const NetSessionInfo& info);

  // The last round trip measured to the host, in milliseconds: 0 until a
  // measurement has finished, -1 after a time-out, 65535 after another
  // failure. Never waits: each call starts the next ICMP echo when none runs.
  int PingHost(const std::string& host);

  // Inspection, for tests and tools.
  NetPlayerId LocalPlayerId() const;
  const std::vector<NetPlayer*>& RegisteredPlayers() const;
  bool IsRegistered(NetPlayerId id) const;
  size_t BufferedBytes(NetPlayerId id, NetDelivery delivery = NetDelivery::Guaranteed) const;
  platform::net::SessionTransport& Transport();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};
