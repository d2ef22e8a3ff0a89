// An explosion in the arena: a sound, a fire-ball sprite and debris thrown
// out of a point. Debris falls under gravity, bounces on the floor, tumbles
// and trails a short ribbon while it flies fast, and vanishes three seconds
// after it first landed. Pieces are copies of a small chunk model (a
// destroyed part, a hit) or the pre-cut nodes of a chassis's fragment group
// (the loser's chassis flying apart).
//
// The chunk and fragment-group objects belong to the match world, which
// replaces them at every set-up; each fragment shares ownership of the one it
// poses, so debris still in the air never outlives what it draws.
#pragma once
#include <memory>
#include <vector>

#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"
#include "world/GameObject.h"
#include "world/PositionTrail.h"

class EffectSwitch;
class MatchServices;
class MatrixStack;
class ModelInstance;

// World units per second squared, along -y; the floor is the plane y = 0.
inline constexpr float kDebrisGravity = 100.0f;

// The identity moved to p.
Matrix4 TranslationMatrix(const Vector3& p);

class Fragment {
 public:
  // A copy of the chunk object, thrown from start along direction x speed.
  Fragment(std::shared_ptr<GameObject> chunk, const Vector3& start, const Vector3& direction, float speed);
  // Node node of the group's model, thrown from its pivot.
  Fragment(std::shared_ptr<GameObject> group, int node, const Vector3& start, const Vector3& direction, float speed);

  // Back to the start point at the start velocity, on no ground yet.
  void Reset();
  // Flight, bounce, ground time and trail; true.
  bool Update(float dt);
  // Poses and queues the chunk (or places the node) and the trail.
  void Draw(MatrixStack& stack, MatchServices& services);
  bool IsExpired() const { return expired; }

  bool ChunkMode() const { return chunkMode_; }
  GameObject* Object() const { return object_.get(); }
  int Node() const { return node_; }

  Vector3 position;
  Vector3 rotation;
  Vector3 spin;
  Vector3 start;
  Vector3 direction;
  Vector3 velocity;
  float speed = 1.0f;
  // Seconds on the ground before the piece goes.
  float lifetime = 3.0f;
  float groundTime = 0.0f;
  float bounce = 0.5f;
  bool expired = false;
  bool landed = false;
  PositionTrail trail;
  bool fast = false;
  bool trailEnabled = true;

 private:
  std::shared_ptr<GameObject> object_;
  int node_ = -1;
  bool chunkMode_ = true;
};

class ExplodingObject : public GameObject {
 public:
  // The most pieces one call may throw (a hit's damage total asks for its
  // own number).
  static constexpr int kMaxFragmentsPerCall = 32;

  // services: for the effect, the sound and the drawing; null does without.
  explicit ExplodingObject(MatchServices* services, bool usesEffect = true);
  // Releases the sound.
  ~ExplodingObject() override;

  void SetServices(MatchServices* services) { services_ = services; }
  // The fire-ball, when the explosion has one and has none yet.
  void CreateEffect();
  void SetOrigin(const Matrix4* origin);
  const Matrix4& Origin() const { return origin_; }
  // The pieces go; the fire-ball moves to the origin and starts over.
  void Reset();
  // Holds the sound (one use of it, released with the explosion or the next sound).
  void SetSound(int index);
  int Sound() const { return sound_; }
  // 0: the fire-ball and the sound now; later: after that many seconds.
  void Start(float delay);
  // count pieces of the chunk (at most kMaxFragmentsPerCall), along the hit
  // direction when there is one, else up and about, turned by the origin.
  void AddChunkFragments(int count, std::shared_ptr<GameObject> chunk, const Vector3* hitDirection);
  // One piece per node of the group's model.
  void AddModelFragments(std::shared_ptr<GameObject> group);
  bool IsFinished() const { return fragments_.empty(); }
  void Update(float dt) override;
  void Draw();

  bool UsesEffect() const { return usesEffect_; }
  bool Started() const { return started_; }
  EffectSwitch* Effect() const { return effect_; }
  int FragmentCount() const { return static_cast<int>(fragments_.size()); }
  Fragment* FragmentAt(int i) const { return fragments_[static_cast<size_t>(i)].get(); }

 private:
  // A direction up and about, turned by the origin's rotation.
  Vector3 ScatterDirection() const;
  void Go();

  MatchServices* services_;
  Matrix4 origin_ = Matrix4::Identity();
  EffectSwitch* effect_ = nullptr;  // owned by this object's effects
  std::vector<std::unique_ptr<Fragment>> fragments_;
  bool usesEffect_;
  float startDelay_ = 0.0f;
  float elapsed_ = 0.0f;
  bool started_ = false;
  int sound_ = -1;
};
