/*
 * Supplies what a robot's components have in common: weight and health worked out from catalogue
 * values, damage taking, and the life of the part object hung on the robot's body. Catalogue
 * values must be in place before the part is created, because its contact damage is derived from
 * them. The file also holds small helpers for component kinds, number conversion, body mass and
 * sound files. One description text is shared by all components; loading replaces it whole, and
 * lookups search it line by line.
 */
#include "robots/BotComponent.h"

#include <algorithm>
#include <cmath>

#include "platform/Files.h"
#include "platform/Text.h"
#include "physics/RigidBody.h"
#include "robots/Bot.h"
#include "robots/GameMessage.h"
#include "robots/RobotServices.h"
#include "robots/NameRules.h"
#include "world/GameObject.h"

namespace {

// Empty until a text is set and after a failed load; GetDescription then gives its fallback
// answer.
std::string g_descriptions;

// Tells a component's kind by which Visit method its Accept calls. Bot casts to Locomotion,
// Chassis and Armor on the strength of these answers, so each must match its type.
class ComponentKindVisitor : public ComponentVisitor {
 public:
  int VisitLocomotion(Locomotion*) override { return kKindDrive; }
  int VisitWeapon(Weapon*) override { return kKindWeapon; }
  int VisitPowerSource(PowerSource*) override { return kKindPower; }
  int VisitChassis(Chassis*) override { return kKindChassis; }
  int VisitArmor(Armor*) override { return kKindArmor; }
};

}  // namespace

// Converting a NaN or an out-of-range double to an integer is undefined in C++, so NaN becomes 0
// and large values stop at the limits. In range the fraction is dropped toward zero: -2.9 gives
// -2.
int32_t TruncateToInt(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Keeps mass and inverse mass in step; a mass of 4 stores 0.25. Zero mass stores an inverse of 0
// instead of dividing by zero.
void SetBodyMass(RigidBody* body, float mass) {
  if (!body) return;
  body->mass = mass;
  body->inverseMass = mass != 0.0f ? 1.0f / mass : 0.0f;
}

// Answers -1 both without a body and without a geometry of that name.
int32_t ContactFilterOf(const RigidBody* body, std::string_view geometryName) {
  const CollisionGeometry* g = body ? body->FindGeometry(geometryName) : nullptr;
  return g ? g->sourceIndex : -1;
}

int KindOf(BotComponent* component) {
  if (!component) return kKindAccessory;
  ComponentKindVisitor v;
  return component->Accept(v);
}

// The name is checked before it is joined to the folder, so a refused name never becomes part of a
// path.
bool SoundFileExists(std::string_view name) {
  if (!IsPlainSoundName(name)) return false;
  return !platform::ResolveDataPath("", "sounds\\" + std::string(name)).empty();
}

int64_t SoundFileSize(std::string_view name) {
  if (!IsPlainSoundName(name)) return 0;
  const std::string path = platform::ResolveDataPath("", "sounds\\" + std::string(name));
  // A size of 0 can mean a refused name, a file whose size could not be read, or an empty file.
  return static_cast<int64_t>(platform::RegularFileSize(path).value_or(0));
}

BotComponent::BotComponent() = default;

BotComponent::~BotComponent() {
  ClearSkinTextures();
  ClearSounds();
  DeletePartObject();
}

// The factor is a share added to the base: a base weight of 200 with a factor of 0.25 gives 250.
// MaxHealth follows the same pattern.
int BotComponent::Weight() const {
  const float base = static_cast<float>(stats.baseWeight);
  return TruncateToInt(base + base * weightFactor);
}

std::string BotComponent::DisplayName() const { return "no title"; }
std::string BotComponent::IconBitmap() const { return "UL_BL_Att_Default.bmp"; }
std::string BotComponent::DescriptionText() const {
  return "This component has indeed sown its fair share of death and destruction.";
}
std::string BotComponent::InfoBitmap() const { return "UI_BL_Detail_Default.bmp"; }
std::string BotComponent::AttachSound() const { return "impactwrench1.wav"; }
std::string BotComponent::DestructionSound() const { return "sounds\\smash_loudboom.wav"; }

bool BotComponent::Update(Bot* bot, float dt) {
  if (partObject_) partObject_->Update(dt);
  return true;
}

// A destroyed component gets neither key presses nor releases, so OnControl cannot be counted on
// to see the release of a key held at destruction.
void BotComponent::Control(Bot* bot, const ComponentControl& control, bool released) {
  if (health > 0) OnControl(bot, control, released);
}

void BotComponent::SetupPhysics(ModelInstance* instance, RigidBody* body) {
  SetBodyMass(body, static_cast<float>(Weight()));
}

void BotComponent::ReportImpact(const Vector3* impulse) {
  if (owner_) owner_->OnComponentImpact(impulse);
}

int BotComponent::MaxHealth() const {
  const float base = static_cast<float>(stats.baseHealth);
  return TruncateToInt(base + base * healthFactor);
}

// Runs from 0 at full health to 1 at none: 30 left of 120 gives 0.75. A component with no maximum
// health counts as undamaged.
float BotComponent::DamageFraction() const {
  const int max = MaxHealth();
  if (max == 0) return 0.0f;
  return 1.0f - static_cast<float>(health) / static_cast<float>(max);
}

void BotComponent::TakeDamage(const Damage& damage) {
  damaged_ = true;
  // A channel below 0 (a peer's message, a catalogue value) would heal.
  const int64_t pierce = std::max(0, Damage::ScaledChannel(damage.pierce, stats.resistPierce));
  const int64_t slash = std::max(0, Damage::ScaledChannel(damage.slash, stats.resistSlash));
  const int64_t batter = std::max(0, Damage::ScaledChannel(damage.batter, stats.resistBatter));
  const int64_t total = pierce + slash + batter;
  // With 50 health and scaled channels of 20, -5 and 40, the total is 60 and health stops at 0.
  // The upper bound is kept at 0 or more because std::clamp needs its bounds in order.
  const int64_t left = std::clamp<int64_t>(static_cast<int64_t>(health) - total, 0, std::max(0, MaxHealth()));
  health = static_cast<int32_t>(left);
  // destroyed_ makes this happen once, though further hits on a component at 0 health still arrive
  // here.
  if (health == 0 && !destroyed_) {
    destroyed_ = true;
    if (ExplodesWhenDestroyed()) RobotServices::Current().QueueTimedExplosion(owner_, this, 0, true);
  }
  // Reports the whole hit, not only the health it removed: 60 in the case above, though 50 was
  // left.
  const GameMessage event(static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)), std::string(), DisplayName());
  RobotServices::Current().NotifyAmbience(event);
}

// The entry is stored twice: stats is the copy the calculations here read, while catalogue_ keeps
// the entry as it was applied.
void BotComponent::ApplyCatalogueEntry(const ComponentCatalogueEntry& entry) {
  stats = entry;
  catalogue_ = entry;
  RestoreHealth();
}

Damage BotComponent::DealtDamage() const { return Damage(stats.pierce, stats.slash, stats.batter, speedScaled); }

void BotComponent::CreatePartObject(GameObject* body) {
  if (!OccupiesAttachmentPoint() || !body) return;
  // An earlier part is removed first, so a component has at most one. The checks above come before
  // this, so a call without a body leaves the existing part alone.
  DeletePartObject();
  auto object = std::make_unique<GameObject>();
  object->tag = this;
  object->name = DisplayName();
  object->SetContactDamage(DealtDamage());
  // The body owns the part from here on. The parent is remembered because removal has to go
  // through it.
  partObject_ = body->AddChild(std::move(object));
  partParent_ = body;
}

// Clearing both handles makes a second call do nothing, which the destructor relies on after an
// earlier detach.
void BotComponent::DeletePartObject() {
  if (partObject_ && partParent_) partParent_->RemoveChild(partObject_);
  partObject_ = nullptr;
  partParent_ = nullptr;
}

BodyPartNode* BotComponent::PhysicsPartNode() const {
  RigidBody* body = partObject_ ? partObject_->Body() : nullptr;
  return body ? body->partTree.get() : nullptr;
}

int BotComponent::LoadDescriptions(const std::string& name) {
  const std::string path = platform::ResolveDataPath("", name);
  std::string text, why;
  switch (platform::ReadWholeFile(path, kMaxDescriptionBytes, text, &why)) {
    case platform::FileRead::kOk:
      SetDescriptions(std::move(text));
      return 1;
    case platform::FileRead::kTooLarge:
      // A failed load also drops the text loaded before, so old descriptions are not shown as if
      // they came from the new file.
      g_descriptions.clear();
      RobotServices::Current().ReportFileError(
          "File open error: " + platform::ShownPath(path) + " is not read (" + platform::Utf8ToCp1251(why) + ").",
          "BotComponent::LoadDescriptions");
      return 0;
    default:
      g_descriptions.clear();
      RobotServices::Current().ReportFileError("File open error", "BotComponent::LoadDescriptions");
      return 0;
  }
}

void BotComponent::SetDescriptions(std::string text) {
  // The text ends at a NUL byte, as the file was read as a C string.
  if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  g_descriptions = std::move(text);
}

std::string BotComponent::GetDescription(std::string_view displayName) {
  std::string key(displayName);
  for (char& c : key) {
    // Only the letters a to z are raised, and the file's lines are compared as they stand. Key
    // lines must therefore be in capitals, and other bytes must match exactly.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // The key is a whole line (a key found inside a description, or on the
  // last line with nothing after it, is no match); the answer is the next
  // line with its line feed.
  const std::string& text = g_descriptions;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) break;
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == key) {
      const size_t next = end + 1;
      if (next >= text.size()) break;
      const size_t after = text.find('\n', next);
      // For "Saw" and a text of SAW, Cuts. and AXE on separate lines, the answer is the line Cuts.
      // with its line ending. A description on the last line is returned even without a line feed.
      return after == std::string::npos ? text.substr(next) : text.substr(next, after - next + 1);
    }
    start = end + 1;
  }
  return "No details on file.";
}
