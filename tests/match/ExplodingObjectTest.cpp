// Debris in flight: gravity, bounces, ground time, tumbling and trails; an
// explosion's life, sound and fragments.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/vxf/Model.h"
#include "core/math/MatrixStack.h"
#include "core/math/Random.h"
#include "match/ExplodingObject.h"
#include "robots/ComponentEffect.h"
#include "tests/match/MatchTestSupport.h"
#include "world/ModelInstance.h"

namespace {

using matchtest::FakeGame;

// Each call makes a new object, while AddChunkFragments can throw many pieces from one and the
// same chunk.
std::shared_ptr<GameObject> Chunk(FakeGame& game, const char* name = "models\\other\\explode_chunk1.vxf") {
  auto chunk = std::make_shared<GameObject>();
  chunk->name = "chunk";
  chunk->SetModel(game.LoadModel(name));
  return chunk;
}

TEST(Debris, AFragmentThrownUpLandsAfterTwoSecondsBouncesAtHalfSpeedAndGoesThreeSecondsLater) {
  FakeGame game;
  Fragment f(Chunk(game), Vector3(), Vector3(0, 1, 0), 100.0f);
  // A step of 1 ms keeps the error of the stepwise flight inside the 5 ms allowed below.
  const float dt = 0.001f;
  float t = 0, landedAt = -1, expiredAt = -1;
  float upAfterBounce = 0;
  // The piece should go at about 5 s; the limit of 6 ends the loop if it never does.
  while (t < 6.0f && expiredAt < 0) {
    // The flag stays set after the first landing, so only its change marks the moment, and the
    // speed must be read in that same step, before gravity eats into the bounce.
    const bool wasLanded = f.landed;
    f.Update(dt);
    t += dt;
    if (!wasLanded && f.landed) {
      landedAt = t;
      upAfterBounce = f.velocity.y;
    }
    if (f.IsExpired()) expiredAt = t;
  }
  // Up at 100 and back to the same height in 2 s means that gravity takes 100 from the speed each
  // second.
  EXPECT_NEAR(landedAt, 2.0f, 0.005f);
  EXPECT_NEAR(upAfterBounce, 50.0f, 0.5f) << "half the speed, upward";
  EXPECT_NEAR(expiredAt - landedAt, 3.0f, 0.005f);
}

TEST(Debris, SlowPiecesNeitherTumbleNorTrailFastOnesDo) {
  FakeGame game;
  // Starting at height 50 keeps the ground out of this test: 0.01 s of gravity adds a speed of
  // only about 1.
  Fragment slow(Chunk(game), Vector3(0, 50, 0), Vector3(1, 0, 0), 5.0f);
  slow.rotation = Vector3(0.1f, 0.2f, 0.3f);
  slow.spin = Vector3(1, 1, 1);
  slow.Update(0.01f);
  EXPECT_FALSE(slow.fast);
  EXPECT_FLOAT_EQ(slow.rotation.x, 0.1f);
  MatrixStack stack;
  slow.Draw(stack, game);
  EXPECT_EQ(game.trailsDrawn, 0);
  ASSERT_EQ(game.drawn.size(), 1u) << "the chunk itself is drawn";

  Fragment fast(Chunk(game), Vector3(0, 50, 0), Vector3(1, 0, 0), 100.0f);
  fast.spin = Vector3(1, 1, 1);
  fast.Update(0.01f);
  fast.Update(0.01f);
  EXPECT_TRUE(fast.fast);
  EXPECT_GT(fast.rotation.x, 0.0f);
  fast.Draw(stack, game);
  // The counter runs on from the slow piece, which left it at 0, so this one trail is the fast
  // piece's.
  EXPECT_EQ(game.trailsDrawn, 1);
  EXPECT_EQ(fast.trail.width, 1.0f);
}

TEST(Debris, TrailKeepsTheLastHalfSecondAtMostFourteenPointsAndNeverEmptiesItself) {
  PositionTrail trail;
  // 100 points a second: the cap drops the oldest first.
  for (int i = 0; i < 20; ++i) trail.AddPoint(Vector3(static_cast<float>(i), 0, 0), 0.01f);
  // Twenty points span only 0.2 s, well inside the half second, so the cap alone drops 0 to 5 and
  // keeps 6 to 19.
  ASSERT_EQ(trail.PointCount(), 14);
  EXPECT_EQ(trail.PointAt(0).x, 6.0f);
  EXPECT_EQ(trail.PointAt(13).x, 19.0f);

  // 10 points a second: only the window's.
  PositionTrail slow;
  for (int i = 0; i < 20; ++i) slow.AddPoint(Vector3(static_cast<float>(i), 0, 0), 0.1f);
  // Points 0.1 s apart put five or six into half a second; the range leaves room for rounding at
  // the window's edge.
  EXPECT_LE(slow.PointCount(), 7);
  EXPECT_GE(slow.PointCount(), 5);
  EXPECT_EQ(slow.PointAt(slow.PointCount() - 1).x, 19.0f);

  // A long gap: every old point is outside the window, and they stay.
  PositionTrail gap;
  for (int i = 0; i < 3; ++i) gap.AddPoint(Vector3(static_cast<float>(i), 0, 0), 0.01f);
  // AddPoint returns the number of points kept: the three old ones, though 2 s old, and the new
  // one.
  EXPECT_EQ(gap.AddPoint(Vector3(9, 0, 0), 2.0f), 4);
  // Now one is inside: the older ones go.
  EXPECT_EQ(gap.AddPoint(Vector3(10, 0, 0), 0.01f), 2);
  // The point at 9 is only 0.01 s old when 10 arrives, so the three before it can go and a line of
  // two points remains.
  EXPECT_EQ(gap.PointAt(0).x, 9.0f);
}

TEST(Explosion, LivesUntilItsLastPieceExpiresAndReleasesItsSound) {
  FakeGame game;
  GameSrand(5);
  const int sound = game.LoadSound("sounds\\smash_loudboom.wav", 0x100000);
  game.LoadSound("sounds\\smash_loudboom.wav", 0x100000);  // one use of the part's, one of the explosion's
  {
    ExplodingObject e(&game);
    e.CreateEffect();
    auto* effect = dynamic_cast<StandInEffect*>(e.Effect());
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->emitting);
    EXPECT_EQ(effect->settings.texture, "Graphics\\Main Game\\ExplosionB000.tga");
    Matrix4 origin = Matrix4::Identity();
    // Elements 12 to 14 hold the translation, so the origin is (10, 5, 0).
    origin.m[12] = 10;
    origin.m[13] = 5;
    e.SetOrigin(&origin);
    e.Reset();
    // Fetched again, so that the test does not lean on a pointer taken before Reset.
    effect = dynamic_cast<StandInEffect*>(e.Effect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->settings.position, Vector3(10, 5, 0)) << "the fire-ball stands at the origin";
    auto chunk = Chunk(game);
    // Without a direction the pieces fly upward; each call adds to those already there, three
    // times five.
    for (int i = 0; i < 3; ++i) e.AddChunkFragments(5, chunk, nullptr);
    ASSERT_EQ(e.FragmentCount(), 15);
    for (int i = 0; i < 15; ++i) {
      EXPECT_EQ(e.FragmentAt(i)->position, Vector3(10, 5, 0));
      EXPECT_GE(e.FragmentAt(i)->velocity.y, 100.0f * 0.999f) << "thrown upward";
    }
    e.SetSound(sound);
    e.Start(0);
    EXPECT_TRUE(effect->emitting);
    EXPECT_EQ(game.CallsOf("play").size(), 1u);
    // Slow pieces land last; the explosion is finished only when all have gone.
    e.FragmentAt(7)->velocity = Vector3(0, 150, 0);
    float t = 0;
    while (!e.IsFinished() && t < 10) {
      e.Update(0.02f);
      t += 0.02f;
      if (e.FragmentCount() > 0 && e.FragmentCount() < 15) {
        // The slowest throw, 100, lands after about 2 s and lies for 3, so no piece may vanish
        // before about 5 s.
        EXPECT_GT(t, 4.5f);
      }
    }
    EXPECT_TRUE(e.IsFinished());
    EXPECT_NEAR(t, 3.0f + 3.0f, 0.1f) << "the piece thrown at 150 lands after 3 s";
    // Being finished does not release the sound; the explosion holds its use until it is destroyed
    // at the end of the block.
    EXPECT_EQ(game.Uses(sound), 2);
  }
  EXPECT_EQ(game.Uses(sound), 1) << "the explosion gave its use back";
}

TEST(Explosion, HitDebrisFollowsTheHitIsCappedAndTheNextHitReplacesIt) {
  FakeGame game;
  // With false as the second argument there is no fire-ball, and CreateEffect leaves the effect
  // null.
  ExplodingObject hits(&game, false);
  hits.CreateEffect();
  EXPECT_EQ(hits.Effect(), nullptr);
  auto chunk = Chunk(game, "models\\other\\explode_chunk4.vxf");
  const Vector3 direction(1, 0, 0);
  // The cap holds for one call, however many pieces are asked for.
  hits.AddChunkFragments(1000, chunk, &direction);
  ASSERT_EQ(hits.FragmentCount(), ExplodingObject::kMaxFragmentsPerCall);
  for (int i = 0; i < hits.FragmentCount(); ++i) {
    const Vector3 d = hits.FragmentAt(i)->direction;
    // Each piece strays from the hit's direction by up to 0.15 on an axis; the 1e-5 is for
    // rounding.
    EXPECT_NEAR(d.x, 1.0f, 0.15f + 1e-5f);
    EXPECT_NEAR(d.y, 0.0f, 0.15f + 1e-5f);
  }
  // Start is not called: the first Update sets the debris going by itself.
  hits.Update(0.02f);
  EXPECT_TRUE(hits.Started()) << "debris of a hit flies at once";
  hits.Reset();
  EXPECT_EQ(hits.FragmentCount(), 0);
}

TEST(Explosion, AChassisFliesApartIntoItsFragmentGroupsNodes) {
  FakeGame game;
  auto group = std::make_shared<GameObject>();
  group->SetModel(game.LoadModel("models\\other\\ch_type01_bin_fragmentgroup.vxf"));
  ModelInstance* instance = group->GetRenderObject();
  ASSERT_NE(instance->GetModel(), nullptr);
  // With a single node the count below could not tell a model taken apart from one thrown whole.
  ASSERT_GT(instance->NodeCount(), 1);
  ExplodingObject e(&game);
  e.AddModelFragments(group);
  ASSERT_EQ(e.FragmentCount(), instance->NodeCount());
  const Fragment* first = e.FragmentAt(0);
  EXPECT_FALSE(first->ChunkMode());
  EXPECT_EQ(first->bounce, 0.2f);
  EXPECT_FALSE(first->trailEnabled);
  EXPECT_EQ(first->position, instance->GetModel()->GeoObject(0)->nodeTM.Translation());
  // Drawn before it moves, a piece stays where the model has it.
  MatrixStack stack;
  // Draw writes the piece's movement into the node's local matrix, which is the identity as long
  // as the piece has not moved.
  e.FragmentAt(0)->Draw(stack, game);
  const Matrix4* local = instance->NodeLocal(0);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(local->m[i], Matrix4::Identity().m[i], 1e-4f) << i;
  e.Start(0);
  e.Update(0.1f);
  e.FragmentAt(0)->Draw(stack, game);
  // Element 13 is the height, so the same matrix, written anew by the second Draw, now lifts the
  // node.
  EXPECT_GT(instance->NodeLocal(0)->m[13], 1.0f) << "then it rises";
}

}  // namespace
