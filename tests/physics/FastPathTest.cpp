// The shape tests' fast paths (trees over large meshes, hulls shown apart,
// prepared and masked triangle pairs met last to first, results given
// again) against the plain triangle path, over a table of random poses and
// motions (shifts, turns in place, strikes through the other shape), over
// shapes touching or a hair apart, and over robots turning and striking in
// contact: the same answers, hit times, contacts and stop points, bit for
// bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "RobotFixtures.h"
#include "physics/TriangleTree.h"

using namespace phystest;

namespace {

enum Kind { kBoxKind, kCylinderKind, kPrismKind, kCubeKind, kFloorKind, kKinds };

const char* KindName(int k) {
  static const char* names[] = {"box", "cylinder", "prism mesh", "cube mesh", "floor mesh"};
  return names[k];
}

// A closed prism of many sides standing on its origin (enough vertices for a
// tree when it stands still).
std::unique_ptr<VX_CollisionMesh> PrismMesh(int sides, float radius, float height) {
  std::vector<Vector3> v;
  std::vector<VxfFace> f;
  for (int i = 0; i < sides; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
    v.emplace_back(radius * std::cos(a), 0.0f, radius * std::sin(a));
    v.emplace_back(radius * std::cos(a), height, radius * std::sin(a));
  }
  v.emplace_back(0.0f, 0.0f, 0.0f);
  v.emplace_back(0.0f, height, 0.0f);
  const int32_t bottom = 2 * sides, top = 2 * sides + 1;
  for (int i = 0; i < sides; ++i) {
    const int32_t a = 2 * i, b = 2 * ((i + 1) % sides);
    f.push_back(VxfFace{a, b, b + 1, 0});
    f.push_back(VxfFace{a, b + 1, a + 1, 0});
    f.push_back(VxfFace{bottom, b, a, 0});
    f.push_back(VxfFace{top, a + 1, b + 1, 0});
  }
  return CollisionMesh("s", std::move(v), std::move(f));
}

std::unique_ptr<Model> KindModel(int kind) {
  switch (kind) {
    case kBoxKind: return ModelBuilder().Add(Box("s", 4, 6, 8)).Build();
    case kCylinderKind: return ModelBuilder().Add(Cylinder("s", 3, 2.5f)).Build();
    case kPrismKind: return ModelBuilder().Add(PrismMesh(32, 3, 5)).Build();
    case kCubeKind: return ModelBuilder().Add(CuboidMesh("s", Vector3(-2, 0, -3), Vector3(2, 4, 3))).Build();
    default: return ArenaModel(16.0f, 8);
  }
}

struct Pose {
  Quaternion orientation;
  Vector3 position;
};

// One pair as a test meets it: a moving over the span from one pose to
// another, b likewise or standing.
struct PairCase {
  int kindA, kindB;
  Pose aFrom, aTo, bFrom, bTo;
  bool aMoves, bMoves;
};

struct PairWorld {
  PairWorld(const PairCase& c, bool fast) : ma(KindModel(c.kindA)), mb(KindModel(c.kindB)) {
    world.SetSimulationEnabled(1);
    world.SetFastShapeTests(fast);
    world.SetReuseTestResults(fast);
    a = ObjectAt(ma.get(), Vector3(), "a");
    b = ObjectAt(mb.get(), Vector3(), "b");
    world.AddBody(a.get(), nullptr);
    world.AddBody(b.get(), nullptr);
    a->Body()->SetTransformQuaternion(c.aFrom.orientation, c.aFrom.position);
    b->Body()->SetTransformQuaternion(c.bFrom.orientation, c.bFrom.position);
    a->Body()->SetTargetPoseQuaternion(c.aTo.orientation, c.aTo.position, 1.0f);
    b->Body()->SetTargetPoseQuaternion(c.bTo.orientation, c.bTo.position, 1.0f);
    span = c.aMoves || c.bMoves ? 1.0f : 0.0f;
    Test(c);
  }
  // The pair test as the look-ahead runs it; again runs it once more.
  void Test(const PairCase& c) {
    for (RigidBody* body : {a->Body(), b->Body()}) {
      body->BeginStep(2.0f);
      body->PrepareMotion(1.0f);
      body->InvalidateBounds(-1.0f);
    }
    a->Body()->moving = c.aMoves;
    b->Body()->moving = c.bMoves;
    world.SetHitTime(span);
    const Matrix4 i = Matrix4::Identity();
    result = world.CollideBodies(a->Body(), i, i, b->Body(), i, i, 0.0f, span);
  }
  PhysicsWorld world;
  std::unique_ptr<Model> ma, mb;
  std::unique_ptr<GameObject> a, b;
  float span = 0.0f;
  int result = 0;
};

Quaternion RandomTurn(std::mt19937& random, float most) {
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  Vector3 axis(unit(random), unit(random), unit(random));
  const float length = Length(axis);
  axis = length > 1e-3f ? axis / length : Vector3(0, 1, 0);
  const float angle = most * unit(random);
  Quaternion q;
  q.x = axis.x * std::sin(angle / 2);
  q.y = axis.y * std::sin(angle / 2);
  q.z = axis.z * std::sin(angle / 2);
  q.w = std::cos(angle / 2);
  return q;
}

Quaternion Times(const Quaternion& a, const Quaternion& b) {
  Quaternion q;
  q.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
  q.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
  q.y = a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x;
  q.z = a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w;
  return q;
}

PairCase RandomCase(std::mt19937& random) {
  std::uniform_int_distribution<int> kind(0, kKinds - 1), coin(0, 3);
  std::uniform_real_distribution<float> near(-6.0f, 6.0f), step(-4.0f, 4.0f);
  PairCase c;
  c.kindA = kind(random);
  do c.kindB = kind(random);
  while (c.kindA == kFloorKind && c.kindB == kFloorKind);
  // The floor stands still, under the other shape.
  if (c.kindA == kFloorKind) std::swap(c.kindA, c.kindB);
  c.bFrom.orientation = c.kindB == kFloorKind ? Quaternion() : RandomTurn(random, 3.1f);
  c.bFrom.position = c.kindB == kFloorKind ? Vector3(0, 0, 0) : Vector3(0, 0, 0);
  c.aFrom.orientation = RandomTurn(random, 3.1f);
  c.aFrom.position = Vector3(near(random), c.kindB == kFloorKind ? 2.0f + near(random) / 2 : near(random), near(random));
  // (A large mesh moving is the slowest case on the plain path: seldom.)
  c.aMoves = coin(random) != 0 && (c.kindA != kPrismKind || coin(random) == 0);
  c.bMoves = c.kindB != kFloorKind && coin(random) == 0 && (c.kindB != kPrismKind || coin(random) == 0);
  std::uniform_real_distribution<float> swing(-2.5f, 2.5f), across(-12.0f, 12.0f);
  auto moved = [&](const Pose& from, bool moves) {
    Pose to = from;
    if (!moves) return to;
    switch (coin(random)) {
      case 0: {
        // Turning in place about the vertical, as a robot turns.
        Quaternion q;
        const float angle = swing(random) / 2;
        q.y = std::sin(angle / 2);
        q.w = std::cos(angle / 2);
        to.orientation = Times(q, from.orientation);
        break;
      }
      case 1:
        // A strike: a wide swing and a long way, through the other shape.
        to.position = from.position + Vector3(across(random), across(random) / 3, across(random));
        to.orientation = Times(RandomTurn(random, 2.5f), from.orientation);
        break;
      default:
        to.position = from.position + Vector3(step(random), step(random), step(random));
        if (coin(random) != 0) to.orientation = Times(RandomTurn(random, 0.8f), from.orientation);
        break;
    }
    return to;
  };
  c.aTo = moved(c.aFrom, c.aMoves);
  c.bTo = moved(c.bFrom, c.bMoves);
  return c;
}

void ExpectSameLists(const RigidBody* fast, const RigidBody* plain, const RigidBody* fastOther,
                     const RigidBody* plainOther) {
  ASSERT_EQ(fast->pendingCount, plain->pendingCount);
  for (int i = 0; i < fast->pendingCount; ++i) {
    SCOPED_TRACE(::testing::Message() << "contact " << i);
    EXPECT_TRUE(SameContact(fast->pending[i], plain->pending[i]))
        << Describe(fast->pending[i]) << "\n" << Describe(plain->pending[i]);
    EXPECT_EQ(fast->pending[i].otherBody == fastOther, plain->pending[i].otherBody == plainOther);
  }
}

TEST(FastPaths, ShapePairsGiveThePlainPathsContacts) {
  std::mt19937 random(1717);
  int withContacts = 0, trials = 0;
  for (int trial = 0; trial < 600; ++trial) {
    const PairCase c = RandomCase(random);
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ": " << KindName(c.kindA) << (c.aMoves ? " moving" : "")
                                      << " against " << KindName(c.kindB) << (c.bMoves ? " moving" : ""));
    PairWorld fast(c, true), plain(c, false);
    ++trials;
    ASSERT_EQ(fast.result, plain.result);
    const float fastHit = fast.world.HitTime(), plainHit = plain.world.HitTime();
    EXPECT_TRUE(SameBits(&fastHit, &plainHit, sizeof(float)));
    EXPECT_EQ(fast.world.LastCylinderLevel(), plain.world.LastCylinderLevel());
    ExpectSameLists(fast.a->Body(), plain.a->Body(), fast.b->Body(), plain.b->Body());
    ExpectSameLists(fast.b->Body(), plain.b->Body(), fast.a->Body(), plain.a->Body());
    if (plain.a->Body()->pendingCount > 0) ++withContacts;
    // The same test again: given from what was kept, with the same contacts.
    fast.Test(c);
    ASSERT_EQ(fast.result, plain.result);
    EXPECT_EQ(fast.world.HitTime(), plain.world.HitTime());
    ExpectSameLists(fast.a->Body(), plain.a->Body(), fast.b->Body(), plain.b->Body());
    ExpectSameLists(fast.b->Body(), plain.b->Body(), fast.a->Body(), plain.a->Body());
    if (::testing::Test::HasFailure()) break;
  }
  // The table meets both kinds of answer often.
  EXPECT_GT(withContacts, trials / 4);
  EXPECT_LT(withContacts, trials * 3 / 4);
}

TEST(FastPaths, TouchingAndGrazingShapesGiveThePlainPathsContacts) {
  // Shapes side by side, a hair apart, touching or pressed a little into
  // each other, pushed together or sliding past with a slight turn: thin
  // swept triangles whose corners lie next to the other shape's faces, where
  // the culls of triangle pairs by sides and distances decide.
  struct Touch {
    int kindA, kindB;
    float reach;  // centre distance at which they touch, along x
    bool lying;   // cylinders on their side, as wheels are
  };
  const Touch touches[] = {{kCylinderKind, kCylinderKind, 5.0f, false}, {kCylinderKind, kCylinderKind, 5.0f, true},
                           {kBoxKind, kBoxKind, 6.0f, false},           {kCylinderKind, kBoxKind, 5.5f, false},
                           {kCubeKind, kBoxKind, 5.0f, false},          {kCylinderKind, kCubeKind, 4.5f, true}};
  const float gaps[] = {-0.05f, -2e-3f, -1e-4f, 0.0f, 1e-4f, 1e-3f, 2e-3f, 0.02f};
  std::mt19937 random(31);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int withContacts = 0, trials = 0;
  for (const Touch& touch : touches) {
    for (float gap : gaps) {
      for (int motion = 0; motion < 4; ++motion) {
        PairCase c;
        c.kindA = touch.kindA;
        c.kindB = touch.kindB;
        Quaternion side;
        if (touch.lying) {
          side.z = std::sin(0.7853982f);
          side.w = std::cos(0.7853982f);
        }
        c.aFrom.orientation = c.bFrom.orientation = side;
        c.aFrom.position = Vector3(touch.reach + gap, touch.lying ? 2.5f : 0.0f, 0.3f * unit(random));
        c.bFrom.position = Vector3(0, touch.lying ? 2.5f : 0.0f, 0);
        c.aMoves = true;
        c.bMoves = motion >= 2;
        c.aTo = c.aFrom;
        c.bTo = c.bFrom;
        // Pushed into the other (0, 2) or sliding along it (1, 3), turning a
        // little about the vertical.
        const float push = motion % 2 == 0 ? 0.5f + 1.5f * std::fabs(unit(random)) : 0.05f * unit(random);
        c.aTo.position = c.aFrom.position + Vector3(-push, 0.0f, motion % 2 == 0 ? 0.2f * unit(random) : 2.0f);
        Quaternion turn;
        const float angle = 0.15f * unit(random);
        turn.y = std::sin(angle / 2);
        turn.w = std::cos(angle / 2);
        c.aTo.orientation = Times(turn, side);
        if (c.bMoves) c.bTo.position = c.bFrom.position + Vector3(0.5f * push, 0.0f, -0.5f * unit(random));
        SCOPED_TRACE(::testing::Message() << KindName(c.kindA) << " against " << KindName(c.kindB) << ", gap " << gap
                                          << ", motion " << motion);
        PairWorld fast(c, true), plain(c, false);
        ++trials;
        ASSERT_EQ(fast.result, plain.result);
        const float fastHit = fast.world.HitTime(), plainHit = plain.world.HitTime();
        EXPECT_TRUE(SameBits(&fastHit, &plainHit, sizeof(float)));
        ExpectSameLists(fast.a->Body(), plain.a->Body(), fast.b->Body(), plain.b->Body());
        ExpectSameLists(fast.b->Body(), plain.b->Body(), fast.a->Body(), plain.a->Body());
        if (plain.a->Body()->pendingCount > 0) ++withContacts;
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
  EXPECT_GT(withContacts, trials / 2);
}

TEST(FastPaths, RobotsTurningAndStrikingStopWhereThePlainPathStopsThem) {
  // Pairs of robots pushing while they turn, and a robot spinning into
  // another: the fast paths (results given again too) and the plain
  // triangle path give the same poses and contacts after every frame.
  RobotModels models;
  RobotWorld fast(models), plain(models);
  plain.world.SetFastShapeTests(false);
  plain.world.SetReuseTestResults(false);
  for (RobotWorld* w : {&fast, &plain}) {
    w->AddRobot(Vector3(0, 1, -35));
    w->AddRobot(Vector3(3, 1, 35), 3.14159265f);
    w->AddRobot(Vector3(100, 1, -10), 0.3f);
    w->AddRobot(Vector3(104, 1, 32), 2.8f);
  }
  int touching = 0;
  for (int frame = 0; frame < 70; ++frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    const float swing = 0.3f * std::sin(0.1f * static_cast<float>(frame));
    for (RobotWorld* w : {&fast, &plain}) {
      w->Drive(0, 120.0f, swing);
      w->Drive(1, 120.0f, 3.14159265f - swing);
      // The third closes in, then spins on the spot into the fourth.
      w->Drive(2, frame < 20 ? 120.0f : 0.0f, 0.3f + (frame < 20 ? 0.0f : 0.6f * static_cast<float>(frame - 20)));
      w->Drive(3, 60.0f, 2.8f);
      w->world.Step(1.0f / 60.0f);
    }
    for (size_t r = 0; r < fast.robots.size(); ++r) {
      SCOPED_TRACE(::testing::Message() << "robot " << r);
      ExpectSameBodies(fast.robots[r].get(), plain.robots[r].get());
      ASSERT_EQ(fast.hits[r]->calls.size(), plain.hits[r]->calls.size());
    }
    if (plain.robots[0]->Body()->committedCount > 0) ++touching;
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(touching, 30);
  // The spinning robot met the other.
  EXPECT_FALSE(plain.hits[3]->calls.empty());
}

TEST(FastPaths, RaysGiveThePlainPathsFractions) {
  RobotModels models;
  RobotWorld fast(models), plain(models);
  plain.world.SetFastShapeTests(false);
  std::mt19937 random(99);
  std::uniform_real_distribution<float> across(-150.0f, 150.0f), height(-5.0f, 40.0f), angle(-3.0f, 3.0f);
  for (int i = 0; i < 6; ++i) {
    const Vector3 at(across(random) / 2, 1, across(random) / 2);
    const float heading = angle(random);
    fast.AddRobot(at, heading);
    plain.AddRobot(at, heading);
  }
  int hits = 0;
  for (int ray = 0; ray < 200; ++ray) {
    const Vector3 from(across(random), height(random), across(random)), to(across(random), height(random), across(random));
    const uint32_t mask = ray % 3 == 0 ? collision::kRobot : 0xFFFFFFFFu;
    GameObject* excluded = ray % 5 == 0 ? fast.robots[static_cast<size_t>(ray) % 6].get() : nullptr;
    GameObject* excludedPlain = excluded ? plain.robots[static_cast<size_t>(ray) % 6].get() : nullptr;
    const float a = fast.world.CreatePointBody(from, to, excluded, mask);
    const float b = plain.world.CreatePointBody(from, to, excludedPlain, mask);
    EXPECT_TRUE(SameBits(&a, &b, sizeof a)) << "ray " << ray << ": " << a << " against " << b;
    if (b < 1.0f) ++hits;
  }
  EXPECT_GT(hits, 50);
  // Short rays through points around a robot's chassis: most pass close by
  // its box and wheels, hitting them or just missing.
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int grazing = 0;
  for (int ray = 0; ray < 300; ++ray) {
    const Vector3 at = fast.robots[static_cast<size_t>(ray) % 6]->Body()->CurrentState().position;
    const Vector3 through = at + Vector3(17.0f * unit(random), 6.0f + 9.0f * unit(random), 25.0f * unit(random));
    const Vector3 reach(30.0f * unit(random), 10.0f * unit(random), 30.0f * unit(random));
    const float a = fast.world.CreatePointBody(through - reach, through + reach, nullptr, collision::kRobot);
    const float b = plain.world.CreatePointBody(through - reach, through + reach, nullptr, collision::kRobot);
    EXPECT_TRUE(SameBits(&a, &b, sizeof a)) << "grazing ray " << ray << ": " << a << " against " << b;
    if (b < 1.0f) ++grazing;
  }
  EXPECT_GT(grazing, 60);
  EXPECT_LT(grazing, 240);
}

// Rays asked again (answers kept, in a step and over steps) and rays asked
// while the world is held still (bodies checked once), between which robots
// and crates move, change masks and step: the plain path asks each afresh.
TEST(FastPaths, RaysAskedAgainOrHeldStillGiveThePlainPathsFractions) {
  RobotModels models;
  RobotWorld fast(models), plain(models);
  plain.world.SetFastShapeTests(false);
  std::mt19937 random(17);
  std::uniform_real_distribution<float> across(-150.0f, 150.0f), height(-5.0f, 40.0f), unit(-1.0f, 1.0f);
  for (int i = 0; i < 4; ++i) {
    const Vector3 at(across(random) / 2, 1, across(random) / 2);
    fast.AddRobot(at, 0.5f * static_cast<float>(i));
    plain.AddRobot(at, 0.5f * static_cast<float>(i));
  }
  // Crates standing alone (a box and nothing else; one turned), which a
  // world held still meets without a walk.
  const std::unique_ptr<Model> crate =
      ModelBuilder("crate.vxf").Add(Box("crate_collision", 20, 30, 16, Vector3(6, 2, -4))).Build();
  const Vector3 cratesAt[2] = {Vector3(70, 0, -40), Vector3(-60, 0, 50)};
  std::vector<std::unique_ptr<GameObject>> crates;
  for (RobotWorld* w : {&fast, &plain}) {
    for (int c = 0; c < 2; ++c) {
      crates.push_back(ObjectAt(crate.get(), cratesAt[c], "crate"));
      w->world.AddTopBody(crates.back().get());
      crates.back()->Body()->SetCollisionMasks(collision::kArena, collision::kArenaMask);
      crates.back()->Body()->SetTransformQuaternion(Heading(0.7f * static_cast<float>(c)), cratesAt[c]);
    }
  }
  struct Ray {
    Vector3 from, to;
    uint32_t mask;
  };
  std::vector<Ray> rays;
  for (int i = 0; i < 60; ++i) {
    const uint32_t mask = i % 2 ? collision::kRobot : 0xFFFFFFFFu;
    if (i >= 40) {
      // Close by a crate: hits and near misses.
      const Vector3 through =
          cratesAt[i % 2] + Vector3(24.0f * unit(random), 10.0f + 13.0f * unit(random), 20.0f * unit(random));
      const Vector3 reach(12.0f * unit(random), 4.0f * unit(random), 12.0f * unit(random));
      rays.push_back({through - reach, through + reach, 0xFFFFFFFFu});
    } else if (i % 4 < 2) {
      rays.push_back({Vector3(across(random), height(random), across(random)),
                      Vector3(across(random), height(random), across(random)), mask});
    } else {
      // Close by a robot: hits and near misses.
      const Vector3 at = fast.robots[static_cast<size_t>(i) % 4]->Body()->CurrentState().position;
      const Vector3 through = at + Vector3(17.0f * unit(random), 6.0f + 9.0f * unit(random), 25.0f * unit(random));
      const Vector3 reach(30.0f * unit(random), 10.0f * unit(random), 30.0f * unit(random));
      rays.push_back({through - reach, through + reach, mask});
    }
  }
  int hits = 0;
  const auto ask = [&](const Ray& r, const char* what, int round, size_t i) {
    const float a = fast.world.CreatePointBody(r.from, r.to, nullptr, r.mask);
    const float b = plain.world.CreatePointBody(r.from, r.to, nullptr, r.mask);
    EXPECT_TRUE(SameBits(&a, &b, sizeof a))
        << what << " ray " << i << " in round " << round << ": " << a << " against " << b;
    if (b < 1.0f) ++hits;
    return b;
  };
  int changedAnswers = 0;
  for (int round = 0; round < 6; ++round) {
    const bool held = round % 2 == 1;
    fast.world.HoldStillForQueries(held);
    plain.world.HoldStillForQueries(held);
    for (size_t i = 0; i < rays.size(); ++i) {
      ask(rays[i], "first", round, i);
      ask(rays[i], "again", round, i);
      if (i > 0) ask(rays[i - 1], "earlier", round, i);
    }
    fast.world.HoldStillForQueries(false);
    plain.world.HoldStillForQueries(false);
    // Between rounds: a robot put elsewhere, one taken out of the robots'
    // category and back, a step of them all. Rays across both are asked
    // just before and again just after.
    const auto across = [&](size_t robot, uint32_t mask) {
      const Vector3 at = fast.robots[robot]->Body()->CurrentState().position;
      return Ray{at + Vector3(-50, 7, 0), at + Vector3(50, 7, 0), mask};
    };
    const Ray changed[2] = {across(static_cast<size_t>(round) % 4, 0xFFFFFFFFu),
                            across(static_cast<size_t>(round + 1) % 4, collision::kRobot)};
    float before[2];
    for (size_t i = 0; i < 2; ++i) before[i] = ask(changed[i], "before a change", round, i);
    for (RobotWorld* w : {&fast, &plain}) {
      RigidBody* body = w->robots[static_cast<size_t>(round) % 4]->Body();
      const Vector3 at = body->CurrentState().position;
      body->SetTransformQuaternion(Heading(0.3f * static_cast<float>(round)), at + Vector3(4, 0, 60));
      RigidBody* other = w->robots[static_cast<size_t>(round + 1) % 4]->Body();
      if (round % 3 == 0) {
        other->SetCollisionMasks(collision::kArena, collision::kArenaMask);
      } else {
        other->SetCollisionMasks(collision::kRobot, collision::kRobotMask);
      }
      if (round == 3) {
        w->Drive(0, 120.0f, 0.4f);
        w->world.Step(1.0f / 60.0f);
      }
    }
    for (size_t i = 0; i < 2; ++i) changedAnswers += ask(changed[i], "after a change", round, i) != before[i];
  }
  // Moved away, each robot crossed is missed after; taken out of the
  // robots' category (and back) twice.
  EXPECT_GE(changedAnswers, 8);
  EXPECT_GT(hits, 200);
  EXPECT_LT(hits, 1000);
  // The rays by the crates hit them or pass them closely.
  int crateHits = 0;
  for (size_t i = 40; i < rays.size(); ++i) crateHits += ask(rays[i], "crate", 6, i) < 1.0f;
  EXPECT_GT(crateHits, 4);
  EXPECT_LT(crateHits, 18);
  // Over steps: the rays asked again after steps that drive a robot (rays
  // for the arena's category walk only the crates, standing as they stood),
  // and after a crate is put a little aside (between steps, then stepped).
  const auto askArena = [&](int round, float* answers) {
    for (size_t i = 40; i < rays.size(); ++i) {
      const Ray arena{rays[i].from, rays[i].to, collision::kArena};
      answers[i - 40] = ask(arena, "arena", round, i);
      ask(arena, "arena asked again", round, i);
    }
  };
  int crateAnswersChanged = 0;
  float answers[20] = {}, moved[20] = {};
  for (int step = 0; step < 4; ++step) {
    if (step == 2) {
      for (size_t w = 0; w < 2; ++w) {
        RigidBody* body = crates[2 * w]->Body();
        body->SetTransformQuaternion(body->CurrentState().orientation, cratesAt[0] + Vector3(3, 0, 2));
      }
      askArena(7 + step, moved);
      for (size_t i = 0; i < 20; ++i) crateAnswersChanged += moved[i] != answers[i];
    }
    for (RobotWorld* w : {&fast, &plain}) {
      w->Drive(static_cast<size_t>(step) % 4, 120.0f, 0.3f * static_cast<float>(step));
      w->world.Step(1.0f / 60.0f);
    }
    askArena(7 + step, answers);
  }
  EXPECT_GT(crateAnswersChanged, 0);
}

TEST(FastPaths, TreeFindsEveryTriangleNearABoxOrASegment) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> at(-50.0f, 50.0f), size(0.0f, 6.0f);
  const int n = 300;
  std::vector<float> boxes(6 * n);
  std::vector<uint8_t> usable(n, 1);
  for (int t = 0; t < n; ++t) {
    for (int k = 0; k < 3; ++k) {
      boxes[6 * t + k] = at(random);
      boxes[6 * t + 3 + k] = boxes[6 * t + k] + size(random);
    }
    if (t % 17 == 0) usable[t] = 0;
  }
  TriangleTree tree;
  tree.Build(boxes.data(), usable);
  auto overlaps = [&](int t, const float lo[3], const float hi[3]) {
    for (int k = 0; k < 3; ++k) {
      if (lo[k] > boxes[6 * t + 3 + k] || hi[k] < boxes[6 * t + k]) return false;
    }
    return true;
  };
  for (int q = 0; q < 200; ++q) {
    float lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
      lo[k] = at(random);
      hi[k] = lo[k] + 2 * size(random);
    }
    std::vector<int32_t> found;
    tree.Overlapping(lo, hi, found);
    ASSERT_TRUE(std::is_sorted(found.begin(), found.end()));
    for (int t = 0; t < n; ++t) {
      const bool listed = std::binary_search(found.begin(), found.end(), t);
      if (usable[t] && overlaps(t, lo, hi)) {
        EXPECT_TRUE(listed) << "triangle " << t;
      }
      if (!usable[t]) {
        EXPECT_FALSE(listed) << "triangle " << t;
      }
    }
    // A segment: every triangle whose box it passes through is listed.
    const float a[3] = {at(random), at(random), at(random)}, b[3] = {at(random), at(random), at(random)};
    std::vector<int32_t> near;
    tree.NearSegment(a, b, 0.5f, near);
    ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
    for (int t = 0; t < n; ++t) {
      if (!usable[t]) continue;
      // Sampled along the segment: a point inside the widened box.
      for (int s = 0; s <= 64; ++s) {
        const float f = static_cast<float>(s) / 64.0f;
        const float p[3] = {a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f};
        bool inside = true;
        for (int k = 0; k < 3; ++k) inside = inside && p[k] >= boxes[6 * t + k] - 0.5f && p[k] <= boxes[6 * t + 3 + k] + 0.5f;
        if (inside) {
          EXPECT_TRUE(std::binary_search(near.begin(), near.end(), t)) << "triangle " << t;
          break;
        }
      }
    }
  }
}

}  // namespace
