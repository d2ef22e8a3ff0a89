#include "tests/robots/RobotTestSupport.h"

#include <algorithm>

#include "assets/vxf/Model.h"
#include "platform/Files.h"
#include "robots/ComponentCatalogue.h"
#include "tests/support/TestSupport.h"

namespace robottest {

FakeServices::FakeServices() = default;
FakeServices::~FakeServices() = default;

Model* FakeServices::LoadModel(const std::string& name) {
  const std::string path = platform::ResolveDataPath(bwtest::ProgramDir(), name);
  return path.empty() ? nullptr : models_.Load(path.c_str());
}

int FakeServices::LoadTexture(const std::string& name) { return 7; }

bool FakeServices::StartPoint(int index, Vector3& position) {
  if (index < 0 || index >= static_cast<int>(startPoints.size())) return false;
  position = startPoints[static_cast<size_t>(index)];
  return true;
}

int FakeServices::LoadSound(const std::string& name, int flags) {
  calls.push_back({"load " + name, -1, flags});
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
  if (uses_[index] > 0) --uses_[index];
}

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

}  // namespace robottest
