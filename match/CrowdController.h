// The crowd around the arena: a noise loop whose loudness follows the fight.
// Damage excites the crowd and excitement decays by one a second; the loop
// cross-fades between a quiet, a medium and a loud recording; an excited
// crowd cheers now and then, a bored one yells, and a won fight makes it go
// wild. The match world drives it through AmbienceController.
#pragma once
#include "robots/GameMessage.h"

class MatchServices;

// The match world's ambience: started at the set-up, updated every frame,
// told of the fight's events, stopped at the end.
class AmbienceController {
 public:
  virtual ~AmbienceController() = default;
  virtual void OnEvent(const GameMessage& event) = 0;
  virtual void Update(float dt) = 0;
  virtual void Start() = 0;
  virtual void Stop() {}
};

class SilentAmbience : public AmbienceController {
 public:
  void OnEvent(const GameMessage&) override {}
  void Update(float) override {}
  void Start() override {}
  void Stop() override {}
};

class CrowdController : public AmbienceController {
 public:
  enum Level { kNotStarted = -2, kBored = -1, kQuiet = 0, kMedium = 1, kLoud = 2 };
  static constexpr float kFadeSeconds = 1.5f;
  // Hundredths of a decibel of a loop at the start of its fade in.
  static constexpr int kFaintVolume = -3000;

  explicit CrowdController(MatchServices* services) : services_(services) {}
  // Releases the eight sounds.
  ~CrowdController() override;
  CrowdController(const CrowdController&) = delete;
  CrowdController& operator=(const CrowdController&) = delete;

  void SetServices(MatchServices* services) { services_ = services; }

  // Loads what is not loaded yet; quiet, excitement 20.
  void Start() override;
  void Update(float dt) override;
  // Damage (amount x 2 excitement, a cheer at the medium level), or the win.
  void OnEvent(const GameMessage& event) override;
  // Every loop of the crowd falls silent.
  void Stop() override;
  void SetLevel(int level);

  float Excitement() const { return excitement_; }
  void SetExcitement(float e) { excitement_ = e; }
  int CurrentLevel() const { return level_; }
  int CurrentLoop() const { return currentLoop_; }
  int IncomingLoop() const { return incomingLoop_; }
  int OutgoingLoop() const { return outgoingLoop_; }
  // 0 quiet, 1 medium, 2 loud.
  int LoopSound(int i) const { return loops_[i]; }
  int CheerSound(int i) const { return bigCheer_[i]; }
  int YellSound(int i) const { return boredYell_[i]; }

 private:
  // Stops a loop that neither plays at full volume nor fades in or out.
  void StopIfUnheld(int loop);

  MatchServices* services_;
  float excitement_ = 0.0f;
  int bigCheer_[2] = {-1, -1};
  int boredYell_[3] = {-1, -1, -1};
  int loops_[3] = {-1, -1, -1};
  int level_ = kNotStarted;
  int currentLoop_ = -1;
  int incomingLoop_ = -1;
  int outgoingLoop_ = -1;
  float fadeTime_ = kFadeSeconds;
  float fadeTimer_ = 0.0f;
};
