// fuzz_bot_seeds DIR: writes the seeds of fuzz_bot with the game's own
// writers: robots of every kind of part, and a player file holding them.
#include <cstdio>
#include <memory>
#include <string>

#include "robots/Bot.h"
#include "robots/ByteStream.h"
#include "robots/ComponentFactory.h"
#include "robots/Player.h"
#include "tests/fuzz/FuzzFile.h"

namespace {

// Robot n carries every kind from n on, a few of them with keys, skins,
// sounds and further points.
Bot* MakeRobot(int n) {
  auto* bot = new Bot();
  bot->SetName("seed " + std::to_string(n));
  bot->SetValue(100 * n);
  bot->AddWins(n);
  bot->SetSkin(0xFF808080u);
  std::vector<std::unique_ptr<BotComponent>> kinds;
  ComponentFactory().BuildPrototypes(kinds);
  int point = 0;
  for (size_t i = static_cast<size_t>(n); i < kinds.size(); i += 3) {
    BotComponent* c = bot->AddComponent(std::move(kinds[i]), false);
    c->attachmentPoint = point++ % 32;
    c->angle = 1.5707964f * static_cast<float>(i % 4);
    if (i % 5 == 0) c->keyMap[0] = 200;
    if (i % 7 == 0) {
      c->extraPointCount = 2;
      c->extraPoints[0] = 30;
      c->extraPoints[1] = 31;
    }
    if (i % 4 == 0) c->AddSkinTexture({0, -1, 0, "Models\\Bots\\Maps\\ch_type01_color_steel1.bmp"});
    if (i % 6 == 0) c->AddSound("taunt.wav");
  }
  return bot;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_bot_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  Player player;
  for (int n = 0; n < 3; ++n) {
    Bot* bot = MakeRobot(n);
    ByteWriter out;
    bot->SaveToStream(out);
    if (!fuzzfile::WriteSeed(dir, "robot" + std::to_string(n) + ".bot", out.Bytes())) return 1;
    player.AddBot(bot, true);
  }
  player.SelectBot(player.BotAt(1));
  ByteWriter out;
  player.WriteToStream(out);
  if (!fuzzfile::WriteSeed(dir, "player.bwp", out.Bytes())) return 1;
  // The oldest robot record: a version word, a name, five words, no parts,
  // a skin colour.
  const std::string old = std::string("\x64\0\0\0old\0", 8) + std::string(24, '\0') + std::string("\xFF\xFF\xFF\xFF", 4);
  if (!fuzzfile::WriteSeed(dir, "old.bot", old)) return 1;
  std::printf("fuzz_bot_seeds: 5 seeds in %s\n", dir.c_str());
  return 0;
}
