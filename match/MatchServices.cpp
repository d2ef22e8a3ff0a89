/*
 * Answers what the fight asks of the game around it with neutral defaults, for a world that has no
 * game behind it. The settings answers start from Setup() and the sending calls from Net(), both
 * virtual, so a subclass that overrides those two changes the results here without touching these
 * methods. While both give null, the fight is single player, not hosted, and sends nothing. Sound
 * calls look up the current robot services at every call, so a change of those takes effect at
 * once.
 */
#include "match/MatchServices.h"

#include "assets/vxf/Model.h"
#include "core/DataFileLocator.h"
#include "match/ai/AiArenaKnowledge.h"
#include "match/ai/AiController.h"
#include "match/protocol/NetGame.h"
#include "platform/Time.h"
#include "robots/ComponentEffect.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "robots/RobotServices.h"

MatchServices::~MatchServices() = default;

bool MatchServices::IsSinglePlayer() {
  GameSetup* setup = Setup();
  // Without a setup this is true and IsHosting false, so the match world takes its single-player
  // paths.
  return !setup || setup->IsSinglePlayer();
}

bool MatchServices::IsHosting() {
  GameSetup* setup = Setup();
  return setup && setup->IsHosting();
}

std::string MatchServices::ArenaModelFile() {
  GameSetup* setup = Setup();
  return setup ? setup->CurrentArenaModelFile() : std::string();
}

std::vector<HazardPointInfo> MatchServices::HazardPoints(const GameObject* arena) {
  const Model* model = arena ? arena->GetModel() : nullptr;
  return model ? HazardPointsOf(*model) : std::vector<HazardPointInfo>();
}

std::string MatchServices::HazardLayoutPath() {
  GameSetup* setup = Setup();
  const std::string model = setup ? setup->CurrentArenaModelFile() : std::string();
  // Also catches a null setup, which left the name empty, so the setup used below is not null.
  if (model.empty()) return std::string();
  return FindDataFile(setup->CurrentArenaFolder() + "\\" + HazardLayoutFileName(model));
}

void MatchServices::SendHazardList(const std::vector<HazardPlacement>& placements) {
  if (NetGame* net = Net()) net->SendHazardList(placements);
}

void MatchServices::SendHazardTrigger(const Vector3& position) {
  // The height is dropped: a trigger names its hazard by x and z.
  if (NetGame* net = Net()) net->SendHazardTrigger(position.x, position.z);
}

uint32_t MatchServices::TickCount() { return platform::TickCount(); }

// Sounds go where the robots' go, so that both share one table.
int MatchServices::LoadSound(const std::string& name, int flags) { return RobotServices::Current().LoadSound(name, flags); }
void MatchServices::PlaySound(int index, int flags) { RobotServices::Current().PlaySound(index, flags); }
void MatchServices::StopSound(int index) { RobotServices::Current().StopSound(index); }
bool MatchServices::IsSoundPlaying(int index) { return RobotServices::Current().IsSoundPlaying(index); }
void MatchServices::SetSoundVolume(int index, int volume) { RobotServices::Current().SetSoundVolume(index, volume); }
void MatchServices::ReleaseSound(int index) { RobotServices::Current().ReleaseSound(index); }

// A computer opponent steers around the hazards it is told of.
void MatchServices::TellOpponentOfHazard(Player* opponent, const Vector3& position) {
  // The cast gives null for a null opponent or another kind of player, which is then told nothing.
  if (auto* computer = dynamic_cast<AiController*>(opponent)) computer->AddHazardPoint(position);
}

std::unique_ptr<Player> MatchServices::MakeOpponent(OpponentKind, Bot*, const AiArenaKnowledge&) {
  // The player comes without a robot; the match world adds the opponent's robot to it.
  return std::make_unique<Player>();
}

EffectSwitch* MatchServices::AttachExplosionEffect(GameObject* owner, const ExplosionEffectSettings& s) {
  if (!owner) return nullptr;
  const EmitterSettings e = ExplosionEmitter<EmitterSettings>(s);
  auto effect = std::make_unique<StandInEffect>(e);
  effect->emitting = false;
  // Taken before the move, since the owner holds the effect afterwards. The caller gets a plain
  // pointer that must not outlive the effect.
  EffectSwitch* handle = effect.get();
  owner->AddEffect(std::move(effect));
  return handle;
}
