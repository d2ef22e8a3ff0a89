// The game's sound service: the sound manager with the game's playlist,
// which changes the music to a random track every 45 seconds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/sound/SoundManager.h"

class GameSoundManager : public SoundManager {
 public:
  static constexpr uint32_t kTrackMilliseconds = 45000;

  // The create-once sound manager (not started).
  static GameSoundManager* Instance();
  // Writes the sound section (see SoundManager) and forgets the instance.
  ~GameSoundManager() override;

  // Starts sound with the configuration file and the first track; 1 on
  // success, 0 when no output device could be opened (the game goes on
  // without sound).
  virtual int Start(const std::string& configPath);
  // Per frame: the music change and the listener's deferred settings.
  void Update() override;

  // The six tracks under "sounds", in playlist order.
  static std::vector<MusicTrack> GamePlaylist();
  uint32_t MusicStartTime() const { return musicStartTime_; }

 protected:
  GameSoundManager();
};
