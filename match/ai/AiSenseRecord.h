// What a computer opponent knows for one decision. The robots' action
// weights read the SenseRecord part; the opponent adds the target's
// rotation, when it decided and what it chose.
//
// How the opponent fills the shared part:
//   ownPosition, ownRotation (pitch, heading, roll)  its robot's body
//   opponentPosition                                 the target robot's body
//   target                                           the goal it steers for
//   held                                             its pressed commands as they stood before the decision
//   front, rear, left, right                         the probe fractions (1: nothing within 500 units)
//   goalDistance                                     the distance to the nearest known hazard point
#pragma once
#include <cstdint>

#include "robots/SenseRecord.h"

struct AiSenseRecord : SenseRecord {
  // The target robot's pitch, heading, roll.
  Vector3 targetRotation;
  // Tick count of the decision.
  uint32_t decisionTime = 0;
  // The command the decision chose.
  int32_t lastCommand = 0;

  // The distance to the nearest known hazard point.
  float HazardDistance() const { return goalDistance; }
};
