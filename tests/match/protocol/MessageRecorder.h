// A game-message handler that writes down every call as one line, and a
// builder of expected wire bytes that shares no code with the encoder.
#pragma once
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "match/protocol/GameMessageDispatcher.h"

namespace prototest {

using Bytes = std::vector<uint8_t>;

// Little-endian words, floats by their bits, raw bytes.
struct Wire {
  Bytes b;
  // Accepts up to 64 bits so that signed and unsigned 32-bit fields both fit, then keeps the low
  // 32 bits, lowest byte first: 1002 (0x3EA) gives EA 03 00 00 and -1 gives FF FF FF FF. Returning
  // the builder lets calls chain in field order.
  Wire& I(int64_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
  }
  // Copies the bits with memcpy, since reading a float through an integer pointer is undefined in
  // C++; 1.0f (0x3F800000) comes out as 00 00 80 3F.
  Wire& F(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return I(u);
  }
  // A string is its byte count as a word, then its bytes with no terminator: "axe" gives 03 00 00
  // 00 61 78 65, and an empty string gives four zero bytes.
  Wire& S(const std::string& s) {
    I(static_cast<int64_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Wire& Raw(size_t n, uint8_t v) {
    b.insert(b.end(), n, v);
    return *this;
  }
  // Implicit, so a finished chain can stand wherever Bytes are expected; it copies, so the builder
  // can still be extended afterwards.
  operator Bytes() const { return b; }
};

// The stream's default format drops trailing zeros: (0, 4, -10) reads "0,4,-10", where
// std::to_string would write "0.000000" for the first. Expected lines in the tests rely on this
// form.
inline std::string P(const Vector3& v) {
  std::ostringstream o;
  o << v.x << "," << v.y << "," << v.z;
  return o.str();
}

class MessageRecorder : public GameMessageHandler {
 public:
  // One line per call, in order of arrival, so a test can compare the whole sequence.
  std::vector<std::string> calls;
  int32_t components = 10;
  int32_t hazardPoints = 8;

  // The same count for every player id; a test sets the field to change the answer.
  int32_t ComponentCount(int32_t) const override { return components; }
  int32_t HazardPointCount() const override { return hazardPoints; }

  void OnControl(NetPlayerId from, const ControlMessage& m) override {
    Add(from, "control " + std::to_string(m.matchId) + " " + std::to_string(m.action) + (m.released ? " up" : " down"));
  }
  void OnBotName(NetPlayerId from, const BotNameMessage& m) override { Add(from, "name " + m.name); }
  void OnAskBotName(NetPlayerId from) override { Add(from, "ask name"); }
  void OnBotPose(NetPlayerId from, const BotPoseMessage& m) override {
    const Quaternion& q = m.orientation;
    std::ostringstream o;
    o << "pose " << P(m.position) << " " << q.x << "," << q.y << "," << q.z << "," << q.w;
    Add(from, o.str());
  }
  void OnDamage(NetPlayerId from, const DamageMessage& m) override {
    Add(from, "damage " + std::to_string(m.matchId) + " " + std::to_string(m.component) + " " +
                  std::to_string(m.channels[0]) + "," + std::to_string(m.channels[1]) + "," +
                  std::to_string(m.channels[2]));
  }
  // No sender is passed, so the line has no "id: " in front and Starting("start") finds it.
  void OnStartPositions(const StartPositionsMessage& m) override {
    std::ostringstream o;
    o << "start";
    for (const StartPosition& e : m.entries) o << " " << e.player << ":" << e.matchId << "@" << P(e.position) << "/" << e.heading;
    calls.push_back(o.str());
  }
  // Kinds are written in decimal: kind 0x400 at point 2 reads " 2:1024".
  void OnHazardList(const HazardListMessage& m) override {
    std::ostringstream o;
    o << "hazards";
    for (const HazardPlacement& e : m.entries) o << " " << e.point << ":" << e.kind;
    calls.push_back(o.str());
  }
  void OnWinner(NetPlayerId from, const WinnerMessage& m) override { Add(from, "winner " + std::to_string(m.matchId)); }
  void OnWinnerAccepted(NetPlayerId from) override { Add(from, "accepted"); }
  void OnSoundRequest(NetPlayerId from, const SoundRequestMessage& m) override { Add(from, "sound request " + m.name); }
  // Keeps the length of the data, not its bytes; an empty block's line ends in " 0".
  void OnSoundBlock(NetPlayerId from, const SoundBlockMessage& m) override {
    Add(from, "sound block " + m.name + " " + std::to_string(m.index) + " " + std::to_string(m.data.size()));
  }
  void OnSoundHeader(NetPlayerId from, const SoundHeaderMessage& m) override {
    Add(from, "sound header " + m.name + " " + std::to_string(m.size) + " " + std::to_string(m.data.size()));
  }
  void OnHazardTrigger(const HazardTriggerMessage& m) override {
    std::ostringstream o;
    o << "trigger " << m.x << "," << m.z;
    calls.push_back(o.str());
  }
  void OnHostPoseOwn(NetPlayerId from, const HostPose& p) override {
    std::ostringstream o;
    o << "host pose " << P(p.position) << "/" << p.heading;
    Add(from, o.str());
  }
  void OnHostPoseOther(const HostPose& p) override {
    std::ostringstream o;
    o << "my pose " << P(p.position) << "/" << p.heading;
    calls.push_back(o.str());
  }
  void OnReady(NetPlayerId from) override { Add(from, "ready"); }

  // The calls whose line starts with this text.
  std::vector<std::string> Starting(const std::string& prefix) const {
    // Searching backwards from position 0 can match only at the start of a line. The order of the
    // calls is kept, and an empty prefix returns them all.
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

 private:
  // Puts the sender first: "ready" from player 3 becomes "3: ready".
  void Add(NetPlayerId from, const std::string& what) { calls.push_back(std::to_string(from) + ": " + what); }
};

}  // namespace prototest
