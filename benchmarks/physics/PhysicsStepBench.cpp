// The cost of one physics step with robot-sized bodies driving into each
// other on an arena-sized collision mesh, and of one ray across the arena.
//
// Each robot is a chassis box (26 x 9 x 40) with four wheel cylinders
// (radius 6, 4 wide) on child objects, as the match builds them. The arena is
// one collision mesh 600 units across: a floor of 40-unit cells, four walls
// and a few blocks (about 700 triangles). Robots drive in pairs head on, at
// 120 units a second, re-aiming every frame as the drive does; the timing
// starts once every pair is pushing against each other, so each step has
// its look-ahead, back-off and freeze passes. Time per iteration is the
// cost of one 60 Hz step.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "world/ModelInstance.h"
#include "assets/vxf/Model.h"
#include "assets/vxf/VxfObjects.h"
#include "world/GameObject.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpeed = 120.0f;

std::unique_ptr<Model> Finish(std::unique_ptr<Model> model) {
  model->PostLoad();
  model->converted = true;
  model->loaded = true;
  return model;
}

std::unique_ptr<Model> NewModel(const char* name) {
  auto model = std::make_unique<Model>(name);
  model->objectList = std::make_unique<VX_ObjectList>();
  return model;
}

// Appends the quad a-b-c-d (two triangles) to a mesh.
void Quad(VX_Mesh& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  const int32_t n = static_cast<int32_t>(mesh.vertices.size());
  mesh.vertices.insert(mesh.vertices.end(), {a, b, c, d});
  mesh.faces.push_back(VxfFace{n, n + 1, n + 2, 0});
  mesh.faces.push_back(VxfFace{n, n + 2, n + 3, 0});
}

void Block(VX_Mesh& mesh, Vector3 lo, Vector3 hi) {
  const Vector3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                        {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  Quad(mesh, p[4], p[5], p[6], p[7]);
  Quad(mesh, p[0], p[1], p[5], p[4]);
  Quad(mesh, p[1], p[2], p[6], p[5]);
  Quad(mesh, p[2], p[3], p[7], p[6]);
  Quad(mesh, p[3], p[0], p[4], p[7]);
}

std::unique_ptr<Model> ArenaModel() {
  auto collision = std::make_unique<VX_CollisionMesh>();
  collision->name = "arena_collision";
  VX_Mesh& mesh = collision->mesh;
  constexpr float kExtent = 300.0f, kCell = 40.0f, kWall = 120.0f;
  for (float x = -kExtent; x < kExtent; x += kCell) {
    for (float z = -kExtent; z < kExtent; z += kCell) {
      Quad(mesh, Vector3(x, 0, z), Vector3(x, 0, z + kCell), Vector3(x + kCell, 0, z + kCell), Vector3(x + kCell, 0, z));
    }
  }
  for (float s = -kExtent; s < kExtent; s += kCell) {
    for (float h = 0; h < kWall; h += kCell) {
      Quad(mesh, Vector3(s, h, -kExtent), Vector3(s + kCell, h, -kExtent), Vector3(s + kCell, h + kCell, -kExtent),
           Vector3(s, h + kCell, -kExtent));
      Quad(mesh, Vector3(s, h, kExtent), Vector3(s, h + kCell, kExtent), Vector3(s + kCell, h + kCell, kExtent),
           Vector3(s + kCell, h, kExtent));
      Quad(mesh, Vector3(-kExtent, h, s), Vector3(-kExtent, h + kCell, s), Vector3(-kExtent, h + kCell, s + kCell),
           Vector3(-kExtent, h, s + kCell));
      Quad(mesh, Vector3(kExtent, h, s), Vector3(kExtent, h, s + kCell), Vector3(kExtent, h + kCell, s + kCell),
           Vector3(kExtent, h + kCell, s));
    }
  }
  Block(mesh, Vector3(-230, 0, -230), Vector3(-190, 30, -190));
  Block(mesh, Vector3(190, 0, 190), Vector3(230, 30, 230));
  Block(mesh, Vector3(-20, 0, 200), Vector3(20, 50, 240));
  mesh.SetFlatNormals();
  auto model = NewModel("arena.vxf");
  model->objectList->Add(std::move(collision));
  return Finish(std::move(model));
}

std::unique_ptr<Model> ChassisModel() {
  auto box = std::make_unique<VX_CollisionBox>();
  box->name = "ch_collision";
  box->height = 9;
  box->width = 26;
  box->length = 40;
  box->nodeTM.SetTranslation(0, 2, 0);
  auto model = NewModel("chassis.vxf");
  model->objectList->Add(std::move(box));
  return Finish(std::move(model));
}

// A wheel: its axis across the robot (x), centred on the object's origin.
std::unique_ptr<Model> WheelModel() {
  auto wheel = std::make_unique<VX_CollisionCylinder>();
  wheel->name = "lc_tire_collision";
  wheel->height = 4;
  wheel->radius = 6;
  wheel->nodeTM.m[0][0] = 0, wheel->nodeTM.m[0][1] = -1;
  wheel->nodeTM.m[1][0] = 1, wheel->nodeTM.m[1][1] = 0;
  wheel->nodeTM.SetTranslation(-2, 0, 0);
  auto model = NewModel("wheel.vxf");
  model->objectList->Add(std::move(wheel));
  return Finish(std::move(model));
}

struct Arena {
  explicit Arena(int robotCount, bool headOn) : headOn(headOn) {
    arenaModel = ArenaModel();
    chassisModel = ChassisModel();
    wheelModel = WheelModel();
    world.SetSimulationEnabled(1);
    arena = std::make_unique<GameObject>();
    arena->name = "Arena";
    arena->SetModel(arenaModel.get());
    world.AddTopBody(arena.get());
    arena->Body()->SetCollisionMasks(collision::kArena, collision::kArenaMask);
    for (int i = 0; i < robotCount; ++i) {
      // Pairs in lanes 100 apart; in a pair one faces +z, the other -z.
      const int lane = i / 2;
      const float x = -150.0f + 100.0f * lane;
      const bool first = i % 2 == 0;
      auto robot = std::make_unique<GameObject>();
      robot->name = "robot";
      robot->SetModel(chassisModel.get());
      for (float wx : {-15.0f, 15.0f}) {
        for (float wz : {-14.0f, 14.0f}) {
          auto wheel = std::make_unique<GameObject>();
          wheel->SetModel(wheelModel.get());
          wheel->SetPosition(wx, 6, wz);
          robot->AddChild(std::move(wheel));
        }
      }
      // Head on, 60 units apart; otherwise side by side in the lane.
      const float z = headOn ? (first ? -50.0f : 50.0f) : -100.0f;
      robot->SetPosition(headOn ? x : x + (first ? -35.0f : 35.0f), 1, z);
      world.AddBody(robot.get(), nullptr);
      robot->Body()->SetCollisionMasks(collision::kRobot, collision::kRobotMask);
      direction.push_back(headOn && !first ? -1.0f : 1.0f);
      robots.push_back(std::move(robot));
    }
  }
  // Every robot re-aims one drive interval ahead, then the world steps.
  void Frame() {
    // Robots on their own shuttle up and down their lane, clear of the walls.
    if (!headOn && ++frames % 90 == 0) {
      for (float& d : direction) d = -d;
    }
    for (size_t i = 0; i < robots.size(); ++i) {
      RigidBody* body = robots[i]->Body();
      const Vector3 at = body->CurrentState().position;
      body->SetTargetPoseQuaternion(Quaternion(), at + Vector3(0, 0, direction[i] * kSpeed * 0.1f), 0.1f);
    }
    world.Step(kFrame);
  }

  PhysicsWorld world;
  std::unique_ptr<Model> arenaModel, chassisModel, wheelModel;
  std::unique_ptr<GameObject> arena;
  std::vector<std::unique_ptr<GameObject>> robots;
  std::vector<float> direction;
  bool headOn = true;
  int frames = 0;
};

void RunSteps(benchmark::State& state, bool headOn) {
  Arena arena(static_cast<int>(state.range(0)), headOn);
  // Headlong pairs meet within half a second; wait until they push.
  for (int i = 0; i < (headOn ? 40 : 2); ++i) arena.Frame();
  int64_t passes = 0, steps = 0, contacts = 0;
  for (auto _ : state) {
    arena.Frame();
    passes += arena.world.LastStepPasses();
    ++steps;
    contacts += arena.robots[0]->Body()->HasSolidContact() ? 1 : 0;
  }
  state.counters["passes/step"] = benchmark::Counter(static_cast<double>(passes) / static_cast<double>(steps));
  state.counters["contact"] = benchmark::Counter(static_cast<double>(contacts) / static_cast<double>(steps));
  state.counters["of 60Hz frame"] =
      benchmark::Counter(static_cast<double>(steps) * kFrame, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Robots pushing head on against each other, in pairs.
void BM_StepInContact(benchmark::State& state) { RunSteps(state, true); }
BENCHMARK(BM_StepInContact)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

// The same robots driving on their own (nothing near but the floor below).
void BM_StepDrivingFree(benchmark::State& state) { RunSteps(state, false); }
BENCHMARK(BM_StepDrivingFree)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);

// One ray across the arena against the mesh and two robots.
void BM_RayAcrossTheArena(benchmark::State& state) {
  Arena arena(2, true);
  float sum = 0.0f;
  for (auto _ : state) {
    sum += arena.world.CreatePointBody(Vector3(-250, 5, -40), Vector3(250, 5, 60), nullptr, 0xFFFFFFFFu);
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RayAcrossTheArena)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
