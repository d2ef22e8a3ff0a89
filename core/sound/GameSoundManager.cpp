#include "core/sound/GameSoundManager.h"

#include "platform/Time.h"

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

std::vector<MusicTrack> GameSoundManager::GamePlaylist() {
  return {{"chill1.wav"}, {"hybridloop1.wav"}, {"rocksong1.wav"},
          {"rocksong2b.wav"}, {"synthloop1.wav"}, {"Techno01_80_s_16b.WAV"}};
}

int GameSoundManager::Start(const std::string& configPath) {
  if (!Init(configPath)) return 0;
  SetPlaylist(GamePlaylist());
  if (musicOn_) PlayMusicByName("chill1.wav");
  musicTimerOn_ = 1;
  musicStartTime_ = platform::TickCount();
  return 1;
}

void GameSoundManager::Update() {
  if (musicOn_ && musicTimerOn_) {
    const uint32_t now = platform::TickCount();
    if (now - musicStartTime_ > kTrackMilliseconds) {
      // Only a switch that waits for the old track's worker is tried again
      // on the next frame; a track that cannot be played waits for the next
      // change like one that played.
      if (PlayRandomTrack() == 1 || !musicSwitchPending_) musicStartTime_ = now;
    }
  }
  if (SoundListener* listener = Listener()) listener->CommitDeferredSettings();
}
