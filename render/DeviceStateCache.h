// The caches in front of the 3D device: a state that already holds the wanted
// value is not sent again. An entry holds only a value the device accepted,
// and every entry is forgotten when a device is made, so the first setting of
// each state always reaches the new device.
#pragma once
#include <array>
#include <cstdint>

template <int N>
class StateCache {
 public:
  static constexpr int kSize = N;
  bool Holds(int slot, uint32_t value) const { return known_[slot] && values_[slot] == value; }
  void Store(int slot, uint32_t value) {
    values_[slot] = value;
    known_[slot] = true;
  }
  void Forget(int slot) { known_[slot] = false; }
  void ForgetAll() { known_.fill(false); }
  bool Known(int slot) const { return known_[slot]; }
  uint32_t Value(int slot) const { return values_[slot]; }

 private:
  std::array<uint32_t, N> values_{};
  std::array<bool, N> known_{};
};

// Render states 0..155.
class RenderStateCache : public StateCache<156> {};

// Texture-stage states: 4 stages x 32 types.
class TextureStageCache : public StateCache<4 * 32> {
 public:
  static constexpr uint32_t kStages = 4;
  static constexpr uint32_t kTypes = 32;
  static bool Covers(uint32_t stage, uint32_t type) { return stage < kStages && type < kTypes; }
  static int Slot(uint32_t stage, uint32_t type) { return static_cast<int>(stage * kTypes + type); }
};
