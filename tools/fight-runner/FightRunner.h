// Fights between two computer opponents without a display or sound, as fast
// as the machine runs them: the match world, the robots, the opponents and
// the physics step, frame after frame at the fixed 60 Hz frame time, with
// every reader of the tick count reading a clock that the frames advance.
// A fight's result depends only on the seed and the fight's number.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FightOptions {
  // The generated program folder (arenas, robot files, models, tables).
  std::string programDir;
  int fights = 1;
  uint32_t seed = 1;
  // Seconds of fight time after which a fight without a winner is a tie.
  float timeLimit = 300.0f;
  // An arena folder name ("th1L2"); empty: one is drawn for each fight.
  std::string arena;
  // Two robot files of the program folder; empty: two are drawn for each fight.
  std::vector<std::string> robots;
  // The game mode the fights count as: in a challenge (1) or the tournament
  // (2) a house robot as the second robot fights with its own controller.
  int gameMode = 0;
};

struct FightResult {
  int index = 0;
  std::string arena;
  std::string robots[2];
  // 0 or 1, or -1 for a tie.
  int winner = -1;
  double seconds = 0.0;
  // The health each robot took off the other.
  int damage[2] = {0, 0};
  int frames = 0;
  // How far each robot drove over the floor, and how near the two came.
  float travelled[2] = {0.0f, 0.0f};
  float closest = 0.0f;
  // A hash of both robots' positions and headings at every frame: equal
  // hashes mean the fights went alike all the way.
  uint64_t track = 0;
};

// Where the time of a run's frames went, in seconds of processor time:
// the physics step, the opponents' sensing and decisions, the robots' own
// updates, and the rest of the match world's frame.
struct FrameProfile {
  double physics = 0.0;
  double ai = 0.0;
  double robots = 0.0;
  double match = 0.0;
  int64_t frames = 0;
  double Total() const { return physics + ai + robots + match; }
};

class FightRunner {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60.0f;

  explicit FightRunner(FightOptions options);
  ~FightRunner();
  FightRunner(const FightRunner&) = delete;
  FightRunner& operator=(const FightRunner&) = delete;

  // Reads the parts' catalogue and lists the arenas and robot files; false
  // with the reason when a fight cannot be had.
  bool Init(std::string& error);
  // Fight number index (from 0); false with the reason when its arena or
  // robots cannot be loaded.
  bool RunFight(int index, FightResult& result, std::string& error);
  static std::string FormatResult(const FightResult& result);

  // Profiling costs two clock reads per part of a frame; off by default.
  void SetProfiling(bool on);
  const FrameProfile& Profile() const;

  const std::vector<std::string>& Arenas() const;
  const std::vector<std::string>& Robots() const;
  // What the fights have built up: the models loaded, the bodies in the
  // physics world, the players in the match world (between fights: none).
  int ModelCount() const;
  int BodyCount() const;
  int MatchPlayerCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
