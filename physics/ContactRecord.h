// One contact as one of the two bodies sees it.
#pragma once
#include <cstdint>

#include "core/math/Vector3.h"

class RigidBody;

struct ContactRecord {
  // The body touched.
  RigidBody* otherBody = nullptr;
  // Time of the contact within the span under test (its start being 0).
  float time = 0.0f;
  // World space.
  Vector3 point;
  // The point in this body's frame, and in the other body's.
  Vector3 ownLocalPoint;
  Vector3 otherLocalPoint;
  // Surface directions at the contact as the shape test gives them (the
  // moving point's motion when it gives none), in world space ...
  Vector3 ownNormal;
  Vector3 otherNormal;
  // ... and turned into each geometry's frame.
  Vector3 ownBodyNormal;
  Vector3 otherBodyNormal;
  // How far each local point moves over the span.
  Vector3 ownMotion;
  Vector3 otherMotion;
  int32_t ownGeometry = -1;
  int32_t otherGeometry = -1;
  // The geometries' indices among the models' collision objects.
  int32_t ownSource = -1;
  int32_t otherSource = -1;
  uint32_t otherCategory = 0;
};

// Each body keeps at most this many pending and committed contacts.
inline constexpr int kMaxContacts = 5;
