// The match world: the players, hazards and effects of a fight.
#pragma once
#include <vector>

class Player;

class MatchWorld {
 public:
  MatchWorld();
  virtual ~MatchWorld();

  // Deletes the player (may be null) and drops it from the world's list;
  // returns the number of players left (0 for null).
  int RemovePlayer(Player* player);
  // Reads "Components.txt" into the shared catalogue once.
  void LoadComponentCatalogue();

 private:
  std::vector<Player*> players_;
};
