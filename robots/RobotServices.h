// What the robots need of the game around them: models, textures, sounds,
// the arena's start points, the physics world, the game parameters and the
// match world. The game installs its own services; without them the answers
// are neutral (no models, no physics, single player, sound through the
// started sound manager if any), so robots work on their own in tools and
// tests.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/math/Vector3.h"
#include "world/Damage.h"

class AttachedEffect;
class Bot;
class BotComponent;
class GameMessage;
class GameObject;
class Model;
class PhysicsWorld;
struct EmitterSettings;

class RobotServices {
 public:
  virtual ~RobotServices();

  // The services in force (never null).
  static RobotServices& Current();
  // Installs services; null goes back to the neutral ones.
  static void Install(RobotServices* services);

  // ---- Models and textures (data names, "Models\Bots\x.vxf").
  virtual Model* LoadModel(const std::string& name);
  // Binds the model's materials to the textures of that folder.
  virtual void ApplyTextureFolder(Model* model, const std::string& folder);
  // A texture index, -1 for none.
  virtual int LoadTexture(const std::string& name);
  // The position of a start point of the current arena; false without one.
  virtual bool StartPoint(int index, Vector3& position);
  virtual PhysicsWorld* Physics();
  // The free fraction of the segment from -> to before the first body whose
  // category has a bit in mask (the excluded object's bodies left out); 1
  // without physics.
  virtual float RayFraction(const Vector3& from, const Vector3& to, GameObject* excluded, uint32_t mask);
  // A damage mark on the object between two points (the renderer's decals).
  virtual void AddImpactDecal(GameObject* object, const Vector3& start, const Vector3& end, int texture, float size,
                              float angle);
  // The system tick count in milliseconds (the impact handlers' hit intervals).
  virtual uint32_t TickCount();

  // ---- Sounds: indices of the sound manager, -1 for none. Nothing is done
  // for -1 (the callers need not test).
  virtual int LoadSound(const std::string& name, int flags);
  virtual void PlaySound(int index, int flags);
  virtual void StopSound(int index);
  virtual bool IsSoundPlaying(int index);
  // Hundredths of a decibel, 0 loudest.
  virtual void SetSoundVolume(int index, int volume);
  virtual void SetSoundFrequency(int index, int hertz);
  virtual void ReleaseSound(int index);

  // ---- The game parameters and the session's mode.
  virtual bool Forces();
  virtual bool HostArbitration();
  virtual bool IsHosting();
  virtual bool IsSinglePlayer();

  // ---- The match world.
  // The robot's opponent in the match (the local robot's opponent, or the
  // local robot), null without one.
  virtual Bot* OtherBot(const Bot* bot);
  virtual void QueueTimedExplosion(Bot* owner, BotComponent* component, int delay, bool flag);
  // The local player's opponent in the match, and the local player's
  // current robot; null without one.
  virtual Bot* OpponentBot();
  virtual Bot* LocalBot();
  // A radio jammer of bot hits: the other robot (OtherBot) is jammed for
  // 2 s; it is returned (null without one).
  virtual Bot* JamOpponent(Bot* bot);
  // Debris flying off a hit part: pieces at point, toward direction.
  virtual void SpawnHitExplosion(BotComponent* component, int pieces, const Vector3& point, const Vector3& direction);
  // ---- The network game: a part's damage to the other players.
  virtual void SendComponentDamage(BotComponent* component, const Damage& damage);
  // Hands a match event to the installed listener (robots/GameMessage.h).
  virtual void NotifyAmbience(const GameMessage& event);

  // ---- Effects: a new effect with these settings for a component to hang
  // on owner; it implements EffectSwitch. The neutral one is a StandInEffect.
  virtual std::unique_ptr<AttachedEffect> MakeEffect(const EmitterSettings& settings, GameObject* owner);

  // ---- A file the player should hear about (texts in code page 1251): a
  // message box on the main window.
  virtual void ReportFileError(std::string_view text, std::string_view caption);
};

// Installs services for the life of the object (tests, tools).
class ScopedRobotServices {
 public:
  explicit ScopedRobotServices(RobotServices* services) { RobotServices::Install(services); }
  ~ScopedRobotServices() { RobotServices::Install(nullptr); }
  ScopedRobotServices(const ScopedRobotServices&) = delete;
  ScopedRobotServices& operator=(const ScopedRobotServices&) = delete;
};
