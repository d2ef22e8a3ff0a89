/*
 * Turns one received message into at most one handler call. Dispatch decodes the bytes, Check
 * tests the result against its sender and the current match, and a visit over the variant then
 * picks the call. The player-to-robot table, filled from the host's start positions, is the state
 * these steps share: damage and winner messages are judged by it, so both are refused while it is
 * empty. A message stopped on the way raises the refused count unless it was merely ignored.
 */
#include "match/protocol/GameMessageDispatcher.h"

#include <algorithm>
#include <type_traits>

namespace {

// None becomes Handled, which at this point just means that decoding found no fault; Dispatch
// still runs Check before it acts on the message.
DispatchOutcome FromFault(GameMessageFault fault) {
  switch (fault) {
    case GameMessageFault::None: return DispatchOutcome::Handled;
    case GameMessageFault::Short: return DispatchOutcome::Short;
    case GameMessageFault::Long: return DispatchOutcome::Long;
    case GameMessageFault::UnknownType: return DispatchOutcome::UnknownType;
    case GameMessageFault::BadField: return DispatchOutcome::BadField;
  }
  return DispatchOutcome::BadField;
}

// Check applies this in both directions, so a type added here is at once closed to ordinary peers
// and open to the server player.
bool FromServerOnly(NetGameMessage type) {
  return type == NGM_START_POSITIONS || type == NGM_HAZARD_LIST || type == NGM_HAZARD_TRIGGER;
}

// The kinds of hazard there are: one bit each, from oil slick (0x80) to
// flamethrower (0x4000).
bool IsHazardKind(int32_t kind) { return kind >= 0x80 && kind <= 0x4000 && (kind & (kind - 1)) == 0; }

}  // namespace

const char* DispatchOutcomeName(DispatchOutcome outcome) {
  switch (outcome) {
    case DispatchOutcome::Handled: return "handled";
    case DispatchOutcome::Ignored: return "ignored";
    case DispatchOutcome::Short: return "short";
    case DispatchOutcome::Long: return "long";
    case DispatchOutcome::UnknownType: return "unknown type";
    case DispatchOutcome::BadField: return "bad field";
    case DispatchOutcome::WrongSender: return "wrong sender";
  }
  return "?";
}

std::optional<int32_t> GameMessageDispatcher::RobotOf(NetPlayerId player) const {
  auto it = robots_.find(player);
  if (it == robots_.end()) return std::nullopt;
  return it->second;
}

bool GameMessageDispatcher::IsMatchRobot(int32_t matchId) const {
  return std::any_of(robots_.begin(), robots_.end(), [&](const auto& r) { return r.second == matchId; });
}

// The message is mutable because two cases repair it in place instead of refusing it: hazards of
// unknown kind are dropped and an unknown winner becomes 0. The decoder has already checked the
// fixed ranges, so the limits tested here are those that depend on the match.
DispatchOutcome GameMessageDispatcher::Check(const MessageOrigin& origin, WireMessage& message,
                                             const GameMessageHandler& handler) const {
  const NetGameMessage type = TypeOf(message);
  const bool fromServer = origin.sender == kNetServerPlayer;
  // One inequality catches both mistakes: a peer sending start positions (false against true) and
  // the server player sending a control action (true against false).
  if (fromServer != FromServerOnly(type)) return DispatchOutcome::WrongSender;
  if ((type == NGM_HOST_POSE_OWN || type == NGM_HOST_POSE_OTHER) && !origin.hostPlayer)
    return DispatchOutcome::WrongSender;
  switch (type) {
    case NGM_DAMAGE: {
      const auto& d = std::get<DamageMessage>(message);
      // A sender without a robot gives an empty optional, which is unequal to any id, so its
      // damage is refused too.
      if (RobotOf(origin.sender) != d.matchId) return DispatchOutcome::WrongSender;
      if (d.component >= handler.ComponentCount(d.matchId)) return DispatchOutcome::BadField;
      break;
    }
    case NGM_HAZARD_LIST: {
      if (hosting_) return DispatchOutcome::Ignored;
      // A point outside the arena refuses the whole list, while a bad kind costs just its own
      // entry: 0x100 & 0xFF is 0 and stays, 0x180 & 0x17F leaves 0x100 and is erased.
      auto& entries = std::get<HazardListMessage>(message).entries;
      const int32_t points = handler.HazardPointCount();
      for (const HazardPlacement& e : entries)
        if (e.point >= points) return DispatchOutcome::BadField;
      // A placement of no known kind places nothing; the host sends those too.
      std::erase_if(entries, [](const HazardPlacement& e) { return !IsHazardKind(e.kind); });
      break;
    }
    case NGM_HAZARD_TRIGGER:
      if (hosting_) return DispatchOutcome::Ignored;
      break;
    case NGM_WINNER: {
      // Before the host's start positions there is no match to win.
      if (robots_.empty()) return DispatchOutcome::BadField;
      // A robot this match does not have proposes no winner: a draw, robot 0.
      int32_t& id = std::get<WinnerMessage>(message).matchId;
      if (!IsMatchRobot(id)) id = 0;
      break;
    }
    default:
      break;
  }
  return DispatchOutcome::Handled;
}

DispatchOutcome GameMessageDispatcher::Dispatch(const MessageOrigin& origin, const uint8_t* bytes, size_t size,
                                                GameMessageHandler& handler) {
  WireMessage message;
  DispatchOutcome outcome = FromFault(DecodeGameMessage(bytes, size, message));
  // Check must not see a message that failed to decode, since it would judge the
  // default-constructed variant instead of what was sent.
  if (outcome == DispatchOutcome::Handled) outcome = Check(origin, message, handler);
  if (outcome != DispatchOutcome::Handled) {
    if (outcome != DispatchOutcome::Ignored) ++refused_;
    return outcome;
  }
  const NetPlayerId from = origin.sender;
  std::visit(
      [&](const auto& m) {
        using T = std::decay_t<decltype(m)>;
        // The branches are chosen at compile time. A type added to the variant without a branch
        // reaches the static_assert, whose condition depends on T, and stops the build.
        if constexpr (std::is_same_v<T, ControlMessage>) handler.OnControl(from, m);
        else if constexpr (std::is_same_v<T, BotNameMessage>) handler.OnBotName(from, m);
        else if constexpr (std::is_same_v<T, AskBotNameMessage>) handler.OnAskBotName(from);
        else if constexpr (std::is_same_v<T, BotPoseMessage>) handler.OnBotPose(from, m);
        else if constexpr (std::is_same_v<T, DamageMessage>) handler.OnDamage(from, m);
        else if constexpr (std::is_same_v<T, StartPositionsMessage>) {
          // A new match: the robots are who the host says they are.
          robots_.clear();
          // The table is replaced before the handler runs, so RobotOf already answers for the new
          // match inside OnStartPositions. The decoder has refused duplicate players and ids, so
          // no entry overwrites another.
          for (const StartPosition& e : m.entries) robots_[e.player] = e.matchId;
          handler.OnStartPositions(m);
        } else if constexpr (std::is_same_v<T, HazardListMessage>) handler.OnHazardList(m);
        else if constexpr (std::is_same_v<T, WinnerMessage>) handler.OnWinner(from, m);
        else if constexpr (std::is_same_v<T, WinnerAcceptedMessage>) handler.OnWinnerAccepted(from);
        else if constexpr (std::is_same_v<T, SoundRequestMessage>) handler.OnSoundRequest(from, m);
        else if constexpr (std::is_same_v<T, SoundBlockMessage>) handler.OnSoundBlock(from, m);
        else if constexpr (std::is_same_v<T, SoundHeaderMessage>) handler.OnSoundHeader(from, m);
        else if constexpr (std::is_same_v<T, HazardTriggerMessage>) handler.OnHazardTrigger(m);
        else if constexpr (std::is_same_v<T, HostPoseOwnMessage>) handler.OnHostPoseOwn(from, m.pose);
        else if constexpr (std::is_same_v<T, HostPoseOtherMessage>) handler.OnHostPoseOther(m.pose);
        else if constexpr (std::is_same_v<T, ReadyMessage>) handler.OnReady(from);
        else static_assert(sizeof(T) == 0, "every message type has its handler call");
      },
      message);
  return DispatchOutcome::Handled;
}
