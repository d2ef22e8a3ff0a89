// Particle effects: emission over frames of several lengths, particle life,
// fading, streaks and animation frames, what their owner does with them,
// and their quads.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/Random.h"
#include "render/SceneMath.h"
#include "render/particles/ParticleEffect.h"
#include "tests/render/SceneTestSupport.h"

namespace bwtest {
namespace {

// Steps particle effects and single bursts by hand and checks what they emit, how long it lives
// and what is drawn. Settings fills in the emitter values the tests vary; a rate of 0 means a
// whole burst at each update, a duration of -1 an effect without end. An effect's Update emits and
// ages bursts and tells whether the effect still lives; the bursts turn their particles into
// points, and the renderer turns the points into quads in its buckets. Tests that depend on random
// values seed the generator first.
ParticleEmitterSettings Settings(int count, float rate, float lifetime, float duration) {
  ParticleEmitterSettings s;
  s.count = count;
  s.rate = rate;
  s.lifetime = lifetime;
  s.duration = duration;
  s.attachNode = -1;
  return s;
}

// Dead particles stay in a burst's list, so they have to be told apart by time: one lives while
// its lifetime is greater than the age of its burst.
int Alive(const ParticleEffect& e) {
  int n = 0;
  for (int b = 0; b < e.BurstCount(); ++b)
    for (float life : e.Burst(b).Lifetimes()) n += life > e.Burst(b).Age() ? 1 : 0;
  return n;
}

TEST(ParticleEffects, WholeBurstsEveryUpdateUntilTheDurationThenFinishedWhenTheLastDies) {
  GameSrand(1);
  ParticleEffect e;
  e.Setup(Settings(10, 0, 0.25f, 0.3f));
  int updates = 0;
  while (e.Update(0.1f)) {
    ++updates;
    // An effect that failed to finish would otherwise keep the loop running for good.
    ASSERT_LT(updates, 100);
    if (e.Age() <= 0.3f) {
      EXPECT_EQ(e.Burst(e.BurstCount() - 1).Count(), 10);
    }
  }
  // Bursts at 0.1, 0.2 and 0.3 s; the last dies 0.25 s after it began.
  EXPECT_GE(updates, 5);
  EXPECT_LE(updates, 6);
  EXPECT_EQ(e.BurstCount(), 0);

  ParticleEffect forever;
  // The particles live 0.01 s and a step is 0.1 s, yet the effect goes on: with duration -1,
  // running out of particles does not finish it.
  forever.Setup(Settings(1, 0, 0.01f, -1));
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(forever.Update(0.1f));
}

TEST(ParticleEffects, ARateNeverPassesTheCountWhateverTheFrameLength) {
  for (float dt : {0.016f, 0.1f, 10.0f}) {
    SCOPED_TRACE(dt);
    GameSrand(2);
    ParticleEffect e;
    // A rate of 20 a second with a life of 0.5 s would keep 10 alive, twice the count of 5, so the
    // cap is what holds. It must also be reached with a 10 s frame, which is far longer than a
    // particle's life.
    e.Setup(Settings(5, 20, 0.5f, -1));
    int most = 0;
    for (int i = 0; i < 200; ++i) {
      e.Update(dt);
      most = std::max(most, Alive(e));
      ASSERT_LE(Alive(e), 5);
    }
    EXPECT_EQ(most, 5);
  }
  // Bursts: never a 33rd, whatever the frame.
  ParticleEffect bursts;
  // A lifetime of 100 s outlasts the roughly 10.4 s simulated here, so no burst dies to make room
  // for another.
  bursts.Setup(Settings(1, 0, 100, -1));
  for (int i = 0; i < 40; ++i) bursts.Update(i == 20 ? 10.0f : 0.01f);
  EXPECT_EQ(bursts.BurstCount(), ParticleEffect::kMaxBursts);
}

TEST(ParticleEffects, FadeStreaksAndAnimationFrames) {
  GameSrand(3);
  ParticleBurst fading;
  ParticleEmitterSettings s = Settings(1, 0, 1.0f, 1);
  // The fade is the last share of the life over which alpha falls to zero. At 0.6 s the 0.4 s left
  // over 0.5 gives 0.8, and at 0.9 s it gives 0.2. Entry i is taken at (i + 1) * 0.1 s.
  s.fade = 0.5f;
  fading.Setup(s);
  std::vector<float> alphas;
  for (int i = 0; i < 9; ++i) {
    fading.Update(0.1f);
    alphas.push_back(fading.Points()[0].colour.a);
  }
  EXPECT_FLOAT_EQ(alphas[3], 1.0f);  // 0.4 s: the first half is opaque
  EXPECT_NEAR(alphas[5], 0.8f, 1e-4f);
  EXPECT_NEAR(alphas[8], 0.2f, 1e-4f);

  // 9 units in one update with two streak points: thirds of the move.
  ParticleBurst streak;
  s = Settings(1, 0, 10, 1);
  s.direction = Vector3(0, 0, 1);
  s.speed = 90;
  s.streakPoints = 2;
  streak.Setup(s);
  streak.Update(0.1f);
  // The particle itself comes first, then its two streak points, which grow more opaque from the
  // old position towards the new one.
  ASSERT_EQ(streak.PointCount(), 3);
  EXPECT_NEAR(streak.Points()[0].position.z, 9.0f, 1e-4f);
  EXPECT_NEAR(streak.Points()[1].position.z, 3.0f, 1e-4f);
  EXPECT_NEAR(streak.Points()[1].colour.a, 1.0f / 3, 1e-4f);
  EXPECT_NEAR(streak.Points()[2].colour.a, 2.0f / 3, 1e-4f);

  // Eight frames without looping: a frame every 0.1 s, then the particle dies.
  ParticleBurst animated;
  s = Settings(1, 0, 5, 1);
  s.frameCount = 8;
  animated.Setup(s);
  int updates = 0;
  std::vector<int> frames;
  while (animated.Update(0.05f) > 0 && updates < 100) {
    frames.push_back(animated.Points()[0].frame);
    ++updates;
  }
  EXPECT_EQ(frames.front(), 0);
  EXPECT_EQ(frames.back(), 7);
  // Eight frames of 0.1 s are 16 updates of 0.05 s, with one to spare. The lifetime of 5 s would
  // allow about 100.
  EXPECT_LE(updates, 17) << "dies after its eighth frame, long before its lifetime";
}

TEST(ParticleEffects, FrameNamesNumberTheFileNameNotItsFolders) {
  // The number goes before the extension, and digits already in the name stay. The next case has a
  // dot in a folder, which must not be taken for the extension.
  EXPECT_EQ(ParticleFrameName("Graphics\\Main Game\\ExplosionB000.tga", 7), "Graphics\\Main Game\\ExplosionB0007.tga");
  EXPECT_EQ(ParticleFrameName("fx.v2\\boom.tga", 3), "fx.v2\\boom3.tga");
  EXPECT_EQ(ParticleFrameName("plain", 1), "plain1");
}

TEST(ParticleEffects, TheOwnerDeletesAFinishedEffectOrKeepsItQuiet) {
  GameObject owner;
  auto done = std::make_unique<ParticleEffect>();
  done->Setup(Settings(1, 0, 0.05f, 0.05f));
  owner.AddEffect(std::move(done));
  auto kept = std::make_unique<ParticleEffect>();
  kept->Setup(Settings(1, 0, 0.05f, 0.05f));
  kept->SetDeleteWhenDone(false);
  // The plain pointer is taken before the move, and it stays valid because the owner keeps this
  // effect after it finishes.
  ParticleEffect* quiet = kept.get();
  owner.AddEffect(std::move(kept));
  for (int i = 0; i < 10; ++i) owner.Update(0.1f);
  ASSERT_EQ(owner.EffectCount(), 1);
  EXPECT_EQ(owner.Effect(0), quiet);
  EXPECT_FALSE(quiet->Emitting());
  quiet->Restart();
  quiet->SetEmitting(true);
  // The step is shorter than both the duration and the lifetime of 0.05 s, so the new burst is
  // still there to be counted.
  owner.Update(0.01f);
  EXPECT_EQ(quiet->BurstCount(), 1) << "emits again for a whole duration";
}

TEST(ParticleEffects, AnEmitterWithoutItsNodeStandsInTheWorldAndALocalOneIsNotDrawn) {
  GameSrand(4);
  RecordingRenderer r;
  GameObject owner;  // no model: no node 0
  ParticleEffect e;
  ParticleEmitterSettings s = Settings(3, 0, 1, 1);
  s.attachNode = 0;
  s.position = Vector3(5, 6, 7);
  // Without speed the particles stay where they were emitted, so the position can be compared
  // directly.
  s.speed = 0;
  e.owner = &owner;
  e.Setup(s);
  e.Update(0.1f);
  e.Update(0.1f);
  ASSERT_GE(e.BurstCount(), 1);
  EXPECT_FLOAT_EQ(e.Burst(0).Points()[0].position.x, 5.0f);
  r.DrawParticleEffect(e);
  int vertices = 0, points = 0;
  for (int i = 0; i < r.BucketCount(); ++i) vertices += r.Bucket(i)->vertexCount;
  for (int b = 0; b < e.BurstCount(); ++b) points += e.Burst(b).PointCount();
  // Two updates emit two bursts of 3, but the second has not been updated itself yet and shows no
  // points. Hence 3 and not 6.
  EXPECT_EQ(points, 3) << "a burst shows its points from its first update on";
  EXPECT_EQ(vertices, 6 * points);
  // The quads of the first effect must go, or the check that no bucket is used would find them.
  r.ClearBuckets();

  ParticleEffect local;
  s.localSpace = 1;
  local.owner = &owner;
  local.Setup(s);
  local.Update(0.1f);
  local.Update(0.1f);
  r.DrawParticleEffect(local);
  for (int i = 0; i < r.BucketCount(); ++i) EXPECT_FALSE(r.Bucket(i)->used);
}

TEST(ParticleEffects, QuadsFaceTheCamera) {
  GameSrand(5);
  RecordingRenderer r;
  r.SetCameraMode(Camera::kFixed);
  r.SetCameraAngles(-0.4f, 1.1f, 0.2f);
  // The direction the camera looks along, in the world.
  const Matrix4 turn = r.BillboardRotation();
  // The third row of the billboard rotation serves as the view direction.
  const Vector3 view(turn.m[8], turn.m[9], turn.m[10]);
  ParticleEffect e;
  ParticleEmitterSettings s = Settings(1, 0, 1, 1);
  // Equal start and end sizes keep the quad constant over its life. The size is half an edge, so 2
  // gives the length of 4 checked below.
  s.startSize = s.endSize = 2;
  e.Setup(s);
  e.Update(0.1f);
  e.Update(0.1f);
  r.DrawParticleEffect(e);
  const RenderBucket* b = r.Bucket(0);
  ASSERT_EQ(b->vertexCount, 6);
  ASSERT_EQ(b->faceCount, 2);
  auto at = [&](int i) { return Vector3(b->vertices[i].x, b->vertices[i].y, b->vertices[i].z); };
  // Vertex 1 lies across from vertex 0 and vertex 2 below it. Both edges at right angles to the
  // view direction mean that the quad faces the camera.
  const Vector3 across = at(1) - at(0), down = at(2) - at(0);
  EXPECT_NEAR(Length(across), 4, 1e-4f);
  EXPECT_NEAR(Dot(across, view), 0, 1e-4f);
  EXPECT_NEAR(Dot(down, view), 0, 1e-4f);
  EXPECT_FLOAT_EQ(b->vertices[5].u, 1.0f);
  EXPECT_FLOAT_EQ(b->vertices[5].v, 1.0f);
}

}  // namespace
}  // namespace bwtest
