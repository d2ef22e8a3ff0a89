/*
 * Turns a list of KEY=VALUE items into a fight that is ready to start. PreparePracticeFight parses
 * the whole list, reads the opponent, sees that the player has a robot, picks the arena, and only
 * then sets mode, time limit and opponent. The opponent and the limit stay in file-level state
 * until ReleasePracticeFight clears both.
 */
#include "app/PracticeFight.h"

#include <cstdlib>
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
int g_seconds = 0;

// A robot file of the program folder: a bare name ending in ".bot".
bool PlainRobotFile(const std::string& file) {
  // Needs at least one character before the extension, which must be lower case: "a.bot" passes;
  // ".bot", "a.BOT" and "x/a.bot" do not.
  return file.size() > 4 && file.compare(file.size() - 4, 4, ".bot") == 0 &&
         file.find_first_of("/\\:") == std::string::npos && file.find("..") == std::string::npos;
}

}  // namespace

bool ReadStartRobot(Bot& bot, const std::string& file, std::string& why) {
  if (!PlainRobotFile(file)) {
    why = file + " is not the name of a robot file (\"NAME.bot\") of the program folder";
    return false;
  }
  // Cleared only after the name check, so a refused name leaves the robot as it was, while a
  // missing or unreadable file does not.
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

std::vector<std::pair<std::string, std::string>> SplitStartItems(const std::string& spec) {
  std::vector<std::pair<std::string, std::string>> items;
  size_t start = 0;
  while (start < spec.size()) {
    size_t end = spec.find(',', start);
    if (end == std::string::npos) end = spec.size();
    const std::string item = spec.substr(start, end - start);
    start = end + 1;
    if (item.empty()) continue;
    const size_t eq = item.find('=');
    // Split at the first "=": "a=b=c" gives "a" and "b=c". Without one, the whole item is the key
    // and its value is empty.
    items.emplace_back(item.substr(0, eq), eq == std::string::npos ? "" : item.substr(eq + 1));
  }
  return items;
}

bool ParseStartSeconds(const std::string& value, int& seconds) {
  // Five digits end at 99999, which atoi can hold in an int; on false, seconds keeps its old
  // value.
  if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos) return false;
  seconds = std::atoi(value.c_str());
  return true;
}

void SetPracticeTimeLimitSeconds(int seconds) { g_seconds = seconds; }

bool GiveStartRobot(Player& player, std::string file, const std::string& fallback, std::string& why) {
  if (file.empty() && (!player.GetCurrentBot() || !player.GetCurrentBot()->FindChassis())) file = fallback;
  if (file.empty()) return true;
  auto own = std::make_unique<Bot>();
  if (!ReadStartRobot(*own, file, why)) return false;
  // Ownership is given up only after a successful read; before that, a failure frees the robot
  // here.
  player.AddBot(own.release(), true);
  return true;
}

bool SelectStartArena(GameSetup& setup, const std::string& arena, std::string& why) {
  if (setup.ArenaCount() == 0) setup.BuildArenaList();
  if (setup.ArenaCount() == 0) {
    why = "there is no arena";
    return false;
  }
  if (arena.empty()) return true;
  if (setup.FindArena(arena) < 0) {
    why = "there is no arena named " + arena;
    return false;
  }
  setup.SelectArena(arena);
  return true;
}

bool PreparePracticeFight(Game& game, const std::string& spec, std::string& why) {
  GameSetup* setup = game.Setup();
  Player* player = game.CurrentPlayer();
  if (!setup || !player) {
    why = "there is no player";
    return false;
  }
  std::string opponentFile = "Practice1.bot", ownFile, arena;
  int mode = 0, seconds = 0;
  for (const auto& [key, value] : SplitStartItems(spec)) {
    if (key == "opponent") {
      opponentFile = value;
    } else if (key == "robot") {
      ownFile = value;
    } else if (key == "arena") {
      arena = value;
    } else if (key == "mode" && (value == "practice" || value == "challenge" || value == "tournament")) {
      mode = value == "practice" ? 0 : value == "challenge" ? 1 : 2;
    } else if (key != "seconds" || !ParseStartSeconds(value, seconds)) {
      // Also reached by a known key with a bad value: "mode=duel" fails the mode test above and is
      // not "seconds" either.
      why = "\"" + key + (value.empty() ? "" : "=" + value) +
            "\" is not one of opponent=, robot=, arena=, mode=practice|challenge|tournament, seconds=";
      return false;
    }
  }

  auto opponent = std::make_unique<Bot>();
  if (!ReadStartRobot(*opponent, opponentFile, why)) return false;
  // The fallback is picked to differ from the opponent when that is one of the two practice
  // robots.
  if (!GiveStartRobot(*player, ownFile, opponentFile == "Practice2.bot" ? "Practice1.bot" : "Practice2.bot", why))
    return false;
  if (!SelectStartArena(*setup, arena, why)) return false;
  setup->SetModeSingle();
  game.SetGameMode(mode);
  g_seconds = seconds;
  setup->SetOpponent(opponent.get(), opponentFile);
  // Any earlier opponent is destroyed here, so the setup must already point at the new one.
  g_opponent = std::move(opponent);
  return true;
}

void ReleasePracticeFight(Game& game) {
  g_seconds = 0;
  if (!g_opponent) return;
  // An opponent set by other code is left alone; ours is unhooked before it is destroyed.
  if (GameSetup* setup = game.Setup(); setup && setup->Opponent() == g_opponent.get()) setup->SetOpponent(nullptr, "");
  g_opponent.reset();
}

int PracticeTimeLimitSeconds() { return g_seconds; }
