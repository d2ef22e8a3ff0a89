#include "world/PositionTrail.h"

#include <algorithm>

void PositionTrail::AddPoint(const Vector3& point) {
  if (count_ == kMaxPoints) {
    std::move(points_.begin() + 1, points_.end(), points_.begin());
    std::move(ages_.begin() + 1, ages_.end(), ages_.begin());
    --count_;
  }
  points_[static_cast<size_t>(count_)] = point;
  ages_[static_cast<size_t>(count_)] = 0.0f;
  ++count_;
}

void PositionTrail::Age(float seconds) {
  int expired = 0;
  for (int i = 0; i < count_; ++i) {
    ages_[static_cast<size_t>(i)] += seconds;
    if (!(ages_[static_cast<size_t>(i)] < lifetime)) expired = i + 1;
  }
  if (expired == 0) return;
  std::move(points_.begin() + expired, points_.begin() + count_, points_.begin());
  std::move(ages_.begin() + expired, ages_.begin() + count_, ages_.begin());
  count_ -= expired;
}
