// Whole fights as the fight runner plays them (two computer opponents on
// generated robots in a generated arena, 60 Hz frames, no display or sound),
// against the bare physics step of the same fights: each frame's physics
// step is timed on its own in the same run, so the two figures share the
// machine's state. Time per iteration is one fight. After the runs a table
// gives, per fight, simulated seconds per second of the machine for the
// whole frame and for its physics step alone, their ratio, and where the
// frame's time went (physics, the opponents' sensing and decisions, the
// robots' updates, the rest of the match world).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/fight-runner/FightRunner.h"

namespace {

struct Scene {
  const char* name;
  const char* arena;
  const char* robots[2];
  float seconds;
};

// Two set pairings on two arenas, and fights drawn as the runner draws them.
const Scene kScenes[] = {
    {"Practice1 v Practice2, th1L1", "th1L1", {"Practice1.bot", "Practice2.bot"}, 60},
    {"Practice3 v Practice5, th2L3", "th2L3", {"Practice3.bot", "Practice5.bot"}, 60},
    {"random pairings, seed 7", nullptr, {nullptr, nullptr}, 60},
};

struct Row {
  std::string name;
  double simulated = 0;
  FrameProfile profile;
};
std::vector<Row> g_rows;

void BM_Fight(benchmark::State& state) {
  const Scene& scene = kScenes[state.range(0)];
  FightOptions options;
  options.programDir = BW_PROGRAM_DIR;
  options.timeLimit = scene.seconds;
  options.seed = 7;
  if (scene.arena) {
    options.arena = scene.arena;
    options.robots = {scene.robots[0], scene.robots[1]};
  }
  FightRunner runner(options);
  std::string error;
  if (!runner.Init(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  runner.SetProfiling(true);
  double simulated = 0;
  int fight = 0;
  for (auto _ : state) {
    FightResult result;
    if (!runner.RunFight(scene.arena ? 0 : fight++, result, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    simulated += result.seconds;
  }
  const FrameProfile& p = runner.Profile();
  state.counters["sim_s_per_s"] = simulated / p.Total();
  state.counters["physics_sim_s_per_s"] = simulated / p.physics;
  state.counters["whole_over_physics"] = p.Total() / p.physics;
  g_rows.push_back({scene.name, simulated, p});
}
BENCHMARK(BM_Fight)->DenseRange(0, 2)->Iterations(3)->Unit(benchmark::kMillisecond);

void PrintTable() {
  if (g_rows.empty()) return;
  std::printf("\n%-30s %12s %12s %8s   %8s %8s %8s %8s\n", "fight", "whole", "physics", "ratio", "physics", "AI",
              "robots", "match");
  std::printf("%-30s %12s %12s %8s   %8s %8s %8s %8s\n", "", "(sim s / s)", "(sim s / s)", "", "(share)", "", "", "");
  for (const Row& r : g_rows) {
    const FrameProfile& p = r.profile;
    const double total = p.Total();
    std::printf("%-30s %12.0f %12.0f %7.2fx   %7.1f%% %7.1f%% %7.1f%% %7.1f%%\n", r.name.c_str(), r.simulated / total,
                r.simulated / p.physics, total / p.physics, 100 * p.physics / total, 100 * p.ai / total,
                100 * p.robots / total, 100 * p.match / total);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable();
  return 0;
}
