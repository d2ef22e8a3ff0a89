// The physics line of the renderer's status text, built from the counts the
// physics world exposes.
#pragma once
#include <string>

#include "render/StatusTextSource.h"

class PhysicsWorld;
class SceneRenderer;

// The "Num of bodies" line.
class PhysicsStatsOverlay : public StatusTextSource {
 public:
  std::string Text() override;
  PhysicsWorld* world = nullptr;
};
// Remembers the world and adds the overlay to the renderer's status text.
void RegisterPhysicsStatsOverlay(PhysicsWorld* world, SceneRenderer* renderer);
