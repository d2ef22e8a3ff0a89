// Results of pair tests kept to be given again when a pair is tested with
// exactly the same inputs. A test depends on nothing but its inputs, so the
// answer, the hit time and every contact it records come out as the test
// would make them. Bodies held against each other, and bodies standing near
// the arena, meet the same inputs pass after pass and frame after frame.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/math/Matrix4.h"
#include "physics/ShapeTests.h"

// What a pair test gave.
struct KeptResult {
  int result = 0;
  // The earliest time of a contact that shortens the step (infinity: none).
  float time = 0.0f;
  int cylinderLevel = 3;
  // The contacts, each with its body, in the order they go to the bodies.
  std::vector<PairContacts::Handed> contacts;
};

// A few kept variants of inputs and result for each key; the longest unused
// goes when a key has too many, and variants unused for a few steps go.
// Each variant's last use and a tag (a few of its inputs folded together)
// are kept beside the key, and a variant that goes stays in its place,
// unseen, until a new one takes it: the aging and most look-ups that miss
// read the keys' own records and move nothing, and the variants, which lie
// apart and are large, are touched only when they are likely asked for.
template <class Key, class Hash, class Variant>
class VariantTable {
 public:
  // A pair held in contact meets a few inputs again and again: both bodies
  // moving, either one stopped, both stopped; the restore order, and so
  // which one stops first, alternates from step to step.
  static constexpr size_t kVariantsPerKey = 6;
  static constexpr uint64_t kStepsKept = 4;

  // match is asked only of variants with the same tag.
  template <class Match>
  Variant* Find(const Key& key, uint64_t tag, Match&& match, uint64_t now) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    Entry& e = it->second;
    for (size_t i = 0; i < e.variants.size(); ++i) {
      if (e.tags[i] == tag && Live(e.used[i], now) && match(e.variants[i])) {
        e.used[i] = now;
        return &e.variants[i];
      }
    }
    return nullptr;
  }
  // A place for a new variant of the key, used now: a gone one's, else a new
  // one, else the longest unused.
  Variant& Store(const Key& key, uint64_t tag, uint64_t now) {
    Entry& e = entries_[key];
    size_t slot = 0;
    for (size_t i = 1; i < e.variants.size(); ++i) {
      if (e.used[i] < e.used[slot]) slot = i;
    }
    if (e.variants.empty() || (Live(e.used[slot], now) && e.variants.size() < kVariantsPerKey)) {
      slot = e.variants.size();
      e.variants.emplace_back();
    }
    e.used[slot] = now;
    e.tags[slot] = tag;
    return e.variants[slot];
  }
  void Age(uint64_t now) {
    aged_ = now;
    for (auto it = entries_.begin(); it != entries_.end();) {
      const Entry& e = it->second;
      bool live = false;
      for (size_t i = 0; i < e.variants.size(); ++i) live = live || Live(e.used[i], now);
      it = live ? std::next(it) : entries_.erase(it);
    }
  }
  void Forget() { entries_.clear(); }
  // The variants kept at the last aging.
  size_t Size() const {
    size_t n = 0;
    for (const auto& entry : entries_) {
      for (size_t i = 0; i < entry.second.variants.size(); ++i) n += Live(entry.second.used[i], aged_) ? 1 : 0;
    }
    return n;
  }

 private:
  struct Entry {
    uint64_t used[kVariantsPerKey] = {};
    uint64_t tags[kVariantsPerKey] = {};
    std::vector<Variant> variants;
  };
  static bool Live(uint64_t used, uint64_t now) { return used + kStepsKept >= now; }

  std::unordered_map<Key, Entry, Hash> entries_;
  uint64_t aged_ = 0;
};

// Geometry pair tests, given again for the same two geometries with the
// same world transforms at the start and at the end of the same span.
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

  // The result kept for these inputs, or null. now: the world's step count.
  const KeptResult* Find(const Inputs& in, uint64_t now);
  // A place for the result of these inputs.
  KeptResult& Store(const Inputs& in, uint64_t now);
  void Age(uint64_t now) { table_.Age(now); }
  void Forget() { table_.Forget(); }
  size_t Size() const { return table_.Size(); }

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
    // Whether the body's geometry brings the same as this.
    bool Matches(const RigidBody* body, int index) const;
  };
  // (What a look-up compares first comes first.)
  struct Variant {
    float t0 = 0.0f, t1 = 0.0f;
    Matrix4 transforms[4];
    Shape a, b;
    KeptResult result;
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

  static Shape ShapeOf(const RigidBody* body, int index);
  // The span a test sees: with neither geometry moving the end of the span
  // changes nothing in it.
  static void Span(const Inputs& in, float& t0, float& t1);
  static uint64_t Tag(const Inputs& in, float t0, float t1);

  VariantTable<Key, KeyHash, Variant> table_;
};

// Whole pair walks (two bodies with everything below them), given again
// when both hierarchies are exactly as before: every body's pose, goal,
// remaining time and motion flag, its explicit matrix, which geometries are
// on and their categories (the signatures the world takes of them), the
// same span, and no body, geometry or left-out pair having come or gone
// since (the serial).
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

  const KeptResult* Find(const Inputs& in, uint64_t now);
  KeptResult& Store(const Inputs& in, uint64_t now);
  void Age(uint64_t now) { table_.Age(now); }
  void Forget() { table_.Forget(); }
  size_t Size() const { return table_.Size(); }

 private:
  struct Variant {
    float t0 = 0.0f, t1 = 0.0f;
    uint64_t serial = 0;
    std::vector<float> aSignature, bSignature;
    KeptResult result;
  };
  struct Key {
    const RigidBody* a;
    const RigidBody* b;
    bool operator==(const Key& o) const { return a == o.a && b == o.b; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  static uint64_t Tag(const Inputs& in);

  VariantTable<Key, KeyHash, Variant> table_;
};
