#include "app/PracticeFight.h"

#include <memory>

#include "app/Game.h"
#include "platform/Files.h"
#include "robots/Bot.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "world/GameObject.h"

namespace {

// The opponent belongs to whoever chose it; here that is the program.
std::unique_ptr<Bot> g_opponent;

bool ReadRobot(Bot& bot, const std::string& file, std::string& why) {
  bot.Clear();
  const std::string path = platform::ResolveDataPath("", file);
  if (path.empty()) {
    why = "the robot file " + file + " is not there";
    return false;
  }
  if (!bot.LoadFile(path, false).Ok() || !bot.FindChassis()) {
    why = "the robot file " + file + " cannot be read as a robot with a chassis";
    return false;
  }
  if (GameObject* body = bot.Body()) body->ResetOrientation();
  return true;
}

}  // namespace

bool PreparePracticeFight(Game& game, const std::string& spec, std::string& why) {
  GameSetup* setup = game.Setup();
  Player* player = game.CurrentPlayer();
  if (!setup || !player) {
    why = "there is no player";
    return false;
  }
  std::string opponentFile = spec, arena;
  if (const size_t comma = spec.find(','); comma != std::string::npos) {
    opponentFile = spec.substr(0, comma);
    arena = spec.substr(comma + 1);
  }
  if (opponentFile.empty()) opponentFile = "Practice1.bot";
  if (opponentFile.find('/') != std::string::npos || opponentFile.find('\\') != std::string::npos ||
      opponentFile.find("..") != std::string::npos) {
    why = "the opponent is a robot file of the program folder, not a path";
    return false;
  }

  auto opponent = std::make_unique<Bot>();
  if (!ReadRobot(*opponent, opponentFile, why)) return false;
  if (!player->GetCurrentBot() || !player->GetCurrentBot()->FindChassis()) {
    auto own = std::make_unique<Bot>();
    const std::string ownFile = opponentFile == "Practice2.bot" ? "Practice1.bot" : "Practice2.bot";
    if (!ReadRobot(*own, ownFile, why)) return false;
    player->AddBot(own.release(), true);
  }

  if (setup->ArenaCount() == 0) setup->BuildArenaList();
  if (setup->ArenaCount() == 0) {
    why = "there is no arena";
    return false;
  }
  if (!arena.empty()) {
    setup->SelectArena(arena);
    if (setup->CurrentArenaName().empty() || CompareNoCase(setup->CurrentArenaName(), arena) != 0) {
      why = "there is no arena named " + arena;
      return false;
    }
  }
  setup->SetModeSingle();
  game.SetGameMode(0);
  setup->SetOpponent(opponent.get(), opponentFile);
  g_opponent = std::move(opponent);
  return true;
}

void ReleasePracticeFight(Game& game) {
  if (!g_opponent) return;
  if (GameSetup* setup = game.Setup(); setup && setup->Opponent() == g_opponent.get()) setup->SetOpponent(nullptr, "");
  g_opponent.reset();
}
