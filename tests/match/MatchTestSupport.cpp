#include "tests/match/MatchTestSupport.h"

#include "platform/Files.h"
#include "robots/ComponentCatalogue.h"
#include "tests/support/TestSupport.h"
#include "world/GameObject.h"

namespace matchtest {

FakeGame::FakeGame() = default;
FakeGame::~FakeGame() = default;

int FakeGame::CountStartPoints(const GameObject*) { return static_cast<int>(startPoints.size()); }

bool FakeGame::StartPoint(const GameObject*, int index, Matrix4& out) {
  Vector3 p;
  if (!StartPoint(index, p)) return false;
  out = Matrix4::Identity();
  out.m[12] = p.x;
  out.m[13] = p.y;
  out.m[14] = p.z;
  return true;
}

bool FakeGame::StartPoint(int index, Vector3& position) {
  if (index < 0 || index >= static_cast<int>(startPoints.size())) return false;
  position = startPoints[static_cast<size_t>(index)];
  return true;
}

Model* FakeGame::LoadModel(const std::string& name) {
  const std::string path = platform::ResolveDataPath(bwtest::ProgramDir(), name);
  return path.empty() ? nullptr : models_.Load(path.c_str());
}

void FakeGame::AddModelToScene(GameObject* object, MatrixStack*) {
  if (object) drawn.push_back(object->name);
}

int FakeGame::LoadSound(const std::string& name, int flags) {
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

void FakeGame::PlaySound(int index, int flags) {
  if (index < 0) return;
  calls.push_back({"play", index, flags});
  playing_[index] = true;
}

void FakeGame::StopSound(int index) {
  if (index < 0) return;
  calls.push_back({"stop", index, 0});
  playing_[index] = false;
}

bool FakeGame::IsSoundPlaying(int index) { return Playing(index); }

bool FakeGame::Playing(int index) const {
  auto it = playing_.find(index);
  return it != playing_.end() && it->second;
}

void FakeGame::SetSoundVolume(int index, int volume) {
  if (index >= 0) calls.push_back({"volume", index, volume});
}

void FakeGame::ReleaseSound(int index) {
  if (index < 0) return;
  calls.push_back({"release", index, 0});
  if (uses_[index] > 0) --uses_[index];
}

int FakeGame::SoundIndex(const std::string& name) const {
  auto it = soundNames_.find(name);
  return it == soundNames_.end() ? -1 : it->second;
}

int FakeGame::Uses(int index) const {
  auto it = uses_.find(index);
  return it == uses_.end() ? 0 : it->second;
}

int FakeGame::LiveSounds() const {
  int n = 0;
  for (const auto& [index, uses] : uses_) n += uses > 0 ? 1 : 0;
  return n;
}

std::vector<FakeGame::SoundCall> FakeGame::CallsOf(const std::string& what) const {
  std::vector<SoundCall> out;
  for (const SoundCall& c : calls) {
    if (c.what == what) out.push_back(c);
  }
  return out;
}

std::unique_ptr<Bot> LoadBot(const std::string& file) {
  ComponentCatalogue& catalogue = ComponentCatalogue::Shared();
  if (catalogue.Count() == 0) catalogue.LoadFile(bwtest::ProgramDir() + "/Components.txt");
  auto bot = std::make_unique<Bot>();
  if (!bot->LoadFile(bwtest::ProgramDir() + "/" + file, false).Ok()) return nullptr;
  return bot;
}

std::unique_ptr<Player> PlayerWith(std::unique_ptr<Bot> bot, const std::string& name) {
  auto player = std::make_unique<Player>();
  player->SetName(name);
  if (bot) player->AddBot(bot.release(), true);
  return player;
}

}  // namespace matchtest
