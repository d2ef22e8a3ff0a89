/*
 * Rates how much the computer opponent wants to use a weapon, by distance and reach, and builds
 * controls that take the player's key where one is bound.
 */
#include "robots/components/Weapon.h"

#include <algorithm>

#include "robots/SenseRecord.h"

uint8_t Weapon::ComputeActionWeight(const SenseRecord& r, int action) {
  const float dx = r.opponentPosition.x - r.ownPosition.x;
  const float dz = r.opponentPosition.z - r.ownPosition.z;
  const float d2 = dx * dx + dz * dz;
  if (d2 > 8000.0f) return 2;
  // At d2 = 4000 this gives 50, or 175 with the target in reach; 225 is the most possible.
  int w = static_cast<int>((8000.0f - d2) * 0.0125f);
  if (TargetInReach(1)) w += 125;
  return static_cast<uint8_t>(std::clamp(w, 0, 255));
}

std::unique_ptr<ComponentControl> Weapon::CreateControlOfType(int type, const std::string& label, int defaultKey,
                                                              const KeyMap& keys, const ClassGuid& owner) {
  auto control = std::make_unique<WeaponControl>(type, label, defaultKey, owner);
  if (auto it = keys.find(type); it != keys.end()) control->SetKey(it->second);
  return control;
}
