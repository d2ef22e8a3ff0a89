// The cost of one physics step with robot-sized bodies on an arena-sized
// collision mesh, and of one ray across the arena, each beside the same scene
// in a reference physics library (see BulletScene.h).
//
// Each robot is a chassis box (26 x 9 x 40) with four wheel cylinders
// (radius 6, 4 wide) on child objects, as the match builds them. The arena is
// one collision mesh 600 units across: a floor of 40-unit cells, four walls
// and three blocks (840 triangles). Robots drive at 120 units a second,
// re-aiming every frame as the drive does: in pairs head on (the timing
// starts once every pair is pushing against each other, so each step has its
// look-ahead, back-off and freeze passes), in pairs that keep turning as they
// push, or each in a lane of its own.
// Time per iteration is the cost of one 60 Hz step. After the runs a table
// gives both libraries' costs (processor time) and their ratios, and a second
// one the same scenes run taking turns (PrintInterleaved).
#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchScene.h"
#include "BulletScene.h"
#include "assets/vxf/Model.h"
#include "assets/vxf/VxfObjects.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace {

using namespace benchscene;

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

std::unique_ptr<Model> ArenaModel() {
  auto collision = std::make_unique<VX_CollisionMesh>();
  collision->name = "arena_collision";
  const TriangleSoup soup = ArenaTriangles();
  collision->mesh.vertices = soup.vertices;
  for (size_t i = 0; i + 2 < soup.indices.size(); i += 3) {
    collision->mesh.faces.push_back(VxfFace{soup.indices[i], soup.indices[i + 1], soup.indices[i + 2], 0});
  }
  collision->mesh.SetFlatNormals();
  auto model = NewModel("arena.vxf");
  model->objectList->Add(std::move(collision));
  return Finish(std::move(model));
}

std::unique_ptr<Model> ChassisModel() {
  auto box = std::make_unique<VX_CollisionBox>();
  box->name = "ch_collision";
  box->height = kChassisHeight;
  box->width = kChassisWidth;
  box->length = kChassisLength;
  box->nodeTM.SetTranslation(0, kChassisLift, 0);
  auto model = NewModel("chassis.vxf");
  model->objectList->Add(std::move(box));
  return Finish(std::move(model));
}

// A wheel: its axis across the robot (x), centred on the object's origin.
std::unique_ptr<Model> WheelModel() {
  auto wheel = std::make_unique<VX_CollisionCylinder>();
  wheel->name = "lc_tire_collision";
  wheel->height = kWheelWidth;
  wheel->radius = kWheelRadius;
  wheel->nodeTM.m[0][0] = 0, wheel->nodeTM.m[0][1] = -1;
  wheel->nodeTM.m[1][0] = 1, wheel->nodeTM.m[1][1] = 0;
  wheel->nodeTM.SetTranslation(-kWheelWidth / 2, 0, 0);
  auto model = NewModel("wheel.vxf");
  model->objectList->Add(std::move(wheel));
  return Finish(std::move(model));
}

Quaternion Heading(float angle) {
  Quaternion q;
  q.y = std::sin(angle / 2);
  q.w = std::cos(angle / 2);
  return q;
}

struct Arena {
  // lanesAlike: every pair turns as the first does (the lanes then differ
  // only in where they lie). lane (0 to 3): only that pair of the 8-robot
  // scene, placed and turning as there (robotCount is then 2).
  Arena(int robotCount, bool headOn, bool turning = false, bool lanesAlike = false, int lane = -1)
      : headOn(headOn || turning), turning(turning), lanesAlike(lanesAlike) {
    std::vector<RobotStart> starts = RobotStarts(lane < 0 ? robotCount : 8, this->headOn);
    if (lane >= 0) {
      starts = {starts[2 * lane], starts[2 * lane + 1]};
      firstTurner = 2 * lane;
    }
    arenaModel = ArenaModel();
    chassisModel = ChassisModel();
    wheelModel = WheelModel();
    world.SetSimulationEnabled(1);
    arena = std::make_unique<GameObject>();
    arena->name = "Arena";
    arena->SetModel(arenaModel.get());
    world.AddTopBody(arena.get());
    arena->Body()->SetCollisionMasks(collision::kArena, collision::kArenaMask);
    for (const RobotStart& start : starts) {
      auto robot = std::make_unique<GameObject>();
      robot->name = "robot";
      robot->SetModel(chassisModel.get());
      for (float wx : {-kWheelX, kWheelX}) {
        for (float wz : {-kWheelZ, kWheelZ}) {
          auto wheel = std::make_unique<GameObject>();
          wheel->SetModel(wheelModel.get());
          wheel->SetPosition(wx, kWheelY, wz);
          robot->AddChild(std::move(wheel));
        }
      }
      robot->SetPosition(start.position.x, start.position.y, start.position.z);
      world.AddBody(robot.get(), nullptr);
      robot->Body()->SetCollisionMasks(collision::kRobot, collision::kRobotMask);
      direction.push_back(start.direction);
      robots.push_back(std::move(robot));
    }
  }
  // Every robot re-aims one drive interval ahead, then the world steps.
  void Frame() {
    if (!headOn && ++frames % kShuttleFrames == 0) {
      for (float& d : direction) d = -d;
    }
    for (size_t i = 0; i < robots.size(); ++i) {
      RigidBody* body = robots[i]->Body();
      const Vector3 at = body->CurrentState().position;
      // Turning robots aim at the heading one drive interval ahead.
      const int ahead = frames + static_cast<int>(kAimAhead / kFrame + 0.5f);
      const int turner = static_cast<int>(lanesAlike ? i % 2 : i) + firstTurner;
      const Quaternion heading = turning ? Heading(TurnAngle(ahead, turner)) : Quaternion();
      body->SetTargetPoseQuaternion(heading, at + Vector3(0, 0, direction[i] * kSpeed * kAimAhead), kAimAhead);
    }
    if (headOn) ++frames;
    world.Step(kFrame);
  }

  PhysicsWorld world;
  std::unique_ptr<Model> arenaModel, chassisModel, wheelModel;
  std::unique_ptr<GameObject> arena;
  std::vector<std::unique_ptr<GameObject>> robots;
  std::vector<float> direction;
  bool headOn = true;
  bool turning = false;
  bool lanesAlike = false;
  int firstTurner = 0;  // the first robot's place in the 8-robot scene's turns
  int frames = 0;
};

// Headlong pairs meet within half a second; the timing starts once they push.
constexpr int kWarmUpFrames = 40;

// replay: whether a pair test met with the same inputs gives its result
// again; off, every pass measures the narrow phase itself.
void RunSteps(benchmark::State& state, bool headOn, bool turning = false, bool replay = true) {
  Arena arena(static_cast<int>(state.range(0)), headOn, turning);
  arena.world.SetReuseTestResults(replay);
  for (int i = 0; i < (headOn ? kWarmUpFrames : 2); ++i) arena.Frame();
  int64_t passes = 0, groupPasses = 0, groups = 0, steps = 0, contacts = 0;
  for (auto _ : state) {
    arena.Frame();
    passes += arena.world.LastStepPasses();
    groupPasses += arena.world.LastStepGroupPasses();
    groups += arena.world.LastStepGroups();
    ++steps;
    contacts += arena.robots[0]->Body()->HasSolidContact() ? 1 : 0;
  }
  // passes/step: the most any group made (groups of pairs far apart step on
  // their own, so this is the worst pair's); passes/group: their mean.
  state.counters["passes/step"] = benchmark::Counter(static_cast<double>(passes) / static_cast<double>(steps));
  state.counters["passes/group"] =
      benchmark::Counter(static_cast<double>(groupPasses) / static_cast<double>(std::max<int64_t>(groups, 1)));
  state.counters["contact"] = benchmark::Counter(static_cast<double>(contacts) / static_cast<double>(steps));
}

void RunBulletSteps(benchmark::State& state, bool headOn, bool turning = false) {
  BulletScene scene(static_cast<int>(state.range(0)), headOn, turning);
  for (int i = 0; i < (headOn ? kWarmUpFrames : 2); ++i) scene.Frame();
  int64_t touching = 0, steps = 0;
  for (auto _ : state) {
    scene.Frame();
    touching += scene.TouchingPairs();
    ++steps;
  }
  state.counters["touching pairs"] = benchmark::Counter(static_cast<double>(touching) / static_cast<double>(steps));
}

// Robots pushing head on against each other, in pairs.
void BM_Pushing(benchmark::State& state) { RunSteps(state, true); }
void BM_PushingBullet(benchmark::State& state) { RunBulletSteps(state, true); }
// The same robots driving on their own (nothing near but the floor below).
void BM_Free(benchmark::State& state) { RunSteps(state, false); }
void BM_FreeBullet(benchmark::State& state) { RunBulletSteps(state, false); }
BENCHMARK(BM_Pushing)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PushingBullet)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Free)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeBullet)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
// Pairs pushing while they turn: no step meets the poses of one before, so
// nothing found before can be given again.
void BM_Turning(benchmark::State& state) { RunSteps(state, true, true); }
void BM_TurningBullet(benchmark::State& state) { RunBulletSteps(state, true, true); }
BENCHMARK(BM_Turning)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurningBullet)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);
// Robots pushing head on with nothing given again: the narrow phase runs in
// full on every pass (beside the same Bullet scene as pushing).
void BM_PushingNoReplay(benchmark::State& state) { RunSteps(state, true, false, false); }
BENCHMARK(BM_PushingNoReplay)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);

// One ray across the arena against the mesh and two robots (it meets nothing).
void BM_Ray(benchmark::State& state) {
  Arena arena(2, true);
  float sum = 0.0f;
  for (auto _ : state) sum += arena.world.CreatePointBody(kRayFrom, kRayTo, nullptr, 0xFFFFFFFFu);
  benchmark::DoNotOptimize(sum);
}
void BM_RayBullet(benchmark::State& state) {
  BulletScene scene(2, true);
  float sum = 0.0f;
  for (auto _ : state) sum += scene.Ray(kRayFrom, kRayTo);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Ray)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayBullet)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration for the table at the end.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, as the default reporter has them.
  TableReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        // Processor time: on a shared machine the wall clock also counts
        // other work.
        microseconds[run.benchmark_name()] = run.GetAdjustedCPUTime() * Scale(run.time_unit);
      }
    }
  }
  std::map<std::string, double> microseconds;

 private:
  static double Scale(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond: return 1e-3;
      case benchmark::kMicrosecond: return 1.0;
      case benchmark::kMillisecond: return 1e3;
      default: return 1e6;
    }
  }
};

void PrintTable(const std::map<std::string, double>& us) {
  auto find = [&](const std::string& name) {
    auto it = us.find(name);
    return it == us.end() ? -1.0 : it->second;
  };
  std::printf("\n%-26s %14s %14s %8s\n", "", "this project", "reference", "ratio");
  auto row = [&](const std::string& label, const std::string& ours, const std::string& reference) {
    const double a = find(ours), b = find(reference);
    if (a < 0 || b < 0) return;
    std::printf("%-26s %11.1f us %11.1f us %7.1fx\n", label.c_str(), a, b, a / b);
  };
  for (const char* robots : {"2", "4", "8"}) {
    row(std::string(robots) + " robots pushing", std::string("BM_Pushing/") + robots,
        std::string("BM_PushingBullet/") + robots);
  }
  for (const char* robots : {"2", "4", "8"}) {
    row(std::string(robots) + " robots free", std::string("BM_Free/") + robots, std::string("BM_FreeBullet/") + robots);
  }
  for (const char* robots : {"2", "8"}) {
    row(std::string(robots) + " robots turning", std::string("BM_Turning/") + robots,
        std::string("BM_TurningBullet/") + robots);
  }
  for (const char* robots : {"2", "8"}) {
    row(std::string(robots) + " pushing, no replay", std::string("BM_PushingNoReplay/") + robots,
        std::string("BM_PushingBullet/") + robots);
  }
  row("ray across the arena", "BM_Ray", "BM_RayBullet");
  for (const char* scene : {"BM_Pushing", "BM_Turning", "BM_PushingNoReplay"}) {
    const double two = find(std::string(scene) + "/2"), eight = find(std::string(scene) + "/8");
    if (two > 0 && eight > 0) std::printf("%s: 8 robots cost %.1fx what 2 cost\n", scene + 3, eight / two);
  }
  std::printf("(every run on core %d)\n", sched_getcpu());
}

// Processor time of this thread. A read is a system call here, over a
// microsecond, and the work right after one runs slow for a while.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The wall clock: a read costs tens of nanoseconds and leaves the kernel out.
double WallSeconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// What a stretch timed with nothing in it measures.
double EmptyStretchSeconds() {
  constexpr int kReads = 2000;
  double sum = 0.0;
  for (int i = 0; i < kReads; ++i) {
    const double start = WallSeconds();
    sum += WallSeconds() - start;
  }
  return sum / kReads;
}

// Steps each run block frames in turn, round after round, the order within
// a round rotating; the seconds each took over every round, less the
// clock's own share. Each block is timed on the wall clock. The processor
// clock is read only between stretches of whole rounds at least this long,
// to leave out the stretches in which the machine took the processor: read
// around every block, its slow start would pass for part of the next
// block's work, the same for every run, and so flatten a short step against
// a long one a frame at a time.
constexpr double kCheckedStretchSeconds = 0.01;

std::vector<double> TakeTurns(const std::vector<std::function<void()>>& runs, int rounds, int block) {
  const int count = static_cast<int>(runs.size());
  const double empty = EmptyStretchSeconds();
  std::vector<double> kept(runs.size(), 0.0), all(runs.size(), 0.0), stretch(runs.size(), 0.0);
  int keptRounds = 0, stretchRounds = 0;
  double cpuStart = ThreadSeconds(), wallStart = WallSeconds();
  for (int round = 0; round < rounds; ++round) {
    for (int k = 0; k < count; ++k) {
      const int run = (round + k) % count;
      const double start = WallSeconds();
      for (int f = 0; f < block; ++f) runs[run]();
      stretch[run] += WallSeconds() - start - empty;
    }
    ++stretchRounds;
    const double wallEnd = WallSeconds();
    if (wallEnd - wallStart < kCheckedStretchSeconds && round + 1 < rounds) continue;
    const double cpu = ThreadSeconds() - cpuStart, wall = wallEnd - wallStart;
    const bool whole = wall <= cpu + 0.1 * cpu + 5e-6;
    for (int run = 0; run < count; ++run) {
      all[run] += stretch[run];
      if (whole) kept[run] += stretch[run];
      stretch[run] = 0.0;
    }
    if (whole) keptRounds += stretchRounds;
    stretchRounds = 0;
    cpuStart = ThreadSeconds(), wallStart = WallSeconds();
  }
  // The kept stretches, scaled to every round (all of them, should none be
  // kept).
  if (keptRounds == 0) return all;
  for (double& s : kept) s *= static_cast<double>(rounds) / keptRounds;
  return kept;
}

// Turning with 8 robots costs more than four times 2 while its instructions
// scale by four: the same robots with every lane turning alike, taking turns
// with 2 robots and with lanes turning apart, show how much of that comes
// from the lanes being different (the processor foresees a lane's branches
// better when the same lane came just before) rather than from more work.
void PrintLanesAlike(int rounds, int block) {
  Arena two(2, true, true), apart(8, true, true), alike(8, true, true, true);
  for (int i = 0; i < kWarmUpFrames; ++i) two.Frame(), apart.Frame(), alike.Frame();
  const std::vector<double> seconds =
      TakeTurns({[&] { two.Frame(); }, [&] { apart.Frame(); }, [&] { alike.Frame(); }}, rounds, block);
  const double us = 1e6 / (rounds * block);
  std::printf("turning, 8 robots: lanes apart %.1f us = %.1fx 2 robots, lanes alike %.1f us = %.1fx (2 robots %.1f us)\n",
              seconds[1] * us, seconds[1] / seconds[0], seconds[2] * us, seconds[2] / seconds[0], seconds[0] * us);
}

// The 8-robot turning scene against its four lanes, each stepped as a world
// of two robots of its own (the first is the 2-robot scene), all taking
// turns: their work adds up to its own, so the times show whether stepping
// them in one world costs more than stepping them one after another.
void PrintLanesAlone(int rounds, int block) {
  std::vector<std::unique_ptr<Arena>> worlds;
  worlds.push_back(std::make_unique<Arena>(8, true, true));
  for (int lane = 0; lane < 4; ++lane) worlds.push_back(std::make_unique<Arena>(2, true, true, false, lane));
  for (int i = 0; i < kWarmUpFrames; ++i) {
    for (const auto& world : worlds) world->Frame();
  }
  std::vector<std::function<void()>> runs;
  for (const auto& world : worlds) runs.push_back([arena = world.get()] { arena->Frame(); });
  const std::vector<double> seconds = TakeTurns(runs, rounds, block);
  const double us = 1e6 / (rounds * block);
  const double lanes = seconds[1] + seconds[2] + seconds[3] + seconds[4];
  std::printf("turning, 8 robots %.1f us, its lanes alone %.1f + %.1f + %.1f + %.1f = %.1f us: %.2fx their sum\n",
              seconds[0] * us, seconds[1] * us, seconds[2] * us, seconds[3] * us, seconds[4] * us, lanes * us,
              seconds[0] / lanes);
}

// The same scenes once more, their runs taking turns: for each scene this
// project's step with 2 and with 8 robots and the reference's with 2 and 8
// step a few frames each in turn, round after round, so that all four see
// the same states of the machine (the runs above come one after another, and
// a shared machine's speed can change between them). Each figure is the
// time of every round, taken from the stretches in which the machine left
// the processor to the benchmark (TakeTurns); the order within a round
// rotates.
// Stepped 30 frames in a row, a scene whose branches the processor's
// predictor holds is foreseen from the frame before (2 robots gain from it,
// 8 hardly); a frame at a time, each step follows other work, as in a game
// (drawing, sound, the opponents).
void PrintInterleaved(int rounds, int block) {
  struct Scene {
    const char* name;
    bool headOn, turning, replay;
  };
  const Scene scenes[] = {{"pushing", true, false, true},
                          {"turning", true, true, true},
                          {"pushing, no replay", true, false, false},
                          {"free", false, false, true}};
  std::printf("\nTaking turns (%d rounds of %d frame%s each)  2 robots: ours / Bullet = ratio   "
              "8 robots: ours / Bullet = ratio   8/2: ours, Bullet\n",
              rounds, block, block == 1 ? "" : "s");
  for (const Scene& scene : scenes) {
    Arena two(2, scene.headOn, scene.turning), eight(8, scene.headOn, scene.turning);
    BulletScene twoRef(2, scene.headOn, scene.turning), eightRef(8, scene.headOn, scene.turning);
    two.world.SetReuseTestResults(scene.replay);
    eight.world.SetReuseTestResults(scene.replay);
    for (int i = 0; i < (scene.headOn ? kWarmUpFrames : 2); ++i) {
      two.Frame(), eight.Frame(), twoRef.Frame(), eightRef.Frame();
    }
    const std::vector<double> seconds = TakeTurns(
        {[&] { two.Frame(); }, [&] { eight.Frame(); }, [&] { twoRef.Frame(); }, [&] { eightRef.Frame(); }}, rounds,
        block);
    const double frames = rounds * block, us = 1e6 / frames;
    std::printf("%-26s %9.1f / %6.1f us = %5.1fx   %9.1f / %6.1f us = %5.1fx   %4.1fx, %4.1fx\n", scene.name,
                seconds[0] * us, seconds[2] * us, seconds[0] / seconds[2], seconds[1] * us, seconds[3] * us,
                seconds[1] / seconds[3], seconds[1] / seconds[0], seconds[3] / seconds[2]);
  }
}

// Frames of one scene outside the timer, for counting instructions (the
// load of a shared machine moves times but not counts):
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*CountedFrames*'
//       bench_physics --frames SCENE ROBOTS FRAMES
// SCENE: pushing, turning, turning-alike (every lane turning as the first),
// turning-lane1 to turning-lane4 (one lane of the 8-robot scene alone: give 2
// robots), noreplay, turning-noreplay (nothing given again in either), free,
// or bullet-pushing, bullet-turning, bullet-free. The frames
// follow the same warm-up as the timed runs.
[[gnu::noinline]] void CountedFrames(Arena* arena, BulletScene* scene, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (arena) arena->Frame();
    if (scene) scene->Frame();
  }
}

int RunFrames(const std::string& name, int robots, int frames) {
  const bool bullet = name.rfind("bullet-", 0) == 0;
  const std::string kind = bullet ? name.substr(7) : name;
  const bool alike = kind == "turning-alike";
  const int lane = kind.size() == 13 && kind.rfind("turning-lane", 0) == 0 ? kind[12] - '1' : -1;
  const bool alone = !bullet && lane >= 0 && lane < 4 && robots == 2;
  const bool noReplay = kind == "noreplay" || kind == "turning-noreplay";
  const bool headOn = kind != "free", turning = kind == "turning" || alike || alone || kind == "turning-noreplay";
  // (The reference has the plain scenes only.)
  const bool known =
      kind == "pushing" || kind == "turning" || kind == "free" || alone || (!bullet && (alike || noReplay));
  if (!known) return 2;
  std::unique_ptr<Arena> arena;
  std::unique_ptr<BulletScene> scene;
  if (bullet) {
    scene = std::make_unique<BulletScene>(robots, headOn, turning);
  } else {
    arena = std::make_unique<Arena>(robots, headOn, turning, alike, alone ? lane : -1);
    arena->world.SetReuseTestResults(!noReplay);
  }
  for (int i = 0; i < (headOn ? kWarmUpFrames : 2); ++i) {
    if (arena) arena->Frame();
    if (scene) scene->Frame();
  }
  CountedFrames(arena.get(), scene.get(), frames);
  return 0;
}

// The machine's cores do not all run at one speed (its host is shared, and a
// core whose neighbour is busy runs this step up to half as slow again, the
// reference less so): the run stays on the core it starts on, so that each
// ratio compares the two libraries on the same core. A run already bound to
// one core (taskset) is left as it is.
void StayOnThisCore() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) <= 1) return;
  const int cpu = sched_getcpu();
  if (cpu < 0) return;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof set, &set);
}

}  // namespace

int main(int argc, char** argv) {
  StayOnThisCore();
  if (argc == 5 && std::string(argv[1]) == "--frames") {
    const int code = RunFrames(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (code != 0) std::fprintf(stderr, "usage: bench_physics --frames SCENE ROBOTS FRAMES\n");
    return code;
  }
  // A run of chosen benchmarks leaves the scenes taking turns out.
  bool chosen = false;
  for (int i = 1; i < argc; ++i) chosen = chosen || std::string(argv[i]).rfind("--benchmark_filter", 0) == 0;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTable(reporter.microseconds);
  if (!chosen) {
    PrintInterleaved(20, 30);
    PrintLanesAlike(20, 30);
    PrintLanesAlone(20, 30);
    PrintInterleaved(600, 1);
    PrintLanesAlone(600, 1);
  }
  benchmark::Shutdown();
  return 0;
}
