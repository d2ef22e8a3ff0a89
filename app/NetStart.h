// A network game started by a developer (tests and scripts) at the
// program's start, through the multiplayer screens' own actions:
//   BRAWLWORKS_START_SCREEN=MULTIPLAY_HOST[:KEY=VALUE,...]
//     player (the player who plays, made when there is none of that name;
//     default the current player), robot (a robot file of the program
//     folder for the player's fights, not saved; default the player's own
//     robot, or "Practice2.bot" when the player has none), arena (default
//     the first of the list), game (the game's name, default "Brawl"),
//     seconds (the fight's time limit, default the game's setting), players
//     (Begin Game runs by itself when that many players, the host included,
//     are in the game; default 2, 0 never). The match is to the death.
//   BRAWLWORKS_START_SCREEN=MULTIPLAY_JOIN[:KEY=VALUE,...]
//     player and robot (as above, default fallback "Practice1.bot"), host
//     (the address to search; default the local network), seconds (as
//     above). The first game found is checked and joined with Connect.
#pragma once
#include <string>

class Game;

// Sets the game and the screen up; false, with the reason, when it cannot.
bool PrepareNetStart(Game& game, bool hosting, const std::string& spec, std::string& why);
