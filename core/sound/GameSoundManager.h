// The game's sound service: effects, the 3D listener and the music.
#pragma once
#include <string>

class GameSoundManager {
 public:
  // The create-once sound manager (not started).
  static GameSoundManager* Instance();
  virtual ~GameSoundManager();

  // Reads the sound section of the configuration file and opens the device;
  // 1 on success, 0 when there is no sound.
  virtual int Start(const std::string& configPath);
  // Per-frame work: the music change and the listener's deferred settings.
  virtual void Update();

 protected:
  GameSoundManager();
};
