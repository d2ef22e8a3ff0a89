// Small models built in memory or through the model writer, game objects on
// them, and a stand-in pair test that sees every body as a sphere.
#pragma once
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Matrix4.h"
#include "physics/BodyPairTest.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "world/ModelInstance.h"
#include "assets/vxf/Model.h"
#include "assets/vxf/VxfStream.h"
#include "world/GameObject.h"

namespace phystest {

inline std::unique_ptr<VX_CollisionBox> Box(const std::string& name, float height, float width, float length,
                                             Vector3 at = {}) {
  auto box = std::make_unique<VX_CollisionBox>();
  box->name = name;
  box->height = height;
  box->width = width;
  box->length = length;
  box->nodeTM.SetTranslation(at.x, at.y, at.z);
  return box;
}

inline std::unique_ptr<VX_CollisionCylinder> Cylinder(const std::string& name, float height, float radius) {
  auto c = std::make_unique<VX_CollisionCylinder>();
  c->name = name;
  c->height = height;
  c->radius = radius;
  return c;
}

inline std::unique_ptr<VX_CollisionMesh> CollisionMesh(const std::string& name, std::vector<Vector3> vertices,
                                                       std::vector<VxfFace> faces) {
  auto m = std::make_unique<VX_CollisionMesh>();
  m->name = name;
  m->mesh.vertices = std::move(vertices);
  m->mesh.faces = std::move(faces);
  m->mesh.SetFlatNormals();
  return m;
}

inline std::unique_ptr<VX_CollisionSphere> Sphere(const std::string& name, float radius) {
  auto c = std::make_unique<VX_CollisionSphere>();
  c->name = name;
  c->radius = radius;
  return c;
}

inline std::unique_ptr<VX_CollisionPlane> Plane(const std::string& name, float length, float width) {
  auto c = std::make_unique<VX_CollisionPlane>();
  c->name = name;
  c->length = length;
  c->width = width;
  return c;
}

// A closed mesh of the axis-aligned box from lo to hi (12 triangles).
inline std::unique_ptr<VX_CollisionMesh> CuboidMesh(const std::string& name, Vector3 lo, Vector3 hi) {
  std::vector<Vector3> v;
  for (int i = 0; i < 8; ++i) v.emplace_back((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
  const int f[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                        {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  std::vector<VxfFace> faces;
  for (const auto& t : f) faces.push_back(VxfFace{t[0], t[1], t[2], 0});
  return CollisionMesh(name, std::move(v), std::move(faces));
}

// A visible mesh node (one triangle) whose node sits at `at`.
inline std::unique_ptr<VX_GeoObject> MeshNode(const std::string& name, Vector3 at = {}) {
  auto geo = std::make_unique<VX_GeoObject>();
  geo->name = name;
  geo->nodeTM.SetTranslation(at.x, at.y, at.z);
  geo->mesh.vertices = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)};
  geo->mesh.faces = {VxfFace{0, 1, 2, 0}};
  geo->mesh.SetFlatNormals();
  return geo;
}

// A model made in memory from objects; its tables are built as the reader
// would build them (no axis conversion).
class ModelBuilder {
 public:
  explicit ModelBuilder(const char* name = "fixture.vxf") : model_(std::make_unique<Model>(name)) {
    model_->objectList = std::make_unique<VX_ObjectList>();
  }
  template <class T>
  ModelBuilder& Add(std::unique_ptr<T> object) {
    model_->objectList->Add(std::move(object));
    return *this;
  }
  std::unique_ptr<Model> Build() {
    model_->PostLoad();
    model_->converted = true;
    model_->loaded = true;
    return std::move(model_);
  }

 private:
  std::unique_ptr<Model> model_;
};

// The model through the writer and the reader, as a file would give it.
inline std::unique_ptr<Model> WrittenAndRead(Model& source) {
  const std::string bytes = source.WriteBytes();
  VxfStream stream;
  if (!stream.OpenMemory(bytes) || !stream.ReadBinaryHeader()) return nullptr;
  auto model = std::make_unique<Model>("read.vxf");
  if (!model->Read(stream)) return nullptr;
  return model;
}

// A model with one box of the given size standing on its origin.
inline std::unique_ptr<Model> BoxModel(float size = 2.0f) {
  return ModelBuilder().Add(Box("box", size, size, size)).Build();
}

// Records what the physics step hands to an object.
class RecordingHandler : public ImpactHandler {
 public:
  struct Call {
    GameObject* other;
    int count;
    ContactRecord first;
  };
  void OnCollision(GameObject* other, int, int count, const ContactRecord* contacts) override {
    calls.push_back(Call{other, count, contacts[0]});
    if (onCollision) onCollision(other);
  }
  std::vector<Call> calls;
  std::function<void(GameObject*)> onCollision;
};

inline Vector3 Translation(const Matrix4& m) { return Vector3(m.m[12], m.m[13], m.m[14]); }

// Every orientation of the hierarchy's bodies (both states, the goal, the
// target) stands with its own matrix to the bit: poses are made from those
// matrices rather than from the orientations again.
inline void ExpectMatricesOfOrientations(RigidBody* top) {
  top->ForEachBody([](RigidBody* b) {
    auto same = [](const Quaternion& q, const Matrix4& m) {
      Matrix4 made;
      q.ToMatrix(made);
      return std::memcmp(made.m, m.m, sizeof m.m) == 0;
    };
    for (const BodyState& s : b->states) EXPECT_TRUE(same(s.orientation, s.rotation));
    EXPECT_TRUE(same(b->goalOrientation, b->goalRotation));
    EXPECT_TRUE(same(b->targetOrientation, b->targetRotation));
  });
}

// Sees every top-level body as a sphere around its position (radius from the
// table, default 1) and finds the first time two spheres touch while the
// bodies move; standing still (t0 == t1) they meet when they overlap.
class SpherePairTest : public BodyPairTest {
 public:
  struct Call {
    RigidBody* a;
    RigidBody* b;
    float t0, t1;
  };

  int CollideBodies(PhysicsWorld& world, RigidBody* a, const Matrix4& aStart, const Matrix4& aEnd, RigidBody* b,
                    const Matrix4& bStart, const Matrix4& bEnd, float t0, float t1) override {
    calls.push_back(Call{a, b, t0, t1});
    if (t0 == t1) {
      ++staticCalls;
      if (failStaticCall && staticCalls == failStaticCall) return Record(world, a, b, t0, t0, t1, Vector3(), Vector3());
    }
    Matrix4 as, ae, bs, be;
    a->SpanTransforms(t0, t1, aStart, aEnd, as, ae);
    b->SpanTransforms(t0, t1, bStart, bEnd, bs, be);
    const float r = Radius(a) + Radius(b);
    const Vector3 d0 = Translation(bs) - Translation(as);
    const Vector3 d1 = Translation(be) - Translation(ae);
    if (t0 == t1) {
      if (Length(d0) < r) return Record(world, a, b, t0, t0, t1, Translation(as), Translation(bs));
      return 0;
    }
    if (Length(d0) <= r) return Record(world, a, b, t0, t0, t1, Translation(as), Translation(bs));
    // |d0 + s (d1 - d0)| = r, earliest s in [0, 1].
    const Vector3 v = d1 - d0;
    const double qa = Dot(v, v), qb = 2.0 * Dot(d0, v), qc = double(Dot(d0, d0)) - double(r) * r;
    if (qa == 0.0) return 0;
    const double disc = qb * qb - 4 * qa * qc;
    if (disc < 0) return 0;
    const double s = (-qb - std::sqrt(disc)) / (2 * qa);
    if (s < 0 || s > 1) return 0;
    const float t = t0 + static_cast<float>(s) * (t1 - t0);
    const Vector3 pa = Translation(as) + (Translation(ae) - Translation(as)) * float(s);
    const Vector3 pb = Translation(bs) + (Translation(be) - Translation(bs)) * float(s);
    return Record(world, a, b, t, t0, t1, pa, pb);
  }

  float Radius(RigidBody* body) const {
    auto it = radius.find(body);
    return it == radius.end() ? 1.0f : it->second;
  }

  std::map<RigidBody*, float> radius;
  std::vector<Call> calls;
  int staticCalls = 0;
  // When not 0, the static test with this number reports a contact whatever
  // the poses (a test that answers differently for the same poses).
  int failStaticCall = 0;

 private:
  int Record(PhysicsWorld& world, RigidBody* a, RigidBody* b, float t, float t0, float t1, const Vector3& pa,
             const Vector3& pb) {
    const Matrix4 identity = Matrix4::Identity();
    Matrix4 as, ae, bs, be;
    a->SpanTransforms(t0, t1, identity, identity, as, ae);
    b->SpanTransforms(t0, t1, identity, identity, bs, be);
    a->SetSubStepTransforms(as, ae, t0, t1);
    b->SetSubStepTransforms(bs, be, t0, t1);
    const Vector3 point = (pa + pb) * 0.5f;
    const Vector3 na = pb - pa, nb = pa - pb;
    a->AddPendingContact(point, t, b, &na, &nb, Vector3(), 0, 0);
    b->AddPendingContact(point, t, a, &nb, &na, Vector3(), 0, 0);
    world.LowerHitTime(t);
    return 1;
  }
};

// A world with the stand-in pair test, switched on.
struct SphereWorld {
  SphereWorld() {
    auto test = std::make_unique<SpherePairTest>();
    pairs = test.get();
    world.SetPairTest(std::move(test));
    world.SetSimulationEnabled(1);
  }
  PhysicsWorld world;
  SpherePairTest* pairs = nullptr;
};

// An object on a model, placed at a position.
inline std::unique_ptr<GameObject> ObjectAt(Model* model, Vector3 at, const char* name = "object") {
  auto object = std::make_unique<GameObject>();
  object->name = name;
  object->SetModel(model);
  object->SetPosition(at.x, at.y, at.z);
  return object;
}

}  // namespace phystest
