// The match world's set-up, frames, winner and end of a fight.
#include "match/MatchWorld.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "assets/vxf/Model.h"
#include "core/FrameTime.h"
#include "core/math/Random.h"
#include "match/protocol/GameMessages.h"
#include "match/protocol/NetGame.h"
#include "physics/CollisionGeometry.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "robots/Bot.h"
#include "robots/BotComponent.h"
#include "robots/ComponentCatalogue.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "robots/components/Chassis.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace {

constexpr float kPi = 3.1415927f;
// Shared entries; chassis explosions get their own buffer with frequency,
// pan and volume control.
constexpr int kSharedSound = 0x100000;
constexpr int kChassisSoundFlags = 0xE0;
constexpr const char* kFlagVictorySound = "sounds\\flag_victory.wav";
constexpr const char* kChassisExplosionSound = "sounds\\chassis_explosion.wav";
constexpr const char* kShadowMaps = "Models\\Bots\\Maps\\";
// The shadow's ray stops at the arena and the hazards.
constexpr uint32_t kShadowRayMask = collision::kArena | collision::kHazard;

// One counter for every match world in the program. AddPlayer hands out the ids; on a client the
// host's ids replace them in ApplyStartPosition.
int32_t g_nextBotMatchId = MatchWorld::kFirstMatchId;

MatchServices& NeutralServices() {
  // Built on first use and kept until the program ends, so worlds without services of their own
  // can hold its address.
  static MatchServices neutral;
  return neutral;
}

Vector3 PositionOf(const GameObject* object) {
  return object ? Vector3(object->PositionX(), object->PositionY(), object->PositionZ()) : Vector3();
}

// Places the object's body (when it has one) and the object at a heading.
void PlaceAt(GameObject* body, const Vector3& position, float heading) {
  // The object and its rigid body get the same pose; moving one alone would leave drawing and
  // physics apart.
  body->SetPosition(position.x, position.y, position.z);
  if (RigidBody* rigid = body->Body()) rigid->SetTransformQuaternion(OrientationFromAngles(0.0f, heading, 0.0f), position);
  body->SetHeading(heading);
}

// Where an object's node 0 is in the world; where the fallback object (the
// robot's body) stands when the object has no node.
Matrix4 NodeOrigin(GameObject* object, const GameObject* fallback) {
  ModelInstance* instance = object ? object->GetRenderObject() : nullptr;
  if (const Matrix4* world = instance ? instance->NodeWorld(0) : nullptr) return *world;
  return TranslationMatrix(PositionOf(fallback));
}

}  // namespace

int32_t NextBotMatchId() { return g_nextBotMatchId; }

MatchWorld::MatchWorld(MatchServices* services)
    : services_(services ? services : &NeutralServices()), crowd_(services_), hitExplosion_(services_, false) {}

MatchWorld::~MatchWorld() {
  explosions_.clear();
  DeleteArena();
  // Goes through RemoveOpponent rather than the list, because the controller must let go of the
  // setup's robot before it is deleted.
  RemoveOpponent();
  players_.clear();
  ClearHazards();
  if (services_) services_->ReleaseSound(flagVictorySound_);
}

void MatchWorld::SetServices(MatchServices* services) {
  // Null falls back to the neutral services, so services_ can be used without a check. The crowd
  // and the explosions keep their own pointer and are told as well.
  services_ = services ? services : &NeutralServices();
  crowd_.SetServices(services_);
  hitExplosion_.SetServices(services_);
  for (auto& e : explosions_) e->SetServices(services_);
}

// ---------------------------------------------------------------- players

void MatchWorld::AddPlayer(Player* player) {
  // A player without a robot has nothing to fight with.
  if (!player || !player->GetCurrentBot()) return;
  // StartMatch adds the local player at every fight; a player already listed keeps its match id
  // and its place in the list.
  if (std::find(players_.begin(), players_.end(), player) != players_.end()) return;
  player->GetCurrentBot()->SetMatchId(g_nextBotMatchId++);
  players_.push_back(player);
}

// Deletes the player, so the caller's pointer is dead afterwards. Whatever refers to it or its
// robot goes first: camera subjects, timed explosions, the flag loser, the list entry and the
// session id. Returns how many players are left.
int MatchWorld::RemovePlayer(Player* player) {
  if (!player) return 0;
  ForgetRobot(CurrentBotOf(player));
  std::erase(players_, player);
  sessionPlayers_.erase(player);
  if (player == opponent_) {
    // The opponent's robot belongs to the game setup, not to its controller.
    player->ForgetBots();
    opponent_ = nullptr;
  }
  delete player;
  return PlayerCount();
}

void MatchWorld::RemoveOpponent() {
  if (opponent_) RemovePlayer(opponent_);
  opponent_ = nullptr;
}

void MatchWorld::ForgetRobot(Bot* robot) {
  if (!robot) return;
  // The cameras may be following the body or a part, so both are taken from them before the robot
  // goes.
  services_->ForgetCameraSubject(robot->Body());
  for (int i = 0; i < robot->ComponentCount(); ++i) {
    if (GameObject* part = robot->Component(i)->PartObject()) services_->ForgetCameraSubject(part);
  }
  const int32_t id = robot->MatchId();
  std::erase_if(timedExplosions_, [id](const TimedExplosion& r) { return r.robot == id; });
  // Zero again means that no robot has lost its flag, so DetermineWinner does not go by the id of
  // a robot that left.
  if (flagLoser_ == id) flagLoser_ = 0;
}

void MatchWorld::SetSessionPlayer(Player* player, NetPlayerId id) {
  if (player) sessionPlayers_[player] = id;
}

std::optional<NetPlayerId> MatchWorld::SessionPlayerOf(const Player* player) const {
  auto it = sessionPlayers_.find(player);
  if (it == sessionPlayers_.end()) return std::nullopt;
  return it->second;
}

// Searches the players of this fight, not the session map, so a peer still on the waiting list is
// not found and its messages act on nothing.
Player* MatchWorld::PlayerOfSession(NetPlayerId id) const {
  for (Player* p : players_) {
    if (auto s = SessionPlayerOf(p); s && *s == id) return p;
  }
  return nullptr;
}

// ---------------------------------------------------------------- robots

Bot* MatchWorld::CurrentBotOf(const Player* player) const { return player ? player->GetCurrentBot() : nullptr; }

Bot* MatchWorld::LocalBot() const { return CurrentBotOf(services_->LocalPlayer()); }

// The first robot in joining order that is not the local one. With several peers this is just one
// of them; without a local robot it is the first robot there is.
Bot* MatchWorld::OpponentBot() const {
  const Bot* local = LocalBot();
  for (Player* p : players_) {
    Bot* bot = CurrentBotOf(p);
    if (bot && (!local || bot->MatchId() != local->MatchId())) return bot;
  }
  return nullptr;
}

Bot* MatchWorld::OtherBot(const Bot* bot) const {
  Bot* local = LocalBot();
  // Seen from the local robot the other is the opponent; seen from any other robot, or from null,
  // it is the local one.
  return bot && bot == local ? OpponentBot() : local;
}

std::vector<Bot*> MatchWorld::SlotBots() const {
  // The local robot, its opponent, then the others in the order they came.
  std::vector<Bot*> out;
  auto add = [&](Bot* bot) {
    if (bot && std::find(out.begin(), out.end(), bot) == out.end()) out.push_back(bot);
  };
  add(LocalBot());
  add(OpponentBot());
  for (Player* p : players_) add(CurrentBotOf(p));
  // Robots beyond the slots still fight, but get no shadow or fragment group.
  if (out.size() > static_cast<size_t>(kSlots)) out.resize(kSlots);
  return out;
}

Bot* MatchWorld::FindBot(int32_t matchId) const {
  // Zero stands for no robot, both in an unfilled slot and in flagLoser_, so callers may pass
  // those values straight in.
  if (matchId == 0) return nullptr;
  for (Player* p : players_) {
    Bot* bot = CurrentBotOf(p);
    if (bot && bot->MatchId() == matchId) return bot;
  }
  return nullptr;
}

// In a single-player fight this program decides the damage of both robots, in a network game that
// of its own robot alone.
bool MatchWorld::DamageIsLocal(const Bot* bot) const { return services_->IsSinglePlayer() || bot == LocalBot(); }

bool MatchWorld::IsDefeated(const Player* player) const {
  Bot* bot = CurrentBotOf(player);
  // A player without a robot counts as defeated, so callers that need the robot must check for it
  // as well.
  return !bot || bot->ChassisStatus(true) < kDefeated;
}

// ---------------------------------------------------------------- arena

void MatchWorld::SetArena(std::unique_ptr<GameObject> arena) {
  DeleteArena();
  arena_ = std::move(arena);
}

bool MatchWorld::StartPointPosition(int index, Vector3& out) const {
  Matrix4 m = Matrix4::Identity();
  if (!services_->StartPoint(arena_.get(), index, m)) return false;
  // Elements 12 to 14 hold the translation. When there is no such point, out keeps its value,
  // which FaceEachOther uses as its fallback.
  out = Vector3(m.m[12], m.m[13], m.m[14]);
  return true;
}

void MatchWorld::ChooseStartPoints(int count, int& local, int& opponent) {
  // With fewer than two points both stay -1, which the set-up reads as "take any free point".
  local = opponent = -1;
  if (count <= 1) return;
  local = GameRand() % count;
  if (count == 2) {
    opponent = local == 0 ? 1 : 0;
    return;
  }
  // Draws until the two differ. This ends because three or more points are left here; two were
  // settled above.
  do {
    opponent = GameRand() % count;
  } while (opponent == local);
}

// ---------------------------------------------------------------- set-up

OpponentKind MatchWorld::OpponentKindFor(int gameMode, const std::string& robotName) {
  // Challenge and tournament fights give a house robot its own controller by exact name. In
  // practice the same names get the ordinary computer opponent.
  if (gameMode == 1 || gameMode == 2) {
    if (robotName == "Zid Eziri") return OpponentKind::kRedGiant;
    if (robotName == "Executioner") return OpponentKind::kExecutioner;
    if (robotName == "Commando") return OpponentKind::kCommando;
  }
  return OpponentKind::kComputer;
}

AiArenaKnowledge MatchWorld::BuildArenaKnowledge() const {
  AiArenaKnowledge k;
  // Key points are known for this arena alone; for the others the list stays empty.
  if (services_->ArenaModelFile() == "th1L2.vxf") {
    k.keyPoints = {Vector3(109, 0, -119), Vector3(-119, 0, 109), Vector3(-248, 0, 276)};
  }
  return k;
}

// Readies players, robots and physics for a fight. Single player places both robots, a host places
// everyone, and a client places nobody and waits for the host's positions. Returns false with the
// reason in setupError_ when start points are short, before any robot is reset.
bool MatchWorld::SetupOpponentPreset(GameSetup* setup, int localStart, int opponentStart) {
  setupError_.clear();
  // The local player's robot is named by its session player in the host's
  // start positions.
  if (NetGame* net = services_->Net(); net && !services_->IsSinglePlayer() && net->LocalHandler())
    SetSessionPlayer(services_->LocalPlayer(), net->LocalHandler()->Id());
  // Peers that joined during the last fight take part from this one on.
  for (auto& [player, id] : waiting_) {
    // Ownership passes from the waiting list to the player list. AddPlayer gives the robot its
    // match id, and from here on PlayerOfSession finds the peer.
    Player* p = player.release();
    AddPlayer(p);
    SetSessionPlayer(p, id);
  }
  waiting_.clear();
  const bool single = services_->IsSinglePlayer();
  const bool hosting = !single && services_->IsHosting();
  Player* local = services_->LocalPlayer();
  Bot* localBot = CurrentBotOf(local);
  // In single player the opponent has no controller yet, so its robot comes from the setup; in a
  // network game it is already among the players.
  Bot* opponentBot = single ? (setup ? setup->Opponent() : nullptr) : OpponentBot();
  // One robot cannot stand on both sides, so this case runs as a fight without an opponent.
  if (opponentBot == localBot) opponentBot = nullptr;

  // Where this program places the robots, each needs a start point of its own.
  std::vector<std::pair<Bot*, int>> others;  // the host's further players
  if (single || hosting) {
    std::vector<Bot*> robots;
    if (localBot) robots.push_back(localBot);
    if (opponentBot) robots.push_back(opponentBot);
    if (hosting) {
      for (Player* p : players_) {
        Bot* bot = CurrentBotOf(p);
        if (bot && std::find(robots.begin(), robots.end(), bot) == robots.end()) {
          robots.push_back(bot);
          others.emplace_back(bot, -1);
        }
      }
    }
    const int count = services_->CountStartPoints(arena_.get());
    // This check is what lets take() below rely on finding a free point for each robot.
    if (count < static_cast<int>(robots.size())) {
      setupError_ = "This arena has " + std::to_string(count) + (count == 1 ? " start point" : " start points") +
                    " but " + std::to_string(robots.size()) +
                    " robots need one each.\nChoose another arena for this fight.";
      return false;
    }
    std::vector<bool> used(static_cast<size_t>(count), false);
    // Gives the wanted point if it exists and is free, otherwise the first free one. With four
    // points, the local robot on 2 and the opponent on 0, two further players asking for -1 get 1
    // and then 3.
    auto take = [&](int wanted) {
      if (wanted < 0 || wanted >= count || used[static_cast<size_t>(wanted)]) {
        wanted = static_cast<int>(std::find(used.begin(), used.end(), false) - used.begin());
      }
      used[static_cast<size_t>(wanted)] = true;
      return wanted;
    };
    if (localBot) localStart = take(localStart);
    if (opponentBot) opponentStart = take(opponentStart);
    for (auto& [bot, start] : others) start = take(-1);
  }

  awaitingStart_ = false;
  // The last fight's agreed winner is not this one's.
  if (NetGame* net = services_->Net(); net && !single) net->ProposeWinner(std::nullopt);
  if (single) {
    // The last fight's controller is replaced. Its robot survives, because RemovePlayer makes the
    // opponent forget its robots, so opponentBot stays usable.
    RemoveOpponent();
    if (opponentBot) {
      const OpponentKind kind = OpponentKindFor(services_->GameMode(), opponentBot->Name());
      std::unique_ptr<Player> controller = kind == OpponentKind::kComputer
                                               ? services_->MakeOpponent(kind, localBot, BuildArenaKnowledge())
                                               : MakeHouseRobot(kind, localBot, setup);
      if (!controller) controller = std::make_unique<Player>();
      // The robot must be in place before AddPlayer, which turns away a player without one.
      controller->AddBot(opponentBot, true);
      opponentBot->ResetForMatch(true);
      opponentBot->SetupForMatch(opponentStart);
      opponent_ = controller.get();
      AddPlayer(controller.release());
      // AddPlayer took no ownership if it turned the controller away, so it is deleted here, after
      // letting go of the setup's robot.
      if (std::find(players_.begin(), players_.end(), opponent_) == players_.end()) {
        opponent_->ForgetBots();
        delete opponent_;
        opponent_ = nullptr;
      }
    }
  } else if (!hosting) {
    // The host's start positions place every robot.
    for (Player* p : players_) {
      Bot* bot = CurrentBotOf(p);
      if (!bot || bot == localBot) continue;
      bot->ResetForMatch(true);
      bot->SetupForMatch(-1);
    }
    // Update does nothing while this is set; OnStartPositions clears it.
    awaitingStart_ = true;
  } else {
    if (opponentBot) {
      opponentBot->ResetForMatch(true);
      opponentBot->SetupForMatch(opponentStart);
    }
    for (auto& [bot, start] : others) {
      bot->ResetForMatch(true);
      bot->SetupForMatch(start);
    }
  }
  if (localBot) {
    localBot->ResetForMatch(true);
    // The -1 leaves the local robot without a start point too when the host is to place it.
    localBot->SetupForMatch(awaitingStart_ ? -1 : localStart);
  }
  if (!awaitingStart_) {
    // Needs the robots in their start positions, and comes before FaceEachOther, which turns the
    // rigid bodies along with the objects.
    for (size_t i = 0; i < players_.size(); ++i) SetupBotPhysics(players_[i]);
    if (localBot && opponentBot) FaceEachOther(localBot, opponentBot, localStart, opponentStart);
  }
  crowd_.Start();
  secondAmbience_.Start();
  // From now on AdmitPeer puts newcomers on the waiting list instead of into the fight.
  fighting_ = true;
  return true;
}

bool MatchWorld::StartMatch(std::unique_ptr<GameObject> arena, Player* local, GameSetup* setup) {
  // The arena comes first, since the start points are counted in it.
  SetArena(std::move(arena));
  int localStart = -1, opponentStart = -1;
  ChooseStartPoints(services_->CountStartPoints(arena_.get()), localStart, opponentStart);
  AddPlayer(local);
  if (!SetupOpponentPreset(setup, localStart, opponentStart)) return false;
  // A client does this in OnStartPositions, once the host's match ids and positions are known.
  if (services_->IsSinglePlayer() || services_->IsHosting()) PrepareMatchObjects();
  return true;
}

void MatchWorld::SetupBotPhysics(Player* player) {
  Bot* bot = CurrentBotOf(player);
  if (!bot) return;
  GameObject* body = bot->Body();
  if (PhysicsWorld* physics = services_->Physics()) {
    // The robot may still have a body from an earlier set-up; it is removed so that the world does
    // not hold two for one robot.
    if (body->Body()) physics->RemoveBody(body);
    physics->AddBody(body, nullptr);
    bot->SetupComponentPhysics();
    if (RigidBody* rigid = body->Body()) rigid->SetCollisionMasks(collision::kRobot, collision::kRobotMask);
    body->SyncPhysicsPose();
  }
  // Tells the handlers whether this program decides the robot's damage or leaves it to the robot's
  // own program.
  const bool local = DamageIsLocal(bot);
  if (auto handler = services_->MakeImpactHandler(bot->FindChassis(), local)) body->SetImpactHandler(std::move(handler));
  for (int i = 0; i < bot->ComponentCount(); ++i) {
    BotComponent* c = bot->Component(i);
    GameObject* part = bot->FindPartObject(c);
    if (!part) continue;
    if (auto handler = services_->MakeImpactHandler(c, local)) part->SetImpactHandler(std::move(handler));
  }
}

void MatchWorld::FaceEachOther(Bot* local, Bot* opponent, int localStart, int opponentStart) {
  const Vector3 d = PositionOf(opponent->Body()) - PositionOf(local->Body());
  // Heading 0 looks along -z. With the local robot at the origin and the opponent at (0, 0, -100),
  // d is (0, 0, -100) and the angle 0, so the opponent is turned to pi and looks back.
  const float angle = std::atan2(-d.x, -d.z);
  // The present position stands in when the start point cannot be read.
  Vector3 p = PositionOf(local->Body());
  StartPointPosition(localStart, p);
  PlaceAt(local->Body(), p, angle);
  // Half a turn round, kept from 0 up to two pi: atan2 gives -pi to pi, and an angle of pi becomes
  // 0.
  const float turned = angle >= kPi ? angle - kPi : angle + kPi;
  Vector3 q = PositionOf(opponent->Body());
  StartPointPosition(opponentStart, q);
  PlaceAt(opponent->Body(), q, turned);
}

std::vector<StartPosition> MatchWorld::CollectStartPositions() const {
  std::vector<StartPosition> out;
  for (Player* p : players_) {
    Bot* bot = CurrentBotOf(p);
    auto id = SessionPlayerOf(p);
    // Other programs find the player by its session id, so an entry without one would place
    // nobody.
    if (!bot || !id) continue;
    out.push_back(StartPosition{*id, bot->MatchId(), PositionOf(bot->Body()), bot->Body()->Heading()});
  }
  return out;
}

void MatchWorld::ApplyStartPosition(Player* player, int32_t botMatchId, const Vector3& position, float heading) {
  // Checks the list before touching the pointer, so null or a player outside the fight simply
  // gives no robot.
  Bot* bot = std::find(players_.begin(), players_.end(), player) != players_.end() ? CurrentBotOf(player) : nullptr;
  if (bot) {
    // Takes over the host's id, so that messages naming a robot by match id mean the same one on
    // every machine.
    bot->SetMatchId(botMatchId);
    bot->Body()->SetPosition(position.x, position.y, position.z);
    SetupBotPhysics(player);
    // Comes after the physics set-up, so that the new rigid body gets the host's position and
    // heading too.
    PlaceAt(bot->Body(), position, heading);
  }
  awaitingStart_ = false;
}

void MatchWorld::OnStartPositions(const StartPositionsMessage& message) {
  // The host placed the robots itself; its own copy changes nothing here.
  if (services_->IsHosting()) return;
  for (const StartPosition& e : message.entries) {
    ApplyStartPosition(PlayerOfSession(e.player), e.matchId, e.position, e.heading);
  }
  // The host's set-up has come, whatever it held; the hazards watch the
  // robots by the match ids the host gave them.
  awaitingStart_ = false;
  RefillWatchedBots();
  // Comes after the ids have been replaced, since the slots remember their robots by match id.
  PrepareMatchObjects();
}

int32_t MatchWorld::ComponentCount(int32_t matchId) const {
  Bot* bot = FindBot(matchId);
  return bot ? bot->ComponentCount() : 0;
}

std::shared_ptr<GameObject> MatchWorld::MakeDebrisObject(const std::string& name) const {
  auto object = std::make_shared<GameObject>();
  object->SetModel(services_->LoadModel(name));
  // Without a model there may be no instance. The object is returned all the same, so users check
  // its render object rather than the pointer.
  if (ModelInstance* instance = object->GetRenderObject()) {
    instance->BuildMaterialTextureTable();
    instance->SetMaterialTexture(0, -1, 0, services_->LoadTexture(kChunkTexture));
    instance->position = Vector3(0.0f, 20.0f, 0.0f);
  }
  return object;
}

void MatchWorld::PlaceOnFloor(Bot* robot) {
  if (!robot) return;
  GameObject* body = robot->Body();
  RigidBody* rigid = body->Body();
  Vector3 low;
  // A body without geometry has no lowest point: it stays where it is.
  if (!rigid || !rigid->FindLowestPoint(low)) return;
  const Vector3 p = PositionOf(body);
  // Shifts the body so that its lowest point ends up at height 1. A body at y = 10 whose lowest
  // point is at 7 moves to 10 + 1 - 7 = 4.
  PlaceAt(body, Vector3(p.x, p.y + 1.0f - low.y, p.z), body->Heading());
}

// Builds what the fight needs once the robots have their places and match ids: hazards, shadows,
// debris and fragment groups. It also clears the last fight's exploded parts and lost flag.
void MatchWorld::PrepareMatchObjects() {
  flagLoser_ = 0;
  exploded_.clear();
  if (services_->HazardsEnabled()) LoadHazardLayout();
  for (size_t i = 0; i < players_.size(); ++i) players_[i]->ReadyForMatch();

  Bot* robots[kSlots] = {};
  const std::vector<Bot*> fighting = SlotBots();
  for (int i = 0; i < kSlots; ++i) {
    robots[i] = i < static_cast<int>(fighting.size()) ? fighting[static_cast<size_t>(i)] : nullptr;
    // The id is kept instead of the pointer, so a robot that leaves during the fight is just not
    // found when its shadow is drawn.
    slotRobots_[i] = robots[i] ? robots[i]->MatchId() : 0;
  }
  for (int i = 0; i < kSlots; ++i) {
    shadows_[i].reset();
    // No robot, shadows switched off and a robot without a shadow model all end in an empty name
    // and no shadow for the slot.
    const std::string name = robots[i] && services_->ShadowsEnabled() ? robots[i]->ShadowModelFile() : std::string();
    if (name.empty()) continue;
    shadows_[i] = std::make_unique<GameObject>();
    Model* model = services_->LoadModel(name);
    shadows_[i]->SetModel(model);
    services_->ApplyTexture(model, kShadowMaps);
    if (ModelInstance* instance = shadows_[i]->GetRenderObject()) {
      instance->BuildMaterialTextureTable();
      instance->visible = 1;
    }
  }
  // Without a depth bias the shadow would share the floor's depth and flicker, so it is raised a
  // little instead.
  shadowLift_ = services_->SupportsZBias() ? 0.0f : 0.6f;

  for (Bot* robot : robots) PlaceOnFloor(robot);

  // Chunks 0 to 2 make the debris of exploding parts, chunk 3 that of hits.
  for (int n = 1; n <= 4; ++n) {
    debrisChunks_[n - 1] = MakeDebrisObject("models\\other\\explode_chunk" + std::to_string(n) + ".vxf");
  }
  for (int j = 0; j < kSlots; ++j) {
    fragmentGroups_[j].reset();
    const Chassis* chassis = robots[j] ? robots[j]->FindChassis() : nullptr;
    if (!chassis) continue;
    std::string base = chassis->ModelFile();
    // The group's name is the chassis model's without its ending: "abc.vxf" leads to
    // "models\other\abc_fragmentgroup.vxf".
    if (size_t cut = base.find(".vxf"); cut != std::string::npos) base.resize(cut);
    fragmentGroups_[j] = MakeDebrisObject("models\\other\\" + base + "_fragmentgroup.vxf");
    // Hidden until CheckFlagVictory puts it in the place of the wrecked body.
    if (ModelInstance* instance = fragmentGroups_[j]->GetRenderObject()) instance->visible = 0;
  }

  const bool client = !services_->IsSinglePlayer() && !services_->IsHosting();
  // Slot 0 is the local robot when there is one. Its flag is cleared except on a client whose host
  // arbitrates, where it stays as it was.
  if (robots[0] && !(services_->HostArbitration() && client)) robots[0]->match.networkDriven = false;
}

void MatchWorld::LoadComponentCatalogue() { ComponentCatalogue::Shared().LoadDefault(); }

// ---------------------------------------------------------------- frames

void MatchWorld::Update(bool frozen) { Update(frozen, static_cast<float>(FrameMilliseconds * 0.001)); }

void MatchWorld::Update(bool frozen, float dt) {
  // Until the host's positions come, the whole fight stands still, effects and crowd sounds
  // included.
  if (awaitingStart_) return;
  if (!frozen) {
    if (arena_) arena_->Update(dt);
    for (size_t i = 0; i < players_.size(); ++i) players_[i]->Update(dt);
  }
  // Runs in a frozen fight too, and before UpdateExplosions, so an explosion set off now gets its
  // first step in this same frame.
  TickTimedExplosions(dt);
  UpdateExplosions(dt);
  if (!frozen) {
    for (size_t i = 0; i < hazards_.size(); ++i) hazards_[i]->Update(dt);
    SendPoses();
  }
  crowd_.Update(dt);
  secondAmbience_.Update(dt);
}

void MatchWorld::SendPoses() {
  NetGame* net = services_->Net();
  const uint32_t now = services_->TickCount();
  // With host arbitration the host sends the poses of all players that have a robot and a session
  // id; otherwise each program sends just its own robot's.
  if (services_->HostArbitration()) {
    if (!services_->IsHosting() || services_->IsSinglePlayer()) return;
    // Sends once more than the interval has passed since the last time, whatever the frame rate.
    if (now - lastHostPoseSend_ <= static_cast<uint32_t>(kPoseIntervalMs)) return;
    for (Player* p : players_) {
      Bot* bot = CurrentBotOf(p);
      auto id = SessionPlayerOf(p);
      if (net && bot && id) net->SendPlayerPose(*id, PositionOf(bot->Body()), bot->Body()->Heading());
    }
    lastHostPoseSend_ = now;
  } else if (!services_->IsSinglePlayer()) {
    if (now - lastOwnPoseSend_ <= static_cast<uint32_t>(kPoseIntervalMs)) return;
    lastOwnPoseSend_ = now;
    if (Bot* bot = LocalBot(); net && bot) net->SendBotPose(PositionOf(bot->Body()), bot->Body()->Orientation());
  }
}

void MatchWorld::QueueTimedExplosion(Bot* robot, BotComponent* component, float delay, bool detach) {
  // Only the parts of robots in this fight can be found again when the
  // delay has run out.
  if (!robot || !component || !FindBot(robot->MatchId())) return;
  for (TimedExplosion& r : timedExplosions_) {
    // A part has one record at most. A second request keeps the shorter delay, and detaching wins:
    // 0.8 s without detaching followed by 0.3 s with it leaves 0.3 s with detaching.
    if (r.robot == robot->MatchId() && r.component == component) {
      r.delay = std::min(r.delay, delay);
      r.detach = r.detach || detach;
      return;
    }
  }
  timedExplosions_.push_back(TimedExplosion{robot->MatchId(), component, delay, detach});
}

void MatchWorld::TickTimedExplosions(float dt) {
  const size_t pending = timedExplosions_.size();
  std::vector<size_t> due;
  for (size_t i = 0; i < pending; ++i) {
    timedExplosions_[i].delay -= dt;
    if (timedExplosions_[i].delay <= 0.0f) due.push_back(i);
  }
  if (due.empty()) return;
  // Records queued while these go off wait for the next pass.
  std::vector<TimedExplosion> firing;
  // Copied out and erased before anything goes off, since Explode may change the list.
  for (size_t i : due) firing.push_back(timedExplosions_[i]);
  // Erases from the back so that the remaining indices stay right: for 1 and 3, record 3 goes
  // first and 1 has not moved.
  for (size_t k = due.size(); k-- > 0;) timedExplosions_.erase(timedExplosions_.begin() + static_cast<long>(due[k]));
  for (const TimedExplosion& r : firing) {
    Bot* robot = FindBot(r.robot);
    // A part already detached, or a robot that left, has nothing left to explode.
    if (!robot || robot->ComponentIndex(r.component) < 0) continue;
    Explode(robot, r.component, r.detach);
  }
}

// Blows up a part, then hides it or takes it off the robot. The effect runs once per part and
// fight, but a part that was hidden before can still be detached by a later call. Returns whether
// this call started the effect.
bool MatchWorld::Explode(Bot* robot, BotComponent* component, bool detach) {
  GameObject* part = robot->FindPartObject(component);
  const bool again = std::find(exploded_.begin(), exploded_.end(), component) != exploded_.end();
  if (!again) {
    exploded_.push_back(component);
    auto e = std::make_unique<ExplodingObject>(services_, true);
    e->CreateEffect();
    // Read while the part is still attached; the robot's body stands in for a part without a node.
    const Matrix4 origin = NodeOrigin(part, robot->Body());
    e->SetOrigin(&origin);
    e->Reset();
    // The chunks take on the part's texture before fragments are made from them.
    if (ModelInstance* instance = part ? part->GetRenderObject() : nullptr) {
      const int texture = instance->MaterialTexture(0, -1, 0);
      for (int n = 0; n < 3; ++n) {
        ModelInstance* chunk = debrisChunks_[n] ? debrisChunks_[n]->GetRenderObject() : nullptr;
        if (chunk) chunk->SetMaterialTexture(0, -1, 0, texture);
      }
    }
    // Five fragments from each of three chunks, fifteen in all.
    for (int n = 0; n < 3; ++n) e->AddChunkFragments(5, debrisChunks_[n], nullptr);
    e->SetSound(services_->LoadSound(component->DestructionSound(), kSharedSound));
    e->Start(0.0f);
    // A wrecked part must no longer collide.
    if (PhysicsWorld* physics = services_->Physics(); physics && part && part->Body()) physics->RemoveBody(part);
    explosions_.push_back(std::move(e));
  }
  if (detach) {
    services_->ForgetCameraSubject(part);
    // In a flag match the first robot to lose its flag is the loser; later losses change nothing
    // while it is set.
    if (services_->MatchType() == 0 && flagLoser_ == 0 && component->DisplayName() == kFlagName) {
      flagLoser_ = robot->MatchId();
    }
    robot->DetachComponent(component);
  } else if (part) {
    // The part stays in the robot's component list and is just no longer drawn.
    part->visible = false;
  }
  return !again;
}

void MatchWorld::UpdateExplosions(float dt) {
  for (size_t i = 0; i < explosions_.size(); ++i) explosions_[i]->Update(dt);
  // Finished ones are dropped here. The hit explosion is a single object used again and again, so
  // it stays.
  std::erase_if(explosions_, [](const std::unique_ptr<ExplodingObject>& e) { return e->IsFinished(); });
  hitExplosion_.Update(dt);
}

int MatchWorld::Draw() {
  services_->AddModelToScene(arena_.get(), nullptr);
  for (Player* p : players_) {
    if (Bot* bot = CurrentBotOf(p)) {
      bot->Body()->SetScale(1.0f, 1.0f, 1.0f);
      services_->AddModelToScene(bot->Body(), nullptr);
    }
  }
  // A slot whose robot has left, or that was empty from the start, gives null and draws no shadow.
  for (int i = 0; i < kSlots; ++i) DrawShadow(i, FindBot(slotRobots_[i]));
  for (auto& h : hazards_) services_->AddModelToScene(h.get(), nullptr);
  for (auto& e : explosions_) e->Draw();
  hitExplosion_.Draw();
  for (auto& g : fragmentGroups_) {
    if (g) services_->AddModelToScene(g.get(), nullptr);
  }
  return 1;
}

void MatchWorld::DrawShadow(int i, Bot* robot) {
  GameObject* shadow = shadows_[i].get();
  if (!robot || !shadow || !services_->ShadowsEnabled()) return;
  // A robot left out of the picture leaves no shadow either.
  if (robot->Body() && !robot->Body()->visible) return;
  ModelInstance* instance = shadow->GetRenderObject();
  if (!instance) return;
  const Vector3 p = PositionOf(robot->Body());
  PhysicsWorld* physics = services_->Physics();
  // The result is used as the fraction of a ray ten units down. From y = 12 a result of 0.3 puts
  // the shadow at 12 - 3 = 9, plus the lift; without physics it lies ten units below the robot.
  const float f = physics ? physics->CreatePointBody(p, p + Vector3(0.0f, -10.0f, 0.0f), nullptr, kShadowRayMask) : 1.0f;
  instance->position = Vector3(p.x, p.y - 10.0f * f + shadowLift_, p.z);
  instance->rotation = Vector3(0.0f, robot->Body()->Heading(), 0.0f);
  services_->AddModelToScene(shadow, nullptr);
}

// ---------------------------------------------------------------- winner

Player* MatchWorld::DetermineWinner() {
  Player* candidate = nullptr;
  int standing = 0;
  for (Player* p : players_) {
    if (!IsDefeated(p)) {
      ++standing;
      candidate = p;
    }
  }
  // Two standing is undecided, none standing is a draw; neither has a winner by damage.
  if (standing != 1) candidate = nullptr;
  if (standing != 1 && services_->MatchType() != 1) {
    // A flag match: whoever still has the flag.
    int keeping = 0;
    for (Player* p : players_) {
      Bot* bot = CurrentBotOf(p);
      // While no flag is lost everybody counts as keeping theirs, so two players give no winner.
      // Once one flag is gone, the other player is left.
      if (!bot || flagLoser_ == 0 || bot->MatchId() != flagLoser_) {
        ++keeping;
        candidate = p;
      }
    }
    if (keeping != 1) candidate = nullptr;
  }
  NetGame* net = services_->Net();
  if (services_->IsSinglePlayer() || !net) return candidate;
  // Without a candidate of its own this program still reports the winner
  // its peers agreed on, so that every machine ends the fight alike.
  if (Bot* bot = CurrentBotOf(candidate)) net->ProposeWinner(bot->MatchId());
  const std::optional<int32_t> agreed = net->ProposedWinner();
  // This program's own view is not enough: until there is an agreed winner the fight goes on.
  if (!agreed) return nullptr;
  // The agreement is a match id, which is turned back into a player here; null if that robot is no
  // longer in the fight.
  for (Player* p : players_) {
    Bot* bot = CurrentBotOf(p);
    if (bot && bot->MatchId() == *agreed) return p;
  }
  return nullptr;
}

void MatchWorld::OnControlInput(int action, bool released) {
  Player* local = services_->LocalPlayer();
  if (!local) return;
  // Acts on the local robot at once, without waiting for the network. Receivers go by the sender,
  // not by the match id sent along.
  local->ApplyControl(action, released);
  if (services_->IsSinglePlayer()) return;
  if (NetGame* net = services_->Net(); net && local->GetCurrentBot()) {
    net->SendControl(local->GetCurrentBot()->MatchId(), action, released);
  }
}

void MatchWorld::NotifyAmbience(const GameMessage& event) {
  crowd_.OnEvent(event);
  secondAmbience_.OnEvent(event);
}

void MatchWorld::SpawnHitExplosion(BotComponent* component, int count, const Vector3& point,
                                   const Vector3* direction) {
  const Matrix4 origin = TranslationMatrix(point);
  // One explosion serves all hits: it is moved to the new point and reset before it gets
  // fragments.
  hitExplosion_.SetOrigin(&origin);
  hitExplosion_.Reset();
  GameObject* source = component ? component->PartObject() : nullptr;
  // A part without an object of its own lends no texture, so the robot's body does.
  if (!source && component && component->Owner()) source = component->Owner()->Body();
  ModelInstance* from = source ? source->GetRenderObject() : nullptr;
  ModelInstance* chunk = debrisChunks_[3] ? debrisChunks_[3]->GetRenderObject() : nullptr;
  if (from && chunk) chunk->SetMaterialTexture(0, -1, 0, from->MaterialTexture(0, -1, 0));
  hitExplosion_.AddChunkFragments(count, debrisChunks_[3], direction);
}

Bot* MatchWorld::JamOpponent(const Bot* robot) {
  // The local robot jams its opponent, any other robot jams the local one. Returns the robot
  // jammed, or null.
  Bot* other = OtherBot(robot);
  if (other) other->Jam(2.0f);
  return other;
}

void MatchWorld::CheckFlagVictory() {
  // Until a flag is lost the id is zero, which FindBot answers with null, so no sound plays.
  if (services_->MatchType() == 0 && FindBot(flagLoser_)) {
    // Loaded at first need and kept; the destructor releases it.
    if (flagVictorySound_ == -1) flagVictorySound_ = services_->LoadSound(kFlagVictorySound, kSharedSound);
    services_->PlaySound(flagVictorySound_, 0);
  }
  Player* loser = nullptr;
  for (Player* p : players_) {
    // The second test leaves out players without a robot, who count as defeated but have nothing
    // to blow up. The first loser in the list is the one dealt with.
    if (IsDefeated(p) && CurrentBotOf(p)) {
      loser = p;
      break;
    }
  }
  if (!loser) return;
  Bot* robot = CurrentBotOf(loser);
  // The loser's own fragment group and shadow (none for a robot that came
  // after the fight was prepared).
  const int side = static_cast<int>(std::find(slotRobots_, slotRobots_ + kSlots, robot->MatchId()) - slotRobots_);
  // A robot not found in the slots gives an index of kSlots, one past the arrays, hence the checks
  // here and below.
  std::shared_ptr<GameObject> group = side < kSlots ? fragmentGroups_[side] : nullptr;
  if (side < kSlots && shadows_[side]) {
    shadows_[side]->visible = false;
    if (ModelInstance* s = shadows_[side]->GetRenderObject()) s->visible = 0;
  }
  GameObject* body = robot->Body();
  ModelInstance* bodyInstance = body->GetRenderObject();
  ModelInstance* groupInstance = group ? group->GetRenderObject() : nullptr;
  // Swaps the body for its fragment group at the same place, heading, texture and colour. If
  // either has no instance, the body stays in sight and there is no chassis explosion.
  if (bodyInstance && groupInstance) {
    groupInstance->visible = 1;
    groupInstance->position = PositionOf(body);
    groupInstance->rotation = Vector3(0.0f, body->Heading(), 0.0f);
    groupInstance->SetMaterialTexture(0, -1, 0, bodyInstance->MaterialTexture(0, -1, 0));
    groupInstance->skinColor = bodyInstance->skinColor;
    // The origin is read before the body's parts are deleted and the body is hidden.
    const Matrix4 origin = NodeOrigin(body, body);
    body->DeleteParts();
    bodyInstance->visible = 0;
    SpawnChassisExplosion(group, origin);
  }
  bool first = true;
  const BotComponent* chassis = robot->FindChassis();
  for (int i = 0; i < robot->ComponentCount(); ++i) {
    BotComponent* c = robot->Component(i);
    if (c == chassis || !c->OccupiesAttachmentPoint()) continue;
    // The first part goes off at the next pass and the others after random delays, so the robot
    // breaks up bit by bit. They are hidden, not detached.
    QueueTimedExplosion(robot, c, first ? 0.0f : RandomFloat(1.0f), false);
    first = false;
  }
}

void MatchWorld::SpawnChassisExplosion(std::shared_ptr<GameObject> group, const Matrix4& origin) {
  auto e = std::make_unique<ExplodingObject>(services_, true);
  e->CreateEffect();
  e->SetOrigin(&origin);
  e->Reset();
  e->SetSound(services_->LoadSound(kChassisExplosionSound, kChassisSoundFlags));
  e->Start(0.0f);
  // The explosion shares the group with its slot, so the group lives on until both have let go of
  // it.
  e->AddModelFragments(std::move(group));
  explosions_.push_back(std::move(e));
}

void MatchWorld::EndMatchCleanup() {
  for (Bot* bot : SlotBots()) {
    // Done while the players still have their robots, so that these can be used again in the next
    // fight.
    bot->ReleaseComponentParts();
    bot->ResetForMatch(true);
  }
  services_->FreezeCamera();
  services_->ClearCameraSubjects();
  crowd_.Stop();
  secondAmbience_.Stop();
  // A record left here could go off in the next fight, as robots keep their match ids.
  timedExplosions_.clear();
  explosions_.clear();
  hitExplosion_.Reset();
  ClearHazards();
  // Otherwise a part that blew up in this fight would have no explosion in the next one.
  exploded_.clear();
  flagLoser_ = 0;
  awaitingStart_ = false;
  // AdmitPeer adds peers directly again; those who waited come in at the next set-up.
  fighting_ = false;
}
