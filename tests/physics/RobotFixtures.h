// Robots as the match builds them (a chassis box with four wheel cylinders on
// child objects) on a small arena mesh, and ways to compare what two worlds
// made of them.
#pragma once
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsFixtures.h"

namespace phystest {

inline Quaternion Heading(float angle) {
  Quaternion q;
  q.y = std::sin(angle / 2);
  q.w = std::cos(angle / 2);
  return q;
}

// A floor of cells (enough vertices for the mesh to get a tree), a wall
// across the far end and a block on the floor.
inline std::unique_ptr<Model> ArenaModel(float extent = 200.0f, int cells = 8) {
  std::vector<Vector3> v;
  std::vector<VxfFace> f;
  auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    const int32_t n = static_cast<int32_t>(v.size());
    v.insert(v.end(), {a, b, c, d});
    f.push_back(VxfFace{n, n + 1, n + 2, 0});
    f.push_back(VxfFace{n, n + 2, n + 3, 0});
  };
  const float cell = 2 * extent / static_cast<float>(cells);
  for (int i = 0; i < cells; ++i) {
    for (int k = 0; k < cells; ++k) {
      const float x = -extent + cell * static_cast<float>(i), z = -extent + cell * static_cast<float>(k);
      quad(Vector3(x, 0, z), Vector3(x, 0, z + cell), Vector3(x + cell, 0, z + cell), Vector3(x + cell, 0, z));
    }
  }
  quad(Vector3(-extent, 0, extent), Vector3(-extent, 60, extent), Vector3(extent, 60, extent), Vector3(extent, 0, extent));
  const Vector3 lo(-120, 0, 120), hi(-80, 30, 160);
  quad(Vector3(lo.x, lo.y, lo.z), Vector3(lo.x, hi.y, lo.z), Vector3(hi.x, hi.y, lo.z), Vector3(hi.x, lo.y, lo.z));
  quad(Vector3(hi.x, lo.y, lo.z), Vector3(hi.x, hi.y, lo.z), Vector3(hi.x, hi.y, hi.z), Vector3(hi.x, lo.y, hi.z));
  return ModelBuilder("arena.vxf").Add(CollisionMesh("arena_collision", std::move(v), std::move(f))).Build();
}

struct RobotModels {
  std::unique_ptr<Model> chassis = ModelBuilder("chassis.vxf").Add(Box("ch_collision", 9, 26, 40, Vector3(0, 2, 0))).Build();
  // A wheel: its axis across the robot (x), centred on the object's origin.
  std::unique_ptr<Model> wheel = [] {
    auto c = Cylinder("lc_tire_collision", 4, 6);
    c->nodeTM.m[0][0] = 0, c->nodeTM.m[0][1] = -1;
    c->nodeTM.m[1][0] = 1, c->nodeTM.m[1][1] = 0;
    c->nodeTM.SetTranslation(-2, 0, 0);
    return ModelBuilder("wheel.vxf").Add(std::move(c)).Build();
  }();
  std::unique_ptr<Model> arena = ArenaModel();
};

// A world of an arena and robots; each robot records what it is told.
struct RobotWorld {
  explicit RobotWorld(const RobotModels& models, bool withArena = true) : models(models) {
    world.SetSimulationEnabled(1);
    if (withArena) {
      arena = ObjectAt(models.arena.get(), Vector3(), "arena");
      world.AddTopBody(arena.get());
      arena->Body()->SetCollisionMasks(collision::kArena, collision::kArenaMask);
    }
  }
  GameObject* AddRobot(Vector3 at, float heading = 0.0f) {
    auto robot = ObjectAt(models.chassis.get(), at, "robot");
    for (float wx : {-15.0f, 15.0f}) {
      for (float wz : {-14.0f, 14.0f}) robot->AddChild(ObjectAt(models.wheel.get(), Vector3(wx, 6, wz), "wheel"));
    }
    auto handler = std::make_unique<RecordingHandler>();
    hits.push_back(handler.get());
    robot->SetImpactHandler(std::move(handler));
    world.AddBody(robot.get(), nullptr);
    robot->Body()->SetCollisionMasks(collision::kRobot, collision::kRobotMask);
    robot->Body()->SetTransformQuaternion(Heading(heading), at);
    robots.push_back(std::move(robot));
    return robots.back().get();
  }
  // Re-aims a robot one drive interval (0.1 s) ahead, as the drive does.
  void Drive(size_t i, float speed, float heading = 0.0f) {
    RigidBody* body = robots[i]->Body();
    const Vector3 at = body->CurrentState().position;
    const Quaternion q = Heading(heading);
    Matrix4 turn;
    q.ToMatrix(turn);
    Vector3 ahead;
    TransformPoint4x3(ahead, Vector3(0, 0, speed * 0.1f), turn);
    body->SetTargetPoseQuaternion(q, at + ahead, 0.1f);
  }

  const RobotModels& models;
  PhysicsWorld world;
  std::unique_ptr<GameObject> arena;
  std::vector<std::unique_ptr<GameObject>> robots;
  std::vector<RecordingHandler*> hits;
};

inline bool SameBits(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

// Everything a contact record says about the contact (not which objects:
// the worlds compared hold different ones), as text for messages.
inline std::string Describe(const ContactRecord& c) {
  char text[256];
  std::snprintf(text, sizeof text, "t=%a p=(%a %a %a) n=(%a %a %a) m=(%a %a %a) g=%d/%d", c.time, c.point.x, c.point.y,
                c.point.z, c.ownNormal.x, c.ownNormal.y, c.ownNormal.z, c.ownMotion.x, c.ownMotion.y, c.ownMotion.z,
                c.ownGeometry, c.otherGeometry);
  return text;
}

// Whether two records hold bit for bit the same contact.
inline bool SameContact(const ContactRecord& a, const ContactRecord& b) {
  return SameBits(&a.time, &b.time, sizeof a.time) && SameBits(&a.point, &b.point, sizeof a.point) &&
         SameBits(&a.ownLocalPoint, &b.ownLocalPoint, sizeof(Vector3)) &&
         SameBits(&a.otherLocalPoint, &b.otherLocalPoint, sizeof(Vector3)) &&
         SameBits(&a.ownNormal, &b.ownNormal, sizeof(Vector3)) && SameBits(&a.otherNormal, &b.otherNormal, sizeof(Vector3)) &&
         SameBits(&a.ownBodyNormal, &b.ownBodyNormal, sizeof(Vector3)) &&
         SameBits(&a.otherBodyNormal, &b.otherBodyNormal, sizeof(Vector3)) &&
         SameBits(&a.ownMotion, &b.ownMotion, sizeof(Vector3)) && SameBits(&a.otherMotion, &b.otherMotion, sizeof(Vector3)) &&
         a.ownGeometry == b.ownGeometry && a.otherGeometry == b.otherGeometry && a.ownSource == b.ownSource &&
         a.otherSource == b.otherSource && a.otherCategory == b.otherCategory;
}

// The robot's body and its children's bodies stand alike and hold the same
// committed contacts in both worlds, bit for bit.
inline void ExpectSameBodies(GameObject* a, GameObject* b) {
  std::vector<RigidBody*> ba{a->Body()}, bb{b->Body()};
  for (int i = 0; i < a->ChildCount(); ++i) ba.push_back(a->Child(i)->Body());
  for (int i = 0; i < b->ChildCount(); ++i) bb.push_back(b->Child(i)->Body());
  ASSERT_EQ(ba.size(), bb.size());
  for (size_t i = 0; i < ba.size(); ++i) {
    const BodyState& sa = ba[i]->CurrentState();
    const BodyState& sb = bb[i]->CurrentState();
    EXPECT_TRUE(SameBits(&sa.position, &sb.position, sizeof(Vector3))) << "body " << i;
    EXPECT_TRUE(SameBits(sa.orientation, sb.orientation)) << "body " << i;
    ASSERT_EQ(ba[i]->committedCount, bb[i]->committedCount) << "body " << i;
    for (int c = 0; c < ba[i]->committedCount; ++c) {
      EXPECT_TRUE(SameContact(ba[i]->committed[c], bb[i]->committed[c]))
          << "body " << i << " contact " << c << "\n" << Describe(ba[i]->committed[c]) << "\n"
          << Describe(bb[i]->committed[c]);
    }
  }
}

}  // namespace phystest
