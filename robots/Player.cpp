// Stand-in until robots and player files are built: a name only; the file is
// left as it is, so nothing a later version writes is lost.
#include "robots/Player.h"

Player::Player() = default;
Player::Player(const std::string&) {}
Player::~Player() = default;
int Player::Save(const std::string&) { return 1; }
