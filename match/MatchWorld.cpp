// Stand-in until the match world is built: a player list only.
#include "match/MatchWorld.h"

#include <algorithm>

#include "robots/ComponentCatalogue.h"
#include "robots/Player.h"

MatchWorld::MatchWorld() = default;

MatchWorld::~MatchWorld() {
  for (Player* p : players_) delete p;
}

int MatchWorld::RemovePlayer(Player* player) {
  if (!player) return 0;
  players_.erase(std::remove(players_.begin(), players_.end(), player), players_.end());
  delete player;
  return static_cast<int>(players_.size());
}

void MatchWorld::LoadComponentCatalogue() { ComponentCatalogue::Shared().LoadDefault(); }
