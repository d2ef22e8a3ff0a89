/*
 * Stores points, ages and stamps in parallel arrays, packed with the oldest at 0. Age expires
 * points by lifetime, the timed AddPoint by window.
 */
#include "world/PositionTrail.h"

#include <algorithm>

void PositionTrail::AddPoint(const Vector3& point) {
  if (count_ == kMaxPoints) DropOldest(1);
  points_[static_cast<size_t>(count_)] = point;
  ages_[static_cast<size_t>(count_)] = 0.0f;
  stamps_[static_cast<size_t>(count_)] = elapsed_;
  ++count_;
}

int PositionTrail::AddPoint(const Vector3& point, float dt) {
  elapsed_ += dt;
  int i = 0;
  while (i < count_ && stamps_[static_cast<size_t>(i)] < elapsed_ - window) ++i;
  // With window 0.5, elapsed_ 1.0 and stamps 0.1, 0.4, 0.7, i stops at 2 and only 0.7 stays.
  if (i > 0 && i < count_) DropOldest(i);
  AddPoint(point);
  return count_;
}

void PositionTrail::DropOldest(int n) {
  std::move(points_.begin() + n, points_.begin() + count_, points_.begin());
  std::move(ages_.begin() + n, ages_.begin() + count_, ages_.begin());
  std::move(stamps_.begin() + n, stamps_.begin() + count_, stamps_.begin());
  count_ -= n;
}

void PositionTrail::Age(float seconds) {
  int expired = 0;
  for (int i = 0; i < count_; ++i) {
    ages_[static_cast<size_t>(i)] += seconds;
    // Drops everything up to the last expired point, keeping the arrays packed.
    if (!(ages_[static_cast<size_t>(i)] < lifetime)) expired = i + 1;
  }
  if (expired > 0) DropOldest(expired);
}
