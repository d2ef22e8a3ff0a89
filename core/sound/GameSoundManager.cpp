// Stand-in until the sound service is built: no device, silence.
#include "core/sound/GameSoundManager.h"

namespace {
GameSoundManager* g_instance = nullptr;
}

GameSoundManager* GameSoundManager::Instance() {
  if (!g_instance) g_instance = new GameSoundManager();
  return g_instance;
}

GameSoundManager::GameSoundManager() = default;

GameSoundManager::~GameSoundManager() {
  if (g_instance == this) g_instance = nullptr;
}

int GameSoundManager::Start(const std::string&) { return 0; }
void GameSoundManager::Update() {}
