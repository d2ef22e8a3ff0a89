// A bounding-box tree over the triangles of a shape laid out in world space,
// so that a test against a large mesh visits only the triangles near it. The
// answers come back in triangle order: a test walking them meets the same
// triangles in the same order as one walking the whole list, and so records
// the same contacts.
#pragma once
#include <cstdint>
#include <vector>

class TriangleTree {
 public:
  // boxes: 6 floats a triangle (low x y z, high x y z); only the triangles
  // marked usable are held.
  void Build(const float* boxes, const std::vector<uint8_t>& usable);
  bool Empty() const { return nodes_.empty(); }
  // The box around every triangle held.
  const float* Bounds() const { return nodes_.empty() ? nullptr : nodes_[0].box; }
  // Appends to out, in ascending order, the triangles that may overlap the
  // box (a few more than those that do: each caller tests every triangle's
  // own box as a walk over all of them would); true when there are any.
  bool Overlapping(const float lo[3], const float hi[3], std::vector<int32_t>& out) const;
  // The same for the triangles whose boxes, widened by margin, the segment
  // from a to b passes through (or may: the margin must cover rounding).
  bool NearSegment(const float a[3], const float b[3], float margin, std::vector<int32_t>& out) const;

 private:
  struct Node {
    float box[6];
    // A leaf holds triangles first..first+count-1 of order_; an inner node
    // has its children at first and first + 1.
    int32_t first = 0;
    int32_t count = 0;
  };
  void BuildNode(int32_t index, int32_t begin, int32_t end, const float* boxes);
  // Appends the triangles of every leaf reached through nodes that pass.
  template <class Passes>
  bool Walk(Passes&& passes, std::vector<int32_t>& out) const;

  std::vector<Node> nodes_;
  std::vector<int32_t> order_;
};
