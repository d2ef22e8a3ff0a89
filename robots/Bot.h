// A robot: components mounted on the attachment points of its chassis model,
// a body object that carries the chassis model and one part object per
// mounted component, and the robot's record (name, value, results, skin
// colour, garage id). Its behaviour in a fight is in BotMatch.cpp.
//
// Ownership: the robot owns its components and its body; the body owns the
// part objects (its children) and the effects hung on it; components keep
// only handles to either.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"
#include "robots/BotComponent.h"
#include "robots/ComponentControl.h"
#include "world/Damage.h"

class ByteReader;
class ByteWriter;
class RecordReader;
class GameObject;
class ModelInstance;
class Chassis;
class Armor;
class Locomotion;

// What a fight keeps of a robot (fields the drive parts and the match read
// and write).
struct BotMatchState {
  // Written by the drive parts: the travel they expect in this frame.
  float expectedTravel = 0.0f;
  Vector3 previousPosition;
  float expectedTravelSquared = 0.0f;
  bool crashed = false;
  bool crashCheckArmed = false;
  // Seconds left of the push-back force.
  float pushTimer = 0.0f;
  Vector3 pushForce;
  float totalWeight = 0.0f;
  float startPower = 0.0f;
  float startAir = 0.0f;
  int32_t engineSound = -1;
  bool engineRunning = false;
  int32_t crashSounds[3] = {-1, -1, -1};
  int32_t jamSound = -1;
  bool jammed = false;
  float jamTimer = 0.0f;
  // The pose comes from the network; the drive parts do not move the body.
  bool networkDriven = false;
  float displayedSpeed = 0.0f;
  // The first drive part to update in a frame solves the motor for all.
  bool motorSolved = false;
  float sharedSpeed = 0.0f;
  // The motor's speed ratio; drives the engine sound.
  float engineLoad = 0.0f;
  // Toward the host's pose of this robot (clients with HostArbitration).
  Vector3 hostCorrection;
  float headingCorrection = 0.0f;
};

class Bot;

// How reading a robot record went. A record that ends early keeps what was
// read; one that cannot be true (a newer version, a count or length beyond
// any limit, a name that is no plain name, a value that is no number) is
// refused and leaves the robot empty. A sound name that breaks the sound
// rule (IsPlainSoundName) refuses a peer's record; in a file of this machine
// only that sound is left out.
struct BotReadResult {
  enum Status { kOk, kEnded, kRefused };
  Status status = kOk;
  // What was wrong (English).
  std::string reason;
  // The sound names left out, as the file holds them.
  std::vector<std::string> droppedSounds;
  bool Ok() const { return status == kOk; }
};

// Where a robot record comes from.
enum class BotSource { kFile, kPeer };

// A hazard's question: is the robot within radius of the point? The
// distance is left in the query.
struct RangeQuery {
  float radius = 0.0f;
  Vector3 point;
  float distance = 0.0f;
};
bool IsBotWithinRange(const Bot* bot, RangeQuery& query);

class Bot {
 public:
  static constexpr int kMaxAttachmentPoints = 32;
  static constexpr uint32_t kNoSkin = 0xFFFFFFFFu;
  // The record written; every version from kOldestVersion is read.
  static constexpr int32_t kFileVersion = 107;
  static constexpr int32_t kOldestVersion = 100;
  // What a record may hold.
  static constexpr int kMaxComponents = 64;
  static constexpr int kMaxBindings = 16;
  static constexpr int kMaxSkins = 64;
  static constexpr int kMaxSounds = 32;
  // The largest robot file read.
  static constexpr size_t kMaxFileBytes = 1 << 20;

  Bot();
  virtual ~Bot();
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  // ---- The record.
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Id() const { return id_; }
  void SetId(int id) { id_ = id; }
  int MatchId() const { return matchId_; }
  void SetMatchId(int id) { matchId_ = id; }
  int Value() const { return value_; }
  void SetValue(int value) { value_ = value; }
  // Each adds n and returns the new count (n = 0 reads).
  int AddWins(int n) { return wins_ += n; }
  int AddLosses(int n) { return losses_ += n; }
  int AddTies(int n) { return ties_ += n; }
  int Winnings() const { return winnings_; }
  void SetWinnings(int winnings) { winnings_ = winnings; }
  bool Flag() const { return flag_; }
  void SetFlag(bool flag) { flag_ = flag; }
  // ARGB tint of the chassis (kNoSkin for none), handed to the body's instance.
  ModelInstance* SetSkin(uint32_t colour);
  uint32_t Skin() const { return skin_; }
  GameObject* Body() const { return body_.get(); }

  // ---- Assembly.
  // The robot owns the component from now on; with applyCatalogue its
  // kind's catalogue values are applied. Then OnAttach and its part object.
  BotComponent* AddComponent(std::unique_ptr<BotComponent> component, bool applyCatalogue);
  // AddComponent with the catalogue, the mounting stored, the part's model
  // loaded and the part placed.
  BotComponent* AttachComponent(std::unique_ptr<BotComponent> component, int point, int extraCount,
                                const int* extraPoints);
  // Frees the component's points, deletes its part object, takes it out of
  // the list, deletes it and rebuilds the robot.
  void DetachComponent(BotComponent* component);
  // Deletes the body's effects and model, every component and the lists.
  void Clear();
  void SetComponentRotation(BotComponent* component, float angle);
  // The chassis takes its armour, the drive list and the occupancy are made
  // again and every component is placed.
  void Rebuild();
  void PlaceComponent(BotComponent* component);
  // The chassis model as the body's (with skin colour and skins), then
  // every part's model.
  void LoadModel();
  void AttachComponentModel(BotComponent* component);
  void SetupComponentPhysics();
  void SetDriveControlKey(int key, const ComponentControl& control);
  // The end of a fight: the parts' links to physics go (their bodies are
  // gone); the part objects stay.
  void ReleaseComponentParts();
  void MarkComponentsUsed();

  // ---- The chassis model (0 or nothing without one).
  int AttachmentPointCount() const;
  // The point's matrix (times the body's transform when world); false
  // without a model or for an index out of range.
  bool AttachmentPointMatrix(Matrix4& out, int i, bool world) const;
  bool TestAttachmentPoint(int i, uint32_t bits) const;
  // The point's links (Model::AttachmentPointLinks).
  int AttachmentPointInfo(int i, int32_t* first, int32_t* second) const;
  bool PointOccupied(int i) const { return i >= 0 && i < kMaxAttachmentPoints && occupied_[i] != 0; }

  // ---- Lookups.
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  BotComponent* Component(int i) const {
    return i >= 0 && i < ComponentCount() ? components_[static_cast<size_t>(i)].get() : nullptr;
  }
  Chassis* FindChassis() const;
  Armor* FindArmor() const;
  BotComponent* ComponentAtPoint(int i) const;
  GameObject* FindPartObject(const BotComponent* component) const;
  int ComponentIndex(const BotComponent* component) const;
  bool HasComponentNamed(const std::string& name) const { return FindComponentNamed(name, 0) != nullptr; }
  // The n-th (from 0) component of that shown name.
  BotComponent* FindComponentNamed(const std::string& name, int n) const;
  int CountComponentsOfType(int code) const;
  BotComponent* FindComponentWithAction(int key) const;
  // Every key with the component FindComponentWithAction finds for it, in
  // one pass over the components.
  std::map<int, BotComponent*> ComponentsByAction() const;
  std::string ShadowModelFile() const;
  // Every component's controls; of the drive parts only the first one's.
  void CollectControlActions(ControlList& list) const;
  const std::vector<Locomotion*>& DriveParts() const { return driveParts_; }
  bool DriveFlag() const { return driveFlag_; }

  // ---- Sums.
  int TotalWeight() const;
  int TotalHealth() const;
  int TotalMaxHealth() const;
  int PowerTotal() const;
  int AirTotal() const;
  float CurrentPower() const;
  // A request (negative) is covered by the stores together, taken in list
  // order, each giving what it has (answer 0), or nothing is taken and the
  // answer is the shortfall over all of them. Other amounts go down the
  // list as the components' own draws answer them.
  float DrawPower(float amount);
  // Offered down the list; each store takes it whole or passes it on.
  float DrawAir(float amount);

  // ---- Status (cached fractions 0..1; recomputed on request).
  float DriveStatus(bool recompute);
  float ChassisStatus(bool recompute);
  float PowerLevel() const { return powerLevel_; }
  float AirLevel() const { return airLevel_; }
  // The Bot Manager's lines (code page 1251).
  std::string StatusText();

  // ---- Sounds through the game's sound manager (nothing for index -1).
  int LoadSound(const std::string& file, int flags);
  void PlaySound(int index, int flags);
  void StopSound(int index);
  bool IsSoundPlaying(int index);
  void SetSoundVolume(int index, int volume);
  void SetSoundFrequency(int index, int hertz);
  void ReleaseSound(int index);

  // ---- In a fight (BotMatch.cpp).
  void SetupForMatch(int startPoint);
  void ResetForMatch(bool resetPose);
  float EstimatedSpeed();
  void Update(float dt);
  void StopMatchEffects();
  // released: false for a key going down, true for one coming up.
  void ApplyControl(int key, bool released);
  void ControlComponent(BotComponent* component, int key, bool released);
  // Index 0..count-1 (a peer's message); anything else does nothing.
  void DamageComponentAt(int index, const Damage& damage);
  void OnComponentImpact(const Vector3* impulse);
  // The host's pose of this robot: corrections toward it.
  void SetSteeringTarget(const Vector3& position, float heading);
  // Jams the controls for seconds.
  void Jam(float seconds);

  // ---- The robot record (BotFile.cpp).
  // Writes the record at the newest version.
  void SaveToStream(ByteWriter& out) const;
  // Reads a record into this robot, which the caller has cleared.
  [[nodiscard]] BotReadResult ReadStream(ByteReader& in, BotSource source = BotSource::kFile);
  // Clears the robot and reads it; a failure is reported to the player
  // ("File load error") when report is set; the models are loaded and the
  // robot rebuilt in every case. Sounds left out are said on standard error
  // with the file's name when one is given (once for each file and name).
  BotReadResult LoadFromStream(ByteReader& in, bool report = true, std::string_view file = {});
  // A robot file (a native path): LoadFromStream of its bytes. A file that
  // cannot be read, or is larger than kMaxFileBytes, is refused.
  BotReadResult LoadFile(const std::string& nativePath, bool report = true);
  // A peer's robot: exactly one whole record; anything else is refused
  // whole (the robot left empty) and never shown in a box.
  [[nodiscard]] BotReadResult ReadImage(std::string_view bytes);

  BotMatchState match;

 private:
  void ClearRecord();
  void ReadFields(RecordReader& r);
  void DetachInternal(BotComponent* component, bool unlink);
  void LoadMatchSounds();
  void ReleaseMatchSounds();
  void SetEngineSound(int index);
  int ComponentSlot(const BotComponent* component) const;

  int32_t id_ = 0;
  int32_t matchId_ = 0;
  std::vector<std::unique_ptr<BotComponent>> components_;
  std::unique_ptr<GameObject> body_;
  std::string name_;
  uint8_t occupied_[kMaxAttachmentPoints] = {};
  int32_t value_ = 0;
  int32_t wins_ = 0;
  int32_t losses_ = 0;
  int32_t ties_ = 0;
  int32_t winnings_ = 0;
  uint32_t skin_ = kNoSkin;
  bool flag_ = false;
  float driveStatus_ = 0.0f;
  float chassisStatus_ = 0.0f;
  float powerLevel_ = 0.0f;
  float airLevel_ = 0.0f;
  std::vector<Locomotion*> driveParts_;
  bool driveFlag_ = false;
};
