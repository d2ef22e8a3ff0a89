// The match world's hazards: which ones a match gets, where they stand, and
// the host's triggers on every machine.
#include <memory>

#include "core/math/Random.h"
#include "match/HazardConfigFile.h"
#include "match/HazardKinds.h"
#include "match/HazardPlacement.h"
#include "match/MatchWorld.h"
#include "robots/Bot.h"
#include "robots/Player.h"

void MatchWorld::LoadHazardLayout() {
  // Clients place what the host sends.
  if (!services_->IsSinglePlayer() && !services_->IsHosting()) return;
  const std::string path = services_->HazardLayoutPath();
  std::unique_ptr<HazardConfigFile> layouts;
  if (!path.empty()) layouts = std::make_unique<HazardConfigFile>(path);
  if (layouts && layouts->BlockCount() > 0) {
    PlaceLayoutHazards(layouts->Blocks()[static_cast<size_t>(GameRand() % layouts->BlockCount())]);
  } else {
    PlaceRandomHazards();
  }
  RefillWatchedBots();
  for (auto& hazard : hazards_) hazard->Finish();
}

void MatchWorld::PlaceLayoutHazards(const HazardLayoutBlock& block) {
  ClearHazards();
  const std::vector<HazardPlacement> placements = PlacementsFromLayout(block, services_->HazardPoints(arena_.get()));
  PlaceHazards(placements);
  if (services_->IsHosting() && !services_->IsSinglePlayer()) services_->SendHazardList(placements);
}

void MatchWorld::PlaceRandomHazards() {
  ClearHazards();
  const std::vector<HazardPlacement> placements = RandomPlacements(services_->HazardPoints(arena_.get()));
  PlaceHazards(placements);
  if (services_->IsHosting() && !services_->IsSinglePlayer()) services_->SendHazardList(placements);
}

void MatchWorld::PlaceHazards(const std::vector<HazardPlacement>& placements) {
  for (const HazardPlacement& p : placements) AddHazard(p.point, p.kind);
}

void MatchWorld::AddHazard(int pointIndex, int kindBit) {
  // Indices come from the host too: only the arena's own points stand hazards.
  const std::vector<HazardPointInfo> points = services_->HazardPoints(arena_.get());
  if (pointIndex < 0 || pointIndex >= static_cast<int>(points.size())) return;
  std::unique_ptr<Hazard> hazard = MakeHazard(services_, kindBit);
  if (!hazard) return;
  const Matrix4& m = points[static_cast<size_t>(pointIndex)].transform;
  hazard->Place(m, Vector3(m.m[12], m.m[13], m.m[14]));
  Hazard* placed = hazard.get();
  AddHazard(std::move(hazard));
  if (opponent_ && opponent_->PlayerKind() == Player::kComputer) {
    services_->TellOpponentOfHazard(opponent_, placed->Position());
  }
  if (auto handler = services_->MakeHazardImpactHandler(placed)) placed->SetImpactHandler(std::move(handler));
  placed->Finish();
  RefillWatchedBots();
}

void MatchWorld::AddHazard(std::unique_ptr<Hazard> hazard) {
  if (!hazard) return;
  hazard->SetWorld(this);
  hazards_.push_back(std::move(hazard));
}

void MatchWorld::ClearHazards() { hazards_.clear(); }

bool MatchWorld::TriggerHazardAt(float x, float z) {
  // Two hazards may share a point and the host fires them one at a time: the
  // one fired is the first there that is ready (idle), else the first still
  // resting (this machine's rest may end a little after the host's), else
  // the first there at all.
  Hazard* chosen = nullptr;
  int rank = 3;
  for (auto& hazard : hazards_) {
    const Vector3& p = hazard->Position();
    if (p.x != x || p.z != z) continue;
    const int r = hazard->State() == kHazardIdle ? 0 : hazard->State() == kHazardStopped ? 1 : 2;
    if (r < rank) {
      chosen = hazard.get();
      rank = r;
    }
  }
  if (chosen) chosen->Trigger();
  return chosen != nullptr;
}

void MatchWorld::WatchBot(const Bot* bot) {
  if (bot && bot->MatchId() != 0) watchedBots_.push_back(bot->MatchId());
}

void MatchWorld::RefillWatchedBots() {
  ClearWatchedBots();
  // Every robot of the fight: a third player's is struck too.
  for (Bot* bot : SlotBots()) WatchBot(bot);
}

int32_t MatchWorld::HazardPointCount() const {
  return static_cast<int32_t>(services_->HazardPoints(arena_.get()).size());
}

void MatchWorld::OnHazardList(const HazardListMessage& message) {
  ClearHazards();
  PlaceHazards(message.entries);
  RefillWatchedBots();
}

void MatchWorld::OnHazardTrigger(const HazardTriggerMessage& message) { TriggerHazardAt(message.x, message.z); }
