/*
 * Stands in for the game around a robot. FakeServices answers what robots ask and records the
 * requests, the builders put robots together from components, and Fight joins both to a real
 * physics world. Enter registers a robot with services and world, each Frame updates the robots,
 * steps the world and then places the node matrices, and Leave takes a robot out again. Fight and
 * TestCatalogue both fill and empty the one shared component catalogue, so their lifetimes must
 * not overlap.
 */
#include "tests/robots/RobotTestSupport.h"

#include <algorithm>

#include "assets/vxf/Model.h"
#include "core/FrameTime.h"
#include "platform/Files.h"
#include "core/math/Quaternion.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "robots/ComponentCatalogue.h"
#include "robots/ImpactHandlers.h"
#include "world/ModelInstance.h"
#include "world/GameObject.h"
#include "tests/support/TestSupport.h"

namespace robottest {

FakeServices::FakeServices() = default;
FakeServices::~FakeServices() = default;

Model* FakeServices::LoadModel(const std::string& name) {
  const std::string path = platform::ResolveDataPath(bwtest::ProgramDir(), name);
  return path.empty() ? nullptr : models_.Load(path.c_str());
}

int FakeServices::LoadTexture(const std::string& name) {
  // The size is taken before the insertion, so the first name gets 100 and the second 101; a name
  // seen before keeps its index.
  auto it = textures_.try_emplace(name, 100 + static_cast<int>(textures_.size())).first;
  return it->second;
}

float FakeServices::RayFraction(const Vector3& from, const Vector3& to, GameObject* excluded, uint32_t mask) {
  rays.push_back({from, to, excluded, mask});
  return physics ? RobotServices::RayFraction(from, to, excluded, mask) : rayAnswer;
}

bool FakeServices::StartPoint(int index, Vector3& position) {
  if (index < 0 || index >= static_cast<int>(startPoints.size())) return false;
  position = startPoints[static_cast<size_t>(index)];
  return true;
}

int FakeServices::LoadSound(const std::string& name, int flags) {
  calls.push_back({"load " + name, -1, flags});
  // With this flag a name whose slot is still in use shares it: two loads give the same index,
  // with two uses. Without it, or once all uses are released, the name gets a new slot, and
  // SoundIndex then finds the newest.
  if (flags & 0x100000) {
    if (auto it = soundNames_.find(name); it != soundNames_.end() && uses_[it->second] > 0) {
      ++uses_[it->second];
      return it->second;
    }
  }
  const int index = nextSound_++;
  soundNames_[name] = index;
  uses_[index] = 1;
  return index;
}

void FakeServices::PlaySound(int index, int flags) {
  calls.push_back({"play", index, flags});
  playing[index] = true;
}

void FakeServices::StopSound(int index) {
  calls.push_back({"stop", index, 0});
  playing[index] = false;
}

bool FakeServices::IsSoundPlaying(int index) { return playing[index]; }

void FakeServices::SetSoundVolume(int index, int volume) { calls.push_back({"volume", index, volume}); }

void FakeServices::SetSoundFrequency(int index, int hertz) { calls.push_back({"frequency", index, hertz}); }

void FakeServices::ReleaseSound(int index) {
  calls.push_back({"release", index, 0});
  // The count stops at zero, and the slot's number is never handed out again.
  if (uses_[index] > 0) --uses_[index];
}

// Null unless there are exactly two robots and this is one of them.
Bot* FakeServices::OtherBot(const Bot* bot) {
  if (bots.size() != 2) return nullptr;
  return bots[0] == bot ? bots[1] : bots[1] == bot ? bots[0] : nullptr;
}

void FakeServices::QueueTimedExplosion(Bot* owner, BotComponent* component, int, bool) {
  explosions.emplace_back(owner, component);
}

void FakeServices::ReportFileError(std::string_view text, std::string_view caption) {
  reports.push_back(std::string(caption) + ": " + std::string(text));
}

int FakeServices::SoundIndex(const std::string& name) const {
  auto it = soundNames_.find(name);
  return it == soundNames_.end() ? -1 : it->second;
}

int FakeServices::Uses(int index) const {
  auto it = uses_.find(index);
  return it == uses_.end() ? 0 : it->second;
}

int FakeServices::LiveSounds() const {
  int n = 0;
  for (const auto& [index, uses] : uses_) n += uses > 0 ? 1 : 0;
  return n;
}

std::vector<FakeServices::SoundCall> FakeServices::CallsOf(const std::string& what) const {
  std::vector<SoundCall> out;
  for (const SoundCall& c : calls) {
    if (c.what == what) out.push_back(c);
  }
  return out;
}

TestCatalogue::TestCatalogue() {
  ComponentCatalogue& c = ComponentCatalogue::Shared();
  c.Clear();
  c.ReadText(
      "TestBox 200 600 160 0 0 0 0 0 0 1 1 1\n"
      "TestSteel 100 0 50 0 0 0 0 0 0 0.5 0.5 0.25\n"
      "TestWheels 60 0 15 0 0 0 0 0 0 0.5 0.5 0.5\n"
      "TestGadget 20 -10 5 0 0 0 0 0 8 1 1 1\n"
      "TestBattery 50 100 40 0 0 0 0 0 0 1 1 1\n");
}

TestCatalogue::~TestCatalogue() { ComponentCatalogue::Shared().Clear(); }

int TestGadget::AppendControlActions(ControlList& list) {
  auto control = std::make_unique<WeaponControl>("Пли", 19, ClassId());
  if (auto it = keyMap.find(0); it != keyMap.end()) control->SetKey(it->second);
  list.push_back(std::move(control));
  return 1;
}

// The chassis goes in before the model is loaded, and the attachment points are walked after that.
// A point that takes both wheels and the gadget gets wheels.
std::unique_ptr<Bot> MakeTestBot(bool armour) {
  auto bot = std::make_unique<Bot>();
  bot->SetName("Тест");
  bot->AddComponent(std::make_unique<TestChassis>(), true);
  if (armour) bot->AddComponent(std::make_unique<TestArmour>(), true);
  bot->LoadModel();
  bool gadget = false;
  for (int i = 0; i < bot->AttachmentPointCount(); ++i) {
    if (bot->TestAttachmentPoint(i, ATTACH_W)) {
      bot->AttachComponent(std::make_unique<TestWheels>(), i, 0, nullptr);
    } else if (!gadget && bot->TestAttachmentPoint(i, ATTACH_N)) {
      bot->AttachComponent(std::make_unique<TestGadget>(), i, 0, nullptr);
      gadget = true;
    }
  }
  bot->Rebuild();
  return bot;
}

std::unique_ptr<Bot> BuildRobot(std::unique_ptr<BotComponent> chassis, const std::function<std::unique_ptr<BotComponent>()>& drive,
                                std::vector<Mount> parts) {
  auto bot = std::make_unique<Bot>();
  bot->SetName("Боец");
  bot->AttachComponent(std::move(chassis), -1, 0, nullptr);
  bot->LoadModel();
  if (drive) {
    // This first component serves to read the type code and is thrown away; each matching point
    // gets a new one.
    const int type = drive()->TypeCode();
    const uint32_t bits = type == 2 ? ATTACH_W : type == 4 ? ATTACH_T : type == 8 ? ATTACH_S : AttachmentTypeBits{};
    for (int i = 0; bits && i < bot->AttachmentPointCount(); ++i) {
      if (bot->TestAttachmentPoint(i, bits)) bot->AttachComponent(drive(), i, 0, nullptr);
    }
    // A drive with any other type code has no points to look for and is attached once, at -1 like
    // the chassis.
    if (!bits) bot->AttachComponent(drive(), -1, 0, nullptr);
  }
  for (Mount& m : parts) {
    BotComponent* c = bot->AttachComponent(std::move(m.part), m.point, static_cast<int>(m.extras.size()),
                                           m.extras.data());
    if (c) bot->SetComponentRotation(c, m.angle);
  }
  bot->Rebuild();
  return bot;
}

namespace {

// Scale first, then the turns about X, Y and Z, with the Y angle negated. The position is written
// last, straight into elements 12 to 14, so that neither scale nor turns change it.
Matrix4 LocalMatrix(const ModelInstance& instance) {
  Matrix4 s = Matrix4::Identity();
  s.m[0] = instance.scale.x;
  s.m[5] = instance.scale.y;
  s.m[10] = instance.scale.z;
  Matrix4 x, y, z, out;
  x.SetRotationX(instance.rotation.x);
  y.SetRotationY(-instance.rotation.y);
  z.SetRotationZ(instance.rotation.z);
  out.Multiply(s, x);
  out.Multiply(out, y);
  out.Multiply(out, z);
  out.m[12] = instance.position.x;
  out.m[13] = instance.position.y;
  out.m[14] = instance.position.z;
  return out;
}

}  // namespace

// Walks the object tree downwards. An object that is null or has no render object ends its branch,
// so its children keep their old matrices.
void PlaceNodes(GameObject* object, const Matrix4& parent) {
  ModelInstance* instance = object ? object->GetRenderObject() : nullptr;
  if (!instance) return;
  Matrix4 local = LocalMatrix(*instance);
  if (instance->explicitMatrixOn) local.MultiplyRotation(local, instance->explicitMatrix);
  Matrix4 world;
  world.MultiplyRotation(local, parent);
  for (int i = 0; i < instance->NodeCount(); ++i) {
    // A copy, so that the node's vector does not pile up in the instance from frame to frame.
    Matrix4 node = *instance->NodeLocal(i);
    node.m[12] += instance->NodeVectorX(i);
    node.m[13] += instance->NodeVectorY(i);
    node.m[14] += instance->NodeVectorZ(i);
    Matrix4 placed;
    placed.MultiplyRotation(node, world);
    instance->SetNodeWorldMatrix(i, placed);
  }
  for (int i = 0; i < object->ChildCount(); ++i) PlaceNodes(object->Child(i), world);
}

Fight::Fight() : world_(std::make_unique<PhysicsWorld>()) {
  world = world_.get();
  world->SetSimulationEnabled(1);
  services.physics = world;
  ComponentCatalogue::Shared().Clear();
  ComponentCatalogue::Shared().LoadFile(bwtest::ProgramDir() + "/Components.txt");
}

Fight::~Fight() {
  // Robots that are still in the fight may already be gone: only the world is cleared.
  world_->RemoveAllBodies();
  ComponentCatalogue::Shared().Clear();
}

void Fight::Enter(Bot& bot, const Vector3& at, float heading) {
  bots.push_back(&bot);
  services.bots = bots;
  // Pushed before the setup, which gets this point's index: 0 for the first robot, 1 for the
  // second. Leave takes no points out, so a robot that enters again gets a new one.
  services.startPoints.push_back(at);
  bot.ResetForMatch(true);
  bot.SetupForMatch(static_cast<int>(services.startPoints.size()) - 1);
  GameObject* body = bot.Body();
  body->SetRotation(0.0f, heading, 0.0f);
  // A body that is already there is taken out first, so that it is not added twice.
  if (body->Body()) world->RemoveBody(body);
  world->AddBody(body, nullptr);
  bot.SetupComponentPhysics();
  body->Body()->SetCollisionMasks(collision::kRobot, collision::kRobotMask);
  body->SyncPhysicsPose();
  InstallComponentImpactHandlers(bot, true);
  PlaceNodes(body, Matrix4::Identity());
}

void Fight::Frame(float dt) {
  // Fractions are cut off: 0.02 s is 20 ms, but 0.0166 s counts as 16.
  FrameMilliseconds = static_cast<int32_t>(dt * 1000.0f);
  services.clock += static_cast<uint32_t>(dt * 1000.0f);
  for (Bot* bot : bots) bot->Update(dt);
  world->Step(dt);
  for (Bot* bot : bots) PlaceNodes(bot->Body(), Matrix4::Identity());
}

// The fight holds plain pointers and deletes no robot, so one that is destroyed while frames go on
// must leave first. The list in services is a copy and has to be set again after each change.
void Fight::Leave(Bot& bot) {
  bot.StopMatchEffects();
  bot.ReleaseComponentParts();
  bot.ResetForMatch(true);
  bot.Body()->DeleteParts();
  world->RemoveBody(bot.Body());
  bots.erase(std::remove(bots.begin(), bots.end(), &bot), bots.end());
  services.bots = bots;
}

}  // namespace robottest
