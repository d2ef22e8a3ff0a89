// fight-runner: fights between computer opponents without a display or
// sound, one line a fight.
//
//   fight-runner [--program DIR] [--fights N] [--seed S] [--time-limit SECONDS]
//                [--arena KEY] [--mode N] [--profile] [ROBOT.bot ROBOT.bot]
//
// Without robot files each fight draws two of the program folder's robots;
// without --arena, one of its arenas. The same seed gives the same fights.
// --mode 1 (a challenge) or 2 (the tournament): a house robot ("Zid Eziri",
// "Executioner", "Commando") as the second robot fights with its own
// controller instead of a computer opponent's.
// Exit status: 0 when every fight ran, 1 when one could not be set up, 2 for
// a wrong command line.
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/fight-runner/FightRunner.h"

#ifndef BW_DEFAULT_PROGRAM_DIR
#define BW_DEFAULT_PROGRAM_DIR "program"
#endif

namespace {

int Usage(const char* why) {
  if (why) std::fprintf(stderr, "fight-runner: %s\n", why);
  std::fprintf(stderr,
               "usage: fight-runner [--program DIR] [--fights N] [--seed S] [--time-limit SECONDS]\n"
               "                    [--arena KEY] [--mode 0|1|2] [--profile] [ROBOT.bot ROBOT.bot]\n");
  return 2;
}

bool ParseNumber(const char* text, double low, double high, double& out) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(v >= low && v <= high)) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  FightOptions options;
  options.programDir = BW_DEFAULT_PROGRAM_DIR;
  bool profile = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    double v = 0;
    if (arg == "--help" || arg == "-h") {
      Usage(nullptr);
      return 0;
    } else if (arg == "--program" && hasValue) {
      options.programDir = argv[++i];
    } else if (arg == "--fights" && hasValue) {
      if (!ParseNumber(argv[++i], 1, 1e6, v) || v != static_cast<int>(v)) return Usage("--fights takes 1 to 1000000");
      options.fights = static_cast<int>(v);
    } else if (arg == "--seed" && hasValue) {
      if (!ParseNumber(argv[++i], 0, 4294967295.0, v) || v != static_cast<double>(static_cast<uint32_t>(v))) {
        return Usage("--seed takes a whole number from 0 to 4294967295");
      }
      options.seed = static_cast<uint32_t>(v);
    } else if (arg == "--time-limit" && hasValue) {
      if (!ParseNumber(argv[++i], 0.02, 86400, v)) return Usage("--time-limit takes seconds from 0.02 to 86400");
      options.timeLimit = static_cast<float>(v);
    } else if (arg == "--arena" && hasValue) {
      options.arena = argv[++i];
    } else if (arg == "--mode" && hasValue) {
      if (!ParseNumber(argv[++i], 0, 2, v) || v != static_cast<int>(v)) return Usage("--mode takes 0, 1 or 2");
      options.gameMode = static_cast<int>(v);
    } else if (arg == "--profile") {
      profile = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage(("unknown option or missing value: " + arg).c_str());
    } else {
      options.robots.push_back(arg);
    }
  }
  if (!options.robots.empty() && options.robots.size() != 2) return Usage("give two robot files, or none");

  FightRunner runner(options);
  std::string error;
  if (!runner.Init(error)) {
    std::fprintf(stderr, "fight-runner: %s\n", error.c_str());
    return 1;
  }
  runner.SetProfiling(profile);
  int wins[2] = {0, 0}, ties = 0, failed = 0;
  double simulated = 0;
  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  for (int i = 0; i < options.fights; ++i) {
    FightResult result;
    if (!runner.RunFight(i, result, error)) {
      std::fprintf(stderr, "fight %d: %s\n", i + 1, error.c_str());
      ++failed;
      continue;
    }
    std::printf("%s\n", FightRunner::FormatResult(result).c_str());
    std::fflush(stdout);
    simulated += result.seconds;
    if (result.winner < 0) {
      ++ties;
    } else {
      ++wins[result.winner];
    }
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Processor time says how fast the fights ran where the machine is shared.
  const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  std::fprintf(stderr,
               "%d fights: first robot won %d, second %d, ties %d, failed %d; %.1f s of fights in %.2f s "
               "(%.2f s of processor time, %.0fx real time)\n",
               options.fights, wins[0], wins[1], ties, failed, simulated, wall, cpu, cpu > 0 ? simulated / cpu : 0.0);
  if (profile) {
    const FrameProfile& p = runner.Profile();
    const double total = p.Total() > 0 ? p.Total() : 1;
    std::fprintf(stderr, "frame time: physics %.1f%%, opponents %.1f%%, robots %.1f%%, match world %.1f%%\n",
                 100 * p.physics / total, 100 * p.ai / total, 100 * p.robots / total, 100 * p.match / total);
  }
  return failed ? 1 : 0;
}
