/*
 * Turns packets, discovery queries and discovery replies into little-endian bytes and back. The
 * encoders append fields to a ByteWriter in a fixed order; the decoders must read the same fields
 * in the same order, so a layout change has to touch both sides. Reading rests on one shared
 * failure flag in ByteReader: once a read fails, the later ones fail too, which lets decoders
 * chain reads and judge the outcome at the end. Lengths and counts taken from the wire are checked
 * against a cap before anything is allocated for them.
 */
#include "platform/net/WireFormat.h"

#include <cstring>

#include "platform/LittleEndian.h"

namespace platform::net {

void ByteWriter::U16(uint16_t v) {
  uint8_t b[2];
  StoreLe16(b, v);
  Raw(b, 2);
}

void ByteWriter::U32(uint32_t v) {
  uint8_t b[4];
  StoreLe32(b, v);
  Raw(b, 4);
}

void ByteWriter::Raw(const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + n);
}

// The length goes out as 16 bits ahead of the bytes, so "hi" becomes 02 00 68 69. The caller must
// keep the string within 65535 bytes, or the prefix no longer matches what follows.
void ByteWriter::Str16(const std::string& s) {
  U16(static_cast<uint16_t>(s.size()));
  Raw(s.data(), s.size());
}

void ByteWriter::Blob32(const std::vector<uint8_t>& b) {
  U32(static_cast<uint32_t>(b.size()));
  Raw(b.data(), b.size());
}

void ByteWriter::Desc(const SessionDesc& d) {
  U32(d.flags);
  Raw(d.instance.data(), d.instance.size());
  Raw(d.application.data(), d.application.size());
  U32(d.maxPlayers);
  U32(d.currentPlayers);
  for (uint32_t w : d.user) U32(w);
  Str16(d.name);
}

void ByteWriter::Player(const PlayerRecord& p) {
  U32(p.id);
  U32(p.flags);
  Str16(p.name);
  Blob32(p.data);
}

// Every read passes through here. Comparing n with size_ - pos_ rather than pos_ + n with size_
// keeps a huge n from overflowing. With 10 bytes and pos_ at 8, asking for 4 fails, leaves pos_ at
// 8 and clears ok_, so even a later request for 1 byte is refused.
bool ByteReader::Take(size_t n, const uint8_t*& p) {
  if (!ok_ || n > size_ - pos_) {
    ok_ = false;
    return false;
  }
  p = data_ + pos_;
  pos_ += n;
  return true;
}

bool ByteReader::U8(uint8_t& v) {
  const uint8_t* p;
  if (!Take(1, p)) return false;
  v = p[0];
  return true;
}

bool ByteReader::U16(uint16_t& v) {
  const uint8_t* p;
  if (!Take(2, p)) return false;
  v = ReadLe16(p);
  return true;
}

bool ByteReader::U32(uint32_t& v) {
  const uint8_t* p;
  if (!Take(4, p)) return false;
  v = ReadLe32(p);
  return true;
}

bool ByteReader::Raw(void* out, size_t n) {
  const uint8_t* p;
  if (!Take(n, p)) return false;
  // memcpy must not be given null pointers even for zero bytes, and an empty buffer may have one.
  if (n) std::memcpy(out, p, n);
  return true;
}

bool ByteReader::Str16(std::string& s, size_t cap) {
  uint16_t n;
  if (!U16(n)) return false;
  const uint8_t* p;
  // A length over the cap fails before Take runs, so ok_ has to be cleared here for later reads to
  // fail as well.
  if (n > cap || !Take(n, p)) return ok_ = false;
  s.assign(reinterpret_cast<const char*>(p), n);
  return true;
}

bool ByteReader::Blob32(std::vector<uint8_t>& b, size_t cap) {
  uint32_t n;
  if (!U32(n)) return false;
  const uint8_t* p;
  // Checked before the assign, so a prefix claiming gigabytes allocates nothing.
  if (n > cap || !Take(n, p)) return ok_ = false;
  b.assign(p, p + n);
  return true;
}

bool ByteReader::Rest(std::vector<uint8_t>& b, size_t cap) {
  const size_t n = Remaining();
  const uint8_t* p;
  if (n > cap || !Take(n, p)) return ok_ = false;
  b.assign(p, p + n);
  return true;
}

// The results in between can be ignored: after any failure the closing Str16 fails too. On false,
// d may be partly filled.
bool ByteReader::Desc(SessionDesc& d) {
  U32(d.flags);
  Raw(d.instance.data(), d.instance.size());
  Raw(d.application.data(), d.application.size());
  U32(d.maxPlayers);
  U32(d.currentPlayers);
  for (uint32_t& w : d.user) U32(w);
  return Str16(d.name, kMaxSessionNameBytes);
}

bool ByteReader::Player(PlayerRecord& p) {
  U32(p.id);
  U32(p.flags);
  Str16(p.name, kMaxPlayerNameBytes);
  return Blob32(p.data, kMaxPlayerDataBytes);
}

// Each kind writes only its own fields after the kind byte. Data carries no payload length because
// the payload runs to the end of the packet: 3 payload bytes make 1 + 4 + 4 + 3 = 12 bytes.
std::vector<uint8_t> EncodePacket(const Packet& packet) {
  ByteWriter w;
  w.U8(static_cast<uint8_t>(packet.kind));
  switch (packet.kind) {
    case PacketKind::JoinRequest:
      w.Raw(packet.instance.data(), packet.instance.size());
      w.Raw(packet.application.data(), packet.application.size());
      break;
    case PacketKind::JoinAccepted:
      w.Desc(packet.desc);
      w.U16(static_cast<uint16_t>(packet.players.size()));
      for (const PlayerRecord& p : packet.players) w.Player(p);
      break;
    case PacketKind::JoinRefused:
      w.U32(static_cast<uint32_t>(packet.result));
      break;
    case PacketKind::CreateRequest:
      w.U32(packet.token);
      w.Player(packet.player);
      break;
    case PacketKind::CreateAccepted:
      w.U32(packet.token);
      w.U32(packet.id);
      break;
    case PacketKind::CreateRefused:
      w.U32(packet.token);
      w.U32(static_cast<uint32_t>(packet.result));
      break;
    case PacketKind::PlayerCreated:
      w.Player(packet.player);
      break;
    case PacketKind::PlayerDestroyed:
      w.U32(packet.id);
      break;
    case PacketKind::DescChanged:
      w.Desc(packet.desc);
      break;
    case PacketKind::Data:
      w.U32(packet.from);
      w.U32(packet.to);
      w.Raw(packet.payload.data(), packet.payload.size());
      break;
    case PacketKind::Chat:
      w.U32(packet.from);
      w.U32(packet.to);
      w.Str16(packet.text);
      break;
  }
  return std::move(w.Bytes());
}

// Accepts a packet only if its fields use up the bytes exactly, so trailing bytes are refused.
// When it returns false, packet may hold a partial result and must not be used.
bool DecodePacket(const uint8_t* data, size_t size, Packet& packet) {
  if (size > kMaxPacketBytes) return false;
  ByteReader r(data, size);
  uint8_t kind = 0;
  if (!r.U8(kind)) return false;
  // Clears what an earlier decode left, so fields this kind does not carry hold their defaults.
  packet = Packet{};
  packet.kind = static_cast<PacketKind>(kind);
  switch (packet.kind) {
    case PacketKind::JoinRequest:
      r.Raw(packet.instance.data(), packet.instance.size());
      r.Raw(packet.application.data(), packet.application.size());
      break;
    case PacketKind::JoinAccepted: {
      r.Desc(packet.desc);
      uint16_t count = 0;
      // The count must be checked before the resize, which would otherwise allocate records for
      // whatever number the packet claims.
      if (!r.U16(count) || count > kMaxPlayersPerSession) return false;
      packet.players.resize(count);
      for (PlayerRecord& p : packet.players) r.Player(p);
      break;
    }
    case PacketKind::JoinRefused: {
      uint32_t v = 0;
      r.U32(v);
      // Results travel as their 32-bit pattern, so negative codes survive: -2 is sent as
      // 0xFFFFFFFE and comes back as -2.
      packet.result = static_cast<int32_t>(v);
      break;
    }
    case PacketKind::CreateRequest:
      r.U32(packet.token);
      r.Player(packet.player);
      break;
    case PacketKind::CreateAccepted:
      r.U32(packet.token);
      r.U32(packet.id);
      break;
    case PacketKind::CreateRefused: {
      uint32_t v = 0;
      r.U32(packet.token);
      r.U32(v);
      packet.result = static_cast<int32_t>(v);
      break;
    }
    case PacketKind::PlayerCreated:
      r.Player(packet.player);
      break;
    case PacketKind::PlayerDestroyed:
      r.U32(packet.id);
      break;
    case PacketKind::DescChanged:
      r.Desc(packet.desc);
      break;
    case PacketKind::Data:
      r.U32(packet.from);
      r.U32(packet.to);
      // An empty payload is no message at all.
      if (r.Remaining() == 0) return false;
      r.Rest(packet.payload, kMaxPayloadBytes);
      break;
    case PacketKind::Chat:
      r.U32(packet.from);
      r.U32(packet.to);
      r.Str16(packet.text, kMaxChatBytes);
      break;
    default:
      return false;
  }
  return r.AtEnd();
}

namespace {
// The two marks differ in their third byte, so a query is never taken for a reply or the reverse.
constexpr uint8_t kQueryMagic[4] = {'B', 'W', 'Q', '1'};
constexpr uint8_t kReplyMagic[4] = {'B', 'W', 'R', '1'};
// Queries are padded so that a reply is never much larger than the query
// that asked for it.
constexpr size_t kQueryBytes = 64;

bool HasMagic(ByteReader& r, const uint8_t (&magic)[4]) {
  uint8_t m[4];
  return r.Raw(m, 4) && std::memcmp(m, magic, 4) == 0;
}
}  // namespace

std::vector<uint8_t> EncodeQuery(const DiscoveryQuery& query) {
  ByteWriter w;
  w.Raw(kQueryMagic, 4);
  w.U8(query.availableOnly ? 1 : 0);
  w.U32(query.nonce);
  std::vector<uint8_t> bytes = std::move(w.Bytes());
  // The fields take 4 + 1 + 4 = 9 bytes; 55 zero bytes fill the rest. DecodeQuery insists on the
  // full size but does not look at the padding.
  bytes.resize(kQueryBytes, 0);
  return bytes;
}

bool DecodeQuery(const uint8_t* data, size_t size, DiscoveryQuery& query) {
  if (size != kQueryBytes) return false;
  ByteReader r(data, size);
  uint8_t flags = 0;
  // The nonce is read last, so query stays untouched unless all the checks pass.
  if (!HasMagic(r, kQueryMagic) || !r.U8(flags) || flags > 1 || !r.U32(query.nonce)) return false;
  query.availableOnly = flags != 0;
  return true;
}

std::vector<uint8_t> EncodeReply(const DiscoveryReply& reply) {
  ByteWriter w;
  w.Raw(kReplyMagic, 4);
  w.U32(reply.nonce);
  w.U16(reply.gamePort);
  w.Desc(reply.desc);
  return std::move(w.Bytes());
}

bool DecodeReply(const uint8_t* data, size_t size, DiscoveryReply& reply) {
  ByteReader r(data, size);
  if (!HasMagic(r, kReplyMagic)) return false;
  r.U32(reply.nonce);
  r.U16(reply.gamePort);
  r.Desc(reply.desc);
  // A reply with game port 0 is refused, since it names no port to join at.
  return r.AtEnd() && reply.gamePort != 0;
}

// Maps a raw number from the link to a reason by listing the known values instead of casting, so
// an unknown number becomes None. A new reason needs its own case here, or it is received as None.
LeaveReason LeaveReasonFrom(uint32_t value) {
  switch (value) {
    case static_cast<uint32_t>(LeaveReason::PlayerRefused): return LeaveReason::PlayerRefused;
    case static_cast<uint32_t>(LeaveReason::SessionFull): return LeaveReason::SessionFull;
    case static_cast<uint32_t>(LeaveReason::JoinTimedOut): return LeaveReason::JoinTimedOut;
    default: return LeaveReason::None;
  }
}

}  // namespace platform::net
