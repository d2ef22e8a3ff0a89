// Cameras, object trees, and the conversions between the screen and the
// world.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/math/MatrixStack.h"
#include "core/math/Quaternion.h"
#include "core/math/Random.h"
#include "render/SceneMath.h"
#include "tests/render/SceneTestSupport.h"

namespace bwtest {
namespace {

// Tests camera motion and object placement as plain numbers, without a display, and opens a window
// only for projection. A camera holds wanted angles and a place; Update moves it toward them, and
// the renderer turns the current camera into view axes. Objects go through DrawObjectTree, which
// leaves node world matrices and queued faces behind, so the queue is cleared between draws.
// Matrices act on row vectors: Affine(a, b) applies a, then b.
constexpr float kPi = std::numbers::pi_v<float>;

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

void ExpectMatrixNear(const Matrix4& a, const Matrix4& b, float tolerance) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

TEST(Cameras, TheStandardSetCyclesAndMountedCamerasAreNamed) {
  TestRenderer r;
  ASSERT_EQ(r.CameraCount(), 4);
  const int modes[] = {5, 2, 1, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.CameraAt(i)->mode, modes[i]);
  EXPECT_EQ(r.CurrentCamera(), r.CameraAt(0));
  EXPECT_FLOAT_EQ(r.CameraAt(1)->angles.x, -0.67f);
  EXPECT_FLOAT_EQ(r.CameraAt(1)->angles.y, kPi);
  for (int i = 1; i <= 4; ++i) {
    // The first camera is met again on the last step, 4 % 4 being 0, where a set flag can then
    // only come from NextCamera.
    r.CurrentCamera()->Update(0.0f);  // clears the start flag
    r.NextCamera();
    EXPECT_EQ(r.CurrentCameraIndex(), i % 4);
    EXPECT_EQ(r.CurrentCamera()->snap, 1);
  }
  GameObject robot;
  Camera* mounted = r.AddMountedCamera(&robot, 3);
  EXPECT_EQ(mounted->ModeName(), "Mounted 3");
  EXPECT_EQ(r.CurrentCameraIndex(), 0) << "adding a camera does not switch to it";
  EXPECT_EQ(r.CameraModeName(), "Line Up");

  // With no cameras left, each of these calls has to do nothing, and the getters give an empty
  // name and a zero vector.
  r.ClearCameras();
  r.NextCamera();  // nothing to cycle through
  r.SetCameraPosition(1, 2, 3);
  r.FreezeCamera();
  EXPECT_EQ(r.CameraModeName(), "");
  EXPECT_EQ(r.CameraEye(), Vector3());
}

TEST(Cameras, ForgettingAnObjectClearsItFromEveryCameraThatHoldsIt) {
  TestRenderer r;
  GameObject a, b;
  r.SetCameraSubject(&a);
  EXPECT_EQ(r.SetCameraOpponent(&b), 4);
  // One camera now holds b in both places, the others only as second subject; clearing must reach
  // both places and leave a alone.
  r.CameraAt(2)->subject = &b;
  r.ForgetCameraObject(&b);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.CameraAt(i)->secondSubject, nullptr);
    EXPECT_EQ(r.CameraAt(i)->subject, i == 2 ? nullptr : &a);
  }
}

TEST(Cameras, FreezingKeepsTheViewDirection) {
  TestRenderer r;
  GameObject robot;
  robot.SetRotation(0, 0.75f, 0);
  r.NextCamera();  // orbiting
  r.SetCameraSubject(&robot);
  r.SetCameraAngles(-0.3f, 2.0f, 0.1f);
  Vector3 forward, up;
  r.GetCameraAxes(forward, up);
  r.FreezeCamera();
  EXPECT_EQ(r.CurrentCamera()->mode, Camera::kFixed);
  // The robot's heading is taken out of the yaw: 2.0 - 0.75 is 1.25, which gives the same view
  // once the camera is fixed.
  EXPECT_FLOAT_EQ(r.CurrentCamera()->angles.y, 2.0f - 0.75f);
  r.UpdateViewTransform();
  Vector3 f2, u2;
  r.GetCameraAxes(f2, u2);
  ExpectNear(f2, forward, 1e-5f);
  ExpectNear(u2, up, 1e-5f);
}

TEST(Cameras, TheBillboardRotationUndoesTheViewRotation) {
  GameSrand(7);
  for (int i = 0; i < 20; ++i) {
    const float pitch = RandomFloat(6) - 3, yaw = RandomFloat(6) - 3, roll = RandomFloat(6) - 3;
    // The inverse of a product is the inverses in reverse order: view turns by -roll, -yaw,
    // -pitch, so billboard turns by pitch, yaw, roll and the pairs cancel from the inside.
    const Matrix4 view = Affine(Affine(MakeRotationZ(-roll), MakeRotationY(-yaw)), MakeRotationX(-pitch));
    const Matrix4 billboard = Affine(Affine(MakeRotationX(pitch), MakeRotationY(yaw)), MakeRotationZ(roll));
    ExpectMatrixNear(Affine(billboard, view), Matrix4::Identity(), 1e-5f);
  }
}

TEST(Cameras, BehindJumpsToItsPlaceFirstThenFollowsSmoothly) {
  Camera c;
  GameObject robot;
  robot.SetPosition(10, 0, -20);
  robot.SetRotation(0, 0.5f, 0);
  c.subject = &robot;
  c.Update(0.016f);
  // 60 away along the heading and 60 up: 10 + 0.479 * 60 is about 38.8, and -20 + 0.878 * 60 about
  // 32.7.
  ExpectNear(c.position, Vector3(10 + std::sin(0.5f) * 60, 60, -20 + std::cos(0.5f) * 60), 1e-4f);
  EXPECT_FLOAT_EQ(c.angles.x, -kPi * 0.125f);
  EXPECT_FLOAT_EQ(c.angles.y, kPi);
  EXPECT_FLOAT_EQ(c.RelativeYaw(), kPi - 0.5f);
  // A step of 20 in x; one short update must end between the old place, 38.8, and the new one,
  // 58.8.
  robot.SetPosition(30, 0, -20);
  c.Update(0.016f);
  EXPECT_GT(c.position.x, 10 + std::sin(0.5f) * 60) << "moves toward the robot";
  EXPECT_LT(c.position.x, 30 + std::sin(0.5f) * 60) << "without jumping";

  // The distance is held between 35 and 750, however large the amount.
  c.Zoom(-100);
  EXPECT_FLOAT_EQ(c.distance, 35);
  c.Zoom(1000);
  EXPECT_FLOAT_EQ(c.distance, 750);
  c.SetMode(Camera::kOrbiting);
  // Written so that the wanted pitch would become 0.3; it stops at 0. The other end of the range
  // is -pi/2.
  c.Rotate(0.3f - c.desiredAngles.x, 0, 0);
  EXPECT_FLOAT_EQ(c.desiredAngles.x, 0.0f);
  c.Rotate(-5, 0, 0);
  EXPECT_FLOAT_EQ(c.desiredAngles.x, -1.5707964f);
}

TEST(Cameras, AYawTargetAcrossTheHalfTurnIsReachedTheShortWay) {
  Camera c;
  GameObject robot;
  c.subject = &robot;
  c.Update(0.0f);  // the first update jumps; later ones smooth
  c.angles.y = -3;
  c.previousDesiredAngles.y = -3;
  // From -3 to 3 is 6 the direct way but 2 pi - 6, about 0.283, across the half turn, so the
  // target is rewritten as 3 - 2 pi, about -3.283.
  c.desiredAngles.y = 3;
  c.Update(0.01f);
  EXPECT_FLOAT_EQ(c.desiredAngles.y, 3 - 6.2831855f);
  EXPECT_LT(c.angles.y, -3.0f) << "turned on past -pi rather than back through 0";

  Camera mounted;
  mounted.SetMode(Camera::kMounted);
  mounted.Update(0.01f);
  EXPECT_EQ(mounted.lostSubject, 1);
  mounted.Reset();
  EXPECT_EQ(mounted.lostSubject, 0);
}

TEST(ObjectTrees, AChildIsPlacedByItsParentAndAHiddenParentHidesItsTree) {
  RecordingRenderer r;
  auto model = SceneModel().Add(TriangleSoup("t", 1)).Build();
  auto parent = ObjectOf(model.get());
  GameObject* child = parent->AddChild(ObjectOf(model.get()));
  parent->SetPosition(10, 0, 0);
  parent->SetRotation(0, 0.5f, 0);
  child->SetPosition(0, 0, 5);
  MatrixStack stack;
  r.DrawObjectTree(parent.get(), stack);
  EXPECT_EQ(stack.Depth(), 1);
  const Matrix4 parentWorld = *parent->GetRenderObject()->NodeWorld(0);
  // The heading enters negated.
  ExpectMatrixNear(parentWorld, Affine(MakeRotationY(-0.5f), MakeTranslation(10, 0, 0)), 1e-6f);
  ExpectMatrixNear(*child->GetRenderObject()->NodeWorld(0), Affine(MakeTranslation(0, 0, 5), parentWorld), 1e-6f);
  // Empties the queue, so that the draws checked at the end can come only from the last tree.
  r.ClearBuckets();

  parent->SetPosition(20, 0, 0);
  r.DrawObjectTree(parent.get(), stack);
  // The child's offset of 5 along z, turned by the parent, adds 5 * sin 0.5 to x: 20 + 2.397.
  EXPECT_NEAR(child->GetRenderObject()->NodeWorld(0)->m[12], 20 + 5 * std::sin(0.5f), 1e-4f);
  r.ClearBuckets();

  const Matrix4 before = *child->GetRenderObject()->NodeWorld(0);
  parent->visible = false;
  parent->SetPosition(50, 0, 0);
  r.DrawObjectTree(parent.get(), stack);
  r.DrawBuckets();
  EXPECT_TRUE(r.draws.empty());
  // The child keeps its matrix from when the parent stood at x = 20, although the parent has moved
  // to 50: a hidden tree is not even placed.
  ExpectMatrixNear(*child->GetRenderObject()->NodeWorld(0), before, 0);
}

// The drawn rotation of an object whose angles the physics wrote from its
// orientation turns its points as the physics pose does.
TEST(ObjectTrees, TheDrawnRotationAgreesWithThePhysicsPose) {
  GameSrand(11);
  for (int i = 0; i < 20; ++i) {
    Quaternion q;
    q.FromAxisAngle(Normalized(Vector3(RandomFloat(2) - 1, RandomFloat(2) - 1, RandomFloat(2) - 1)),
                    RandomFloat(6) - 3);
    ModelInstance instance;
    q.ToEuler(instance.rotation.x, instance.rotation.y, instance.rotation.z);
    RecordingRenderer r;
    MatrixStack stack;
    r.PlaceInstance(&instance, nullptr, stack);
    Matrix4 pose;
    q.ToMatrix(pose);
    for (const Vector3& p : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)}) {
      Vector3 drawn, physical;
      TransformPoint4x3(drawn, p, *stack.Top());
      TransformPoint4x3(physical, p, pose);
      ExpectNear(drawn, physical, 1e-4f);
    }
  }
}

class Projection : public VideoTest {};

TEST_F(Projection, ScreenAndWorldAgreeAtEveryViewportSize) {
  for (auto [w, h] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{320, 200}}) {
    SCOPED_TRACE(w);
    TestRenderer r;
    ASSERT_TRUE(r.SetUpWindow(w, h)) << r.LastError();
    r.SetCameraMode(Camera::kFixed);
    r.SetCameraPosition(5, 40, -60);
    r.SetCameraAngles(-0.4f, 0.3f, 0.05f);
    Vector3 forward, up;
    r.GetCameraAxes(forward, up);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);

    Vector3 centre;
    // The third value is the distance from the eye along the ray, 70 here. WorldToScreen gives a
    // depth between 0 and 1 in its place, so round trips compare x and y alone.
    ASSERT_EQ(r.ScreenToWorld(centre, Vector3(fw / 2, fh / 2, 70), fw, fh), 1);
    EXPECT_NEAR(Length(centre - r.CameraEye()), 70, 1e-3f);
    Vector3 back;
    ASSERT_EQ(r.WorldToScreen(back, centre, fw, fh), 1);
    EXPECT_NEAR(back.x, fw / 2, 1e-2f);
    EXPECT_NEAR(back.y, fh / 2, 1e-2f);
    EXPECT_GT(back.z, 0.0f);
    EXPECT_LT(back.z, 1.0f);

    for (const Vector3& s : {Vector3(10, 20, 30), Vector3(fw - 3, 7, 500), Vector3(fw / 3, fh - 1, 5)}) {
      Vector3 world, screen;
      r.ScreenToWorld(world, s, fw, fh);
      ASSERT_EQ(r.WorldToScreen(screen, world, fw, fh), 1);
      EXPECT_NEAR(screen.x, s.x, 0.05f);
      EXPECT_NEAR(screen.y, s.y, 0.05f);
    }
    // Right of the view is right on the screen, up is up.
    Vector3 shifted;
    // Screen y grows downward, so 5 units up gives a smaller y.
    r.WorldToScreen(shifted, centre + 5 * up, fw, fh);
    EXPECT_LT(shifted.y, fh / 2);

    Vector3 behind, untouched(-1, -1, -1);
    // A negative distance lands behind the eye; such a point gives 0 and leaves the output alone,
    // and the eye itself also gives 0.
    r.ScreenToWorld(behind, Vector3(fw / 2, fh / 2, -30), fw, fh);
    EXPECT_EQ(r.WorldToScreen(untouched, behind, fw, fh), 0);
    EXPECT_EQ(untouched, Vector3(-1, -1, -1));
    EXPECT_EQ(r.WorldToScreen(untouched, r.CameraEye(), fw, fh), 0);
  }
}

// A 64 by 48 view fits exactly; one column more, or a start left of the edge, gives 0.
TEST_F(Projection, AViewportTheDeviceRefusesQueuesNothing) {
  TestRenderer r;
  ASSERT_TRUE(r.SetUpWindow(64, 48)) << r.LastError();
  EXPECT_EQ(r.RenderView(0, 0, 64, 48), 1);
  EXPECT_EQ(r.RenderView(0, 0, 65, 48), 0);
  EXPECT_EQ(r.RenderView(-1, 0, 10, 10), 0);
}

}  // namespace
}  // namespace bwtest
