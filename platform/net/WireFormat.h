// The bytes the session transport puts on the wire: the packets between a
// session's host and its members, and the discovery query and reply. Every
// decoder is bounded by the bytes received and refuses anything malformed,
// oversized or with bytes left over.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::net {

using Guid = std::array<uint8_t, 16>;

// Limits on what a peer may send.
constexpr size_t kMaxSessionNameBytes = 256;
constexpr size_t kMaxPlayerNameBytes = 256;
constexpr size_t kMaxPlayerDataBytes = 64 * 1024;
constexpr size_t kMaxChatBytes = 1024;
constexpr size_t kMaxPayloadBytes = 256 * 1024;
constexpr size_t kMaxPlayersPerSession = 64;
// The largest packet a session member accepts: a join answer listing every
// player with the largest player data and name, plus its framing.
constexpr size_t kMaxPacketBytes =
    kMaxPlayersPerSession * (kMaxPlayerDataBytes + kMaxPlayerNameBytes + 16) + 1024;

// A session description: what enumeration shows and what the host publishes.
struct SessionDesc {
  uint32_t flags = 0;
  Guid instance{};
  Guid application{};
  uint32_t maxPlayers = 0;
  uint32_t currentPlayers = 0;
  uint32_t user[4] = {0, 0, 0, 0};
  std::string name;  // bytes, not necessarily text

  bool operator==(const SessionDesc&) const = default;
};

struct PlayerRecord {
  uint32_t id = 0;
  uint32_t flags = 0;
  std::string name;
  std::vector<uint8_t> data;
};

// Little-endian writer.
class ByteWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v);
  void U32(uint32_t v);
  void Raw(const void* data, size_t n);
  void Str16(const std::string& s);                 // u16 count, bytes
  void Blob32(const std::vector<uint8_t>& b);       // u32 count, bytes
  void Desc(const SessionDesc& d);
  void Player(const PlayerRecord& p);
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Little-endian reader that never reads past its bytes: a read that does not
// fit fails, and every later read fails too.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool U8(uint8_t& v);
  bool U16(uint16_t& v);
  bool U32(uint32_t& v);
  bool Raw(void* out, size_t n);
  bool Str16(std::string& s, size_t cap);
  bool Blob32(std::vector<uint8_t>& b, size_t cap);
  bool Rest(std::vector<uint8_t>& b, size_t cap);
  bool Desc(SessionDesc& d);
  bool Player(PlayerRecord& p);
  bool Ok() const { return ok_; }
  bool AtEnd() const { return ok_ && pos_ == size_; }
  size_t Remaining() const { return ok_ ? size_ - pos_ : 0; }

 private:
  bool Take(size_t n, const uint8_t*& p);
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Packets between the host and the members of a session.
enum class PacketKind : uint8_t {
  JoinRequest = 1,     // member -> host: instance, application
  JoinAccepted = 2,    // host -> member: description, players
  JoinRefused = 3,     // host -> member: result
  CreateRequest = 4,   // member -> host: token, flags, name, data
  CreateAccepted = 5,  // host -> member: token, id
  CreateRefused = 6,   // host -> member: token, result
  PlayerCreated = 7,   // host -> member: player
  PlayerDestroyed = 8, // host -> member: id
  DescChanged = 9,     // host -> member: description
  Data = 10,           // both: from, to, payload
  Chat = 11,           // both: from, to, text
};

struct Packet {
  PacketKind kind = PacketKind::Data;
  Guid instance{};
  Guid application{};
  SessionDesc desc;
  std::vector<PlayerRecord> players;
  PlayerRecord player;
  int32_t result = 0;
  uint32_t token = 0;
  uint32_t id = 0;
  uint32_t from = 0;
  uint32_t to = 0;
  std::vector<uint8_t> payload;
  std::string text;
};

std::vector<uint8_t> EncodePacket(const Packet& packet);
// False for anything but one whole, well-formed packet within the limits.
[[nodiscard]] bool DecodePacket(const uint8_t* data, size_t size, Packet& packet);

// Discovery on the local network or at a typed address.
struct DiscoveryQuery {
  bool availableOnly = false;
  uint32_t nonce = 0;
};
struct DiscoveryReply {
  uint32_t nonce = 0;
  uint16_t gamePort = 0;
  SessionDesc desc;
};

std::vector<uint8_t> EncodeQuery(const DiscoveryQuery& query);
[[nodiscard]] bool DecodeQuery(const uint8_t* data, size_t size, DiscoveryQuery& query);
std::vector<uint8_t> EncodeReply(const DiscoveryReply& reply);
[[nodiscard]] bool DecodeReply(const uint8_t* data, size_t size, DiscoveryReply& reply);

// The value a member puts into its connection request, so that the host
// turns away anything that is not this game's transport.
constexpr uint32_t kConnectMagic = 0x314E5742;  // "BWN1"

// Why a host closed a member's link: the value its disconnection carries.
// A host that simply leaves sends 0; a member takes any value it does not
// know as that.
enum class LeaveReason : uint32_t {
  None = 0,
  PlayerRefused = 1,  // the host's game refused the member's player or its robot
  SessionFull = 2,    // no room was left when the player was to be let in
  JoinTimedOut = 3,   // the link had not joined with a player in time
};
LeaveReason LeaveReasonFrom(uint32_t value);

}  // namespace platform::net
