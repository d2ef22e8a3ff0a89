#include "physics/PairResultCache.h"

#include <bit>
#include <cstring>
#include <functional>

#include "physics/RigidBody.h"

namespace {

bool SameFloat(float x, float y) { return std::memcmp(&x, &y, sizeof(float)) == 0; }

bool SameFloats(const std::vector<float>& x, const std::vector<float>& y) {
  return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) == 0;
}

// The sizes and the first few values alike.
bool SameHead(const std::vector<float>& x, const std::vector<float>& y) {
  if (x.size() != y.size()) return false;
  const size_t n = x.size() < 8 ? x.size() : 8;
  for (size_t i = 0; i < n; ++i) {
    if (!SameFloat(x[i], y[i])) return false;
  }
  return true;
}

size_t HashPair(size_t h1, size_t h2) { return h1 ^ (h2 + 0x9E3779B9u + (h1 << 6) + (h1 >> 2)); }

// Bits of two floats as one word.
uint64_t Word(const float* two) {
  uint64_t w = 0;
  std::memcpy(&w, two, sizeof w);
  return w;
}

// A kept result, refilled for a new test.
KeptResult& Fresh(KeptResult& r) {
  r.result = 0;
  r.time = 0.0f;
  r.cylinderLevel = 3;
  r.contacts.clear();
  return r;
}

}  // namespace

// ---- Geometry pairs.

// (Read from the geometry itself: a Shape made for each look-up costs more
// than the comparison.)
bool PairResultCache::Shape::Matches(const RigidBody* body, int index) const {
  const CollisionGeometry& g = body->geometries[static_cast<size_t>(index)];
  return kind == g.shape && std::memcmp(params, g.params, sizeof(params)) == 0 &&
         std::memcmp(transform, g.transform.m, sizeof(transform)) == 0 && category == g.category &&
         mask == g.mask && vertices == g.vertices && sweptTriangles == g.sweptTriangles.get() &&
         vertexCount == g.vertexCount && triangleCount == g.triangleCount &&
         sweptTriangleCount == g.sweptTriangleCount && sourceIndex == g.sourceIndex;
}

size_t PairResultCache::KeyHash::operator()(const Key& k) const {
  return HashPair(std::hash<const void*>()(k.a) ^ (static_cast<size_t>(k.ia) * 0x9E3779B97F4A7C15ull),
                  std::hash<const void*>()(k.b) ^ (static_cast<size_t>(k.ib) * 0xC2B2AE3D27D4EB4Full));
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
  t1 = SameValues(*in.aStart, *in.aEnd) && SameValues(*in.bStart, *in.bEnd) ? in.t0 : in.t1;
}

// The span and where each transform puts the origin (its x and y): equal
// inputs give equal tags, and inputs from other passes and steps mostly not.
uint64_t PairResultCache::Tag(const Inputs& in, float t0, float t1) {
  const float span[2] = {t0, t1};
  return Word(span) ^ std::rotl(Word(in.aStart->m + 12), 13) ^ std::rotl(Word(in.aEnd->m + 12), 26) ^
         std::rotl(Word(in.bStart->m + 12), 39) ^ std::rotl(Word(in.bEnd->m + 12), 52);
}

const KeptResult* PairResultCache::Find(const Inputs& in, uint64_t now) {
  float t0 = 0.0f, t1 = 0.0f;
  Span(in, t0, t1);
  Variant* v = table_.Find(
      Key{in.a, in.ia, in.b, in.ib}, Tag(in, t0, t1),
      [&](const Variant& v) {
        if (!SameFloat(v.t0, t0) || !SameFloat(v.t1, t1) || !SameBits(v.transforms[0], *in.aStart) ||
            !SameBits(v.transforms[1], *in.aEnd) || !SameBits(v.transforms[2], *in.bStart) ||
            !SameBits(v.transforms[3], *in.bEnd)) {
          return false;
        }
        return v.a.Matches(in.a, in.ia) && v.b.Matches(in.b, in.ib);
      },
      now);
  return v ? &v->result : nullptr;
}

KeptResult& PairResultCache::Store(const Inputs& in, uint64_t now) {
  float t0 = 0.0f, t1 = 0.0f;
  Span(in, t0, t1);
  Variant& v = table_.Store(Key{in.a, in.ia, in.b, in.ib}, Tag(in, t0, t1), now);
  v.a = ShapeOf(in.a, in.ia);
  v.b = ShapeOf(in.b, in.ib);
  v.transforms[0] = *in.aStart;
  v.transforms[1] = *in.aEnd;
  v.transforms[2] = *in.bStart;
  v.transforms[3] = *in.bEnd;
  v.t0 = t0;
  v.t1 = t1;
  return Fresh(v.result);
}

// ---- Whole pair walks.

size_t BodyPairResultCache::KeyHash::operator()(const Key& k) const {
  return HashPair(std::hash<const void*>()(k.a), std::hash<const void*>()(k.b));
}

// The span and the first two values of each side (where its top body is).
uint64_t BodyPairResultCache::Tag(const Inputs& in) {
  const float span[2] = {in.t0, in.t1};
  const std::vector<float>& a = *in.aSignature;
  const std::vector<float>& b = *in.bSignature;
  return Word(span) ^ (a.size() >= 2 ? std::rotl(Word(a.data()), 21) : a.size()) ^
         (b.size() >= 2 ? std::rotl(Word(b.data()), 42) : b.size() << 8);
}

const KeptResult* BodyPairResultCache::Find(const Inputs& in, uint64_t now) {
  Variant* v = table_.Find(
      Key{in.a, in.b}, Tag(in),
      [&](const Variant& v) {
        // A body that moved differs in its first values (its top body's
        // pose): those of both sides are looked at before the rest.
        return SameFloat(v.t0, in.t0) && SameFloat(v.t1, in.t1) && v.serial == in.serial &&
               SameHead(v.aSignature, *in.aSignature) && SameHead(v.bSignature, *in.bSignature) &&
               SameFloats(v.aSignature, *in.aSignature) && SameFloats(v.bSignature, *in.bSignature);
      },
      now);
  return v ? &v->result : nullptr;
}

KeptResult& BodyPairResultCache::Store(const Inputs& in, uint64_t now) {
  Variant& v = table_.Store(Key{in.a, in.b}, Tag(in), now);
  v.t0 = in.t0;
  v.t1 = in.t1;
  v.serial = in.serial;
  v.aSignature = *in.aSignature;
  v.bSignature = *in.bSignature;
  return Fresh(v.result);
}
