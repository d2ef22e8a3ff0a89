// fuzz_game_messages_seeds DIR: one packet per game message type, each after
// the host's start positions, from the sender that may send it, and one
// packet holding them all.
#include <cstdio>
#include <string>
#include <vector>

#include "core/net/NetFraming.h"
#include "match/protocol/GameMessages.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Frame(Bytes& packet, const WireMessage& m) {
  NetMessage n = EncodeGameMessage(m);
  AppendNetFrame(packet, n.Bytes(), n.Size());
}

bool Save(const std::string& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const StartPositionsMessage starts{{{7, 1001, Vector3(0, 4, -10), 0}, {8, 1002, Vector3(10, 4, 0), 1.5f},
                                      {9, 1003, Vector3(-10, 4, 0), 3}}};
  const Bytes block(kSoundBlockBytes, 0x41);
  const std::vector<WireMessage> all = {
      ControlMessage{1002, 17, false}, BotNameMessage{"Crusher"}, AskBotNameMessage{},
      BotPoseMessage{Vector3(1, 2, 3), Quaternion(0, 0.6f, 0, 0.8f)}, DamageMessage{1002, 3, {4, 5, 6}},
      HazardListMessage{{{2, 0x400}, {5, 0x4000}}}, WinnerMessage{1003}, WinnerAcceptedMessage{},
      SoundRequestMessage{"axe.wav"}, SoundBlockMessage{"axe.wav", 1, block}, SoundHeaderMessage{"axe.wav", 900, 450, block},
      HazardTriggerMessage{1.5f, -2}, HostPoseOwnMessage{{Vector3(0, 4, -10), 0.5f}},
      HostPoseOtherMessage{{Vector3(10, 4, 1), 1.25f}}, ReadyMessage{}};
  // Senders by two bits: 0 peer, 1 other peer, 2 host's player, 3 server;
  // the start positions always come first, from the server.
  auto senderOf = [](const WireMessage& m) -> uint8_t {
    const NetGameMessage t = TypeOf(m);
    if (t == NGM_HAZARD_LIST || t == NGM_HAZARD_TRIGGER) return 3;
    if (t == NGM_HOST_POSE_OWN || t == NGM_HOST_POSE_OTHER) return 2;
    return 0;
  };
  int failures = 0;
  Bytes everything = {0, 0};
  Frame(everything, starts);
  for (size_t i = 0; i < all.size(); ++i) {
    Bytes packet = {0, static_cast<uint8_t>(3 | senderOf(all[i]) << 2)};
    Frame(packet, starts);
    Frame(packet, all[i]);
    failures += !Save(argv[1] + std::string("/type") + std::to_string(TypeOf(all[i])), packet);
    Frame(everything, all[i]);
  }
  failures += !Save(argv[1] + std::string("/all"), everything);
  return failures ? 1 : 0;
}
