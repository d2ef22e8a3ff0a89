// Particle effects: smoke of damaged parts, sparks of hits, flames, radio
// waves and explosions. An effect hangs on a game object (which owns it,
// updates it every frame and deletes it when it has finished), emits bursts
// of particles as its settings say, moves them, and is drawn with its object
// as camera-facing quads (or quads fixed in the object's space).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math/ColorRGBA.h"
#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"
#include "world/GameObject.h"

// What an effect emits; its users fill it (a value, copied into the effect
// and into every burst).
struct ParticleEmitterSettings {
  Vector3 position{0, 0, 0};   // emission origin (world, or the attach node's space)
  Vector3 direction{0, 1, 0};  // base velocity direction
  Vector3 spread{0, 0, 0};     // size of the box of random velocity offsets
  uint8_t localSpace = 0;      // drawn in the space of the owner's node 0, not facing the camera
  int32_t count = 0;           // per burst; with a rate, the most alive at once
  float rate = 0;              // particles a second; 0 or less: whole bursts of count
  float gravity = 0;           // downward acceleration
  float radius = 0;            // not used by the particles
  float lifetime = 1;          // seconds
  float lifetimeVariation = 0; // fraction of the lifetime taken off at random
  float speed = 1;
  float speedVariation = 0;    // fraction of the speed added at random
  float burstInterval = 0;     // seconds between bursts; 0: a burst may start at every update
  float fade = 0;              // last fraction of a particle's life over which it fades; 0: none
  std::string texture;         // texture file name; empty: untextured quads
  const std::vector<int>* textureTable = nullptr;  // the effect's, for its bursts; users leave it null
  int32_t frameCount = 0;      // animation frames of 0.1 s; 0 or less: one still texture
  uint8_t loopFrames = 0;      // the animation restarts instead of ending the particle
  float reserved = 0.1f;       // not used by the particles
  float startSize = 1;         // half the quad's edge at birth
  float endSize = 1;           // and at death
  int32_t attachNode = 0;      // node of the owner's model the position is in; -1: world values
  float duration = 1;          // seconds the effect emits; below 0: for ever
  int32_t streakPoints = 0;    // at most this many points more along each particle's last move
  ColorRGBA startColour{1, 1, 1, 1};
  ColorRGBA endColour{1, 1, 1, 1};
  ColorRGBA colourVariation{0, 0, 0, 0};  // red, green and blue ranges of a random addition
};

// One point a burst draws this frame.
struct ParticlePoint {
  Vector3 position;
  ColorRGBA colour;
  int32_t frame = 0;
};

// Particles emitted together; their arrays are made once, at set-up.
class ParticleBurst {
 public:
  virtual ~ParticleBurst() = default;
  // Every particle's velocity, lifetime and colours, at the settings' position.
  virtual void Setup(const ParticleEmitterSettings& settings);
  // Moves the particles on; the particle count while one is alive, else 0.
  virtual int Update(float dt);

  int Count() const { return count_; }
  const std::vector<ParticlePoint>& Points() const { return points_; }
  int PointCount() const { return pointCount_; }
  float Size() const { return size_; }
  float Age() const { return age_; }
  const ParticleEmitterSettings& Settings() const { return settings_; }
  // Tests: the per-particle state.
  const std::vector<Vector3>& Positions() const { return positions_; }
  const std::vector<float>& Lifetimes() const { return lifetimes_; }
  const std::vector<int32_t>& Frames() const { return frames_; }

 private:
  ParticleEmitterSettings settings_;
  int count_ = 0;
  std::vector<Vector3> positions_;
  std::vector<Vector3> velocities_;
  std::vector<float> lifetimes_;
  std::vector<ColorRGBA> startColours_;
  std::vector<ColorRGBA> endColours_;
  std::vector<int32_t> frames_;
  std::vector<ParticlePoint> points_;
  int pointCount_ = 0;
  float size_ = 1;
  float verticalSpeed_ = 0;
  float age_ = 0;
  float frameTimer_ = 0;
};

// An effect on a game object. Its object owns it: the object's update runs
// it and deletes it when it reports finished (deleteWhenFinished), or keeps
// it with emission off (running, the emitting flag, cleared).
class ParticleEffect : public AttachedEffect {
 public:
  static constexpr int kMaxBursts = 32;

  ParticleEffect();
  ~ParticleEffect() override;

  // Copies the settings and loads their textures through the renderer.
  virtual void Setup(const ParticleEmitterSettings& settings);
  // Moves the bursts, emits new ones; false once the effect has finished.
  bool Update(float dt) override;
  // Emits for another whole duration (timers and age back to 0).
  void Restart();
  // The textures again (after the renderer's table was made anew).
  void LoadTextures() override;

  bool Emitting() const { return running; }
  void SetEmitting(bool on) { running = on; }
  // Particles a second from now on (the chassis's smoke follows its damage).
  void SetRate(float perSecond) { settings_.rate = perSecond; }
  bool DeleteWhenDone() const { return deleteWhenFinished; }
  void SetDeleteWhenDone(bool on) { deleteWhenFinished = on; }

  const ParticleEmitterSettings& Settings() const { return settings_; }
  int BurstCount() const { return static_cast<int>(bursts_.size()); }
  const ParticleBurst& Burst(int i) const { return *bursts_[static_cast<size_t>(i)]; }
  // The particles alive after the last update.
  int LiveCount() const { return live_; }
  const std::vector<int>& TextureTable() const { return textureTable_; }
  float Age() const { return age_; }

  // The object the effect hangs on (its node places the emitter); not owned.
  GameObject* owner = nullptr;
  // Placed before node 0 of the owner when drawn in local space.
  Matrix4 localMatrix = Matrix4::Identity();

 private:
  // The emitter's position and direction in the world for a new burst.
  void EmitterPlace(Vector3& position, Vector3& direction) const;

  ParticleEmitterSettings settings_;
  std::vector<std::unique_ptr<ParticleBurst>> bursts_;
  std::vector<int> textureTable_;
  float burstTimer_ = 0;
  float accumulator_ = 0;
  float age_ = 0;
  int live_ = 0;
};

// The name of animation frame i: i in decimal before the file name's first
// "." ("Explosion.tga", 3 -> "Explosion3.tga"); folders keep their dots.
std::string ParticleFrameName(const std::string& name, int frame);
