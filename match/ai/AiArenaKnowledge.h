// What a computer opponent is told about the arena before a fight: points
// worth driving to, and where the hazards stand.
#pragma once
#include <vector>

#include "core/math/Vector3.h"

struct AiArenaKnowledge {
  std::vector<Vector3> keyPoints;
  // One per placed hazard, in placement order.
  std::vector<Vector3> hazardPoints;
};
