// The recent path of a fast-moving weapon part (a spinning blade, a swung
// hammer) or a flying piece of debris: a few points, newest last, that the
// renderer turns into a fading ribbon. The owner adds the part's position
// every frame and ages the trail, so that a part that stops leaves a ribbon
// that shrinks away; or adds points with the frame time, and the trail keeps
// those of the last window seconds.
#pragma once
#include <array>
#include <cstddef>

#include "core/math/ColorRGBA.h"
#include "core/math/Vector3.h"

class PositionTrail {
 public:
  static constexpr int kMaxPoints = 14;

  // Appends the newest point; beyond kMaxPoints the oldest goes.
  void AddPoint(const Vector3& point);
  // The trail's clock runs on by dt; the points stamped before the window
  // go, unless that would leave none; beyond kMaxPoints the oldest goes;
  // then the point is appended with the clock's time. The new count.
  int AddPoint(const Vector3& point, float dt);
  // Points older than the lifetime go (all of them when it is 0 or less).
  void Age(float seconds);
  void Clear() { count_ = 0; }

  int PointCount() const { return count_; }
  // Point i, 0 the oldest; the caller keeps i below PointCount().
  const Vector3& PointAt(int i) const { return points_[static_cast<size_t>(i)]; }
  const ColorRGBA& Colour() const { return colour; }

  float width = 6.0f;
  ColorRGBA colour{1, 1, 1, 0.6f};
  // Seconds a point stays.
  float lifetime = 0.2f;
  // Seconds of points that AddPoint with a frame time keeps.
  float window = 0.5f;

 private:
  void DropOldest(int n);

  std::array<Vector3, kMaxPoints> points_{};
  std::array<float, kMaxPoints> ages_{};
  std::array<float, kMaxPoints> stamps_{};
  float elapsed_ = 0.0f;
  int count_ = 0;
};
