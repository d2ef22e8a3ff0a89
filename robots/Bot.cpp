/*
 * Assembles a robot from components and answers questions about the result. A component enters
 * through AddComponent, gets a part object on the body, and is then given its model and a place on
 * one of the chassis model's points. PlaceComponent only adds to the occupancy marks and the drive
 * list, so Rebuild empties both, settles the chassis values and places the whole list again.
 * Detaching drops the robot's other pointers to a component before deleting it. Lookups, sums and
 * power draws walk the same component list from the front, so list order decides who answers
 * first.
 */
#include "robots/Bot.h"

#include <algorithm>
#include <cmath>

#include "assets/vxf/Model.h"
#include "robots/ComponentCatalogue.h"
#include "robots/ImpactHandlers.h"
#include "robots/MoneyAmount.h"
#include "robots/NameRules.h"
#include "robots/RobotServices.h"
#include "robots/components/Armor.h"
#include "robots/components/Chassis.h"
#include "robots/components/Locomotion.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace {

constexpr char kModelFolder[] = "Models\\Bots\\";
constexpr char kMapsFolder[] = "Models\\Bots\\Maps\\";
// The engine loop is shared by name and has its frequency and volume set.
constexpr int kEngineSoundFlags = 0x1000E0;

// Sums are gathered in 64 bits and cut to the int range here, so a total of 3,000,000,000 comes
// out as 2,147,483,647 instead of wrapping to a negative number.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Binds the part's model, its maps folder, its texture table, the skin
// colour and the skins to an object.
void DressObject(GameObject* object, const std::string& modelFile, const std::vector<SkinTexture>& skins,
                 uint32_t skinColour) {
  RobotServices& services = RobotServices::Current();
  // An empty file name gives a null model, which is still set on the object, so a model it had
  // before is replaced.
  Model* model = modelFile.empty() ? nullptr : services.LoadModel(kModelFolder + modelFile);
  object->SetModel(model);
  services.ApplyTextureFolder(model, kMapsFolder);
  ModelInstance* instance = object->GetRenderObject();
  // Without a render object there is nothing to hold colour or textures. The table is built before
  // the skins, which write their textures into it.
  if (!instance) return;
  instance->BuildMaterialTextureTable();
  instance->skinColor = skinColour;
  for (const SkinTexture& skin : skins) {
    // A skin whose file name fails the check is skipped alone; the remaining skins are still
    // applied.
    if (!IsSafeDataName(skin.file)) continue;
    instance->SetMaterialTexture(skin.material, skin.subMaterial, skin.slot, services.LoadTexture(skin.file));
  }
}

}  // namespace

// Measures from the body's position, not its surface, and a robot exactly at the radius is
// outside. The query's distance is left untouched when there is no robot or body.
bool IsBotWithinRange(const Bot* bot, RangeQuery& query) {
  if (!bot || !bot->Body()) return false;
  const GameObject* body = bot->Body();
  const Vector3 d = Vector3(body->PositionX(), body->PositionY(), body->PositionZ()) - query.point;
  query.distance = Length(d);
  return query.distance < query.radius;
}

Bot::Bot() : body_(std::make_unique<GameObject>()) {}

// Clear must run while the body is alive, because each component's part is removed through the
// body. Left to the members' own destruction, body_ would go before components_, as it is declared
// after it.
Bot::~Bot() {
  Clear();
  ReleaseSound(match.engineSound);
  ReleaseMatchSounds();
  body_.reset();
}

// The colour is kept in skin_ even when no render object exists yet; LoadModel hands it over once
// the chassis model is set.
ModelInstance* Bot::SetSkin(uint32_t colour) {
  skin_ = colour;
  ModelInstance* instance = body_->GetRenderObject();
  if (instance) instance->skinColor = colour;
  return instance;
}

// ---- Assembly.

BotComponent* Bot::AddComponent(std::unique_ptr<BotComponent> component, bool applyCatalogue) {
  if (!component) return nullptr;
  BotComponent* c = component.get();
  c->SetOwner(this);
  components_.push_back(std::move(component));
  // Catalogue values go in before the part object is made, since CreatePartObject works out the
  // part's contact damage from the stats at that moment.
  if (applyCatalogue) ApplyCatalogueStats(*c);
  c->OnAttach(this);
  c->CreatePartObject(body_.get());
  return c;
}

BotComponent* Bot::AttachComponent(std::unique_ptr<BotComponent> component, int point, int extraCount,
                                   const int* extraPoints) {
  BotComponent* c = AddComponent(std::move(component), true);
  if (!c) return nullptr;
  c->attachmentPoint = point;
  // A count from outside is cut to the array's size, and the unused entries become -1. With a
  // count of 2 and points 5 and 7, the array holds 5, 7 and then -1 to its end.
  c->extraPointCount = std::clamp(extraCount, 0, BotComponent::kMaxExtraPoints);
  for (int i = 0; i < BotComponent::kMaxExtraPoints; ++i) {
    c->extraPoints[i] = i < c->extraPointCount && extraPoints ? extraPoints[i] : -1;
  }
  // The model comes first: PlaceComponent writes the mounting matrix into the part's render
  // object.
  AttachComponentModel(c);
  PlaceComponent(c);
  return c;
}

// Compares addresses without reading through the pointer, so a component that is not in this robot
// is simply answered with -1.
int Bot::ComponentSlot(const BotComponent* component) const {
  for (size_t i = 0; i < components_.size(); ++i) {
    if (components_[i].get() == component) return static_cast<int>(i);
  }
  return -1;
}

// Shared by single removal and Clear. With unlink the list closes up and later indices drop by
// one; without it the slot is left null, so that Clear can walk by index. Either way the component
// is deleted on the last step and c must not be used afterwards.
void Bot::DetachInternal(BotComponent* c, bool unlink) {
  const int slot = ComponentSlot(c);
  if (slot < 0) return;
  if (c->OccupiesAttachmentPoint()) {
    // The point numbers are checked again because a component can carry one that PlaceComponent
    // refused to mount.
    if (c->attachmentPoint >= 0 && c->attachmentPoint < kMaxAttachmentPoints) occupied_[c->attachmentPoint] = 0;
    for (int i = 0; i < std::min(c->extraPointCount, BotComponent::kMaxExtraPoints); ++i) {
      const int e = c->extraPoints[i];
      if (e >= 0 && e < kMaxAttachmentPoints) occupied_[e] = 0;
    }
    c->DeletePartObject();
  }
  c->OnDetach(this);
  // The body's handler and tag stand for its chassis: they go with it.
  if (auto* h = dynamic_cast<ComponentImpactHandler*>(body_->GetImpactHandler()); h && h->Component() == c) {
    body_->SetImpactHandler(nullptr);
  }
  if (body_->tag == c) body_->tag = nullptr;
  // driveParts_ holds plain pointers, so the entry has to go before the component is deleted.
  driveParts_.erase(std::remove(driveParts_.begin(), driveParts_.end(), c), driveParts_.end());
  if (unlink) {
    components_.erase(components_.begin() + slot);
  } else {
    components_[static_cast<size_t>(slot)].reset();
  }
}

void Bot::DetachComponent(BotComponent* component) {
  if (ComponentSlot(component) < 0) return;
  DetachInternal(component, true);
  // Removing armour or a chassis changes the values of what remains, and a point may still be
  // claimed by another component, so everything is worked out again.
  Rebuild();
}

// Returns the robot to an empty body and empty lists. The record fields, such as name and results,
// and the match sounds are not touched here.
void Bot::Clear() {
  body_->DeleteParts();
  body_->SetModel(nullptr);
  body_->tag = nullptr;
  // Every component goes; their slots stay until the list is emptied.
  for (size_t i = 0; i < components_.size(); ++i) {
    if (BotComponent* c = components_[i].get()) DetachInternal(c, false);
  }
  components_.clear();
  driveParts_.clear();
  std::fill(std::begin(occupied_), std::end(occupied_), 0);
}

void Bot::SetComponentRotation(BotComponent* component, float angle) {
  if (!component) return;
  component->angle = angle;
  PlaceComponent(component);
}

// Run this after the set of components changes. It can be repeated: the lists are emptied first,
// and a reloaded engine loop is balanced in SetEngineSound.
void Bot::Rebuild() {
  driveParts_.clear();
  driveFlag_ = false;
  if (Chassis* chassis = FindChassis()) {
    // The chassis's own values, or its armour's: one step, so that the
    // health lost so far carries over even when it is more than the bare
    // chassis has.
    if (Armor* armour = FindArmor()) {
      chassis->ApplyArmor(armour->HealthFactor(), armour->WeightFactor(), armour->stats);
    } else {
      chassis->ApplyArmor(0.0f, 0.0f, chassis->CatalogueEntry());
    }
    // Must come before the placing loop, where a drive part that turns in place can raise the flag
    // but none lowers it.
    driveFlag_ = chassis->TurnsInPlace();
  }
  std::fill(std::begin(occupied_), std::end(occupied_), 0);
  for (size_t i = 0; i < components_.size(); ++i) PlaceComponent(components_[i].get());
}

// Takes over one load count of the given sound. If two drive parts both load sound 4, the first
// call stores 4 and the second gives its extra count back, leaving one count for the destructor to
// release. A different index replaces the old one, so the last drive part placed decides.
void Bot::SetEngineSound(int index) {
  if (index == match.engineSound) {
    // The shared entry counted this load once more.
    ReleaseSound(index);
    return;
  }
  ReleaseSound(match.engineSound);
  match.engineSound = index;
}

void Bot::PlaceComponent(BotComponent* c) {
  if (!c) return;
  Locomotion* drive = KindOf(c) == kKindDrive ? static_cast<Locomotion*>(c) : nullptr;
  if (drive) {
    if (drive->TurnsInPlace()) driveFlag_ = true;
    // A component may be placed again without a Rebuild, for instance when it is rotated; the
    // search keeps it from being listed twice.
    if (std::find(driveParts_.begin(), driveParts_.end(), drive) == driveParts_.end()) driveParts_.push_back(drive);
    const std::string loop = drive->LoopSound();
    if (!loop.empty()) SetEngineSound(LoadSound(loop, kEngineSoundFlags));
  }
  // Points from files and peers are checked here: a point the chassis model
  // does not have leaves the part unmounted.
  const int count = std::min(AttachmentPointCount(), kMaxAttachmentPoints);
  const int p = c->attachmentPoint;
  if (p >= 0 && p < count) {
    occupied_[p] = 1;
    const Matrix4 m = body_->GetModel()->AttachmentPointMatrix(p);
    if (drive) {
      // Elements 12 and 14 are the point's x and z position on the chassis. A point at x -0.5 and
      // z -0.8 gives left side and steering end; x of exactly 0 counts as right.
      drive->SetMountFlags((m.m[12] < 0.0f ? Locomotion::kLeftSide : Locomotion::kRightSide) |
                           (m.m[14] < 0.1f ? Locomotion::kSteeringEnd : Locomotion::kFixedEnd));
    }
    Matrix4 r;
    r.SetRotationY(c->angle);
    Matrix4 l;
    // The turn is applied before the point's matrix, so the part spins about its own Y axis at the
    // mount instead of swinging around the chassis origin.
    l.Multiply(r, m);
    if (GameObject* part = c->PartObject()) {
      if (ModelInstance* instance = part->GetRenderObject()) {
        instance->explicitMatrix = l;
        instance->explicitMatrixOn = 1;
      }
    }
  }
  for (int i = 0; i < std::min(c->extraPointCount, BotComponent::kMaxExtraPoints); ++i) {
    const int e = c->extraPoints[i];
    if (e >= 0 && e < count) occupied_[e] = 1;
  }
}

void Bot::LoadModel() {
  // Only the chassis receives the robot's skin colour; AttachComponentModel passes kNoSkin for the
  // parts.
  if (Chassis* chassis = FindChassis()) DressObject(body_.get(), chassis->ModelFile(), chassis->skins, skin_);
  for (size_t i = 0; i < components_.size(); ++i) AttachComponentModel(components_[i].get());
}

void Bot::AttachComponentModel(BotComponent* c) {
  // A component with no point or no part object has nothing to dress and is skipped.
  if (!c || c->attachmentPoint < 0 || !c->PartObject()) return;
  DressObject(c->PartObject(), c->ModelFile(), c->skins, kNoSkin);
}

void Bot::SetupComponentPhysics() {
  for (size_t i = 0; i < components_.size(); ++i) {
    BotComponent* c = components_[i].get();
    if (GameObject* part = c->PartObject()) c->SetupPhysics(part->GetRenderObject(), part->Body());
  }
}

void Bot::SetDriveControlKey(int key, const ComponentControl& control) {
  // All drive parts get the same binding, which is why CollectControlActions needs to list only
  // the first one's controls.
  for (Locomotion* d : driveParts_) d->SetControlKey(key, control);
}

void Bot::ReleaseComponentParts() {
  // The parts reach their physics trees through their objects' bodies, which
  // the physics world clears when it deletes them: there is no link left to
  // forget. The part objects stay for the next fight.
}

void Bot::MarkComponentsUsed() {
  for (auto& c : components_) c->used = true;
}

// ---- The chassis model.

int Bot::AttachmentPointCount() const {
  const Model* model = body_->GetModel();
  return model ? model->AttachmentPointCount() : 0;
}

bool Bot::AttachmentPointMatrix(Matrix4& out, int i, bool world) const {
  const Model* model = body_->GetModel();
  if (!model || i < 0 || i >= model->AttachmentPointCount()) return false;
  out = model->AttachmentPointMatrix(i);
  if (world) {
    Matrix4 placement;
    body_->Orientation().ToMatrix(placement);
    placement.m[12] = body_->PositionX();
    placement.m[13] = body_->PositionY();
    placement.m[14] = body_->PositionZ();
    // The point's matrix is relative to the chassis; multiplying by the body's orientation and
    // position turns it into a world matrix.
    out.Multiply(out, placement);
  }
  return true;
}

bool Bot::TestAttachmentPoint(int i, uint32_t bits) const {
  const Model* model = body_->GetModel();
  return model && model->AttachmentPointHasType(i, bits);
}

int Bot::AttachmentPointInfo(int i, int32_t* first, int32_t* second) const {
  const Model* model = body_->GetModel();
  return model ? model->AttachmentPointLinks(i, first, second) : 0;
}

// ---- Lookups.

Chassis* Bot::FindChassis() const {
  for (const auto& c : components_) {
    // The cast relies on KindOf alone. KindOf also accepts the null slots that exist while Clear
    // is running.
    if (KindOf(c.get()) == kKindChassis) return static_cast<Chassis*>(c.get());
  }
  return nullptr;
}

Armor* Bot::FindArmor() const {
  for (const auto& c : components_) {
    if (KindOf(c.get()) == kKindArmor) return static_cast<Armor*>(c.get());
  }
  return nullptr;
}

BotComponent* Bot::ComponentAtPoint(int i) const {
  // Unmounted components and unused extra entries hold -1, so a negative query would otherwise
  // match one of them.
  if (i < 0) return nullptr;
  for (const auto& c : components_) {
    if (c->attachmentPoint == i) return c.get();
    for (int k = 0; k < std::min(c->extraPointCount, BotComponent::kMaxExtraPoints); ++k) {
      if (c->extraPoints[k] == i) return c.get();
    }
  }
  return nullptr;
}

GameObject* Bot::FindPartObject(const BotComponent* component) const { return body_->FindChildFor(component); }

int Bot::ComponentIndex(const BotComponent* component) const { return ComponentSlot(component); }

BotComponent* Bot::FindComponentNamed(const std::string& name, int n) const {
  if (n < 0) return nullptr;
  for (const auto& c : components_) {
    // The counter drops only when the name matches. For n = 1 in a list A, B, A, the first A
    // lowers it to 0 and the second A is returned.
    if (c->DisplayName() == name && n-- == 0) return c.get();
  }
  return nullptr;
}

int Bot::CountComponentsOfType(int code) const {
  int n = 0;
  for (const auto& c : components_) n += c->TypeCode() == code ? 1 : 0;
  return n;
}

BotComponent* Bot::FindComponentWithAction(int key) const {
  for (const auto& c : components_) {
    ControlList controls;
    c->AppendControlActions(controls);
    for (const auto& control : controls) {
      if (control->Key() == key) return c.get();
    }
  }
  return nullptr;
}

std::map<int, BotComponent*> Bot::ComponentsByAction() const {
  std::map<int, BotComponent*> found;
  for (const auto& c : components_) {
    ControlList controls;
    c->AppendControlActions(controls);
    // The first component holding a key keeps it.
    for (const auto& control : controls) found.emplace(control->Key(), c.get());
  }
  return found;
}

std::string Bot::ShadowModelFile() const {
  const Chassis* chassis = FindChassis();
  return chassis ? chassis->ShadowModelFile() : std::string();
}

void Bot::CollectControlActions(ControlList& list) const {
  bool driveSeen = false;
  for (const auto& c : components_) {
    if (KindOf(c.get()) == kKindDrive) {
      if (driveSeen) continue;
      driveSeen = true;
    }
    c->AppendControlActions(list);
  }
}

// ---- Sums.

int Bot::TotalWeight() const {
  int64_t sum = 0;
  for (const auto& c : components_) sum += c->Weight();
  return Saturate(sum);
}

int Bot::TotalHealth() const {
  int64_t sum = 0;
  for (const auto& c : components_) sum += c->health;
  return Saturate(sum);
}

int Bot::TotalMaxHealth() const {
  int64_t sum = 0;
  for (const auto& c : components_) sum += c->MaxHealth();
  return Saturate(sum);
}

int Bot::PowerTotal() const {
  int32_t total = 0;
  for (const auto& c : components_) {
    const float p = c->PowerAvailable(0.0f);
    // The fraction is dropped after each component, not at the end: two sources of 10.6 give 10
    // and then 20, while CurrentPower gives 21.2. Answers that are not above zero are left out.
    if (p > 0.0f) total = TruncateToInt(static_cast<double>(total) + p);
  }
  return total;
}

int Bot::AirTotal() const {
  int32_t total = 0;
  for (const auto& c : components_) {
    const float a = c->AirAvailable(0.0f);
    if (a > 0.0f) total = TruncateToInt(static_cast<double>(total) + a);
  }
  return total;
}

float Bot::CurrentPower() const {
  float total = 0.0f;
  for (const auto& c : components_) {
    const float p = c->PowerAvailable(0.0f);
    if (p > 0.0f) total += p;
  }
  return total;
}

// A negative amount is a request, anything else is a supply. Written as a negated test, the branch
// also takes a NaN.
float Bot::DrawPower(float amount) {
  if (!(amount < 0.0f)) {
    float remaining = amount;
    for (size_t i = 0; i < components_.size(); ++i) remaining = components_[i]->DrawPower(remaining);
    return remaining;
  }
  // A store that cannot cover the whole request must not let the next one
  // be asked for less than is needed: either all stores together cover it,
  // or nothing is taken.
  float stored = 0.0f;
  for (const auto& c : components_) stored += c->PowerStored();
  // Stores of 30 and 10 asked for -50 answer -10 and keep their charge.
  if (stored + amount < 0.0f) return stored + amount;
  float remaining = amount;
  for (size_t i = 0; i < components_.size() && remaining < 0.0f; ++i) {
    BotComponent* c = components_[i].get();
    const float has = c->PowerStored();
    if (has <= 0.0f) continue;
    // With stores of 30 and 40 and a request of -50, the first is emptied, leaving -20, and the
    // second covers the rest.
    if (-remaining <= has) {
      c->DrawPower(remaining);
      remaining = 0.0f;
    } else {
      c->DrawPower(-has);
      remaining += has;
    }
  }
  return remaining < 0.0f ? remaining : 0.0f;
}

// Unlike a power request, nothing is summed beforehand: each component gets what the one before it
// left over, and the last remainder is the answer.
float Bot::DrawAir(float amount) {
  float remaining = amount;
  for (size_t i = 0; i < components_.size(); ++i) remaining = components_[i]->DrawAir(remaining);
  return remaining;
}

// ---- Status.

float Bot::DriveStatus(bool recompute) {
  if (recompute) {
    if (driveParts_.empty()) {
      driveStatus_ = 0.0f;
    } else {
      float sum = 0.0f;
      for (Locomotion* d : driveParts_) sum += d->DamageFraction();
      // One minus the mean damage of the drive parts: damages of 0.5 and 0 give 0.75. With no
      // drive parts the status is 0, which also avoids dividing by zero.
      driveStatus_ = 1.0f - sum / static_cast<float>(driveParts_.size());
    }
  }
  return driveStatus_;
}

float Bot::ChassisStatus(bool recompute) {
  if (recompute) {
    const Chassis* chassis = FindChassis();
    chassisStatus_ = chassis ? 1.0f - chassis->DamageFraction() : 0.0f;
  }
  return chassisStatus_;
}

// Not const, because it also refreshes the cached drive and chassis fractions that later calls
// read without recomputing. Adding 0 wins or losses only reads the counts.
std::string Bot::StatusText() {
  std::string text;
  text += "Рекорд: " + std::to_string(AddWins(0)) + "-" + std::to_string(AddLosses(0)) + "\n";
  text += "Победы: " + MoneyAmount(winnings_).ToString() + "\n";
  const int max = TotalMaxHealth();
  // Float division: whole numbers would give only 0 or 100 per cent.
  const int damage =
      max == 0 ? 100 : TruncateToInt((1.0f - static_cast<float>(TotalHealth()) / static_cast<float>(max)) * 100.0f);
  text += "Все повреждения: " + std::to_string(damage) + "%\n";
  text += "Статус подвески: " + std::to_string(TruncateToInt(DriveStatus(true) * 100.0f)) + "%\n";
  // The armour line is taken from the chassis, since Rebuild feeds the armour's values into it.
  text += "Статус брони: " + std::to_string(TruncateToInt(ChassisStatus(true) * 100.0f)) + "%\n";
  if (const Chassis* chassis = FindChassis()) text += chassis->DisplayName() + "\n";
  if (const Armor* armour = FindArmor()) {
    text += armour->DisplayName() + "\n";
  } else {
    text += "Нет брони\n";
  }
  return text;
}

// ---- Sounds.

int Bot::LoadSound(const std::string& file, int flags) { return RobotServices::Current().LoadSound(file, flags); }

void Bot::PlaySound(int index, int flags) {
  if (index >= 0) RobotServices::Current().PlaySound(index, flags);
}

void Bot::StopSound(int index) {
  if (index >= 0) RobotServices::Current().StopSound(index);
}

bool Bot::IsSoundPlaying(int index) { return index >= 0 && RobotServices::Current().IsSoundPlaying(index); }

void Bot::SetSoundVolume(int index, int volume) {
  // Volumes outside the range are brought to its nearest end, so 500 is passed on as 0.
  if (index >= 0) RobotServices::Current().SetSoundVolume(index, std::clamp(volume, -10000, 0));
}

void Bot::SetSoundFrequency(int index, int hertz) {
  if (index >= 0) RobotServices::Current().SetSoundFrequency(index, hertz);
}

// Gives back one load but leaves the caller's index as it was; a caller that goes on using the
// variable has to overwrite it, as SetEngineSound does.
void Bot::ReleaseSound(int index) {
  if (index >= 0) RobotServices::Current().ReleaseSound(index);
}
