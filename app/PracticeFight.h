// A practice fight started by a developer at the program's start
// (BRAWLWORKS_START_SCREEN=MAIN_GAME[:OPPONENT[,ARENA]]), before and
// besides the front-end screens that choose one.
#pragma once
#include <string>

class Game;

// Practice mode, a single-player game, the opponent read from its robot file
// (default "Practice1.bot"), the arena chosen by name (default the first of
// the list), and, when the current player has no robot, one read from
// another practice file given to the player for this run only. False, with
// the reason, when the fight cannot be set up.
bool PreparePracticeFight(Game& game, const std::string& spec, std::string& why);
// The opponent let go (before the physics world goes); the setup no longer names it.
void ReleasePracticeFight(Game& game);
