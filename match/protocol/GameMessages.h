// The game messages between the programs of a network match: their numbers,
// their fields and their exact bytes (little-endian 32-bit integers, floats
// as their 32 bits, strings as a 32-bit count and the bytes), and the checks
// every received message passes before anything acts on it. A message is
// decoded from its own bytes only (the session frames each one), and must
// fill them exactly.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/math/Quaternion.h"
#include "core/math/Vector3.h"
#include "core/net/NetMessage.h"
#include "core/net/NetPlayer.h"

// The type word that opens every game message.
enum NetGameMessage : int32_t {
  NGM_CONTROL = 0,
  NGM_BOT_NAME = 1,
  NGM_ASK_BOT_NAME = 2,
  NGM_BOT_POSE = 3,
  NGM_DAMAGE = 4,
  NGM_START_POSITIONS = 5,
  NGM_HAZARD_LIST = 6,
  NGM_WINNER = 7,
  NGM_WINNER_ACCEPTED = 8,
  NGM_SOUND_REQUEST = 9,
  NGM_SOUND_BLOCK = 10,
  NGM_SOUND_HEADER = 11,
  NGM_HAZARD_TRIGGER = 12,
  NGM_HOST_POSE_OWN = 13,
  NGM_HOST_POSE_OTHER = 14,
  NGM_READY = 15,
};
constexpr int kNetGameMessageTypes = 16;

// What a peer may send.
constexpr int32_t kMaxMatchPlayers = 3;          // the host and two clients
constexpr int32_t kControlActionCount = 289;     // keyboard scan codes 0-255, joystick inputs to 288
constexpr size_t kMaxBotNameBytes = 255;         // as robot files allow
constexpr size_t kMaxSoundNameBytes = 255;
constexpr int32_t kMaxDamagePerChannel = 100000; // far above any part's health
constexpr int32_t kMaxComponentsPerRobot = 256;
constexpr int32_t kMaxHazardPoints = 256;
constexpr int32_t kMaxHazardEntries = 64;
constexpr float kMaxCoordinate = 100000.0f;      // positions and headings, in world units and radians
constexpr int32_t kSoundBlockBytes = 450;
constexpr int32_t kMaxSoundFileBytes = 4 * 1024 * 1024;
// Blocks of the largest file, and the data-less block that ends every file.
constexpr int32_t kMaxSoundBlockIndex = kMaxSoundFileBytes / kSoundBlockBytes + 1;

// 0: a control action of the sender's robot. On the wire the third word is
// "pressed" (1 key down, 0 key up); in the game, as everywhere a control
// action travels, it is the released flag, and the codec turns one into the
// other. The match id is carried but the receiver acts on the sender's robot.
struct ControlMessage {
  int32_t matchId = 0;
  int32_t action = 0;
  bool released = false;
};
// 1: the name of the sender's robot.
struct BotNameMessage {
  std::string name;
};
// 2: asks for the receiver's robot name.
struct AskBotNameMessage {};
// 3: the pose of the sender's robot (position, orientation x, y, z, w).
struct BotPoseMessage {
  Vector3 position;
  Quaternion orientation;
};
// 4: damage the sender's program dealt to a part of the sender's own robot.
struct DamageMessage {
  int32_t matchId = 0;
  int32_t component = 0;
  std::array<int32_t, 3> channels{};  // pierce, slash, batter
};
// 5: from the host: where each player's robot starts and the match id it
// carries on every machine; the host's own player first.
struct StartPosition {
  NetPlayerId player = kNetNoPlayer;
  int32_t matchId = 0;
  Vector3 position;
  float heading = 0;
};
struct StartPositionsMessage {
  std::vector<StartPosition> entries;
};
// 6: from the host: the hazards it placed (hazard point, kind bit).
struct HazardPlacement {
  int32_t point = 0;
  int32_t kind = 0;
  bool operator==(const HazardPlacement&) const = default;
};
struct HazardListMessage {
  std::vector<HazardPlacement> entries;
};
// 7: the sender proposes the robot with this match id as the winner.
struct WinnerMessage {
  int32_t matchId = 0;
};
// 8: the sender accepts the receiver's proposal.
struct WinnerAcceptedMessage {};
// 9: asks for a sound file the sender lacks.
struct SoundRequestMessage {
  std::string name;
};
// 10: one block of a sound file; the block after the last has no data.
struct SoundBlockMessage {
  std::string name;
  int32_t index = 0;
  std::vector<uint8_t> data;  // kSoundBlockBytes, or none
};
// 11: a sound file's size and its first block.
struct SoundHeaderMessage {
  std::string name;
  int32_t size = 0;
  int32_t blockSize = kSoundBlockBytes;
  std::vector<uint8_t> data;  // kSoundBlockBytes
};
// 12: from the host: the hazard standing at (x, z) was triggered.
struct HazardTriggerMessage {
  float x = 0;
  float z = 0;
};
// 13: the host's pose of its own robot; 14: the host's pose of the
// receiver's robot, the one message that steers the receiver's own robot.
struct HostPose {
  Vector3 position;
  float heading = 0;
};
struct HostPoseOwnMessage {
  HostPose pose;
};
struct HostPoseOtherMessage {
  HostPose pose;
};
// 15: the sender's match screen is set up.
struct ReadyMessage {};

// A decoded game message as it travels (the match's own events are
// robots' GameMessage records); alternative i is message type i.
using WireMessage =
    std::variant<ControlMessage, BotNameMessage, AskBotNameMessage, BotPoseMessage, DamageMessage,
                 StartPositionsMessage, HazardListMessage, WinnerMessage, WinnerAcceptedMessage,
                 SoundRequestMessage, SoundBlockMessage, SoundHeaderMessage, HazardTriggerMessage,
                 HostPoseOwnMessage, HostPoseOtherMessage, ReadyMessage>;
static_assert(std::variant_size_v<WireMessage> == kNetGameMessageTypes);

inline NetGameMessage TypeOf(const WireMessage& message) { return static_cast<NetGameMessage>(message.index()); }

// The message's bytes: the type word, then its fields.
NetMessage EncodeGameMessage(const WireMessage& message);

// Why a received message was not taken.
enum class GameMessageFault {
  None,
  Short,        // ends before its fields do
  Long,         // bytes left over after its fields
  UnknownType,  // no type word of this protocol
  BadField,     // a field out of its range: count, length, index, non-finite or
                // far-off number, unsafe name, damage beyond the cap
};

// Reads one whole message from exactly these bytes and checks every field
// that needs no knowledge of the match. The orientation of a pose comes back
// normalised.
GameMessageFault DecodeGameMessage(const uint8_t* bytes, size_t size, WireMessage& out);

// A sound file's name as a peer may give it: the robots' one rule for sound
// names (IsPlainSoundName, robots/NameRules.h).
bool IsSafeSoundName(const std::string& name);
