// The status lines the game hands the renderer.
#include <gtest/gtest.h>

#include "app/PhysicsStatsOverlay.h"
#include "tests/physics/PhysicsFixtures.h"

using namespace phystest;

namespace {

// Checks that the overlay's text counts top bodies only: an object with one child is added to the
// world once, and the number is 1, not 2.
TEST(PhysicsStatsOverlay, StatusTextCountsTheTopBodies) {
  PhysicsWorld world;
  auto model = BoxModel();
  auto a = ObjectAt(model.get(), Vector3());
  a->AddChild(ObjectAt(model.get(), Vector3()));
  world.AddBody(a.get(), nullptr);
  PhysicsStatsOverlay overlay;
  overlay.world = &world;
  EXPECT_EQ(overlay.Text(), "\nNum of bodies 1\n");
}

}  // namespace
