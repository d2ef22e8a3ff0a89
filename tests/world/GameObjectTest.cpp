/*
 * Exercises damage arithmetic and the game object that ties a drawn instance, owned parts and a
 * physics body together. The object owns its decals, effects, children and impact handler, which
 * the tests hand over as unique_ptr and then watch through raw pointers or counters kept outside.
 * Placement is stored in the render instance; SyncPhysicsPose carries it to the body, and a body
 * that moves writes its pose back. Models are held by plain pointer, so each test declares the
 * model before the objects that use it. An object and its world may end in either order, and
 * neither may leave a stale body behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <vector>

#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "world/ModelInstance.h"
#include "assets/vxf/Model.h"
#include "world/Damage.h"
#include "world/GameObject.h"

namespace {

// Results count from 1 in the order pierce, slash, batter: {4, 1, 2} gives 1 and {3, 7, 2} gives
// 2, while 0 means that no channel wins. Ties are not treated alike: pierce wins the 6 to 6 tie
// with slash, but slash and batter level at 4 give 0.
TEST(Damage, DominantChannel) {
  struct Case {
    Damage d;
    int expected;
  } cases[] = {
      {{0, 0, 0}, 0}, {{5, 5, 5}, 0}, {{6, 6, 2}, 1}, {{0, 4, 4}, 0}, {{3, 7, 2}, 2}, {{4, 1, 2}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.d.DominantChannel(), c.expected) << c.d.pierce << " " << c.d.slash << " " << c.d.batter;
  }
}

TEST(Damage, ScaledTruncatesTowardZeroAndKeepsTheFlag) {
  // The products are 2.5, 1.5 and -1.5. Rounding down would turn the last into -2; cutting toward
  // zero gives -1.
  const Damage d = Damage(5, 3, -3, true).Scaled(0.5f);
  EXPECT_EQ(d.pierce, 2);
  EXPECT_EQ(d.slash, 1);
  EXPECT_EQ(d.batter, -1);
  EXPECT_TRUE(d.speedScaled);
  EXPECT_EQ(Damage(1, 2, 3).Total(), 6);
  // 1000 * 1e30 is far outside the int range, and C++ leaves such a conversion undefined, so
  // Scaled has to clamp to the limits before it converts.
  const Damage huge = Damage(1000, -1000, 0).Scaled(1e30f);
  EXPECT_EQ(huge.pierce, INT32_MAX);
  EXPECT_EQ(huge.slash, INT32_MIN);
  Damage cleared(1, 2, 3, true);
  cleared.Clear();
  EXPECT_EQ(cleared.Total(), 0);
  EXPECT_FALSE(cleared.speedScaled);
}

// A decal that can be recognised by its number and that reports its own deletion. The counter
// lives outside because the decal is gone by the time it is read; it may be null.
struct TaggedDecal : DecalRecord {
  explicit TaggedDecal(int t, int* deleted_ = nullptr) : tag(t), deleted(deleted_) {}
  ~TaggedDecal() override {
    if (deleted) ++*deleted;
  }
  int tag;
  int* deleted;
};

// Lists the tags in index order, oldest first. The cast is valid only while every decal on the
// object is a TaggedDecal.
std::vector<int> DecalTags(const GameObject& object) {
  std::vector<int> tags;
  for (int i = 0; i < object.DecalCount(); ++i) tags.push_back(static_cast<TaggedDecal*>(object.Decal(i))->tag);
  return tags;
}

TEST(GameObject, DecalsBeyondSixteenDropTheOldest) {
  // Stamps are frame durations, so they say nothing about age: the decal
  // made first goes, even when a later one came in a faster frame.
  GameObject object;
  int deleted = 0;
  const int stamps[] = {33, 17, 50, 16, 33, 33, 20, 40, 16, 16, 25, 33, 33, 33, 10, 33, 33};
  for (int i = 0; i < 17; ++i) object.AddDecal(std::make_unique<TaggedDecal>(i, &deleted), stamps[i]);
  ASSERT_EQ(object.DecalCount(), 16);
  // The dropped decal is number 0 with stamp 33. Choosing by the smallest stamp would have taken
  // number 14 with stamp 10 instead.
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(DecalTags(object).front(), 1);
  EXPECT_EQ(DecalTags(object).back(), 16);
  EXPECT_EQ(object.Decal(15)->stamp, 33);

  // Returns the number of decals left. After number 0 was dropped, index 3 holds number 4;
  // removing it moves number 5 into its place, so the order is kept.
  EXPECT_EQ(object.RemoveDecal(3), 15);
  EXPECT_EQ(DecalTags(object)[3], 5);
  // With 15 decals the last valid index is 14, so 15 is the first one out of range.
  EXPECT_EQ(object.RemoveDecal(15), 15) << "out of range changes nothing";
  object.DeleteParts();
  EXPECT_EQ(object.DecalCount(), 0);
  // One was dropped by the limit, one removed by index and 15 went with DeleteParts, which makes
  // 17: each decal is deleted exactly once.
  EXPECT_EQ(deleted, 17);
}

// An effect that runs for a set number of updates. Update counts down and returns false on the
// last one, so an effect made with 1 finishes in its first update.
struct ScriptedEffect : AttachedEffect {
  ScriptedEffect(int frames, bool deleteWhenDone, int* deleted_) : left(frames), deleted(deleted_) {
    deleteWhenFinished = deleteWhenDone;
  }
  ~ScriptedEffect() override { ++*deleted; }
  bool Update(float) override { return --left > 0; }
  int left;
  int* deleted;
};

struct CountingChild : GameObject {
  void Update(float dt) override {
    // Counts the call and then passes it on, so the child still updates its own effects and
    // children.
    ++updates;
    GameObject::Update(dt);
  }
  int updates = 0;
};

TEST(GameObject, UpdateRunsEffectsAndChildren) {
  GameObject object;
  int deleted = 0;
  AttachedEffect* stays = object.AddEffect(std::make_unique<ScriptedEffect>(1, false, &deleted));
  object.AddEffect(std::make_unique<ScriptedEffect>(1, true, &deleted));
  AttachedEffect* runs = object.AddEffect(std::make_unique<ScriptedEffect>(5, true, &deleted));
  auto* child = static_cast<CountingChild*>(object.AddChild(std::make_unique<CountingChild>()));
  object.Update(0.1f);
  // The finished effect that asked for it is gone; the other is kept, stopped.
  ASSERT_EQ(object.EffectCount(), 2);
  // The deleted effect stood between these two. Removing it during the walk must neither skip the
  // third effect nor change the order.
  EXPECT_EQ(object.Effect(0), stays);
  EXPECT_FALSE(stays->running);
  EXPECT_EQ(object.Effect(1), runs);
  EXPECT_TRUE(runs->running);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(child->updates, 1);
  // Goes through the free function instead of the method and must reach the child in the same way.
  EXPECT_TRUE(InvokeUpdate(&object, 0.1f));
  EXPECT_EQ(child->updates, 2);
}

TEST(GameObject, OrientationBlendWaitsThenTurnsThenStops) {
  GameObject object;
  Quaternion target;
  target.FromAxisAngle(Vector3(0, 1, 0), std::numbers::pi_v<float> / 2);
  // The arguments are the target, a wait of 0.5 s and a turn of 1.0 s, while UpdateRotation takes
  // milliseconds. The whole blend therefore ends at 1500 ms.
  object.StartRotation(target, 0.5f, 1.0f);
  object.UpdateRotation(400);
  EXPECT_EQ(object.Orientation().w, 1.0f) << "still waiting at 0.4 s";
  // The explicit matrix is in use from the start, even while the object still waits in its old
  // orientation.
  EXPECT_EQ(object.GetRenderObject()->explicitMatrixOn, 1);
  // At 1000 ms in total, 500 ms of the turn have passed, half of it, so the 90 degree target gives
  // 45 degrees about the same axis.
  object.UpdateRotation(600);  // 1.0 s: half way
  Quaternion half;
  half.FromAxisAngle(Vector3(0, 1, 0), std::numbers::pi_v<float> / 4);
  EXPECT_NEAR(object.Orientation().y, half.y, 1e-5f);
  EXPECT_NEAR(object.Orientation().w, half.w, 1e-5f);
  // The total is now 1501 ms. The orientation is set to the target itself and not to a computed
  // value near it, which is why exact equality holds, and a duration of 0 marks the blend as over.
  object.UpdateRotation(501);  // past 1.5 s
  EXPECT_EQ(object.Orientation().y, target.y);
  EXPECT_EQ(object.BlendDuration(), 0.0f);
  // The instance draws with the orientation's matrix.
  Matrix4 expected;
  target.ToMatrix(expected);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(object.GetRenderObject()->explicitMatrix.m[i], expected.m[i]);
}

TEST(GameObject, PlacementLivesInTheInstance) {
  GameObject object;
  object.SetPosition(1, 2, 3);
  object.SetPositionY(7);
  EXPECT_EQ(*object.Position(), Vector3(1, 7, 3));
  // The same values read from the instance show that the object keeps no second copy that could
  // drift apart from what is drawn.
  EXPECT_EQ(object.GetRenderObject()->position, Vector3(1, 7, 3));
  object.SetRotation(0.1f, 0.2f, 0.3f);
  EXPECT_EQ(object.Pitch(), 0.1f);
  EXPECT_EQ(object.Heading(), 0.2f);
  EXPECT_EQ(object.Roll(), 0.3f);
  // A heading above 360 is brought back by 360, so 370 becomes 10, while a negative one such as
  // -30 is stored as given.
  object.SetHeading(370.0f);
  EXPECT_EQ(object.Heading(), 10.0f);
  object.SetHeading(-30.0f);
  EXPECT_EQ(object.Heading(), -30.0f);
  object.SetScale(2, 2, 2);
  // Scale and explicit matrix are moved off their defaults first, so the checks below show that
  // the reset really restores them.
  object.GetRenderObject()->explicitMatrixOn = 1;
  object.ResetOrientation();
  EXPECT_EQ(*object.Position(), Vector3());
  EXPECT_EQ(*object.Rotation(), Vector3());
  EXPECT_EQ(object.GetRenderObject()->scale, Vector3(1, 1, 1));
  EXPECT_EQ(object.GetRenderObject()->explicitMatrixOn, 0);
  EXPECT_EQ(object.GetModel(), nullptr);
}

// Tags are only compared, never used: stand-ins for components.
BotComponent* Tag(int i) {
  // Static storage gives three different non-null addresses that stay the same from call to call.
  // The index must be 0, 1 or 2.
  static char slots[3];
  return reinterpret_cast<BotComponent*>(&slots[i]);
}

TEST(GameObject, TreeSearchAndRemoval) {
  BotComponent* const first = Tag(0);
  BotComponent* const second = Tag(1);
  BotComponent* const absent = Tag(2);
  GameObject root;
  GameObject* a = root.AddChild(std::make_unique<GameObject>());
  GameObject* a1 = a->AddChild(std::make_unique<GameObject>());
  GameObject* b = root.AddChild(std::make_unique<GameObject>());
  a1->tag = second;
  b->tag = second;
  b->AddChild(std::make_unique<GameObject>())->tag = first;
  // Both a1 and b carry this tag. b is nearer to the root, but the whole subtree of a is searched
  // before it.
  EXPECT_EQ(root.FindChildFor(second), a1) << "depth first";
  // The search starts with the object itself. The root's tag was left null, so a search for null
  // matches at once.
  EXPECT_EQ(root.FindChildFor(nullptr), &root);
  EXPECT_EQ(root.FindChildFor(absent), nullptr);

  GameObject stranger;
  // An object outside the tree is refused and left alone. That matters here, because it is a local
  // variable and must not be deleted.
  EXPECT_FALSE(root.RemoveChild(&stranger));
  EXPECT_EQ(root.ChildCount(), 2);
  // a1 is a grandchild: RemoveChild looks through the whole subtree, not only the direct children.
  // The object is deleted with it, so the pointer must not be used afterwards.
  EXPECT_TRUE(root.RemoveChild(a1));
  EXPECT_EQ(a->ChildCount(), 0);
  EXPECT_EQ(root.FindChildFor(second), b);
  EXPECT_TRUE(root.RemoveChild(a));
  ASSERT_EQ(root.ChildCount(), 1);
  EXPECT_EQ(root.Child(0), b);
}

// Keeps only what the test compares: the damage total of each hit, and the other object and
// contact count of each collision.
struct Recorder : ImpactHandler {
  void OnHit(const HitRecord& hit) override { hits.push_back(hit.damage.Total()); }
  void OnCollision(GameObject* other, int, int count, const ContactRecord*) override {
    collisions.push_back({other, count});
  }
  std::vector<int> hits;
  std::vector<std::pair<GameObject*, int>> collisions;
};

TEST(GameObject, ImpactsGoToTheHandler) {
  GameObject object, other;
  object.NotifyHit(HitRecord{Damage(1, 1, 1)});  // no handler: nothing
  auto handler = std::make_unique<Recorder>();
  // Taken before the move, as the unique_ptr is empty afterwards. The pointer stays good for as
  // long as the object keeps this handler.
  Recorder* recorder = handler.get();
  object.SetImpactHandler(std::move(handler));
  object.NotifyHit(HitRecord{Damage(1, 2, 3)});
  ContactRecord contact;
  // A contact with no other object does not reach the handler, so only the next call is recorded.
  object.NotifyCollision(nullptr, 0, 1, &contact);
  object.NotifyCollision(&other, 0, 1, &contact);
  EXPECT_EQ(recorder->hits, std::vector<int>{6});
  ASSERT_EQ(recorder->collisions.size(), 1u) << "only with another object";
  EXPECT_EQ(recorder->collisions[0].first, &other);

  object.SetContactDamage(Damage(0, 0, 18));
  EXPECT_EQ(object.ContactDamage().batter, 18);
}

// Builds a model in memory with a single 1 x 1 x 1 collision box. PostLoad comes last, when the
// list already holds the box.
std::unique_ptr<Model> BoxModel() {
  auto model = std::make_unique<Model>("box.vxf");
  model->objectList = std::make_unique<VX_ObjectList>();
  auto box = std::make_unique<VX_CollisionBox>();
  box->name = "box";
  box->height = box->width = box->length = 1;
  model->objectList->Add(std::move(box));
  model->PostLoad();
  return model;
}

TEST(GameObject, BodiesComeAndGoWithTheObject) {
  PhysicsWorld world;
  world.SetSimulationEnabled(1);
  auto model = BoxModel();
  auto robot = std::make_unique<GameObject>();
  robot->SetModel(model.get());
  robot->SetPosition(1, 2, 3);
  robot->SetRotation(0.0f, 0.5f, 0.0f);
  GameObject* part = robot->AddChild(std::make_unique<GameObject>());
  part->SetModel(model.get());
  // One call on the parent is enough: the child has a model too and gets its own body.
  world.AddBody(robot.get(), nullptr);
  ASSERT_TRUE(robot->Body());
  ASSERT_TRUE(part->Body());

  // The body takes the pose the instance shows.
  robot->SyncPhysicsPose();
  EXPECT_EQ(robot->Body()->CurrentState().position, Vector3(1, 2, 3));
  Matrix4 turned;
  turned.SetRotationY(0.5f);
  Quaternion expected;
  // Heading 0.5 is turned into a matrix and then a quaternion, the form the body stores, so the
  // two can be compared directly.
  expected.FromMatrix(turned);
  EXPECT_NEAR(robot->Body()->CurrentState().orientation.y, expected.y, 1e-6f);
  EXPECT_NEAR(robot->Heading(), 0.5f, 1e-6f) << "the pose came back as it was set";

  // A target set once can be applied again, and offset.
  robot->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(1, 2, 13), 1.0f);
  // The offset is added to the stored target, 13 - 10 = 3, and ApplyPhysicsPose then hands the
  // result to the body again.
  robot->OffsetTargetPosition(Vector3(0, 0, -10));
  robot->ApplyPhysicsPose();
  EXPECT_EQ(robot->Body()->targetPosition, Vector3(1, 2, 3));

  // Removing a part deletes its body; deleting the robot empties the world.
  EXPECT_TRUE(robot->RemoveChild(part));
  robot.reset();
  EXPECT_EQ(world.BodyCount(), 0);
  // A step with no bodies left; a pointer to a deleted one still in the world would be used here.
  world.Step(0.1f);
}

// A pose a body writes into its object, placed again with SyncPhysicsPose,
// comes back unchanged, and a heading turns the way Matrix4::SetRotationY
// (which the drives steer with) turns.
TEST(GameObject, PosesRoundTripThroughTheBody) {
  PhysicsWorld world;
  auto model = BoxModel();
  GameObject object;
  object.SetModel(model.get());
  world.AddBody(&object, nullptr);
  ASSERT_TRUE(object.Body());
  // The headings stay within half a turn either way but pass a quarter turn at about 1.57, beyond
  // which the same pose can also be written with other pitch and roll angles.
  const float headings[] = {-3.1f, -2.5f, -1.6f, -0.7f, -0.01f, 0.0f, 0.01f, 0.7f, 1.6f, 2.5f, 3.1f};
  for (float h : headings) {
    SCOPED_TRACE(h);
    // The drive's way: a target rotation about the vertical axis, reached.
    Matrix4 r;
    r.SetRotationY(h);
    object.Body()->SetTransform(r, Vector3(1, 2, 3));
    // A copy, because SyncPhysicsPose below may write the rotation again.
    const Vector3 written = *object.Rotation();
    Vector3 ahead;
    // Turns the forward direction (0, 0, -1) by the matrix. Comparing directions avoids the fact
    // that q and -q are the same rotation.
    TransformPoint4x3(ahead, Vector3(0, 0, -1), r);
    // Read back and placed again: the same pose and the same angles.
    object.SyncPhysicsPose();
    EXPECT_NEAR(object.Rotation()->x, written.x, 1e-5f);
    EXPECT_NEAR(object.Rotation()->y, written.y, 1e-5f);
    EXPECT_NEAR(object.Rotation()->z, written.z, 1e-5f);
    Matrix4 placed;
    object.Body()->CurrentState().orientation.ToMatrix(placed);
    Vector3 placedAhead;
    TransformPoint4x3(placedAhead, Vector3(0, 0, -1), placed);
    // A turn about the vertical axis moves the forward direction only in x and z, so y needs no
    // check.
    EXPECT_NEAR(placedAhead.x, ahead.x, 1e-5f);
    EXPECT_NEAR(placedAhead.z, ahead.z, 1e-5f);
    // An object turned by hand faces where SetRotationY points.
    object.SetRotation(0.0f, h, 0.0f);
    object.SyncPhysicsPose();
    object.Body()->CurrentState().orientation.ToMatrix(placed);
    TransformPoint4x3(placedAhead, Vector3(0, 0, -1), placed);
    EXPECT_NEAR(placedAhead.x, ahead.x, 1e-5f);
    EXPECT_NEAR(placedAhead.z, ahead.z, 1e-5f);
  }
  // Pitch and roll come back too.
  object.SetRotation(0.2f, -0.7f, -0.3f);
  object.SyncPhysicsPose();
  // All three angles are set at once, with mixed signs, so an axis order that differed between the
  // way in and the way out would show up here.
  EXPECT_NEAR(object.Pitch(), 0.2f, 1e-5f);
  EXPECT_NEAR(object.Heading(), -0.7f, 1e-5f);
  EXPECT_NEAR(object.Roll(), -0.3f, 1e-5f);
}

// The reverse order of destruction: the inner block ends the world while the object lives on. The
// world must clear the object's body pointer, or the object would later reach for a body that is
// gone.
TEST(GameObject, AWorldThatGoesFirstLeavesNoBodyBehind) {
  auto model = BoxModel();
  GameObject object;
  object.SetModel(model.get());
  {
    PhysicsWorld world;
    world.AddBody(&object, nullptr);
    ASSERT_TRUE(object.Body());
  }
  EXPECT_EQ(object.Body(), nullptr);
}

}  // namespace
