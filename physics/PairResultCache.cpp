#include "physics/PairResultCache.h"

#include <cstring>
#include <functional>

#include "physics/RigidBody.h"

namespace {

bool SameMatrix(const Matrix4& x, const Matrix4& y) { return std::memcmp(x.m, y.m, sizeof(x.m)) == 0; }

bool Still(const Matrix4& start, const Matrix4& end) {
  for (int i = 0; i < 16; ++i) {
    if (start.m[i] != end.m[i]) return false;
  }
  return true;
}

}  // namespace

bool PairResultCache::Shape::operator==(const Shape& o) const {
  return kind == o.kind && std::memcmp(params, o.params, sizeof(params)) == 0 &&
         std::memcmp(transform, o.transform, sizeof(transform)) == 0 && category == o.category && mask == o.mask &&
         vertices == o.vertices && sweptTriangles == o.sweptTriangles && vertexCount == o.vertexCount &&
         triangleCount == o.triangleCount && sweptTriangleCount == o.sweptTriangleCount &&
         sourceIndex == o.sourceIndex;
}

size_t PairResultCache::KeyHash::operator()(const Key& k) const {
  const size_t h1 = std::hash<const void*>()(k.a) ^ (static_cast<size_t>(k.ia) * 0x9E3779B97F4A7C15ull);
  const size_t h2 = std::hash<const void*>()(k.b) ^ (static_cast<size_t>(k.ib) * 0xC2B2AE3D27D4EB4Full);
  return h1 ^ (h2 + 0x9E3779B9u + (h1 << 6) + (h1 >> 2));
}

PairResultCache::Shape PairResultCache::ShapeOf(const RigidBody* body, int index) {
  const CollisionGeometry& g = body->geometries[static_cast<size_t>(index)];
  Shape s;
  s.kind = g.shape;
  std::memcpy(s.params, g.params, sizeof(s.params));
  std::memcpy(s.transform, g.transform.m, sizeof(s.transform));
  s.category = g.category;
  s.mask = g.mask;
  s.vertices = g.vertices;
  s.sweptTriangles = g.sweptTriangles.get();
  s.vertexCount = g.vertexCount;
  s.triangleCount = g.triangleCount;
  s.sweptTriangleCount = g.sweptTriangleCount;
  s.sourceIndex = g.sourceIndex;
  return s;
}

void PairResultCache::Span(const Inputs& in, float& t0, float& t1) {
  t0 = in.t0;
  t1 = Still(*in.aStart, *in.aEnd) && Still(*in.bStart, *in.bEnd) ? in.t0 : in.t1;
}

bool PairResultCache::Matches(const Variant& v, const Inputs& in, float t0, float t1, const Shape& a,
                              const Shape& b) const {
  return std::memcmp(&v.t0, &t0, sizeof(t0)) == 0 && std::memcmp(&v.t1, &t1, sizeof(t1)) == 0 &&
         SameMatrix(v.transforms[0], *in.aStart) && SameMatrix(v.transforms[1], *in.aEnd) &&
         SameMatrix(v.transforms[2], *in.bStart) && SameMatrix(v.transforms[3], *in.bEnd) && v.a == a && v.b == b;
}

const PairResultCache::Result* PairResultCache::Find(const Inputs& in, uint64_t now) {
  auto it = entries_.find(Key{in.a, in.ia, in.b, in.ib});
  if (it == entries_.end()) return nullptr;
  float t0 = 0.0f, t1 = 0.0f;
  Span(in, t0, t1);
  const Shape a = ShapeOf(in.a, in.ia), b = ShapeOf(in.b, in.ib);
  for (Variant& v : it->second) {
    if (Matches(v, in, t0, t1, a, b)) {
      v.used = now;
      return &v.result;
    }
  }
  return nullptr;
}

PairResultCache::Result& PairResultCache::Store(const Inputs& in, uint64_t now) {
  std::vector<Variant>& variants = entries_[Key{in.a, in.ia, in.b, in.ib}];
  Variant* v = nullptr;
  if (variants.size() < kVariantsPerPair) {
    v = &variants.emplace_back();
  } else {
    v = &variants[0];
    for (Variant& other : variants) {
      if (other.used < v->used) v = &other;
    }
  }
  v->a = ShapeOf(in.a, in.ia);
  v->b = ShapeOf(in.b, in.ib);
  v->transforms[0] = *in.aStart;
  v->transforms[1] = *in.aEnd;
  v->transforms[2] = *in.bStart;
  v->transforms[3] = *in.bEnd;
  Span(in, v->t0, v->t1);
  v->used = now;
  v->result.result = 0;
  v->result.time = 0.0f;
  v->result.cylinderLevel = 3;
  return v->result;
}

void PairResultCache::Age(uint64_t now) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    std::erase_if(it->second, [now](const Variant& v) { return v.used + kStepsKept < now; });
    it = it->second.empty() ? entries_.erase(it) : std::next(it);
  }
}

size_t PairResultCache::Size() const {
  size_t n = 0;
  for (const auto& [key, variants] : entries_) n += variants.size();
  return n;
}

namespace {

bool SameFloats(const std::vector<float>& x, const std::vector<float>& y) {
  return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) == 0;
}

}  // namespace

size_t BodyPairResultCache::KeyHash::operator()(const Key& k) const {
  const size_t h1 = std::hash<const void*>()(k.a);
  const size_t h2 = std::hash<const void*>()(k.b);
  return h1 ^ (h2 + 0x9E3779B9u + (h1 << 6) + (h1 >> 2));
}

bool BodyPairResultCache::Matches(const Variant& v, const Inputs& in) {
  return std::memcmp(&v.t0, &in.t0, sizeof(float)) == 0 && std::memcmp(&v.t1, &in.t1, sizeof(float)) == 0 &&
         v.serial == in.serial && SameFloats(v.aSignature, *in.aSignature) && SameFloats(v.bSignature, *in.bSignature);
}

const BodyPairResultCache::Result* BodyPairResultCache::Find(const Inputs& in, uint64_t now) {
  auto it = entries_.find(Key{in.a, in.b});
  if (it == entries_.end()) return nullptr;
  for (Variant& v : it->second) {
    if (Matches(v, in)) {
      v.used = now;
      return &v.result;
    }
  }
  return nullptr;
}

BodyPairResultCache::Result& BodyPairResultCache::Store(const Inputs& in, uint64_t now) {
  std::vector<Variant>& variants = entries_[Key{in.a, in.b}];
  Variant* v = nullptr;
  if (variants.size() < kVariantsPerPair) {
    v = &variants.emplace_back();
  } else {
    v = &variants[0];
    for (Variant& other : variants) {
      if (other.used < v->used) v = &other;
    }
  }
  v->t0 = in.t0;
  v->t1 = in.t1;
  v->serial = in.serial;
  v->aSignature = *in.aSignature;
  v->bSignature = *in.bSignature;
  v->used = now;
  v->result.result = 0;
  v->result.time = 0.0f;
  v->result.cylinderLevel = 3;
  v->result.contacts.clear();
  return v->result;
}

void BodyPairResultCache::Age(uint64_t now) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    std::erase_if(it->second, [now](const Variant& v) { return v.used + kStepsKept < now; });
    it = it->second.empty() ? entries_.erase(it) : std::next(it);
  }
}

size_t BodyPairResultCache::Size() const {
  size_t n = 0;
  for (const auto& [key, variants] : entries_) n += variants.size();
  return n;
}

