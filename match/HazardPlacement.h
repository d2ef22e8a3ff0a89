// Which hazards a match gets, decided once on the host (or alone) before the
// hazards are made: from one layout of the arena's layout file chosen at
// random, or, when the arena has no usable layout, on up to three hazard
// points drawn at random, each with one of the kinds the point allows.
// Plain data: the hazard points in, (point index, kind bit) pairs out, in
// the order the hazards are added and sent to the other players.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/math/Matrix4.h"
#include "match/HazardConfigFile.h"
#include "match/protocol/GameMessages.h"

class Model;

// At most this many hazards are placed at random.
inline constexpr int kMaxRandomHazards = 3;

// A hazard point of the arena model: its name, the hazard kinds its data
// allows (the attachment type bits) and where it stands (the hazard's
// placement).
struct HazardPointInfo {
  std::string name;
  uint32_t typeBits = 0;
  Matrix4 transform = Matrix4::Identity();
};

// A placement is the game message's record (point index, kind bit); a kind
// bit naming no hazard kind places nothing.

// The arena model's hazard points in model order (attachment points whose
// name, upper-cased, holds "HAZARDPOINT").
std::vector<HazardPointInfo> HazardPointsOf(const Model& arena);

// One of the hazard bits (0x80 to 0x4000) of typeBits, each with the same
// chance (one GameRand draw); -1 when it has none.
int PickHazardBit(uint32_t typeBits);

// For each entry in order, every point in order whose name equals the entry's
// exactly and whose type bits share a bit with the entry's kind.
std::vector<HazardPlacement> PlacementsFromLayout(const HazardLayoutBlock& block,
                                                  const std::vector<HazardPointInfo>& points);

// min(points, kMaxRandomHazards) different points drawn with GameRand, each
// with PickHazardBit of its bits.
std::vector<HazardPlacement> RandomPlacements(const std::vector<HazardPointInfo>& points);

// The match's hazards: one of the file's layouts drawn with GameRand when it
// has any (the file may be null), else RandomPlacements.
std::vector<HazardPlacement> ChooseHazardPlacements(const HazardConfigFile* layouts,
                                                    const std::vector<HazardPointInfo>& points);
