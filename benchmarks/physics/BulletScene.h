// The benchmark scene in the reference library: the arena as one static
// triangle mesh under a bounding-volume tree, each robot one compound body
// (chassis box and four wheel cylinders), discrete collision, one 1/60 s step
// a frame. Robots are dynamic bodies without gravity whose velocity is set
// every frame to the drive speed, so pushing pairs stay in contact; like the
// robots they stand for they neither turn nor leave their lane.
#pragma once
#include <memory>

#include "core/math/Vector3.h"

namespace benchscene {

class BulletScene {
 public:
  // turning: head-on pairs that keep turning as they push (TurnAngle).
  BulletScene(int robotCount, bool headOn, bool turning = false);
  ~BulletScene();
  BulletScene(const BulletScene&) = delete;
  BulletScene& operator=(const BulletScene&) = delete;

  // Sets every robot's velocity as the drive would, then steps once.
  void Frame();
  // The fraction of the way from `from` to `to` at which the closest hit lies
  // (1 for none).
  float Ray(const Vector3& from, const Vector3& to) const;
  // Manifolds with at least one contact point after the last step.
  int TouchingPairs() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace benchscene
