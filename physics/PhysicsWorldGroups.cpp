// Which bodies step together: those whose reach within the frame overlaps
// (and whose masks let them be tested against each other) form a group;
// bodies that do not move join every group that comes near them.
#include <numeric>

#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"

namespace {

int Root(std::vector<int>& parent, int i) {
  while (parent[static_cast<size_t>(i)] != i) {
    parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
    i = parent[static_cast<size_t>(i)];
  }
  return i;
}

}  // namespace

void PhysicsWorld::ReleaseGroups() {
  while (!groups_.empty()) {
    spareGroups_.push_back(std::move(groups_.back()));
    groups_.pop_back();
  }
}

std::vector<RigidBody*>& PhysicsWorld::AddGroup() {
  if (spareGroups_.empty()) return groups_.emplace_back();
  std::vector<RigidBody*>& list = groups_.emplace_back(std::move(spareGroups_.back()));
  spareGroups_.pop_back();
  list.clear();
  return list;
}

bool PhysicsWorld::FormGroups(float dt) {
  ReleaseGroups();
  for (RigidBody* body : bodies_) body->stepStill = false;
  // Only the world's own pair test says where bodies can meet; with the
  // pair tests off nothing may move anyway.
  if (!groupedStep_ || !ownPairTest_ || !pairTestsEnabled_ || bodies_.size() < 2) return false;
  const size_t n = bodies_.size();
  std::vector<float>& boxes = grouping_.boxes;
  boxes.assign(6 * n, 0.0f);
  std::vector<uint8_t>& still = grouping_.still;
  still.assign(n, 0);
  // The moving bodies' boxes first: when they make one group the whole world
  // steps together, whatever the still bodies' boxes.
  for (size_t i = 0; i < n; ++i) still[i] = StepStill(bodies_[i]) ? 1 : 0;
  size_t last = n;
  size_t moving = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!still[i]) last = i, ++moving;
  }
  if (moving < 2) return false;
  auto box = [&](size_t i) {
    bool s = false;
    if (stepBoundsStops_.empty() && shapes_.fastPaths && !queryProbe_) {
      return KeptStepBounds(bodies_[i], dt, &boxes[6 * i], still[i] != 0);
    }
    return StepBounds(bodies_[i], dt, &boxes[6 * i], s);
  };
  // Whether the step would test i against k (i earlier in the world) and
  // they can come near each other.
  auto meet = [&](size_t i, size_t k) {
    return (bodies_[i]->mask & bodies_[k]->category) != 0 && collide::BoxesMeet(&boxes[6 * i], &boxes[6 * k]);
  };
  std::vector<int>& parent = grouping_.parent;
  parent.resize(n);
  std::iota(parent.begin(), parent.end(), 0);
  auto join = [&](size_t i, size_t k) {
    parent[static_cast<size_t>(Root(parent, static_cast<int>(k)))] = Root(parent, static_cast<int>(i));
  };
  int roots = 0;
  for (size_t k = 0; k < last; ++k) {
    if (still[k]) continue;
    if (!box(k)) return false;
    for (size_t i = 0; i < k; ++i) {
      if (!still[i] && meet(i, k)) join(i, k);
    }
  }
  for (size_t k = 0; k < last; ++k) roots += !still[k] && Root(parent, static_cast<int>(k)) == static_cast<int>(k);
  // The others in one group: the last one joins it, and the whole world
  // steps together, as soon as a part of its box meets one of theirs.
  stepBoundsStops_.clear();
  if (roots == 1) {
    for (size_t i = 0; i < last; ++i) {
      if (!still[i] && (bodies_[i]->mask & bodies_[last]->category) != 0) stepBoundsStops_.push_back(&boxes[6 * i]);
    }
  }
  const bool ok = box(last);
  stepBoundsStops_.clear();
  if (!ok) return false;
  for (size_t i = 0; i < last; ++i) {
    if (!still[i] && meet(i, last)) join(i, last);
  }
  // One group per set of moving bodies, in the order of its first body;
  // every still body near one of its members joins it, in world order.
  std::vector<int>& groupOf = grouping_.groupOf;
  groupOf.assign(n, -1);
  std::vector<std::vector<size_t>>& members = grouping_.members;
  size_t& memberCount = grouping_.memberCount;
  memberCount = 0;
  for (size_t i = 0; i < n; ++i) {
    if (still[i]) continue;
    const int root = Root(parent, static_cast<int>(i));
    if (groupOf[static_cast<size_t>(root)] < 0) {
      groupOf[static_cast<size_t>(root)] = static_cast<int>(memberCount);
      if (memberCount == members.size()) members.emplace_back();
      members[memberCount++].clear();
    }
    members[static_cast<size_t>(groupOf[static_cast<size_t>(root)])].push_back(i);
  }
  if (memberCount < 2) return false;
  for (size_t i = 0; i < n; ++i) {
    if (still[i] && !box(i)) return false;
  }
  for (size_t g = 0; g < memberCount; ++g) {
    const std::vector<size_t>& group = members[g];
    std::vector<RigidBody*>& list = AddGroup();
    size_t next = 0;
    for (size_t i = 0; i < n; ++i) {
      if (next < group.size() && group[next] == i) {
        list.push_back(bodies_[i]);
        ++next;
        continue;
      }
      if (!still[i]) continue;
      for (size_t m : group) {
        // Near by the boxes, and one of the still body's geometries (for a
        // mesh, one of its triangles) within the mover's reach.
        if ((m < i ? meet(m, i) : meet(i, m)) && StillReaches(bodies_[i], &boxes[6 * m])) {
          list.push_back(bodies_[i]);
          break;
        }
      }
    }
  }
  for (size_t i = 0; i < n; ++i) bodies_[i]->stepStill = still[i] != 0;
  return true;
}
