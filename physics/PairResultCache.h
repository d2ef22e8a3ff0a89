// The results of geometry pair tests, kept to be given again when a pair is
// tested with exactly the same inputs: the same two geometries, the same
// world transforms at the start and at the end of the span, the same span.
// A test depends on nothing else, so the answer, the hit time and every
// contact it records come out as the test would make them. Bodies held
// against each other, and bodies standing near the arena, meet the same
// inputs pass after pass and frame after frame.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/math/Matrix4.h"
#include "physics/ShapeTests.h"

class PairResultCache {
 public:
  struct Inputs {
    const RigidBody* a = nullptr;
    int ia = -1;
    const RigidBody* b = nullptr;
    int ib = -1;
    const Matrix4* aStart = nullptr;
    const Matrix4* aEnd = nullptr;
    const Matrix4* bStart = nullptr;
    const Matrix4* bEnd = nullptr;
    float t0 = 0.0f;
    float t1 = 0.0f;
  };
  struct Result {
    int result = 0;
    // The earliest contact time when result is 1.
    float time = 0.0f;
    int cylinderLevel = 3;
    // The contacts, each with its body, in the order they go to the bodies.
    std::vector<PairContacts::Handed> contacts;
  };

  // The result kept for these inputs, or null. now: the world's step count.
  const Result* Find(const Inputs& in, uint64_t now);
  // A place for the result of these inputs (replacing the longest unused
  // one of the pair when the pair has too many).
  Result& Store(const Inputs& in, uint64_t now);
  // Drops the results not used in the last few steps.
  void Age(uint64_t now);
  void Forget() { entries_.clear(); }
  size_t Size() const;

 private:
  // What a geometry brings to a test besides its transforms.
  struct Shape {
    int32_t kind = 0;
    float params[3] = {};
    float transform[16] = {};
    uint32_t category = 0, mask = 0;
    const void* vertices = nullptr;
    const void* sweptTriangles = nullptr;
    int32_t vertexCount = 0, triangleCount = 0, sweptTriangleCount = 0, sourceIndex = 0;
    bool operator==(const Shape& o) const;
  };
  struct Variant {
    Shape a, b;
    Matrix4 transforms[4];
    float t0 = 0.0f, t1 = 0.0f;
    uint64_t used = 0;
    Result result;
  };
  struct Key {
    const RigidBody* a;
    int ia;
    const RigidBody* b;
    int ib;
    bool operator==(const Key& o) const { return a == o.a && ia == o.ia && b == o.b && ib == o.ib; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  // A pair held in contact meets a few inputs again and again: both bodies
  // moving, either one stopped, both stopped; the restore order, and so
  // which one stops first, alternates from step to step.
  static constexpr size_t kVariantsPerPair = 6;
  static constexpr uint64_t kStepsKept = 4;

  static Shape ShapeOf(const RigidBody* body, int index);
  // The span a test sees: with neither geometry moving the end of the span
  // changes nothing in it.
  static void Span(const Inputs& in, float& t0, float& t1);
  bool Matches(const Variant& v, const Inputs& in, float t0, float t1, const Shape& a, const Shape& b) const;

  std::unordered_map<Key, std::vector<Variant>, KeyHash> entries_;
};

// The results of whole pair walks (two bodies with everything below them),
// kept to be given again when both hierarchies are exactly as before: every
// body's pose, goal, remaining time and motion flag, its explicit matrix,
// which geometries are on and their categories (the signatures the world
// takes of them), the same span, and no body, geometry or left-out pair
// having come or gone since (the serial).
class BodyPairResultCache {
 public:
  struct Inputs {
    const RigidBody* a = nullptr;
    const RigidBody* b = nullptr;
    float t0 = 0.0f;
    float t1 = 0.0f;
    const std::vector<float>* aSignature = nullptr;
    const std::vector<float>* bSignature = nullptr;
    uint64_t serial = 0;
  };
  struct Result {
    int result = 0;
    // The earliest time of a contact that shortens the step (infinity: none).
    float time = 0.0f;
    int cylinderLevel = 3;
    std::vector<PairContacts::Handed> contacts;
  };

  const Result* Find(const Inputs& in, uint64_t now);
  Result& Store(const Inputs& in, uint64_t now);
  void Age(uint64_t now);
  void Forget() { entries_.clear(); }
  size_t Size() const;

 private:
  struct Variant {
    float t0 = 0.0f, t1 = 0.0f;
    uint64_t serial = 0;
    std::vector<float> aSignature, bSignature;
    uint64_t used = 0;
    Result result;
  };
  struct Key {
    const RigidBody* a;
    const RigidBody* b;
    bool operator==(const Key& o) const { return a == o.a && b == o.b; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  static constexpr size_t kVariantsPerPair = 6;
  static constexpr uint64_t kStepsKept = 4;
  static bool Matches(const Variant& v, const Inputs& in);

  std::unordered_map<Key, std::vector<Variant>, KeyHash> entries_;
};

