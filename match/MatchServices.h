// What the match world needs of the game around it: the game's settings and
// local player, the arena scene's start points, models, textures, drawing,
// the cameras, physics, sounds, the network game, and the objects made for a
// fight by higher floors (computer opponents, the robots' impact handlers,
// the fire-ball effect). The game installs its own; the neutral answers
// (single player, death match, no scene, no physics, sound through the
// robots' services) let the match world run on its own in tools and tests.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"
#include "match/HazardPlacement.h"
#include "world/GameObject.h"

class EffectSwitch;
class Bot;
class Hazard;
class BotComponent;
class GameSetup;
class MatrixStack;
class Model;
class NetGame;
class PhysicsWorld;
class Player;
class PositionTrail;
struct AiArenaKnowledge;

// The controller a single-player opponent gets.
enum class OpponentKind { kComputer, kRedGiant, kExecutioner, kCommando };

// The fire-ball of an explosion: an animated sprite emitted at a point.
struct ExplosionEffectSettings {
  Vector3 position;
  Vector3 direction{0.0f, 1.0f, 0.0f};
  int perBurst = 1;
  float rate = 20.0f;
  float gravity = 0.0f;
  float lifetime = 0.8f;
  float speed = 0.0f;
  float burstInterval = 0.0f;
  float fade = 0.5f;
  std::string texture = "Graphics\\Main Game\\ExplosionB000.tga";
  int frameCount = 8;
  float startSize = 36.0f;
  float endSize = 36.0f;
  // -1: the position above, in the world.
  int attachNode = -1;
  float duration = 0.5f;
};

// The emitter an explosion asks for, in the settings of whichever particle
// system draws it (the robots' stand-in or the renderer's).
template <class Emitter>
Emitter ExplosionEmitter(const ExplosionEffectSettings& s) {
  Emitter e;
  e.position = s.position;
  e.direction = s.direction;
  e.count = s.perBurst;
  e.rate = s.rate;
  e.gravity = s.gravity;
  e.lifetime = s.lifetime;
  e.speed = s.speed;
  e.burstInterval = s.burstInterval;
  e.fade = s.fade;
  e.texture = s.texture;
  if constexpr (requires { e.frameCount; }) e.frameCount = s.frameCount;
  e.startSize = s.startSize;
  e.endSize = s.endSize;
  e.attachNode = s.attachNode;
  e.duration = s.duration;
  return e;
}

class MatchServices {
 public:
  virtual ~MatchServices();

  // ---- The game.
  // The player at this machine (null while there is none).
  virtual Player* LocalPlayer() { return nullptr; }
  // Null: single player, no opponent chosen.
  virtual GameSetup* Setup() { return nullptr; }
  virtual bool IsSinglePlayer();
  virtual bool IsHosting();
  // 0 practice, 1 challenge, 2 tournament, 3 multiplayer.
  virtual int GameMode() { return 0; }
  // 1 death match, 0 flag match.
  virtual int MatchType() { return 1; }
  virtual bool HazardsEnabled() { return true; }
  virtual bool HostArbitration() { return false; }
  // The current arena's model file ("th1L2.vxf"); empty without one.
  virtual std::string ArenaModelFile();
  // Milliseconds of a steady clock.
  virtual uint32_t TickCount();
  // The network game of the session, null outside one.
  virtual NetGame* Net() { return nullptr; }

  // ---- The arena scene.
  virtual int CountStartPoints(const GameObject* arena) { return 0; }
  // False, out untouched, when the arena has no such start point.
  virtual bool StartPoint(const GameObject* arena, int index, Matrix4& out) { return false; }

  // ---- Hazards.
  // The arena's hazard points in model order; the neutral answer reads the
  // arena's model.
  virtual std::vector<HazardPointInfo> HazardPoints(const GameObject* arena);
  // The file-system path of the current arena's hazard layout file (beside
  // its model); empty when there is none.
  virtual std::string HazardLayoutPath();
  // The host's hazards and triggers, to every other program.
  virtual void SendHazardList(const std::vector<HazardPlacement>& placements);
  virtual void SendHazardTrigger(const Vector3& position);
  // A computer opponent is told where a hazard stands.
  virtual void TellOpponentOfHazard(Player* opponent, const Vector3& position);

  // ---- Models and textures (data names); null or -1 when missing.
  virtual Model* LoadModel(const std::string& name) { return nullptr; }
  virtual void ApplyTexture(Model* model, const std::string& folder) {}
  virtual int LoadTexture(const std::string& name) { return -1; }
  // Shadows are drawn: a 3D device at full detail.
  virtual bool ShadowsEnabled() { return false; }
  virtual bool SupportsZBias() { return false; }

  // ---- Drawing this frame (the object's tree from the stack's top, or
  // from the identity without one).
  virtual void AddModelToScene(GameObject* object, MatrixStack* stack) {}
  virtual void DrawTrail(const PositionTrail& trail) {}

  // ---- The cameras.
  virtual void ForgetCameraSubject(GameObject* object) {}
  virtual void FreezeCamera() {}
  virtual void ClearCameraSubjects() {}

  // ---- Physics (null without a world).
  virtual PhysicsWorld* Physics() { return nullptr; }

  // ---- Sounds (indices of the sound table; -1 is ignored by every call).
  virtual int LoadSound(const std::string& name, int flags);
  virtual void PlaySound(int index, int flags);
  virtual void StopSound(int index);
  virtual bool IsSoundPlaying(int index);
  virtual void SetSoundVolume(int index, int volume);
  virtual void ReleaseSound(int index);

  // ---- Made for a fight by the floors above.
  // The controller of a single-player opponent; the neutral one is a plain
  // player whose robot only runs its own update.
  virtual std::unique_ptr<Player> MakeOpponent(OpponentKind kind, Bot* target, const AiArenaKnowledge& knowledge);
  // The contact handler of a robot's part (the chassis's on the body); none
  // from the neutral services.
  virtual std::unique_ptr<ImpactHandler> MakeImpactHandler(BotComponent* component, bool damageIsLocal) {
    return nullptr;
  }
  // The contact handler of a hazard (it deals the hazard's contact damage);
  // none from the neutral services.
  virtual std::unique_ptr<ImpactHandler> MakeHazardImpactHandler(Hazard* hazard) { return nullptr; }
  // The fire-ball effect hung on owner (which owns it), not emitting yet;
  // its switch, or null for no effect.
  virtual EffectSwitch* AttachExplosionEffect(GameObject* owner, const ExplosionEffectSettings& settings);
};
