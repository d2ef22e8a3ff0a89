/*
 * Supplies the out-of-line parts of the fake game and builds robots and players from files in the
 * test program's folder. A robot file or catalogue that fails to load gives a null pointer, not a
 * test failure, so the caller has to check.
 */
#include "tests/match/MatchTestSupport.h"

#include "robots/ComponentCatalogue.h"
#include "tests/support/TestSupport.h"
#include "world/GameObject.h"

namespace matchtest {

FakeGame::FakeGame() = default;
FakeGame::~FakeGame() = default;

bool FakeGame::StartPoint(const GameObject*, int index, Matrix4& out) {
  Vector3 p;
  if (!StartPoint(index, p)) return false;
  out = TranslationMatrix(p);
  return true;
}

void FakeGame::AddModelToScene(GameObject* object, MatrixStack*) {
  if (object) drawn.push_back(object->name);
}

bool FakeGame::Playing(int index) const {
  auto it = playing.find(index);
  return it != playing.end() && it->second;
}

std::unique_ptr<Bot> LoadBot(const std::string& file) {
  ComponentCatalogue& catalogue = ComponentCatalogue::Shared();
  // The catalogue is shared, so it is read only while still empty.
  if (catalogue.Count() == 0 && !catalogue.LoadFile(bwtest::ProgramDir() + "/Components.txt")) return nullptr;
  auto bot = std::make_unique<Bot>();
  if (!bot->LoadFile(bwtest::ProgramDir() + "/" + file, false).Ok()) return nullptr;
  return bot;
}

std::unique_ptr<Player> PlayerWith(std::unique_ptr<Bot> bot, const std::string& name) {
  auto player = std::make_unique<Player>();
  player->SetName(name);
  // release() passes ownership to the player; a null robot leaves the player without one.
  if (bot) player->AddBot(bot.release(), true);
  return player;
}

}  // namespace matchtest
