// A fight started by a developer at the program's start, before and besides
// the front-end screens that choose one:
//   BRAWLWORKS_START_SCREEN=MAIN_GAME[:KEY=VALUE,...]
// with the keys opponent (a robot file of the program folder, default
// "Practice1.bot"), robot (a robot file given to the current player for the
// fight; by default the player's own robot, or "Practice2.bot" when the player
// has none; saved with the player only when a challenge or tournament
// result is applied), arena
// (a name of the arena list, default its first), mode (practice, challenge or
// tournament, default practice) and seconds (the fight's time limit in
// seconds, default the game's setting).
#pragma once
#include <string>
#include <utility>
#include <vector>

class Bot;
class Game;
class GameSetup;
class Player;

// Sets the game up for the fight. False, with the reason, when it cannot be.
bool PreparePracticeFight(Game& game, const std::string& spec, std::string& why);
// The opponent let go (before the physics world goes); the setup no longer names it.
void ReleasePracticeFight(Game& game);
// The time limit the developer asked for, 0 for the game's.
int PracticeTimeLimitSeconds();

// What the developer starts share: the KEY=VALUE items of a start's value,
// a robot file of the program folder read into a robot, and the fight's
// time limit in seconds (a number of at most five digits; false otherwise).
std::vector<std::pair<std::string, std::string>> SplitStartItems(const std::string& spec);
[[nodiscard]] bool ReadStartRobot(Bot& bot, const std::string& file, std::string& why);
[[nodiscard]] bool ParseStartSeconds(const std::string& value, int& seconds);
void SetPracticeTimeLimitSeconds(int seconds);
// The file's robot given to the player for the fights (not saved); without
// a file the player's own robot, or the fallback file when it has none.
bool GiveStartRobot(Player& player, std::string file, const std::string& fallback, std::string& why);
// The arena list built; the named arena selected (none: the current one).
bool SelectStartArena(GameSetup& setup, const std::string& arena, std::string& why);
