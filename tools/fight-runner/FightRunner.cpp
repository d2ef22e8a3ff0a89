#include "tools/fight-runner/FightRunner.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "assets/vxf/Model.h"
#include "assets/vxf/ModelManager.h"
#include "core/math/Random.h"
#include "match/MatchServices.h"
#include "match/MatchWorld.h"
#include "match/ai/AiController.h"
#include "match/ai/AiWorld.h"
#include "match/ai/HouseRobots.h"
#include "physics/CollisionGeometry.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "platform/Files.h"
#include "robots/Bot.h"
#include "robots/ComponentCatalogue.h"
#include "robots/GameSetup.h"
#include "robots/ImpactHandlers.h"
#include "robots/Player.h"
#include "robots/RobotServices.h"
#include "tools/fight-runner/FightClock.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace fs = std::filesystem;

namespace {

// The profile counts the processor time of this thread: on a shared machine
// the wall clock also counts the time other work took.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The parts of a sampled frame are timed by the monotonic clock: a read of
// the processor-time clock costs about 2 us, a tenth of a frame, and would
// pass for the work of the parts it sits in (and slow the caches for the
// next). A frame the machine took the processor from is left out (its wall
// time is then longer than its processor time), so the wall clock gives the
// parts' shares; the fight's processor time gives the whole.
double PartSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double SecondsSince(double start) { return PartSeconds() - start; }

// What one read of a clock costs, taken off every timed part (a part
// between two reads holds about one). The least of a few rounds: a round the
// machine interrupted only reads longer.
double ReadCost(double (*clock)()) {
  constexpr int kReads = 2000;
  double best = 1.0;
  for (int round = 0; round < 5; ++round) {
    const double start = clock();
    for (int i = 1; i < kReads; ++i) clock();
    best = std::min(best, (clock() - start) / kReads);
  }
  return best;
}
double ClockReadCost() {
  static const double cost = ReadCost(PartSeconds);
  return cost;
}
double CpuReadCost() {
  static const double cost = ReadCost(CpuSeconds);
  return cost;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The n-th start point of an arena model.
int StartPointIndex(const Model* model, int n) {
  if (!model || n < 0) return -1;
  for (int i = 0; i < model->AttachmentPointCount(); ++i) {
    const VX_AttachmentPt* p = model->AttachmentPoint(i);
    if (p && Upper(p->name).find("STARTPOINT") != std::string::npos && n-- == 0) return i;
  }
  return -1;
}

uint64_t Mix(uint64_t h, const GameObject* body) {
  const float values[4] = {body->PositionX(), body->PositionY(), body->PositionZ(), body->Heading()};
  for (float v : values) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    h = (h ^ bits) * 0x100000001B3ull;
  }
  return h;
}

// Where a robot stands on the arena's floor (its height left out).
Vector3 GroundPosition(const GameObject* body) { return Vector3(body->PositionX(), 0.0f, body->PositionZ()); }

const Model* ModelOf(const GameObject* object) {
  const ModelInstance* instance = object ? object->GetRenderObject() : nullptr;
  return instance ? instance->GetModel() : nullptr;
}

// Each opponent of a fight keeps a decision state of its own (the game's one
// opponent uses the program's): a shared goal would be the other one's.
struct OwnDecisionState {
  AiSharedState state;
};

// The profile times only every kSampleEvery-th frame in its parts (a read
// of the processor-time clock costs microseconds, a good part of a frame);
// the fight's whole processor time is shared out as those frames share it.
// That clock is read from the start of the frame before a timed one to the
// end of the timed one: the read is a system call, and the work right after
// one runs slow for a while (on a timed frame's start it would pass for its
// first parts, the opponents' robots and the match, well over their share).
constexpr int kSampleEvery = 16;
struct ProfileSample {
  FrameProfile times;     // the parts of the frames kept
  FrameProfile frame;     // the parts of the frame being timed
  bool on = false;
  double cpuStart = 0.0, wallStart = 0.0;  // at the start of the frame before
  int64_t cpuReads = 0;
  int64_t frames = 0;     // frames kept
  int64_t opponents = 0;  // opponents' updates timed in them
  int64_t frameOpponents = 0;
  int64_t sampled = 0;          // frames timed, kept or not
  int64_t sampledOpponents = 0;

  // The parts with the profile's own reads taken off: a part timed between
  // two reads holds about one; the match part holds one of its own and one
  // of each opponent's three (two went to the opponent's parts).
  FrameProfile LessReads() const {
    const double c = ClockReadCost();
    FrameProfile p = times;
    p.physics = std::max(0.0, p.physics - c * static_cast<double>(frames));
    p.robots = std::max(0.0, p.robots - c * static_cast<double>(opponents));
    p.ai = std::max(0.0, p.ai - c * static_cast<double>(opponents));
    p.match = std::max(0.0, p.match - c * static_cast<double>(frames + opponents));
    return p;
  }
  // What the profile's reads cost: four of the parts' clock for a frame
  // timed and three an opponent, and those of the processor-time clock.
  double ReadsCost() const {
    return ClockReadCost() * static_cast<double>(4 * sampled + 3 * sampledOpponents) +
           CpuReadCost() * static_cast<double>(cpuReads);
  }
  void StartBefore() {
    cpuStart = CpuSeconds();
    wallStart = PartSeconds();
    ++cpuReads;
  }
  // A frame timed, ended at wallEnd: kept unless the machine took the
  // processor meanwhile (since the start of the frame before).
  void EndFrame(double wallEnd) {
    const double wall = wallEnd - wallStart;
    const double cpu = CpuSeconds() - cpuStart;
    ++cpuReads;
    ++sampled;
    sampledOpponents += frameOpponents;
    if (wall <= cpu + 0.1 * cpu + 5e-6) {
      times.physics += frame.physics;
      times.ai += frame.ai;
      times.robots += frame.robots;
      times.match += frame.match;
      ++frames;
      opponents += frameOpponents;
    }
    frame = FrameProfile();
    frameOpponents = 0;
  }
};

// A computer opponent whose sampled frames are timed in two parts: its
// robot's update and its own sensing and deciding.
class FightController : private OwnDecisionState, public AiController {
 public:
  FightController(const AiArenaKnowledge& knowledge, ProfileSample* sample)
      : AiController(knowledge, nullptr, &state), sample_(sample) {}

  bool Update(float dt) override {
    if (!sample_ || !sample_->on) return AiController::Update(dt);
    const double start = PartSeconds();
    Player::Update(dt);
    const double thought = PartSeconds();
    Think();
    sample_->frame.robots += thought - start;
    sample_->frame.ai += SecondsSince(thought);
    ++sample_->frameOpponents;
    return true;
  }

 private:
  ProfileSample* sample_;
};

}  // namespace

struct FightRunner::Impl {
  class RobotSide : public RobotServices {
   public:
    explicit RobotSide(Impl& f) : f_(f) {}
    Model* LoadModel(const std::string& name) override { return f_.LoadModel(name); }
    bool StartPoint(int index, Vector3& position) override { return f_.match.StartPointPosition(index, position); }
    PhysicsWorld* Physics() override { return &f_.physics; }
    Bot* OtherBot(const Bot* bot) override { return f_.match.OtherBot(bot); }
    Bot* OpponentBot() override { return f_.match.OpponentBot(); }
    Bot* LocalBot() override { return f_.match.LocalBot(); }
    Bot* JamOpponent(Bot* bot) override { return f_.match.JamOpponent(bot); }
    void SpawnHitExplosion(BotComponent* component, int pieces, const Vector3& point,
                           const Vector3& direction) override {
      f_.match.SpawnHitExplosion(component, pieces, point, &direction);
    }
    void QueueTimedExplosion(Bot* owner, BotComponent* component, int delay, bool flag) override {
      f_.match.QueueTimedExplosion(owner, component, static_cast<float>(delay), flag);
    }
    // Nobody to tell: the file is refused and the fight reports it.
    void ReportFileError(std::string_view, std::string_view) override {}

   private:
    Impl& f_;
  };

  class MatchSide : public MatchServices {
   public:
    explicit MatchSide(Impl& f) : f_(f) {}
    Player* LocalPlayer() override { return f_.local; }
    GameSetup* Setup() override { return &f_.setup; }
    std::string ArenaModelFile() override { return f_.arenaKey + ".vxf"; }
    int GameMode() override { return f_.options.gameMode; }
    int CountStartPoints(const GameObject* arena) override {
      int n = 0;
      while (StartPointIndex(ModelOf(arena), n) >= 0) ++n;
      return n;
    }
    bool StartPoint(const GameObject* arena, int index, Matrix4& out) override {
      const Model* model = ModelOf(arena);
      const int i = StartPointIndex(model, index);
      if (i < 0) return false;
      out = model->AttachmentPointMatrix(i);
      return true;
    }
    Model* LoadModel(const std::string& name) override { return f_.LoadModel(name); }
    PhysicsWorld* Physics() override { return &f_.physics; }
    // The parts' handlers deal the hits.
    std::unique_ptr<ImpactHandler> MakeImpactHandler(BotComponent* component, bool local) override {
      return std::make_unique<ComponentImpactHandler>(component, local);
    }
    std::unique_ptr<Player> MakeOpponent(OpponentKind, Bot*, const AiArenaKnowledge& knowledge) override {
      return std::make_unique<FightController>(knowledge, f_.profiling ? &f_.sample : nullptr);
    }

   private:
    Impl& f_;
  };

  explicit Impl(FightOptions o) : options(std::move(o)) { physics.SetSimulationEnabled(1); }

  Model* LoadModel(const std::string& name) {
    const std::string path = platform::ResolveDataPath(options.programDir, name);
    return path.empty() ? nullptr : models.Load(path.c_str());
  }

  // The arena's scene object as the game makes it: its model, the contact
  // damage of its walls, and its body in the physics world.
  std::unique_ptr<GameObject> LoadArena(const std::string& key) {
    Model* model = LoadModel("Models\\Arenas\\" + key + "\\" + key + ".vxf");
    if (!model) return nullptr;
    auto arena = std::make_unique<GameObject>();
    arena->SetContactDamage(Damage(0, 0, 2));
    arena->SetImpactHandler(std::make_unique<ImpactHandler>());
    arena->name = "Arena";
    arena->SetModel(model);
    physics.AddTopBody(arena.get());
    if (RigidBody* body = arena->Body()) body->SetCollisionMasks(collision::kArena, collision::kArenaMask);
    return arena;
  }

  std::unique_ptr<Bot> LoadRobot(const std::string& file, std::string& error) {
    auto bot = std::make_unique<Bot>();
    const BotReadResult read = bot->LoadFile((fs::path(options.programDir) / file).string(), false);
    if (!read.Ok()) {
      error = file + ": " + read.reason;
      return nullptr;
    }
    return bot;
  }

  // Everything of a fight goes; what is left is what the program keeps
  // between fights.
  void EndFight() {
    match.EndMatchCleanup();
    match.RemoveOpponent();
    // Deletes the local player, listed or not.
    if (local) match.RemovePlayer(local);
    local = nullptr;
    match.DeleteArena();
    physics.RemoveAllBodies();
    setup.SetOpponent(nullptr, std::string());
    robots[0].reset();
    robots[1].reset();
  }

  FightOptions options;
  // Models, then the world their bodies live in, outlive every object.
  ModelManager models;
  PhysicsWorld physics;
  FightClock clock;
  RobotSide robotSide{*this};
  ScopedRobotServices robotServices{&robotSide};
  MatchSide matchSide{*this};
  GameSetup setup;
  MatchWorld match{&matchSide};
  std::vector<std::string> arenas;
  std::vector<std::string> robotFiles;
  std::string arenaKey;
  std::unique_ptr<Bot> robots[2];
  Player* local = nullptr;
  bool profiling = false;
  FrameProfile profile;
  ProfileSample sample;
};

FightRunner::FightRunner(FightOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

FightRunner::~FightRunner() = default;

bool FightRunner::Init(std::string& error) {
  Impl& f = *impl_;
  const fs::path root(f.options.programDir);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    error = "no program folder at " + f.options.programDir;
    return false;
  }
  ComponentCatalogue::Shared().Clear();
  if (!ComponentCatalogue::Shared().LoadFile((root / "Components.txt").string())) {
    error = "no component table in " + f.options.programDir;
    return false;
  }
  f.arenas.clear();
  for (const auto& entry : fs::directory_iterator(root / "Models" / "Arenas", ec)) {
    const std::string key = entry.path().filename().string();
    if (entry.is_directory() && fs::is_regular_file(entry.path() / (key + ".vxf"))) f.arenas.push_back(key);
  }
  std::sort(f.arenas.begin(), f.arenas.end());
  f.robotFiles.clear();
  for (const auto& entry : fs::directory_iterator(root, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".bot") {
      f.robotFiles.push_back(entry.path().filename().string());
    }
  }
  std::sort(f.robotFiles.begin(), f.robotFiles.end());
  if (f.options.arena.empty() && f.arenas.empty()) {
    error = "no arenas under " + (root / "Models" / "Arenas").string();
    return false;
  }
  if (f.options.robots.empty() && f.robotFiles.size() < 2) {
    error = "fewer than two robot files in " + f.options.programDir;
    return false;
  }
  if (!f.options.robots.empty() && f.options.robots.size() != 2) {
    error = "a fight needs two robot files";
    return false;
  }
  return true;
}

bool FightRunner::RunFight(int index, FightResult& result, std::string& error) {
  Impl& f = *impl_;
  result = FightResult();
  result.index = index;
  // Everything a fight draws follows from the seed and its number; the
  // opponents' shared decision state starts afresh as at program start.
  GameSrand(f.options.seed + static_cast<uint32_t>(index));
  f.clock.Reset();
  AiSharedState::Program().Reset();
  HouseRobotController::Program() = HouseRobotController::Shared();

  f.arenaKey = f.options.arena.empty() ? f.arenas[static_cast<size_t>(GameRand()) % f.arenas.size()] : f.options.arena;
  std::string files[2];
  if (f.options.robots.empty()) {
    const int n = static_cast<int>(f.robotFiles.size());
    const int a = GameRand() % n;
    int b = GameRand() % (n - 1);
    if (b >= a) ++b;
    files[0] = f.robotFiles[static_cast<size_t>(a)];
    files[1] = f.robotFiles[static_cast<size_t>(b)];
  } else {
    files[0] = f.options.robots[0];
    files[1] = f.options.robots[1];
  }
  result.arena = f.arenaKey;
  result.robots[0] = files[0];
  result.robots[1] = files[1];

  for (int i = 0; i < 2; ++i) {
    f.robots[i] = f.LoadRobot(files[i], error);
    if (!f.robots[i]) {
      f.EndFight();
      return false;
    }
  }
  std::unique_ptr<GameObject> arena = f.LoadArena(f.arenaKey);
  if (!arena) {
    error = "the arena " + f.arenaKey + " cannot be loaded";
    f.EndFight();
    return false;
  }

  f.local = new FightController(f.match.BuildArenaKnowledge(), f.profiling ? &f.sample : nullptr);
  f.local->AddBot(f.robots[0].get(), true);
  f.setup.SetOpponent(f.robots[1].get(), files[1]);
  if (!f.match.StartMatch(std::move(arena), f.local, &f.setup)) {
    error = f.match.SetupError();
    f.EndFight();
    return false;
  }

  const int start[2] = {f.robots[0]->TotalHealth(), f.robots[1]->TotalHealth()};
  const int frameLimit = static_cast<int>(std::ceil(f.options.timeLimit / kFrameSeconds - 1e-3));
  Player* winner = nullptr;
  int frames = 0;
  result.track = 0xCBF29CE484222325ull;
  Vector3 last[2] = {GroundPosition(f.robots[0]->Body()), GroundPosition(f.robots[1]->Body())};
  result.closest = Length(last[0] - last[1]);
  f.sample = ProfileSample();
  if (f.profiling) {  // measured once, before the fight's clock starts
    (void)ClockReadCost();
    (void)CpuReadCost();
  }
  const double fightStart = f.profiling ? CpuSeconds() : 0.0;
  while (frames < frameLimit) {
    f.clock.Advance(kFrameSeconds);
    const int phase = frames % kSampleEvery;
    if (f.profiling && phase == kSampleEvery - 2) f.sample.StartBefore();
    f.sample.on = f.profiling && phase == kSampleEvery - 1;
    if (f.sample.on) {
      FrameProfile& p = f.sample.frame;
      const double t0 = PartSeconds();
      f.match.Update(false, kFrameSeconds);
      const double t1 = PartSeconds();
      f.physics.Step(kFrameSeconds);
      const double t2 = PartSeconds();
      p.physics = t2 - t1;
      p.match = (t1 - t0) - (p.robots + p.ai);
      f.sample.EndFrame(t2);
    } else {
      f.match.Update(false, kFrameSeconds);
      f.physics.Step(kFrameSeconds);
    }
    ++frames;
    Vector3 at[2];
    for (int i = 0; i < 2; ++i) {
      at[i] = GroundPosition(f.robots[i]->Body());
      result.travelled[i] += Length(at[i] - last[i]);
      last[i] = at[i];
    }
    result.closest = std::min(result.closest, Length(at[0] - at[1]));
    for (const auto& bot : f.robots) result.track = Mix(result.track, bot->Body());
    winner = f.match.DetermineWinner();
    if (winner) break;
  }
  if (f.profiling) {
    const double whole = std::max(0.0, CpuSeconds() - fightStart - f.sample.ReadsCost());
    const FrameProfile p = f.sample.LessReads();
    const double scale = p.Total() > 0 ? whole / p.Total() : 0.0;
    f.profile.physics += p.physics * scale;
    f.profile.ai += p.ai * scale;
    f.profile.robots += p.robots * scale;
    f.profile.match += p.match * scale;
    f.profile.frames += frames;
  }
  if (winner) f.match.CheckFlagVictory();

  result.frames = frames;
  result.seconds = frames * static_cast<double>(kFrameSeconds);
  result.winner = !winner ? -1 : winner == f.local ? 0 : 1;
  result.damage[0] = start[1] - f.robots[1]->TotalHealth();
  result.damage[1] = start[0] - f.robots[0]->TotalHealth();
  f.EndFight();
  return true;
}

std::string FightRunner::FormatResult(const FightResult& r) {
  const bool same = r.robots[0] == r.robots[1];
  std::string winner = "tie";
  if (r.winner >= 0) {
    winner = r.robots[r.winner];
    if (same) winner += r.winner == 0 ? " (first)" : " (second)";
  }
  char numbers[200];
  std::snprintf(numbers, sizeof numbers, ", %.2f s, damage dealt %d vs %d, %d frames, track %016llx", r.seconds,
                r.damage[0], r.damage[1], r.frames, static_cast<unsigned long long>(r.track));
  return "fight " + std::to_string(r.index + 1) + ": arena " + r.arena + ", " + r.robots[0] + " vs " + r.robots[1] +
         ", winner " + winner + numbers;
}

void FightRunner::SetProfiling(bool on) { impl_->profiling = on; }
const FrameProfile& FightRunner::Profile() const { return impl_->profile; }
const std::vector<std::string>& FightRunner::Arenas() const { return impl_->arenas; }
const std::vector<std::string>& FightRunner::Robots() const { return impl_->robotFiles; }
int FightRunner::ModelCount() const { return impl_->models.Count(); }
int FightRunner::BodyCount() const { return impl_->physics.BodyCount(); }
int FightRunner::MatchPlayerCount() const { return impl_->match.PlayerCount(); }
