// The match world's house robots: the kind chosen by the opponent's name,
// the grid of the current arena, the hazards of this world.
#include "match/Hazard.h"
#include "match/MatchWorld.h"
#include "match/ai/HouseRobots.h"
#include "robots/GameSetup.h"

std::unique_ptr<Player> MatchWorld::MakeHouseRobot(OpponentKind kind, Bot* target, GameSetup* setup) {
  const ArenaInfo* arena = setup ? setup->CurrentArena() : nullptr;
  std::unique_ptr<HouseRobotController> robot;
  switch (kind) {
    case OpponentKind::kRedGiant:
      robot = std::make_unique<RedGiantController>(arena);
      break;
    case OpponentKind::kExecutioner:
      robot = std::make_unique<ExecutionerController>(arena);
      break;
    case OpponentKind::kCommando:
      robot = std::make_unique<CommandoController>(arena);
      break;
    case OpponentKind::kComputer:
      return nullptr;
  }
  robot->SetTarget(target);
  robot->SetHazardSource([this] {
    std::vector<Vector3> points;
    for (int i = 0; i < HazardCount(); ++i) {
      if (const Hazard* h = HazardAt(i)) points.push_back(h->Position());
    }
    return points;
  });
  return robot;
}
