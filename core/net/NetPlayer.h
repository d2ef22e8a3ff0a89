// The session's players as the game sees them, the callbacks through which
// the session reports its events, and the kinds of connection it offers.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/net/NetMessage.h"
#include "core/net/NetSessionInfo.h"

// A player id every machine of the session agrees on.
using NetPlayerId = uint32_t;
constexpr NetPlayerId kNetNoPlayer = 0xFFFFFFFFu;
constexpr NetPlayerId kNetAllPlayers = 0;
constexpr NetPlayerId kNetServerPlayer = 1;

// One player of the session; the game derives its per-peer handler from it.
class NetPlayer {
 public:
  NetPlayer() = default;
  virtual ~NetPlayer() = default;

  // Called once the player is registered under its id.
  virtual void OnJoined() {}
  // A chat line addressed to this (local) player; a is the sending player's
  // id (as the host vouches for it), the session passes 0 for b and c.
  virtual void OnChat(int32_t a, int32_t b, const std::string& text, int32_t c) {}
  // One game message from this player, holding exactly that message's bytes.
  virtual void Dispatch(NetMessage& message) {}

  void SetName(const std::string& name) { name_ = name; }
  const std::string& Name() const { return name_; }
  void SetData(const std::vector<uint8_t>& data) { data_ = data; }
  const std::vector<uint8_t>& Data() const { return data_; }
  NetPlayerId Id() const { return id_; }
  void SetId(NetPlayerId id) { id_ = id; }

 private:
  NetPlayerId id_ = kNetNoPlayer;
  std::string name_;
  std::vector<uint8_t> data_;
};

// Flags handed to NetEventHandler::OnPlayerCreated.
constexpr uint32_t kNetPlayerCreatedLocal = 1;

// What the session reports, all on the game thread from within the
// session's own calls (Poll, CreatePlayer, Shutdown).
class NetEventHandler {
 public:
  virtual ~NetEventHandler() = default;
  // A message from the host's server player, holding exactly its bytes.
  virtual void OnSessionMessage(NetMessage& message) {}
  virtual void OnSessionDescChanged(const NetSessionInfo& info) {}
  // Never called by the session.
  virtual void OnChat(const std::string& text) {}
  // A player left, or the session was lost or shut down; the handler
  // disposes of the object it returned for that player.
  virtual void OnPlayerDestroyed(NetPlayer* player) {}
  // A player became known: the object to keep for it, or null for none.
  // flags: kNetPlayerCreatedLocal for a player of this machine.
  virtual NetPlayer* OnPlayerCreated(const std::string& name, const std::vector<uint8_t>& data,
                                     uint32_t flags) {
    return nullptr;
  }
  virtual void OnSessionLost() {}
};

// A kind of connection the session offers. Kind 0 (which once named IPX)
// finds sessions on the local network by broadcast; kind 1 is UDP/IP, on the
// local network or at a typed address.
class NetConnection {
 public:
  NetConnection(const std::array<uint8_t, 16>& guid, const std::string& name)
      : guid_(guid), name_(name) {}
  virtual ~NetConnection() = default;
  const std::array<uint8_t, 16>& Guid() const { return guid_; }
  const std::string& Name() const { return name_; }
  const std::vector<uint8_t>& Data() const { return data_; }
  // 0 local network (IPX), 1 TCP/IP, 2 modem, 3 serial, 4 any other.
  int ProviderKind() const;

  static const std::array<uint8_t, 16> kIpxGuid;
  static const std::array<uint8_t, 16> kTcpIpGuid;
  static const std::array<uint8_t, 16> kModemGuid;
  static const std::array<uint8_t, 16> kSerialGuid;

 private:
  std::array<uint8_t, 16> guid_;
  std::string name_;
  std::vector<uint8_t> data_;
};

bool IsIpxConnection(const NetConnection* connection);
bool IsTcpIpConnection(const NetConnection* connection);
// Deletes the connection; true, so that it can empty a list.
bool DeleteConnection(NetConnection* connection);
