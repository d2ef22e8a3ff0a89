// The match world: one running fight. It holds the players taking part, the
// arena's scene object, the hazards, the queue of timed explosions, the
// explosions and their debris models, the robots' shadows and the crowd. The
// game makes one and reuses it for every fight of the program.
//
// A fight: SetArena, AddPlayer (the local player), SetupOpponentPreset, and
// (alone or hosting) PrepareMatchObjects, or (a client) the host's start
// positions and then PrepareMatchObjects; Update and Draw every frame;
// DetermineWinner until there is a winner, then CheckFlagVictory; at the end
// EndMatchCleanup and RemoveOpponent. StartMatch runs the first part.
//
// Robots and components are never held across frames by pointer alone: the
// queue of timed explosions, the flag loser and the other references name a
// robot by its match id and find it again among the players' current robots,
// so a robot that left or a part already gone simply drops out.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/math/Vector3.h"
#include "core/net/NetPlayer.h"
#include "match/CrowdController.h"
#include "match/ExplodingObject.h"
#include "match/Hazard.h"
#include "match/HazardPlacement.h"
#include "match/MatchServices.h"
#include "match/ai/AiArenaKnowledge.h"
#include "match/protocol/GameMessageDispatcher.h"
#include "robots/GameMessage.h"

class Bot;
class BotComponent;
struct Damage;
class GameObject;
class GameSetup;
class NetGame;
class NetMessageHandler;
class Player;
struct StartPosition;

// A destroyed component waiting to explode.
struct TimedExplosion {
  int32_t robot = 0;  // the owner's match id
  BotComponent* component = nullptr;  // compared with the owner's parts, never followed before that
  float delay = 0.0f;
  bool detach = false;
};

// Models a fight draws its debris and shadows with.
inline constexpr const char* kChunkTexture = "models\\bots\\maps\\ch_type05_color_plastic1.tga";
inline constexpr const char* kFlagName = "Флаг";

class MatchWorld : public GameMessageHandler {
 public:
  static constexpr int kFirstMatchId = 1001;
  // A chassis whose status is below this is destroyed.
  static constexpr float kDefeated = 0.00001f;
  static constexpr int kPoseIntervalMs = 200;

  // services: not owned; null for the neutral ones.
  explicit MatchWorld(MatchServices* services = nullptr);
  ~MatchWorld() override;
  MatchWorld(const MatchWorld&) = delete;
  MatchWorld& operator=(const MatchWorld&) = delete;

  void SetServices(MatchServices* services);
  MatchServices& Services() const { return *services_; }

  // ---- Players.
  // Appends the player (once) and gives its current robot the next match id.
  void AddPlayer(Player* player);
  // Deletes the player (may be null) and drops it from the list, with
  // everything that still names its robot; the number of players left.
  int RemovePlayer(Player* player);
  void RemoveOpponent();
  int PlayerCount() const { return static_cast<int>(players_.size()); }
  Player* PlayerAt(int i) const { return i >= 0 && i < PlayerCount() ? players_[static_cast<size_t>(i)] : nullptr; }
  Player* Opponent() const { return opponent_; }
  // The session player that drives the player's robot (network games).
  void SetSessionPlayer(Player* player, NetPlayerId id);
  // A fight is set up and not yet cleaned up.
  bool Fighting() const { return fighting_; }
  std::optional<NetPlayerId> SessionPlayerOf(const Player* player) const;
  Player* PlayerOfSession(NetPlayerId id) const;

  // ---- Robots.
  Bot* LocalBot() const;
  // The current robot of the first player whose robot is not the local one.
  Bot* OpponentBot() const;
  // The local robot's opponent, or the local robot for anyone else.
  Bot* OtherBot(const Bot* bot) const;
  // The current robot of a listed player with that match id, or null.
  Bot* FindBot(int32_t matchId) const;
  // Damage is applied here: alone, or to this program's own robot.
  bool DamageIsLocal(const Bot* bot) const;

  // ---- The arena.
  void SetArena(std::unique_ptr<GameObject> arena);
  void DeleteArena() { arena_.reset(); }
  GameObject* Arena() const { return arena_.get(); }
  // The position of one of the arena's start points.
  bool StartPointPosition(int index, Vector3& out) const;
  // The start points of a fight in an arena with count of them, as the
  // match screen draws them (-1 for both with fewer than two).
  static void ChooseStartPoints(int count, int& local, int& opponent);

  // ---- Set-up.
  // The opponent's controller and both robots on their start points. Alone
  // or hosting, an arena with fewer start points than robots to place is
  // refused (false, SetupError() says why) before anything changes; start
  // indices that are not usable distinct points are replaced by unused
  // ones. A client never refuses: it waits for the host's positions.
  bool SetupOpponentPreset(GameSetup* setup, int localStart, int opponentStart);
  const std::string& SetupError() const { return setupError_; }
  // SetArena, AddPlayer(local), the start points, SetupOpponentPreset and,
  // alone or hosting, PrepareMatchObjects. False when the set-up refused.
  bool StartMatch(std::unique_ptr<GameObject> arena, Player* local, GameSetup* setup);
  // The host's start positions to send, one per player with a session player.
  std::vector<StartPosition> CollectStartPositions() const;
  // One record of the host's start positions (a client); clears the wait.
  void ApplyStartPosition(Player* player, int32_t botMatchId, const Vector3& position, float heading);
  bool AwaitingStart() const { return awaitingStart_; }
  void PrepareMatchObjects();
  AiArenaKnowledge BuildArenaKnowledge() const;
  void SetupBotPhysics(Player* player);
  void FaceEachOther(Bot* local, Bot* opponent, int localStart, int opponentStart);
  void LoadComponentCatalogue();
  static OpponentKind OpponentKindFor(int gameMode, const std::string& robotName);
  // The house robot of that kind (null for a computer opponent) fighting
  // target in the setup's current arena, marking this world's hazards.
  std::unique_ptr<Player> MakeHouseRobot(OpponentKind kind, Bot* target, GameSetup* setup);

  // ---- Hazards (MatchHazards.cpp): placed alone or on the host from the
  // arena's layout file or at random, sent to the clients, which place the
  // same ones; updated and drawn here.
  void LoadHazardLayout();
  void PlaceLayoutHazards(const HazardLayoutBlock& block);
  void PlaceRandomHazards();
  void PlaceHazards(const std::vector<HazardPlacement>& placements);
  // The hazard of the kind on the arena's hazard point; nothing for a point
  // the arena lacks or a bit that names no kind.
  void AddHazard(int pointIndex, int kindBit);
  // Stands a made hazard in the match as it is.
  void AddHazard(std::unique_ptr<Hazard> hazard);
  void ClearHazards();
  int HazardCount() const { return static_cast<int>(hazards_.size()); }
  Hazard* HazardAt(int i) const {
    return i >= 0 && i < HazardCount() ? hazards_[static_cast<size_t>(i)].get() : nullptr;
  }
  // Triggers a hazard standing exactly at (x, z): the first there that is
  // idle, else the first resting, else the first; false when none stands there.
  bool TriggerHazardAt(float x, float z);
  // The robots hazards react to, by match id (a robot that left is no
  // longer found): the local robot and its opponent.
  void ClearWatchedBots() { watchedBots_.clear(); }
  void WatchBot(const Bot* bot);
  const std::vector<int32_t>& WatchedBots() const { return watchedBots_; }
  int32_t HazardPointCount() const override;
  void OnHazardList(const HazardListMessage& message) override;
  void OnHazardTrigger(const HazardTriggerMessage& message) override;

  // ---- Every frame.
  // One frame of the game's frame time; see Update(frozen, dt).
  void Update(bool frozen);
  // Frozen (before the fight begins and after it ends): only explosions,
  // debris and the crowd move. A client waiting for the host's start
  // positions does nothing at all.
  void Update(bool frozen, float dt);
  void TickTimedExplosions(float dt);
  void UpdateExplosions(float dt);
  int Draw();
  // The winner, or null while the fight goes on (network games: null until
  // every peer has agreed on one).
  Player* DetermineWinner();
  void OnControlInput(int action, bool released);
  void NotifyAmbience(const GameMessage& event);
  // delay in seconds. A component queued again merges with its record.
  void QueueTimedExplosion(Bot* robot, BotComponent* component, float delay, bool detach);
  // Debris from a hit on the component (count pieces, at most
  // ExplodingObject::kMaxFragmentsPerCall).
  void SpawnHitExplosion(BotComponent* component, int count, const Vector3& point, const Vector3* direction);
  // The other robot's controls go dead for 2 seconds; that robot, or null.
  Bot* JamOpponent(const Bot* robot);
  void CheckFlagVictory();
  void SpawnChassisExplosion(std::shared_ptr<GameObject> group, const Matrix4& origin);
  void EndMatchCleanup();

  // ---- For the match screen and tests.
  int TimedExplosionCount() const { return static_cast<int>(timedExplosions_.size()); }
  const TimedExplosion& TimedExplosionAt(int i) const { return timedExplosions_[static_cast<size_t>(i)]; }
  int ExplosionCount() const { return static_cast<int>(explosions_.size()); }
  ExplodingObject* ExplosionAt(int i) const { return explosions_[static_cast<size_t>(i)].get(); }
  ExplodingObject& HitExplosion() { return hitExplosion_; }
  CrowdController& Crowd() { return crowd_; }
  Bot* FlagLoserBot() const { return FindBot(flagLoser_); }
  GameObject* Shadow(int i) const { return shadows_[i].get(); }
  GameObject* DebrisChunk(int i) const { return debrisChunks_[i].get(); }
  GameObject* FragmentGroup(int i) const { return fragmentGroups_[i].get(); }
  float ShadowLift() const { return shadowLift_; }

  // ---- Peers of a network game (MatchNet.cpp).
  // A peer's player with the robot its program sent: the name must be a
  // player name and the robot image one whole robot record, else the peer
  // is refused whole (null; why says why in English). The player joins at
  // once, or, while a fight runs, at the next fight's set-up: a robot cannot
  // enter a running fight without its place and physics.
  Player* AdmitPeer(NetPlayerId id, const std::string& name, const std::vector<uint8_t>& image, std::string& why);
  // The peer's player leaves with its robot; nothing keeps pointing at it.
  void PeerLeft(NetPlayerId id);
  // What a network game's events do with the match: a peer that joined is
  // admitted, or refused whole by net (false, why says why); a player that
  // left takes its robot along.
  bool PeerJoined(NetGame& net, NetMessageHandler& peer, std::string& why);
  void PlayerLeft(const NetMessageHandler& player);
  int WaitingPeerCount() const { return static_cast<int>(waiting_.size()); }
  // Damage this program dealt to a part of its own robot, to every peer.
  void SendComponentDamage(const BotComponent* component, const Damage& damage);

  // ---- Game messages that the match acts on (MatchNet.cpp); the
  // dispatcher has checked the sender and every field.
  int32_t ComponentCount(int32_t matchId) const override;
  void OnStartPositions(const StartPositionsMessage& message) override;
  void OnControl(NetPlayerId from, const ControlMessage& message) override;
  void OnAskBotName(NetPlayerId from) override;
  void OnBotPose(NetPlayerId from, const BotPoseMessage& message) override;
  void OnDamage(NetPlayerId from, const DamageMessage& message) override;
  void OnHostPoseOwn(NetPlayerId from, const HostPose& pose) override;
  void OnHostPoseOther(const HostPose& pose) override;

 private:
  Bot* CurrentBotOf(const Player* player) const;
  bool IsDefeated(const Player* player) const;
  std::shared_ptr<GameObject> MakeDebrisObject(const std::string& name) const;
  void DrawShadow(int i, Bot* robot);
  void PlaceOnFloor(Bot* robot);
  void SendPoses();
  bool Explode(Bot* robot, BotComponent* component, bool detach);
  void ForgetRobot(Bot* robot);

  MatchServices* services_;
  std::vector<Player*> players_;
  Player* opponent_ = nullptr;  // owned, and in the list
  std::unique_ptr<GameObject> arena_;
  // Per robot of the fight (the local one, its opponent, a third player's),
  // by the match ids they had when the fight was prepared.
  static constexpr int kSlots = 3;
  std::vector<Bot*> SlotBots() const;
  int32_t slotRobots_[kSlots] = {};
  std::unique_ptr<GameObject> shadows_[kSlots];
  std::shared_ptr<GameObject> debrisChunks_[4];
  std::shared_ptr<GameObject> fragmentGroups_[kSlots];
  bool awaitingStart_ = false;
  std::vector<std::unique_ptr<Hazard>> hazards_;
  std::vector<int32_t> watchedBots_;
  void RefillWatchedBots();
  std::vector<TimedExplosion> timedExplosions_;
  CrowdController crowd_;
  SilentAmbience secondAmbience_;
  std::vector<std::unique_ptr<ExplodingObject>> explosions_;
  ExplodingObject hitExplosion_;
  // The parts that have exploded in this fight (compared, never followed).
  std::vector<const BotComponent*> exploded_;
  int32_t flagLoser_ = 0;
  float shadowLift_ = 0.0f;
  uint32_t lastHostPoseSend_ = 0;
  uint32_t lastOwnPoseSend_ = 0;
  std::map<const Player*, NetPlayerId> sessionPlayers_;
  // Peers that joined during a fight, waiting for the next set-up.
  std::vector<std::pair<std::unique_ptr<Player>, NetPlayerId>> waiting_;
  bool fighting_ = false;
  std::optional<uint32_t> lastNameAnswer_;
  std::string setupError_;
  int flagVictorySound_ = -1;
};

// The next match id AddPlayer hands out (1001 at program start, never reset).
int32_t NextBotMatchId();
