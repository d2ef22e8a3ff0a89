// Driving routes on the arena floor for the house robots: a square grid of
// 40-unit cells centred on the world origin, an entry cost per cell (1 for
// free ground, more where the arena's map, a hazard or a wall the robot ran
// into marks it) and an A* search from cell to cell that gives the centres of
// the cells along the route. A search gives up after 200 ms, so a hard case
// costs at most one slow frame.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/math/Vector3.h"

struct GridCell {
  int32_t x = 0;
  int32_t z = 0;
  bool operator==(const GridCell&) const = default;
};

// The cell under a world point: x / 40 and z / 40 rounded to nearest, halves
// to even. Points too far out for any grid (and NaN) give cells far outside
// every grid.
GridCell GridCellFromPosition(const Vector3& p);
// Cells between a and b along x plus along z: the search's estimate. It can
// exceed the true cost of the diagonal steps, so routes favour straight runs
// toward the goal over the very shortest path.
int32_t CellDistance(GridCell a, GridCell b);
// The unit direction from the arena's centre to position in the floor plane;
// at the centre itself (or for a position that is not finite), the direction
// of fallbackAngle (radians from +x toward +z).
Vector3 DirectionFromCentre(const Vector3& position, float fallbackAngle);

class GridPlanner {
 public:
  static constexpr float kCellSize = 40;
  static constexpr int kMinSize = 3;
  static constexpr int kMaxSize = 255;
  static constexpr int32_t kFreeCost = 1;
  // What every caller marks with: level 9, an entry cost of 90.
  static constexpr int kBlockedLevel = 9;
  static constexpr uint32_t kSearchBudgetMs = 200;

  using Clock = std::function<uint32_t()>;

  // A grid of size cells a side, held to kMinSize..kMaxSize and made odd (one
  // more when even), every cell free. The clock (milliseconds, wrapping like
  // a 32-bit counter) times the searches; empty means the system tick count.
  explicit GridPlanner(int size, Clock clock = {});
  virtual ~GridPlanner();

  // The grid size for an arena's extent: cells covering twice the extent
  // (20 when that is none), one more, one more again when even, held to
  // kMinSize..kMaxSize.
  static int SizeForExtent(float extent);

  int Size() const { return size_; }
  int Half() const { return half_; }
  bool InGrid(GridCell c) const;
  // n * (half + z) + x + half; -1 outside the grid.
  int CellIndex(GridCell c) const;
  // Both coordinates held to -half..half.
  GridCell ClampCell(GridCell c) const;
  static Vector3 CellCenter(GridCell c);

  // The cell's entry cost; -1 outside the grid.
  int32_t CellCost(GridCell c) const;
  // The cost of stepping from one cell into the next: the entry cost of the
  // destination, diagonal or not.
  int32_t StepCost(GridCell from, GridCell to) const;
  // In-grid neighbours: 3 in a corner, 5 on an edge, 8 elsewhere.
  int NeighbourCount(GridCell c) const;
  // Advances i (0 before the first) through 1..8, the offsets (-1,-1),
  // (0,-1), (1,-1), (-1,0), (1,0), (-1,1), (0,1), (1,1) in that order, to
  // the next neighbour inside the grid; false when none is left.
  bool NextNeighbour(GridCell c, int& i, GridCell& out) const;

  // Marks the cell under a world point, or the cell at a cost-array index.
  // A mark only changes a free cell, to 10 x level (9 gives 90); marks stay
  // for the life of the planner. Points and indices outside the grid, and
  // levels outside 1..100, are ignored.
  void MarkBlocked(const Vector3& point, int level);
  void RaiseCellCost(int index, int level);
  // The arena's map text: every 'x' marks its cell with kBlockedLevel;
  // characters beyond the grid's cells are ignored.
  void MarkMapText(std::string_view mapText);

  // Searches from start to goal (cells outside the grid are first held to its
  // edge) and on success appends the centres of the route's cells, start and
  // goal included, to out. False, with out untouched, when the goal's cell is
  // marked, when no route is left to try, or when the search has run past
  // kSearchBudgetMs. Marked cells cost more but may be crossed.
  bool FindPath(std::vector<Vector3>& out, GridCell start, GridCell goal);

  // Cells taken off the open set by the last search (tests and benchmarks).
  int LastExpansions() const { return expansions_; }

 private:
  enum class State : uint8_t { kNone, kOpen, kClosed };
  // An entry of the open set's binary heap: the least cost so far plus
  // estimate first, then the least estimate, then the earliest pushed. An
  // entry whose cell has been reached more cheaply since is skipped.
  struct OpenEntry {
    int32_t f;
    int32_t h;
    uint32_t order;
    int32_t cell;
  };
  static bool Later(const OpenEntry& a, const OpenEntry& b);
  GridCell CellAt(int index) const { return GridCell{index % size_ - half_, index / size_ - half_}; }

  int size_;
  int half_;
  Clock clock_;
  std::vector<int32_t> costs_;
  // Search state per cell, kept between searches to spare the allocations.
  std::vector<State> state_;
  std::vector<int32_t> g_;
  std::vector<int32_t> parent_;
  std::vector<uint32_t> order_;
  std::vector<OpenEntry> open_;
  int expansions_ = 0;
};
