/*
 * Translates between the message variant and its bytes. Encoding writes the variant's index as the
 * type word and lets Writer append the fields; decoding reads that word, has ReadFields build the
 * matching alternative through Reader, and then insists that nothing is left over. Reader keeps
 * the first fault it meets, so field code can read on without testing each step and the fault is
 * looked at once at the end. Writer and ReadFields must agree on the order and size of the fields,
 * and writing checks no ranges.
 */
#include "match/protocol/GameMessages.h"

#include <cmath>
#include <set>

#include "robots/NameRules.h"

namespace {

// ---------------------------------------------------------------- writing

struct Writer {
  // A reference, so what the visitor writes lands in the caller's message behind the type word
  // already there.
  NetMessage& m;

  void Int(int32_t v) { m.WriteInt(v); }
  void Float(float v) { m.WriteFloat(v); }
  void String(const std::string& s) { m.WriteString(s); }
  void Bytes(const std::vector<uint8_t>& b) {
    for (uint8_t v : b) m.WriteByte(v);
  }
  void Position(const Vector3& p) {
    Float(p.x);
    Float(p.y);
    Float(p.z);
  }
  void Pose(const HostPose& p) {
    Position(p.position);
    Float(p.heading);
  }

  void operator()(const ControlMessage& c) {
    Int(c.matchId);
    Int(c.action);
    // The wire carries "pressed", the opposite of the flag: released = false is written as 1, and
    // ReadFields turns that 1 back into false.
    Int(c.released ? 0 : 1);
  }
  void operator()(const BotNameMessage& n) { String(n.name); }
  void operator()(const AskBotNameMessage&) {}
  void operator()(const BotPoseMessage& p) {
    Position(p.position);
    Float(p.orientation.x);
    Float(p.orientation.y);
    Float(p.orientation.z);
    Float(p.orientation.w);
  }
  void operator()(const DamageMessage& d) {
    Int(d.matchId);
    Int(d.component);
    for (int32_t c : d.channels) Int(c);
  }
  void operator()(const StartPositionsMessage& s) {
    // Each entry adds 24 bytes after this count: player and match id (4 + 4), position (12) and
    // heading (4). ReadFields passes the same 24 to Count, so a new field has to change both.
    Int(static_cast<int32_t>(s.entries.size()));
    for (const StartPosition& e : s.entries) {
      Int(static_cast<int32_t>(e.player));
      Int(e.matchId);
      Position(e.position);
      Float(e.heading);
    }
  }
  void operator()(const HazardListMessage& h) {
    Int(static_cast<int32_t>(h.entries.size()));
    for (const HazardPlacement& e : h.entries) {
      Int(e.point);
      Int(e.kind);
    }
  }
  void operator()(const WinnerMessage& w) { Int(w.matchId); }
  void operator()(const WinnerAcceptedMessage&) {}
  void operator()(const SoundRequestMessage& r) { String(r.name); }
  void operator()(const SoundBlockMessage& b) {
    String(b.name);
    Int(b.index);
    Bytes(b.data);
  }
  void operator()(const SoundHeaderMessage& h) {
    String(h.name);
    Int(h.size);
    Int(h.blockSize);
    Bytes(h.data);
  }
  void operator()(const HazardTriggerMessage& t) {
    Float(t.x);
    Float(t.z);
  }
  void operator()(const HostPoseOwnMessage& p) { Pose(p.pose); }
  void operator()(const HostPoseOtherMessage& p) { Pose(p.pose); }
  void operator()(const ReadyMessage&) {}
};

// ---------------------------------------------------------------- reading

// Reads fields from one message's bytes; the first read that does not fit
// marks the message short, the first field out of range marks it bad.
class Reader {
 public:
  Reader(const uint8_t* bytes, size_t size) : m_(bytes, size) {}

  GameMessageFault Fault() const { return fault_; }
  size_t Remaining() const { return m_.Remaining(); }
  void Bad() {
    // A later range failure does not hide an earlier fault: a field missing from a short message
    // stays Short even if its substitute value is out of range.
    if (fault_ == GameMessageFault::None) fault_ = GameMessageFault::BadField;
  }
  void Require(bool ok) {
    if (!ok) Bad();
  }

  int32_t Int() {
    int32_t v = 0;
    m_.ReadInt(v);
    Check();
    return v;
  }
  int32_t IntIn(int32_t low, int32_t high) {
    const int32_t v = Int();
    Require(v >= low && v <= high);
    return v;
  }
  // Finite and within the world's reach.
  float Coordinate() {
    float v = 0;
    m_.ReadFloat(v);
    Check();
    // The finite test is needed beside the limit, and together they keep NaN and infinities out of
    // positions, headings and rotations alike.
    Require(std::isfinite(v) && std::fabs(v) <= kMaxCoordinate);
    return v;
  }
  Vector3 Position() {
    Vector3 p;
    p.x = Coordinate();
    p.y = Coordinate();
    p.z = Coordinate();
    return p;
  }
  HostPose Pose() {
    HostPose p;
    p.position = Position();
    p.heading = Coordinate();
    return p;
  }
  // A string that must fit its cap; counts beyond the cap or the message are
  // refused before anything is copied.
  std::string String(size_t cap) {
    const int32_t n = Int();
    if (fault_ != GameMessageFault::None) return {};
    // A negative count is reported as short, like one that runs past the end. With 10 bytes left,
    // a count of 300 is therefore Short although it also exceeds a cap of 255; the cap matters
    // once the bytes are really there.
    if (n < 0 || static_cast<size_t>(n) > m_.Remaining()) {
      fault_ = GameMessageFault::Short;
      return {};
    }
    if (static_cast<size_t>(n) > cap) {
      Bad();
      return {};
    }
    // By now the length is at most both the cap and the bytes left, so the allocation is bounded
    // and the reads below cannot run out.
    std::string s(static_cast<size_t>(n), '\0');
    for (char& c : s) {
      uint8_t v = 0;
      m_.ReadByte(v);
      c = static_cast<char>(v);
    }
    return s;
  }
  // Takes whatever is left, so it has to be the last field read; the callers then check the
  // length.
  std::vector<uint8_t> Rest() {
    std::vector<uint8_t> b(m_.Remaining());
    for (uint8_t& v : b) m_.ReadByte(v);
    return b;
  }
  // A count of entries of a given size that must fill the rest exactly.
  int32_t Count(int32_t low, int32_t high, size_t entryBytes) {
    // Comparing the total size up front means the entry loop either has all its bytes or runs zero
    // times. Two entries of 24 bytes need 48: 47 left is Short, 49 is Long.
    const int32_t n = Int();
    if (fault_ != GameMessageFault::None) return 0;
    if (n < low || n > high) {
      Bad();
      return 0;
    }
    const size_t need = static_cast<size_t>(n) * entryBytes;
    if (need > m_.Remaining()) fault_ = GameMessageFault::Short;
    else if (need < m_.Remaining()) fault_ = GameMessageFault::Long;
    return fault_ == GameMessageFault::None ? n : 0;
  }

 private:
  void Check() {
    if (m_.Failed() && fault_ == GameMessageFault::None) fault_ = GameMessageFault::Short;
  }

  NetMessage m_;
  GameMessageFault fault_ = GameMessageFault::None;
};

bool HasControlByte(const std::string& s) {
  // Read as unsigned, bytes from 128 up count as large values rather than negative ones, so names
  // with non-ASCII letters pass.
  for (unsigned char c : s)
    if (c < 32 || c == 127) return true;
  return false;
}

WireMessage ReadFields(NetGameMessage type, Reader& r) {
  switch (type) {
    case NGM_CONTROL: {
      ControlMessage c;
      c.matchId = r.Int();
      c.action = r.IntIn(0, kControlActionCount - 1);
      c.released = r.IntIn(0, 1) == 0;
      return c;
    }
    case NGM_BOT_NAME: {
      BotNameMessage n;
      n.name = r.String(kMaxBotNameBytes);
      r.Require(!HasControlByte(n.name));
      return n;
    }
    case NGM_ASK_BOT_NAME:
      return AskBotNameMessage{};
    case NGM_BOT_POSE: {
      BotPoseMessage p;
      p.position = r.Position();
      float q[4];
      for (float& v : q) v = r.Coordinate();
      // A rotation whose length is far from 1 is garbage, not rounding.
      const double norm = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2] + double(q[3]) * q[3]);
      // A zero rotation is refused here, before the division below. One of (0, 0, 0, 2) has length
      // 2, just passes, and comes back as (0, 0, 0, 1).
      r.Require(norm >= 0.5 && norm <= 2.0);
      if (r.Fault() == GameMessageFault::None)
        p.orientation = Quaternion(float(q[0] / norm), float(q[1] / norm), float(q[2] / norm), float(q[3] / norm));
      return p;
    }
    case NGM_DAMAGE: {
      DamageMessage d;
      d.matchId = r.Int();
      d.component = r.IntIn(0, kMaxComponentsPerRobot - 1);
      for (int32_t& c : d.channels) c = r.IntIn(0, kMaxDamagePerChannel);
      return d;
    }
    case NGM_START_POSITIONS: {
      StartPositionsMessage s;
      const int32_t n = r.Count(1, kMaxMatchPlayers, 24);
      std::set<NetPlayerId> players;
      std::set<int32_t> ids;
      for (int32_t i = 0; i < n; ++i) {
        StartPosition e;
        e.player = static_cast<NetPlayerId>(r.Int());
        e.matchId = r.Int();
        e.position = r.Position();
        e.heading = r.Coordinate();
        // A repeated player or match id spoils the whole message, because the dispatcher's table
        // needs one robot per player and one player per robot.
        r.Require(players.insert(e.player).second && ids.insert(e.matchId).second);
        s.entries.push_back(e);
      }
      return s;
    }
    case NGM_HAZARD_LIST: {
      HazardListMessage h;
      const int32_t n = r.Count(0, kMaxHazardEntries, 8);
      for (int32_t i = 0; i < n; ++i) {
        HazardPlacement e;
        e.point = r.IntIn(0, kMaxHazardPoints - 1);
        // Kind is left unchecked on purpose of the format: the dispatcher drops unknown kinds
        // entry by entry, whereas a fault here would refuse the entire list.
        e.kind = r.Int();
        h.entries.push_back(e);
      }
      return h;
    }
    case NGM_WINNER:
      return WinnerMessage{r.Int()};
    case NGM_WINNER_ACCEPTED:
      return WinnerAcceptedMessage{};
    case NGM_SOUND_REQUEST: {
      SoundRequestMessage q;
      q.name = r.String(kMaxSoundNameBytes);
      r.Require(IsSafeSoundName(q.name));
      return q;
    }
    case NGM_SOUND_BLOCK: {
      SoundBlockMessage b;
      b.name = r.String(kMaxSoundNameBytes);
      r.Require(IsSafeSoundName(b.name));
      b.index = r.IntIn(0, kMaxSoundBlockIndex);
      b.data = r.Rest();
      // A block is either full or empty, the empty one marking the end of the file; a length such
      // as 200 is refused.
      r.Require(b.data.empty() || b.data.size() == kSoundBlockBytes);
      return b;
    }
    case NGM_SOUND_HEADER: {
      SoundHeaderMessage h;
      h.name = r.String(kMaxSoundNameBytes);
      r.Require(IsSafeSoundName(h.name));
      h.size = r.IntIn(0, kMaxSoundFileBytes);
      h.blockSize = r.IntIn(kSoundBlockBytes, kSoundBlockBytes);
      h.data = r.Rest();
      // The first block is full-sized even when the stated size is smaller, so the size field, not
      // the data length, tells how much belongs to the file.
      r.Require(h.data.size() == kSoundBlockBytes);
      return h;
    }
    case NGM_HAZARD_TRIGGER: {
      HazardTriggerMessage t;
      t.x = r.Coordinate();
      t.z = r.Coordinate();
      return t;
    }
    case NGM_HOST_POSE_OWN:
      return HostPoseOwnMessage{r.Pose()};
    case NGM_HOST_POSE_OTHER:
      return HostPoseOtherMessage{r.Pose()};
    case NGM_READY:
      return ReadyMessage{};
  }
  // Not reached from DecodeGameMessage, which admits types 0 to 15 and so has a case for each.
  return ReadyMessage{};
}

}  // namespace

NetMessage EncodeGameMessage(const WireMessage& message) {
  NetMessage m;
  // The index doubles as the type number, so the order of the variant's alternatives is part of
  // the wire format.
  m.WriteInt(static_cast<int32_t>(message.index()));
  std::visit(Writer{m}, message);
  return m;
}

GameMessageFault DecodeGameMessage(const uint8_t* bytes, size_t size, WireMessage& out) {
  Reader r(bytes, size);
  const int32_t type = r.Int();
  if (r.Fault() != GameMessageFault::None) return r.Fault();
  // Has to come before the cast and ReadFields, which rely on a known type.
  if (type < 0 || type >= kNetGameMessageTypes) return GameMessageFault::UnknownType;
  WireMessage message = ReadFields(static_cast<NetGameMessage>(type), r);
  if (r.Fault() != GameMessageFault::None) return r.Fault();
  if (r.Remaining() != 0) return GameMessageFault::Long;
  // Assigned at the very end, so on any fault the caller's message keeps its former value.
  out = std::move(message);
  return GameMessageFault::None;
}

bool IsSafeSoundName(const std::string& name) { return IsPlainSoundName(name); }
