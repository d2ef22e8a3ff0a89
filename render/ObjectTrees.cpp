// Game objects in the scene: trees of placed models under a matrix stack,
// the match view of a frame, model previews in screen rectangles, the
// conversions between the screen and the world, and the physics world's
// diagnostic overlays.
#include <array>
#include <cmath>

#include "core/math/MatrixStack.h"
#include "physics/PhysicsWorld.h"
#include "render/SceneMath.h"
#include "render/SceneRenderer.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace gl = platform::gl;

namespace {

// Builds an instance's matrix relative to its parent. Scale acts first, then the turns about x, y
// and z, then the move to its position; changing that order would, for example, make the rotation
// swing the position around the parent's origin.
Matrix4 LocalMatrix(const ModelInstance& instance) {
  const Vector3& s = instance.scale;
  const Vector3& r = instance.rotation;
  // The heading enters negated.
  return Affine(Affine(Affine(Affine(MakeScale(s.x, s.y, s.z), MakeRotationX(r.x)), MakeRotationY(-r.y)),
                       MakeRotationZ(r.z)),
                MakeTranslation(instance.position));
}

}  // namespace

// Draws an object and everything below it. An invisible object hides its whole subtree, because
// the return comes before the children are visited.
void SceneRenderer::DrawObjectTree(GameObject* object, MatrixStack& stack) {
  if (!object || !object->visible) return;
  // PlaceInstance overwrites the top entry with this object's world matrix, which the children
  // then use as their parent. The matching Pop gives the caller its own matrix back.
  stack.Push();
  PlaceInstance(object->GetRenderObject(), object->Body(), stack);
  DrawObjectAttachments(object);
  for (int i = 0; i < object->ChildCount(); ++i) {
    stack.Push();
    DrawObjectTree(object->Child(i), stack);
    stack.Pop();
  }
  stack.Pop();
}

void SceneRenderer::PlaceInstance(ModelInstance* instance, RigidBody*, MatrixStack& stack) {
  // Without an instance the top stays as it is, so child objects hang directly from the parent's
  // matrix.
  if (!instance) return;
  Matrix4 local = LocalMatrix(*instance);
  // Here the explicit matrix is applied on top of the local one, whereas BuildBucketsRecursive
  // uses it in place of the local one.
  if (instance->explicitMatrixOn) local = Affine(local, instance->explicitMatrix);
  const Matrix4 world = Affine(local, *stack.Top());
  if (drawModels_ && instance->visible) BuildBuckets(instance, world);
  // Set even when the model itself is not drawn, so that child objects still follow it.
  stack.SetTop(world);
}

// Queues an instance and its child instances without a matrix stack: each level hands its world
// matrix down as the parent. Neither drawModels_ nor the visible flag is consulted here.
void SceneRenderer::BuildBucketsRecursive(ModelInstance* instance, const Matrix4& parent) {
  if (!instance) return;
  const Matrix4 local = instance->explicitMatrixOn ? instance->explicitMatrix : LocalMatrix(*instance);
  const Matrix4 world = Affine(local, parent);
  BuildBuckets(instance, world);
  for (int i = 0; i < instance->ChildInstanceCount(); ++i) BuildBucketsRecursive(instance->ChildInstance(i), world);
}

int SceneRenderer::RenderView(int x, int y, int width, int height) {
  // Camera, view and lights are brought up to date even when the rectangle is then refused.
  UpdateCamera();
  UpdateViewTransform();
  ReapplyLights();
  if (!device_ || x < 0 || y < 0 || width <= 0 || height <= 0) return 0;
  // The casts rely on the sign test above; a negative x would turn into a huge unsigned value.
  const gl::ViewportRecord viewport{static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                    static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0.0f, 1.0f};
  bool ok = false;
  SetSceneViewport(viewport, ok);
  if (!ok) return 0;
  if (debugOverlays_) {
    QueueDebugPoints();
    QueueDebugShapes();
  }
  // Runs after the queueing, so a shape is drawn before this call can drop it, and runs with the
  // overlays off too, so that shapes still expire.
  if (PhysicsWorld* physics = Physics()) physics->ExpireDebugShapes(1.0f);
  return 1;
}

void SceneRenderer::DrawModelInViewport(GameObject* body, int x, int y, int width, int height) {
  if (!device_ || x < 0 || y < 0 || width <= 0 || height <= 0) return;
  const gl::ViewportRecord viewport{static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                    static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0.0f, 1.0f};
  bool ok = false;
  SetSceneViewport(viewport, ok);
  if (!ok) return;
  // A stack of its own, so the preview is not placed under any other object's matrix.
  MatrixStack stack;
  DrawObjectTree(body, stack);
}

void SceneRenderer::DrawModelAtScreenPoint(ModelInstance* instance, int vx, int vy, int vw, int vh, int sx, int sy,
                                           int mode) {
  if (!device_ || vx < 0 || vy < 0 || vw <= 0 || vh <= 0) return;
  const gl::ViewportRecord viewport{static_cast<uint32_t>(vx), static_cast<uint32_t>(vy), static_cast<uint32_t>(vw),
                                    static_cast<uint32_t>(vh), 0.0f, 1.0f};
  bool ok = false;
  SetSceneViewport(viewport, ok);
  if (!ok) return;
  // The model stands at a fraction of the set-up view distance: for a distance of 10, at 7 in mode
  // 1 and at 5 in the others.
  const float depth = setUpViewDistance_ * (mode == 1 ? 0.7f : 0.5f);
  Vector3 point;
  // ScreenToWorld counts from the viewport's corner, so the offset is taken off first: sx 300 in a
  // viewport starting at 200 becomes 100.
  ScreenToWorld(point, Vector3(static_cast<float>(sx - vx), static_cast<float>(sy - vy), depth),
                static_cast<float>(vw), static_cast<float>(vh));
  BuildBucketsRecursive(instance, MakeTranslation(point));
}

// Turns a screen position into a world point. screen.z is the distance along the view axis, not
// the z / w that WorldToScreen returns, so one result cannot be fed straight into the other.
int SceneRenderer::ScreenToWorld(Vector3& out, const Vector3& screen, float width, float height) const {
  const float t = std::tan(fieldOfView_ / 2);
  // The field of view spans the width, and the height follows by the aspect ratio. At 800 x 600
  // the centre gives 0, 0, the right edge gives nx = t and the top edge gives ny = 0.75 t.
  const float nx = t * (screen.x / (width / 2) - 1);
  const float ny = t * (1 - screen.y / (height / 2)) * (height / width);
  const float d = screen.z;
  Matrix4 inverse = Matrix4::Identity();
  MatrixInvertAffine(inverse.m, view_.m);
  TransformPoint4x3(out, Vector3(nx * d, ny * d, d), inverse);
  return 1;
}

// Projects a world point to pixels; out is written only when 1 is returned.
int SceneRenderer::WorldToScreen(Vector3& out, const Vector3& p, float width, float height) const {
  Matrix4 viewProjection;
  viewProjection.Multiply(view_, projection_);
  // Points are row vectors, so the translation sits in m[12] to m[14] and the view comes first in
  // the product.
  const float* m = viewProjection.m;
  const float x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
  const float y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
  const float z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
  const float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
  // At or behind the eye a point has no place on the screen.
  if (!(w > 1e-5f)) return 0;
  // Maps -1..1 to the pixel range, with y flipped because screen rows count downwards: at 800 x
  // 600, x / w = y / w = 0.5 gives (600, 150).
  out = Vector3((x / w + 1) * 0.5f * width, (1 - y / w) * 0.5f * height, z / w);
  return 1;
}

// ---- Diagnostic overlays.

namespace {

// Writes triangles into identity-matrix buckets of one texture, moving on to
// a fresh bucket when one is nearly full.
class OverlayWriter {
 public:
  OverlayWriter(SceneRenderer& r, const TextureRecord* texture) : r_(r), texture_(texture) {}
  void Triangle(const Vector3& a, const Vector3& b, const Vector3& c, uint32_t colour) {
    if (bucket_ && bucket_->IsFull()) bucket_ = nullptr;
    // A bucket is fetched only when a triangle needs one. If none is available the triangle is
    // dropped, and the next call tries again.
    if (!bucket_ && !(bucket_ = r_.GetBucket(texture_, &identity_, 3, 1))) return;
    const Vector3 n(0, 0, 1);
    bucket_->AddTriangle(MakeBucketVertex(a, n, colour, 0, 0), MakeBucketVertex(b, n, colour, 0, 1),
                         MakeBucketVertex(c, n, colour, 1, 0));
  }

 private:
  SceneRenderer& r_;
  const TextureRecord* texture_;
  RenderBucket* bucket_ = nullptr;
  Matrix4 identity_ = Matrix4::Identity();
};

// A sphere of 26 points (poles and three rings of eight), 48 triangles.
struct UnitSphere {
  static constexpr float kRadius = 18.55f;
  std::array<Vector3, 26> points;
  std::array<std::array<int, 3>, 48> triangles;
  UnitSphere() {
    // Point 0 is the top pole, 1 to 8, 9 to 16 and 17 to 24 are the rings from top to bottom, and
    // 25 is the bottom pole. The triangle indices below depend on this numbering.
    points[0] = Vector3(0, kRadius, 0);
    points[25] = Vector3(0, -kRadius, 0);
    for (int ring = 0; ring < 3; ++ring) {
      // The rings lie 45, 90 and 135 degrees from the top pole.
      const float polar = 3.14159265f * (ring + 1) / 4;
      for (int k = 0; k < 8; ++k) {
        const float around = 3.14159265f * k / 4;
        points[1 + ring * 8 + k] = Vector3(kRadius * std::sin(polar) * std::cos(around), kRadius * std::cos(polar),
                                           kRadius * std::sin(polar) * std::sin(around));
      }
    }
    int t = 0;
    for (int k = 0; k < 8; ++k) {
      // Wraps the last segment round to the first point of the ring.
      const int next = (k + 1) % 8;
      triangles[t++] = {0, 1 + next, 1 + k};
      for (int ring = 0; ring < 2; ++ring) {
        // a and b lie on one ring, c and d below them on the next. For k = 7 on ring 0 they are 8,
        // 1, 16 and 9.
        const int a = 1 + ring * 8 + k, b = 1 + ring * 8 + next, c = 9 + ring * 8 + k, d = 9 + ring * 8 + next;
        triangles[t++] = {a, b, d};
        triangles[t++] = {a, d, c};
      }
      // The order is reversed against the top cap, so both caps wind the same way seen from
      // outside. Each k adds 1 + 4 + 1 triangles, 48 in all.
      triangles[t++] = {25, 17 + k, 17 + next};
    }
  }
};

}  // namespace

void SceneRenderer::QueueDebugPoints() {
  PhysicsWorld* physics = Physics();
  if (!physics) return;
  // An octahedron reaching one world unit from the point along each axis. The overlay buckets
  // carry the identity matrix, so corners are written as world positions.
  static const Vector3 corners[6] = {Vector3(0, 1, 0),  Vector3(1, 0, 0),  Vector3(0, 0, 1),
                                     Vector3(-1, 0, 0), Vector3(0, 0, -1), Vector3(0, -1, 0)};
  static const int faces[8][3] = {{1, 2, 0}, {4, 1, 0}, {3, 4, 0}, {2, 3, 5}, {2, 1, 5}, {1, 4, 5}, {4, 3, 5}, {3, 2, 0}};
  OverlayWriter writer(*this, nullptr);
  for (int i = 0; i < physics->DebugPointCount(); ++i) {
    const DebugPointRecord* p = physics->DebugPoint(i);
    if (!p) continue;
    const Vector3 centre(p->x, p->y, p->z);
    for (const auto& f : faces) writer.Triangle(centre + corners[f[0]], centre + corners[f[1]], centre + corners[f[2]], p->colour);
  }
}

void SceneRenderer::QueueDebugShapes() {
  PhysicsWorld* physics = Physics();
  if (!physics) return;
  // -2 marks a texture not asked for yet; the result replaces it, so the lookup is not repeated
  // every frame.
  if (collisionTexture_ == -2) collisionTexture_ = FindOrLoadTexture("\\models\\bots\\maps\\Collision.bmp", 0);
  OverlayWriter writer(*this, TextureRecordAt(collisionTexture_));
  static const UnitSphere sphere;
  for (int i = 0; i < physics->DebugShapeCount(); ++i) {
    const DebugShapeRecord* s = physics->DebugShape(i);
    if (!s) continue;
    const auto& pts = s->points;
    // Writes the shape's triangles over the given points. A triangle with an index out of range is
    // skipped and the rest are still drawn; negative indices are tested before the cast to size_t.
    auto listed = [&](const std::vector<Vector3>& points) {
      for (const auto& t : s->triangles) {
        const size_t n = points.size();
        if (t[0] < 0 || t[1] < 0 || t[2] < 0 || static_cast<size_t>(t[0]) >= n || static_cast<size_t>(t[1]) >= n ||
            static_cast<size_t>(t[2]) >= n)
          continue;
        writer.Triangle(points[t[0]], points[t[1]], points[t[2]], s->colour);
      }
    };
    switch (s->kind) {
      case kDebugSegment:
        // The third corner repeats the first, folding the triangle onto the line between the two
        // points.
        if (pts.size() >= 2) writer.Triangle(pts[0], pts[1], pts[0], s->colour);
        break;
      case kDebugBox:
      case kDebugMesh: listed(pts); break;
      case kDebugCylinder: {
        std::vector<Vector3> turned;
        for (const Vector3& p : pts) {
          Vector3 out;
          // The stored points have their axis along z, which is swapped into y here. value1 scales
          // the cross-section and value2 the length: with 2 and 5, (1, 0, 1) becomes (2, 5, 0)
          // before the matrix is applied.
          TransformPoint4x3(out, Vector3(s->value1 * p.x, s->value2 * p.z, s->value1 * p.y), s->matrix);
          turned.push_back(out);
        }
        listed(turned);
        break;
      }
      case kDebugPoint: {
        if (pts.empty()) break;
        // Divides the sphere's own radius out, so value1 is the drawn radius: 37.1 gives a scale
        // of 2.
        const float scale = s->value1 / UnitSphere::kRadius;
        for (const auto& t : sphere.triangles)
          writer.Triangle(pts[0] + scale * sphere.points[t[0]], pts[0] + scale * sphere.points[t[1]],
                          pts[0] + scale * sphere.points[t[2]], s->colour);
        break;
      }
      default: break;
    }
  }
}
