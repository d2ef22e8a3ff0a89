// Robot records and player files from anywhere (files, peers): the readers
// must refuse what cannot be true and keep what ends early without
// crashing; what they keep is within the game's limits and writes and reads
// back to the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "robots/Bot.h"
#include "robots/ByteStream.h"
#include "robots/Player.h"
#include "robots/RobotServices.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// No boxes while fuzzing.
class QuietServices : public RobotServices {
 public:
  void ReportFileError(std::string_view, std::string_view) override {}
};

void CheckRobot(const Bot& bot) {
  Require(bot.ComponentCount() <= Bot::kMaxComponents);
  for (int i = 0; i < bot.ComponentCount(); ++i) {
    const BotComponent* c = bot.Component(i);
    Require(c->attachmentPoint >= -1 && c->attachmentPoint < Bot::kMaxAttachmentPoints);
    Require(c->extraPointCount >= 0 && c->extraPointCount <= BotComponent::kMaxExtraPoints);
    for (int e = 0; e < c->extraPointCount; ++e) {
      Require(c->extraPoints[e] >= 0 && c->extraPoints[e] < Bot::kMaxAttachmentPoints);
    }
    Require(std::isfinite(c->angle));
    Require(c->healthFactor >= 0.0f && c->healthFactor <= 10.0f);
    Require(c->health >= 0 && c->health <= c->MaxHealth());
    Require(static_cast<int>(c->skins.size()) <= Bot::kMaxSkins);
    Require(static_cast<int>(c->sounds.size()) <= Bot::kMaxSounds);
  }
}

std::string Written(const Bot& bot) {
  ByteWriter out;
  bot.SaveToStream(out);
  return out.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietServices services;
  RobotServices::Install(&services);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // A peer's robot: whole or not at all.
  Bot peer;
  if (peer.ReadImage(bytes).Ok()) {
    CheckRobot(peer);
    const std::string once = Written(peer);
    Bot again;
    Require(again.ReadImage(once).Ok());
    Require(Written(again) == once);
  } else {
    Require(peer.ComponentCount() == 0 && peer.Name().empty());
  }

  // A robot file: what was read before an early end stays.
  ByteReader file(bytes);
  Bot loaded;
  loaded.LoadFromStream(file, false);
  CheckRobot(loaded);

  // A player file.
  ByteReader in(bytes);
  Player player;
  const PlayerReadResult r = player.ReadFromStream(in);
  Require(player.BotCount() <= Player::kMaxRobots);
  for (int i = 0; i < player.BotCount(); ++i) CheckRobot(*player.BotAt(i));
  if (!r.Failed()) {
    // A saved player reads back to itself. (The first save may move the
    // selection: a file may select by a garage id of 0, which selects
    // nothing, or one that several robots share.)
    ByteWriter out;
    player.WriteToStream(out);
    ByteReader back(out.Bytes());
    Player again;
    Require(!again.ReadFromStream(back).Failed());
    Require(again.BotCount() == player.BotCount());
    ByteWriter out2;
    again.WriteToStream(out2);
    ByteReader back2(out2.Bytes());
    Player third;
    Require(!third.ReadFromStream(back2).Failed());
    ByteWriter out3;
    third.WriteToStream(out3);
    Require(out3.Bytes() == out2.Bytes());
  }
  RobotServices::Install(nullptr);
  return 0;
}
