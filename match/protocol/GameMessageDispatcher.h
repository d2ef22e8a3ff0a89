// Received game messages, decoded, checked and handed on: one handler call
// per message that passes, nothing at all for one that does not.
//
// Who may send what:
// - start positions, the hazard list and hazard triggers (5, 6, 12) only
//   from the host's server player, and nothing else from it;
// - the host's poses (13, 14) only from the host's own player; 14 is the one
//   message that steers the receiver's own robot;
// - everything else from any peer, acting on the sender's own robot: a
//   control action or pose moves the sender's robot, and damage is taken only
//   for the robot the host's start positions gave the sender.
// The host ignores its own hazard list and triggers (it placed and fired
// those hazards itself) but applies its own start positions.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

#include "core/net/NetPlayer.h"
#include "match/protocol/GameMessages.h"

// Implemented by what acts on the messages (the match world, the peers).
// `from` is the sending session player.
class GameMessageHandler {
 public:
  virtual ~GameMessageHandler() = default;

  // What a message may name here: the parts of the robot with this match id
  // (0 when there is no such robot) and the arena's hazard points.
  virtual int32_t ComponentCount(int32_t matchId) const { return kMaxComponentsPerRobot; }
  virtual int32_t HazardPointCount() const { return kMaxHazardPoints; }

  virtual void OnControl(NetPlayerId from, const ControlMessage& message) {}
  virtual void OnBotName(NetPlayerId from, const BotNameMessage& message) {}
  virtual void OnAskBotName(NetPlayerId from) {}
  virtual void OnBotPose(NetPlayerId from, const BotPoseMessage& message) {}
  virtual void OnDamage(NetPlayerId from, const DamageMessage& message) {}
  virtual void OnStartPositions(const StartPositionsMessage& message) {}
  // Only entries whose kind is a hazard kind bit.
  virtual void OnHazardList(const HazardListMessage& message) {}
  virtual void OnWinner(NetPlayerId from, const WinnerMessage& message) {}
  virtual void OnWinnerAccepted(NetPlayerId from) {}
  virtual void OnSoundRequest(NetPlayerId from, const SoundRequestMessage& message) {}
  virtual void OnSoundBlock(NetPlayerId from, const SoundBlockMessage& message) {}
  virtual void OnSoundHeader(NetPlayerId from, const SoundHeaderMessage& message) {}
  virtual void OnHazardTrigger(const HazardTriggerMessage& message) {}
  // The host's pose of its own robot (the sender's).
  virtual void OnHostPoseOwn(NetPlayerId from, const HostPose& pose) {}
  // The host's pose of this program's own robot.
  virtual void OnHostPoseOther(const HostPose& pose) {}
  virtual void OnReady(NetPlayerId from) {}
};

// Where a message came from, as the session tells it (the session stamps
// the sender; only the host sends as its server player).
struct MessageOrigin {
  NetPlayerId sender = kNetNoPlayer;  // kNetServerPlayer for the host's server player
  bool hostPlayer = false;            // the sender is the host's own player
};

enum class DispatchOutcome {
  Handled,      // the handler was called
  Ignored,      // well formed, nothing to do here (the host's own hazard messages)
  Short,
  Long,
  UnknownType,
  BadField,
  WrongSender,  // a sender or channel that may not send it, or damage to another's robot
};
const char* DispatchOutcomeName(DispatchOutcome outcome);

class GameMessageDispatcher {
 public:
  // The host ignores its own hazard list and triggers.
  void SetHosting(bool hosting) { hosting_ = hosting; }
  bool Hosting() const { return hosting_; }

  // Decodes exactly these bytes, checks them and calls the handler once, or
  // not at all.
  DispatchOutcome Dispatch(const MessageOrigin& origin, const uint8_t* bytes, size_t size,
                           GameMessageHandler& handler);

  // The robot each session player drives in this match, as the host's last
  // start positions said; none before them.
  std::optional<int32_t> RobotOf(NetPlayerId player) const;
  bool IsMatchRobot(int32_t matchId) const;
  // A player that left drives nothing any more.
  void ForgetPlayer(NetPlayerId player) { robots_.erase(player); }

  uint64_t Refused() const { return refused_; }

 private:
  DispatchOutcome Check(const MessageOrigin& origin, WireMessage& message, const GameMessageHandler& handler) const;

  bool hosting_ = false;
  std::map<NetPlayerId, int32_t> robots_;
  uint64_t refused_ = 0;
};
