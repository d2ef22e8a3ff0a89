/*
 * Finds routes over a square grid centred on the world's origin with an A* search. World points
 * are rounded to cells, marks raise the cost of cells, and FindPath expands the open cell with the
 * lowest cost so far plus cell distance to the goal until it gets there, runs out of cells or runs
 * out of time. The search arrays and the heap belong to the planner and are reset by each search,
 * so one planner can run only one search at a time; the costs are left as marked.
 */
#include "match/ai/GridPlanner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Time.h"

namespace {

// Far outside any grid, yet safe to subtract and add in 32 bits.
constexpr int32_t kFarOutside = 1 << 28;

int32_t CellCoordinate(float worldCoordinate) {
  const float c = std::nearbyint(worldCoordinate / GridPlanner::kCellSize);
  // The negated test also catches NaN, so NaN, infinities and huge values land far outside instead
  // of overflowing the cast.
  if (!(std::fabs(c) < static_cast<float>(kFarOutside))) return c < 0 ? -kFarOutside : kFarOutside;
  return static_cast<int32_t>(c);
}

constexpr int kOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

}  // namespace

GridCell GridCellFromPosition(const Vector3& p) { return GridCell{CellCoordinate(p.x), CellCoordinate(p.z)}; }

int32_t CellDistance(GridCell a, GridCell b) {
  const int64_t d = std::llabs(int64_t{a.x} - b.x) + std::llabs(int64_t{a.z} - b.z);
  return static_cast<int32_t>(std::min<int64_t>(d, INT32_MAX));
}

Vector3 DirectionFromCentre(const Vector3& position, float fallbackAngle) {
  const float length = std::sqrt(position.x * position.x + position.z * position.z);
  // At the centre there is no direction, nor for NaN or overflowing coordinates, so the angle
  // decides. Otherwise x 3 and z 4 give 0.6 and 0.8.
  if (length > 1e-3f && std::isfinite(length)) return Vector3(position.x / length, 0, position.z / length);
  return Vector3(std::cos(fallbackAngle), 0, std::sin(fallbackAngle));
}

GridPlanner::GridPlanner(int size, Clock clock) : clock_(std::move(clock)) {
  size_ = std::clamp(size, kMinSize, kMaxSize);
  // An odd size puts one cell on the origin with half_ cells on each side: 21 covers -10 to 10.
  if (size_ % 2 == 0) ++size_;
  half_ = (size_ - 1) / 2;
  if (!clock_) clock_ = platform::TickCount;
  const size_t cells = static_cast<size_t>(size_) * size_;
  costs_.assign(cells, kFreeCost);
  state_.assign(cells, State::kNone);
  g_.assign(cells, 0);
  parent_.assign(cells, -1);
  order_.assign(cells, 0);
}

GridPlanner::~GridPlanner() = default;

int GridPlanner::SizeForExtent(float extent) {
  // Held before the conversion: a text file may give any float.
  const float cells = std::isnan(extent) ? 0 : std::clamp(extent * 2 / kCellSize, -1000.0f, 1000.0f);
  // The fraction is dropped, 0 becomes 20, one is added and an even result is raised: 30.6 gives
  // 31, 31 gives 33 and 0 gives 21, before the limits apply.
  int n = static_cast<int>(cells);
  if (n == 0) n = 20;
  ++n;
  if (n % 2 == 0) ++n;
  return std::clamp(n, kMinSize, kMaxSize);
}

bool GridPlanner::InGrid(GridCell c) const { return c.x >= -half_ && c.x <= half_ && c.z >= -half_ && c.z <= half_; }

// Rows run along x, lowest z first: with size 21, cell (0, 0) is 21 * 10 + 10 = 220. CellCost and
// RaiseCellCost rely on the -1 for cells outside.
int GridPlanner::CellIndex(GridCell c) const { return InGrid(c) ? size_ * (half_ + c.z) + c.x + half_ : -1; }

GridCell GridPlanner::ClampCell(GridCell c) const {
  return GridCell{std::clamp(c.x, -half_, half_), std::clamp(c.z, -half_, half_)};
}

Vector3 GridPlanner::CellCenter(GridCell c) {
  return Vector3(static_cast<float>(c.x) * kCellSize, 0, static_cast<float>(c.z) * kCellSize);
}

int32_t GridPlanner::CellCost(GridCell c) const {
  const int i = CellIndex(c);
  return i < 0 ? -1 : costs_[i];
}

int32_t GridPlanner::StepCost(GridCell, GridCell to) const { return CellCost(to); }

int GridPlanner::NeighbourCount(GridCell c) const {
  int count = 0, i = 0;
  GridCell n;
  while (NextNeighbour(c, i, n)) ++count;
  return count;
}

bool GridPlanner::NextNeighbour(GridCell c, int& i, GridCell& out) const {
  // i is the caller's cursor into the offsets: start it at 0 and hand it back as it was left. A
  // corner cell yields 3 neighbours.
  if (i < 0) i = 0;
  // Farther out than one cell, nothing borders the grid (nor may the
  // offsets be added without overflowing).
  if (c.x < -half_ - 1 || c.x > half_ + 1 || c.z < -half_ - 1 || c.z > half_ + 1) i = 8;
  while (i < 8) {
    const int* d = kOffsets[i++];
    const GridCell n{c.x + d[0], c.z + d[1]};
    if (InGrid(n)) {
      out = n;
      return true;
    }
  }
  return false;
}

void GridPlanner::MarkBlocked(const Vector3& point, int level) {
  RaiseCellCost(CellIndex(GridCellFromPosition(point)), level);
}

void GridPlanner::RaiseCellCost(int index, int level) {
  if (index < 0 || index >= size_ * size_ || level < 1 || level > 100) return;
  // A cell already raised keeps its cost, even when a later mark has a higher level.
  if (costs_[index] == kFreeCost) costs_[index] = level * 10;
}

void GridPlanner::MarkMapText(std::string_view mapText) {
  // Characters map straight to cell indices, so a line break would take up a cell. Text beyond the
  // grid is ignored, and a short text leaves the remaining cells alone.
  const size_t cells = std::min(mapText.size(), static_cast<size_t>(size_) * size_);
  for (size_t i = 0; i < cells; ++i) {
    if (mapText[i] == 'x') RaiseCellCost(static_cast<int>(i), kBlockedLevel);
  }
}

// The standard heap keeps its greatest entry on top, so ordering by "later" brings up the lowest
// f, then the entry nearest the goal, then the oldest, which settles ties the same way each time.
bool GridPlanner::Later(const OpenEntry& a, const OpenEntry& b) {
  if (a.f != b.f) return a.f > b.f;
  if (a.h != b.h) return a.h > b.h;
  return a.order > b.order;
}

bool GridPlanner::FindPath(std::vector<Vector3>& out, GridCell start, GridCell goal) {
  const uint32_t t0 = clock_();
  std::fill(state_.begin(), state_.end(), State::kNone);
  open_.clear();
  expansions_ = 0;
  start = ClampCell(start);
  goal = ClampCell(goal);
  // Only the goal is refused for its cost; elsewhere a marked cell can still be crossed at its
  // price.
  if (CellCost(goal) > kFreeCost) return false;

  uint32_t pushed = 0;
  const auto open = [&](int index, int32_t g, int parent) {
    const int32_t h = CellDistance(CellAt(index), goal);
    state_[index] = State::kOpen;
    g_[index] = g;
    parent_[index] = parent;
    // The latest push number marks the one valid heap entry of a cell; older entries stay in the
    // heap and are dropped when popped.
    order_[index] = pushed;
    open_.push_back(OpenEntry{g + h, h, pushed++, index});
    std::push_heap(open_.begin(), open_.end(), Later);
  };
  open(CellIndex(start), 0, -1);
  const int goalIndex = CellIndex(goal);

  while (!open_.empty()) {
    // Unsigned difference: the budget holds across the counter's wrap.
    if (clock_() - t0 > kSearchBudgetMs) return false;
    std::pop_heap(open_.begin(), open_.end(), Later);
    const OpenEntry top = open_.back();
    open_.pop_back();
    const int current = top.cell;
    if (state_[current] != State::kOpen || order_[current] != top.order) continue;  // reached more cheaply since
    ++expansions_;
    if (current == goalIndex) {
      std::vector<Vector3> route;
      for (int i = current; i >= 0; i = parent_[i]) route.push_back(CellCenter(CellAt(i)));
      // Parents lead from goal back to start, hence the reversal. The route is appended to out,
      // which a failed search leaves untouched.
      out.insert(out.end(), route.rbegin(), route.rend());
      return true;
    }
    state_[current] = State::kClosed;
    const GridCell here = CellAt(current);
    GridCell next;
    for (int i = 0; NextNeighbour(here, i, next);) {
      const int index = CellIndex(next);
      const int32_t g = g_[current] + StepCost(here, next);
      // A node of that cell, open or closed, that is no dearer stands;
      // otherwise the cell is (re)opened with this cheaper way in. Parents
      // are cells, so a route always follows each cell's cheapest way in.
      if (state_[index] != State::kNone && g_[index] <= g) continue;
      open(index, g, current);
    }
  }
  return false;
}
