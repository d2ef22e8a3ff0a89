// The step run per group of bodies that can meet: each group ends where the
// whole-world step ends it when the group is alone in the world.
#include <gtest/gtest.h>

#include "RobotFixtures.h"
#include "physics/BodyPartNode.h"

using namespace phystest;

namespace {

// Four pairs driving head on in lanes 100 apart, each its own way.
struct PairPlan {
  float x;
  float offset;         // of the second robot, across the lane
  float speed[2];
  float heading[2];     // the second robot's heading is turned by 180 degrees
};
constexpr PairPlan kPairs[] = {
    {-150.0f, 0.0f, {120.0f, 120.0f}, {0.0f, 0.0f}},  // straight into each other
    {-50.0f, 12.0f, {90.0f, 90.0f}, {0.0f, 0.0f}},    // corner first
    {50.0f, 0.0f, {120.0f, 60.0f}, {0.25f, -0.1f}},   // at an angle, one slower
    {150.0f, -6.0f, {150.0f, 40.0f}, {0.0f, 0.15f}},
};

void AddPair(RobotWorld& w, const PairPlan& p) {
  w.AddRobot(Vector3(p.x, 1, -40), p.heading[0]);
  w.AddRobot(Vector3(p.x + p.offset, 1, 40), 3.14159265f + p.heading[1]);
}

void DrivePair(RobotWorld& w, size_t first, const PairPlan& p) {
  w.Drive(first, p.speed[0], p.heading[0]);
  w.Drive(first + 1, p.speed[1], 3.14159265f + p.heading[1]);
}

// The bodies of a robot: the chassis, then the wheels.
std::vector<RigidBody*> BodiesOf(GameObject* robot) {
  std::vector<RigidBody*> bodies{robot->Body()};
  for (int i = 0; i < robot->ChildCount(); ++i) bodies.push_back(robot->Child(i)->Body());
  return bodies;
}

void ExpectSameRobot(GameObject* a, GameObject* b) {
  const BodyState& sa = a->Body()->CurrentState();
  const BodyState& sb = b->Body()->CurrentState();
  EXPECT_TRUE(SameBits(&sa.position, &sb.position, sizeof(Vector3)))
      << sa.position.x << " " << sa.position.y << " " << sa.position.z << " against " << sb.position.x << " "
      << sb.position.y << " " << sb.position.z;
  EXPECT_TRUE(SameBits(sa.orientation, sb.orientation));
  EXPECT_EQ(*a->Position(), *b->Position());
  const std::vector<RigidBody*> ba = BodiesOf(a), bb = BodiesOf(b);
  for (size_t i = 0; i < ba.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "body " << i);
    ASSERT_EQ(ba[i]->committedCount, bb[i]->committedCount);
    for (int c = 0; c < ba[i]->committedCount; ++c) {
      EXPECT_TRUE(SameContact(ba[i]->committed[c], bb[i]->committed[c]))
          << Describe(ba[i]->committed[c]) << "\n" << Describe(bb[i]->committed[c]);
    }
  }
}

TEST(StepGroups, EightRobotsStopWhereEachPairStopsAlone) {
  RobotModels models;
  RobotWorld eight(models);
  std::vector<std::unique_ptr<RobotWorld>> alone;
  for (const PairPlan& p : kPairs) {
    AddPair(eight, p);
    alone.push_back(std::make_unique<RobotWorld>(models));
    AddPair(*alone.back(), p);
    // The whole world steps together: the step's rules as they stand.
    alone.back()->world.SetGroupedStep(false);
  }
  std::vector<int> contactFrames(8, 0);
  for (int frame = 0; frame < 36; ++frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    for (size_t k = 0; k < alone.size(); ++k) {
      DrivePair(eight, 2 * k, kPairs[k]);
      DrivePair(*alone[k], 0, kPairs[k]);
      alone[k]->world.Step(1.0f / 60.0f);
    }
    eight.world.Step(1.0f / 60.0f);
    // The pairs are too far apart to meet: each steps on its own (and each
    // robot alone while it is still far from the other).
    EXPECT_GE(eight.world.LastStepGroups(), 4);
    if (frame > 24) {
      EXPECT_EQ(eight.world.LastStepGroups(), 4);
    }
    for (size_t k = 0; k < alone.size(); ++k) {
      for (size_t r = 0; r < 2; ++r) {
        SCOPED_TRACE(::testing::Message() << "pair " << k << " robot " << r);
        ExpectSameRobot(eight.robots[2 * k + r].get(), alone[k]->robots[r].get());
        ASSERT_EQ(eight.hits[2 * k + r]->calls.size(), alone[k]->hits[r]->calls.size());
        if (eight.robots[2 * k + r]->Body()->HasSolidContact()) ++contactFrames[2 * k + r];
      }
    }
    for (const auto& robot : eight.robots) ExpectMatricesOfOrientations(robot->Body());
    if (::testing::Test::HasFailure()) return;
  }
  // Every robot was met, and pushed for a while.
  for (int n : contactFrames) EXPECT_GT(n, 3);
}

TEST(StepGroups, AContactElsewhereNoLongerHoldsABodyBack) {
  // d runs toward a wall it would reach late in the frame; c, elsewhere,
  // is about to touch e. Stepping the whole world together, c's contact
  // makes the world back off at once, and d, having a contact ahead too, is
  // the first body stopped for the frame; in groups d goes on toward its
  // wall as it would alone.
  for (bool grouped : {true, false}) {
    SCOPED_TRACE(grouped ? "in groups" : "the whole world together");
    PhysicsWorld world;
    world.SetSimulationEnabled(1);
    world.SetGroupedStep(grouped);
    auto model = BoxModel();
    auto c = ObjectAt(model.get(), Vector3(0, 0, 100), "c");
    auto e = ObjectAt(model.get(), Vector3(2.0005f, 0, 100), "e");
    auto wall = ObjectAt(model.get(), Vector3(2.9f, 0, 0), "wall");
    auto d = ObjectAt(model.get(), Vector3(0, 0, 0), "d");
    for (GameObject* o : {c.get(), e.get(), wall.get(), d.get()}) {
      world.AddBody(o, nullptr);
      o->Body()->SetCollisionMasks(collision::kRobot, collision::kRobotMask);
    }
    c->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(1, 0, 100), 0.1f);
    d->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(1, 0, 0), 0.1f);
    world.Step(0.1f);
    EXPECT_GE(e->PositionX() - c->PositionX(), 2.0f) << "c never runs into e";
    EXPECT_GE(wall->PositionX() - d->PositionX(), 2.0f) << "d never runs into the wall";
    if (grouped) {
      EXPECT_EQ(world.LastStepGroups(), 2);
      EXPECT_GT(d->PositionX(), 0.5f) << "d closes most of its gap";
    } else {
      EXPECT_EQ(world.LastStepGroups(), 1);
      EXPECT_EQ(d->PositionX(), 0.0f) << "d stopped for c's contact";
    }
  }
}

TEST(StepGroups, GroupsFollowWhoCanMeetWithinTheFrame) {
  RobotModels models;
  RobotWorld w(models);
  // Two robots in a lane, 5 units between them, and a third far off.
  w.AddRobot(Vector3(-100, 1, 0));
  w.AddRobot(Vector3(-100, 1, 45), 3.14159265f);
  w.AddRobot(Vector3(100, 1, 0));
  // Slowly none can reach another within the frame: three groups.
  for (size_t i = 0; i < 3; ++i) w.Drive(i, 30.0f, i == 1 ? 3.14159265f : 0.0f);
  w.world.Step(1.0f / 60.0f);
  EXPECT_EQ(w.world.LastStepGroups(), 3);
  // Fast enough to close the gap within the frame, the two in the lane
  // step together.
  w.Drive(0, 30.0f);
  w.Drive(1, 600.0f, 3.14159265f);
  w.Drive(2, 30.0f);
  w.world.Step(1.0f / 60.0f);
  EXPECT_EQ(w.world.LastStepGroups(), 2);
  // Told to be in the lane within the frame, the third joins them: one
  // group, the whole world.
  w.robots[2]->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(-100, 1, -40), 1.0f / 60.0f);
  w.Drive(0, 30.0f);
  w.Drive(1, 600.0f, 3.14159265f);
  w.world.Step(1.0f / 60.0f);
  EXPECT_EQ(w.world.LastStepGroups(), 1);
  // Far apart and standing, each robot is a group of its own; the arena,
  // which none of them reaches, is in none (and there is no pair to test).
  w.robots[2]->Body()->SetTransformQuaternion(Quaternion(), Vector3(100, 1, 100));
  w.robots[1]->Body()->SetTransformQuaternion(Quaternion(), Vector3(0, 1, -100));
  for (size_t i = 0; i < 3; ++i) w.Drive(i, 0.0f);
  w.world.Step(1.0f / 60.0f);
  EXPECT_EQ(w.world.LastStepGroups(), 3);
  EXPECT_EQ(w.world.LastStepPasses(), 1);
}

TEST(StepGroups, TheLastMoverJoinsTheGroupsItReaches) {
  // Two robots far apart drive slowly; a third, added last, is sent across
  // within the frame along a line 30 beside them: its reach joins what it
  // passes, whether or not the two before it were together.
  struct Case {
    float fromX, toX;
    int groups;
  };
  const Case cases[] = {
      {-100.0f, 100.0f, 1},  // past both: one group, the whole world
      {-100.0f, -40.0f, 2},  // past the first only
      {0.0f, 0.0f, 3},       // past neither
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "to x " << c.toX);
    RobotModels models;
    RobotWorld w(models);
    w.AddRobot(Vector3(-100, 1, 0));
    w.AddRobot(Vector3(100, 1, 0));
    w.AddRobot(Vector3(c.fromX, 1, 30));
    w.Drive(0, 30.0f);
    w.Drive(1, 30.0f);
    w.robots[2]->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(c.toX, 1, 30), 1.0f / 60.0f);
    w.world.Step(1.0f / 60.0f);
    EXPECT_EQ(w.world.LastStepGroups(), c.groups);
  }
}

TEST(StepGroups, AStillRobotPutElsewhereIsMetWhereItStands) {
  // A robot standing still keeps its bounds through the passes of a step,
  // never into the next: put in another robot's way between two steps, it
  // stops that robot where it now stands. With a second driver far off the
  // bodies step in groups, and the still robot's box is its new place's.
  for (bool grouped : {false, true}) {
    SCOPED_TRACE(grouped ? "in groups" : "the whole world together");
    RobotModels models;
    RobotWorld w(models);
    GameObject* driver = w.AddRobot(Vector3(0, 1, -60));
    GameObject* still = w.AddRobot(Vector3(150, 1, 100));
    if (grouped) w.AddRobot(Vector3(-150, 1, -60));
    bool met = false;
    int groups = 0;
    for (int frame = 0; frame < 30; ++frame) {
      if (frame == 6) {
        still->Body()->SetTransformQuaternion(Quaternion(), Vector3(0, 1, driver->PositionZ() + 50.0f));
      }
      w.Drive(0, 120.0f);
      if (grouped) w.Drive(2, 60.0f);
      w.world.Step(1.0f / 60.0f);
      groups = std::max(groups, w.world.LastStepGroups());
      EXPECT_LE(driver->PositionZ(), still->PositionZ() - 40.0f + 1e-3f) << "frame " << frame;
      for (RigidBody* b : BodiesOf(driver)) {
        for (int i = 0; i < b->committedCount; ++i) {
          const RigidBody* other = b->committed[i].otherBody;
          for (RigidBody* s : BodiesOf(still)) met = met || other == s;
        }
      }
    }
    EXPECT_TRUE(met);
    EXPECT_EQ(groups > 1, grouped);
  }
}

TEST(StepGroups, AHeldRobotReachesWhereItsWheelIsSentOrPut) {
  // A robot told each frame to head where it stands keeps its pose and
  // heading from frame to frame, and a second drives 200 off: two groups,
  // frame after frame. Then one of the held robot's wheels is sent, or put,
  // next to the other robot: that frame its reach joins them.
  for (bool put : {false, true}) {
    SCOPED_TRACE(put ? "put" : "sent");
    RobotModels models;
    RobotWorld w(models);
    GameObject* held = w.AddRobot(Vector3(-100, 1, 0));
    w.AddRobot(Vector3(100, 1, 0));
    RigidBody* body = held->Body();
    RigidBody* wheel = held->Child(0)->Body();
    for (int frame = 0; frame < 6; ++frame) {
      // (The wheel is held too: sent, only where it heads changes.)
      for (RigidBody* b : {body, wheel}) {
        const BodyState s = b->CurrentState();
        b->SetTargetPoseQuaternion(s.orientation, s.position, 1.0f / 60.0f);
      }
      w.Drive(1, 30.0f);
      if (frame == 5) {
        // (Where the wheel sits beside the chassis is its own pose's.)
        const Vector3 beside(185, 6, 0);
        const Quaternion turn = wheel->CurrentState().orientation;
        if (put) wheel->SetTransformQuaternion(turn, beside);
        wheel->SetTargetPoseQuaternion(turn, beside, 1.0f / 60.0f);
      }
      w.world.Step(1.0f / 60.0f);
      EXPECT_EQ(w.world.LastStepGroups(), frame == 5 ? 1 : 2) << "frame " << frame;
    }
  }
}

TEST(StepGroups, AStillBodyInSeveralGroupsHearsOfThem) {
  // Two robots far apart both drive into the arena's wall: the arena steps
  // with each of their groups, and hears of their contacts once a step.
  RobotModels models;
  RobotWorld w(models);
  auto handler = std::make_unique<RecordingHandler>();
  RecordingHandler* arenaHits = handler.get();
  w.arena->SetImpactHandler(std::move(handler));
  w.AddRobot(Vector3(-150, 1, 150));
  w.AddRobot(Vector3(150, 1, 150));
  int pushing = 0;
  for (int frame = 0; frame < 24; ++frame) {
    w.Drive(0, 120.0f);
    w.Drive(1, 120.0f);
    arenaHits->calls.clear();
    w.world.Step(1.0f / 60.0f);
    EXPECT_EQ(w.world.LastStepGroups(), 2);
    ASSERT_LE(arenaHits->calls.size(), 1u) << "one report a step";
    bool both = true;
    for (auto& robot : w.robots) {
      EXPECT_LT(robot->PositionZ() + 20.0f, 200.0f) << "never into the wall";
      bool heard = false;
      for (RigidBody* b : BodiesOf(robot.get())) {
        for (int i = 0; i < b->committedCount; ++i) heard = heard || b->committed[i].otherBody == w.arena->Body();
      }
      both = both && heard;
    }
    if (both) {
      ++pushing;
      EXPECT_EQ(arenaHits->calls.size(), 1u);
      EXPECT_EQ(w.arena->Body()->committedCount, kMaxContacts);
    }
  }
  EXPECT_GT(pushing, 5);
}

TEST(StepGroups, ATurningPartReachesWhatItCanHit) {
  // A hull with an arm on a part tree, the arm reaching 10 along +x; boxes
  // stand off the hull's sides, where the arm only comes once it has turned;
  // a third body drives far off. Turning, the arm's reach joins the boxes to
  // its group; it stops on one as the whole world stepping together stops it.
  auto armModel = ModelBuilder()
                      .Add(MeshNode("arm", Vector3(0, 0, 0)))
                      .Add(Box("hull", 2, 2, 2))
                      .Add(Box("arm_col", 1, 8, 1, Vector3(6, 0, 0)))
                      .Build();
  auto boxModel = BoxModel(2.0f);
  struct Run {
    PhysicsWorld world;
    std::unique_ptr<GameObject> weapon, box, other, far;
    BodyPartNode* arm = nullptr;
  };
  auto make = [&](Run& r, bool grouped) {
    r.world.SetSimulationEnabled(1);
    r.world.SetGroupedStep(grouped);
    r.weapon = ObjectAt(armModel.get(), Vector3(), "weapon");
    r.box = ObjectAt(boxModel.get(), Vector3(5, 0, -7), "box");
    r.other = ObjectAt(boxModel.get(), Vector3(5, 0, 7), "other");
    r.far = ObjectAt(boxModel.get(), Vector3(100, 0, 0), "far");
    for (GameObject* o : {r.weapon.get(), r.box.get(), r.other.get(), r.far.get()}) {
      r.world.AddBody(o, nullptr);
      o->Body()->SetCollisionMasks(collision::kRobot, collision::kRobotMask);
    }
    auto node = std::make_unique<BodyPartNode>();
    node->AddCollisionName("arm_col");
    node->SetAttachName("arm");
    node->gameObject = r.weapon.get();
    r.arm = node.release();
    r.arm->Build(r.weapon->GetRenderObject(), r.weapon->Body(), Vector3(), nullptr, nullptr);
    r.arm->Body()->SetCollisionMasks(collision::kRobot, collision::kRobotMask);
  };
  Run grouped, whole;
  make(grouped, true);
  make(whole, false);
  for (Run* r : {&grouped, &whole}) {
    r->arm->Body()->SetTargetPoseQuaternion(Heading(1.5707963f), Vector3(), 0.1f);
    r->far->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(110, 0, 0), 0.1f);
    r->world.Step(0.1f);
  }
  EXPECT_EQ(grouped.world.LastStepGroups(), 2);
  const Quaternion& a = grouped.arm->Body()->CurrentState().orientation;
  const Quaternion& b = whole.arm->Body()->CurrentState().orientation;
  EXPECT_TRUE(SameBits(&a, &b, sizeof a)) << a.y << " " << a.w << " against " << b.y << " " << b.w;
  EXPECT_LT(std::fabs(a.y), 0.5f) << "stopped by a box well before a quarter turn";
  EXPECT_GT(grouped.arm->Body()->committedCount, 0);
  EXPECT_EQ(grouped.arm->Body()->committedCount, whole.arm->Body()->committedCount);
  EXPECT_EQ(grouped.far->PositionX(), 110.0f);
  for (Run* r : {&grouped, &whole}) ExpectMatricesOfOrientations(r->weapon->Body());
}

}  // namespace
