#include "physics/TriangleTree.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kLeafSize = 4;

bool Overlaps(const float* box, const float lo[3], const float hi[3]) {
  for (int i = 0; i < 3; ++i) {
    if (lo[i] > box[3 + i] || hi[i] < box[i]) return false;
  }
  return true;
}

}  // namespace

void TriangleTree::Build(const float* boxes, const std::vector<uint8_t>& usable) {
  nodes_.clear();
  order_.clear();
  for (size_t t = 0; t < usable.size(); ++t) {
    if (!usable[t]) continue;
    const float* b = boxes + 6 * t;
    // A box that is not a number compares as overlapping everything in a
    // plain walk; no tree can say that, so such a shape gets none.
    for (int i = 0; i < 6; ++i) {
      if (std::isnan(b[i])) {
        order_.clear();
        return;
      }
    }
    order_.push_back(static_cast<int32_t>(t));
  }
  if (order_.empty()) return;
  nodes_.reserve(2 * order_.size() / kLeafSize + 2);
  nodes_.resize(1);
  BuildNode(0, 0, static_cast<int32_t>(order_.size()), boxes);
}

void TriangleTree::BuildNode(int32_t index, int32_t begin, int32_t end, const float* boxes) {
  float box[6] = {INFINITY, INFINITY, INFINITY, -INFINITY, -INFINITY, -INFINITY};
  for (int32_t i = begin; i < end; ++i) {
    const float* b = boxes + 6 * order_[static_cast<size_t>(i)];
    for (int k = 0; k < 3; ++k) box[k] = std::min(box[k], b[k]), box[3 + k] = std::max(box[3 + k], b[3 + k]);
  }
  Node& node = nodes_[static_cast<size_t>(index)];
  std::copy(box, box + 6, node.box);
  if (end - begin <= kLeafSize) {
    node.first = begin;
    node.count = end - begin;
    return;
  }
  // Split at the median of the triangles' centres along the longest side.
  int axis = 0;
  for (int k = 1; k < 3; ++k) {
    if (box[3 + k] - box[k] > box[3 + axis] - box[axis]) axis = k;
  }
  const int32_t middle = begin + (end - begin) / 2;
  auto centre = [&](int32_t t) { return boxes[6 * t + axis] + boxes[6 * t + 3 + axis]; };
  std::nth_element(order_.begin() + begin, order_.begin() + middle, order_.begin() + end,
                   [&](int32_t a, int32_t b) { return centre(a) < centre(b); });
  const int32_t left = static_cast<int32_t>(nodes_.size());
  node.first = left;
  node.count = 0;
  nodes_.resize(nodes_.size() + 2);  // invalidates node
  BuildNode(left, begin, middle, boxes);
  BuildNode(left + 1, middle, end, boxes);
}

template <class Passes>
bool TriangleTree::Walk(Passes&& passes, std::vector<int32_t>& out) const {
  if (nodes_.empty()) return false;
  const size_t start = out.size();
  int32_t stack[64];
  int depth = 0;
  stack[depth++] = 0;
  while (depth > 0) {
    const Node& node = nodes_[static_cast<size_t>(stack[--depth])];
    if (!passes(node.box)) continue;
    if (node.count > 0) {
      for (int32_t i = node.first; i < node.first + node.count; ++i) out.push_back(order_[static_cast<size_t>(i)]);
    } else {
      // Median splits keep the depth near log2 of the count: far below this.
      stack[depth++] = node.first + 1;
      stack[depth++] = node.first;
    }
  }
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
  return out.size() > start;
}

bool TriangleTree::Overlapping(const float lo[3], const float hi[3], std::vector<int32_t>& out) const {
  return Walk([&](const float* box) { return Overlaps(box, lo, hi); }, out);
}

bool TriangleTree::NearSegment(const float a[3], const float b[3], float margin, std::vector<int32_t>& out) const {
  const double d[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
  // Whether the segment passes through the box widened by the margin (the
  // slab test: the parameter ranges inside each pair of faces overlap).
  return Walk(
      [&](const float* box) {
        double lo = 0.0, hi = 1.0;
        for (int i = 0; i < 3; ++i) {
          const double low = double(box[i]) - margin, high = double(box[3 + i]) + margin;
          if (d[i] == 0.0) {
            if (a[i] < low || a[i] > high) return false;
            continue;
          }
          double t0 = (low - a[i]) / d[i], t1 = (high - a[i]) / d[i];
          if (t0 > t1) std::swap(t0, t1);
          lo = std::max(lo, t0);
          hi = std::min(hi, t1);
          if (lo > hi) return false;
        }
        return true;
      },
      out);
}
