/*
 * Checks the planner that lays a square grid of cells 40 units wide over the arena and searches it
 * for a route. World points become cells, marks raise the cost of entering a cell, and FindPath
 * appends the centres of the cells it passes. A marked cell can still be crossed, but a marked
 * goal is refused. The first tests pin down cells, sizes and costs; the later ones compare routes
 * with a plain reference search that must agree step for step, and drive the time limit with a
 * clock of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "core/math/Random.h"
#include "match/ai/GridPlanner.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A clock that stands still unless a test moves it.
struct FakeClock {
  uint32_t now = 1000;
  // Added after each read; 0 lets a search run without time passing.
  uint32_t stepPerRead = 0;
  // The function keeps a pointer to this clock, so the clock must outlive the planner and stay
  // where it is.
  GridPlanner::Clock Fn() {
    return [this] {
      // Returns the time before the step: with a step of 1 the first read gives now, the second
      // now + 1.
      const uint32_t t = now;
      now += stepPerRead;
      return t;
    };
  }
};

TEST(GridPlanner, CellsOfWorldPoints) {
  const struct {
    // Coordinates are divided by 40 and rounded to the nearest cell, halves to the even one: 20 is
    // 0.5 and gives 0, 60 is 1.5 and gives 2, 100 is 2.5 and gives 2. Huge and infinite values are
    // held at 2^28 either way, so that they still fit a cell.
    float x, z;
    GridCell cell;
  } cases[] = {
      {0, 0, {0, 0}},         {20, 0, {0, 0}},       {60, 0, {2, 0}},         {-20, 0, {0, 0}},
      {-60, 0, {-2, 0}},      {19.9f, 20.1f, {0, 1}}, {100, -100, {2, -2}},    {-139, 141, {-3, 4}},
      {1e30f, -1e30f, {1 << 28, -(1 << 28)}},        {kInf, -kInf, {1 << 28, -(1 << 28)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GridCellFromPosition(Vector3(c.x, 5, c.z)), c.cell) << c.x << ", " << c.z;
  }
  // Which cell NaN gives is left open; it must only lie outside the grid.
  const GridCell nan = GridCellFromPosition(Vector3(kNaN, 0, kNaN));
  GridPlanner planner(21);
  EXPECT_FALSE(planner.InGrid(nan));
  EXPECT_EQ(GridPlanner::CellCenter({-3, 4}), Vector3(-120, 0, 160));
}

TEST(GridPlanner, GridSizeFromTheArenaExtent) {
  const struct {
    // Size is twice the extent in cells, rounded, plus one for the centre. Here a half goes up,
    // unlike in the cells above: 500 / 40 is 12.5, taken as 13, which gives 27. An extent that
    // rounds to no cell, like 19.9, gives 21, as NaN does; negative ones give 3, and 255 is the
    // most.
    float extent;
    int size;
  } cases[] = {
      {500, 27}, {10, 21}, {0, 21},     {240, 13},   {300, 17},  {19.9f, 21}, {20, 3},   {40, 3},
      {-50, 3},  {-1e9f, 3}, {kNaN, 21}, {kInf, 255}, {1e9f, 255}, {5080, 255}, {5100, 255},
  };
  for (const auto& c : cases) EXPECT_EQ(GridPlanner::SizeForExtent(c.extent), c.size) << c.extent;

  // An even size goes up to the next odd one, so that a cell lies at the centre, and the result is
  // held to 3 to 255.
  const std::pair<int, int> made[] = {{21, 21}, {20, 21}, {1, 3}, {-7, 3}, {0, 3}, {255, 255}, {256, 255}, {100000, 255}};
  for (const auto& [asked, size] : made) {
    GridPlanner planner(asked);
    EXPECT_EQ(planner.Size(), size) << asked;
    EXPECT_EQ(planner.Half(), (size - 1) / 2);
  }
}

TEST(GridPlanner, CellIndicesNeighboursAndClamping) {
  GridPlanner planner(21);
  const struct {
    GridCell cell;
    // The index runs along x first: (z + 10) * 21 + (x + 10), so {3, -2} is 8 rows of 21 plus 13.
    // Cells outside have the index -1, yet their neighbours inside still count: {11, 0} touches
    // three cells, {12, 12} none. The extreme values check that the sums do not overflow.
    int index, neighbours;
  } cases[] = {
      {{-10, -10}, 0, 3},  {{10, -10}, 20, 3}, {{-10, 10}, 420, 3}, {{10, 10}, 440, 3}, {{0, -10}, 10, 5},
      {{-10, 0}, 210, 5},  {{0, 0}, 220, 8},   {{3, -2}, 21 * 8 + 13, 8}, {{11, 0}, -1, 3}, {{0, -11}, -1, 3},
      {{12, 12}, -1, 0},   {{INT32_MIN, INT32_MAX}, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cell.x) + ", " + std::to_string(c.cell.z));
    EXPECT_EQ(planner.CellIndex(c.cell), c.index);
    EXPECT_EQ(planner.InGrid(c.cell), c.index >= 0);
    EXPECT_EQ(planner.CellCost(c.cell), c.index >= 0 ? 1 : -1);
    EXPECT_EQ(planner.NeighbourCount(c.cell), c.neighbours);
  }
  // The neighbours of an edge cell in their fixed order.
  std::vector<GridCell> order;
  GridCell n;
  // NextNeighbour moves i on itself, which is why the loop has no step of its own.
  for (int i = 0; planner.NextNeighbour({0, -10}, i, n);) order.push_back(n);
  // Row by row with rising z, and rising x within a row; the row at z = -11 is left out. The order
  // matters, as it decides between equally good cells in the search.
  EXPECT_EQ(order, (std::vector<GridCell>{{-1, -10}, {1, -10}, {-1, -9}, {0, -9}, {1, -9}}));

  EXPECT_EQ(planner.ClampCell({-30, 4}), (GridCell{-10, 4}));
  EXPECT_EQ(planner.ClampCell({INT32_MAX, INT32_MIN}), (GridCell{10, -10}));
  // Steps along x plus steps along z, 5 + 5, although a route could go diagonally in 5. As an
  // estimate it can exceed the true cost, so the search does not promise the cheapest route.
  EXPECT_EQ(CellDistance({-3, 4}, {2, -1}), 10);
  // The true sum does not fit an int and is held at the largest value.
  EXPECT_EQ(CellDistance({INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}), INT32_MAX);
}

TEST(GridPlanner, MarksOnlyInsideTheGrid) {
  GridPlanner planner(5);  // cells -2..2, world -100..100 or so
  // The position falls into cell {1, -2}, and the cost is ten times the level.
  planner.MarkBlocked(Vector3(40, 0, -80), 9);
  EXPECT_EQ(planner.CellCost({1, -2}), 90);
  // One unit away is still the same cell; level 5 would have made it 50.
  planner.MarkBlocked(Vector3(41, 0, -79), 5);
  EXPECT_EQ(planner.CellCost({1, -2}), 90) << "a mark only changes a free cell";
  // 101 is the nearest miss: 2.525 cells rounds to 3, one past the last cell, 2.
  for (const Vector3& far : {Vector3(10000, 0, 0), Vector3(0, 0, -10000), Vector3(101, 0, 0), Vector3(kNaN, 0, 0),
                             Vector3(-kInf, 0, kInf)}) {
    planner.MarkBlocked(far, 9);
  }
  // Valid indices are 0 to 24. These and the levels below must change nothing, neither here nor in
  // a neighbouring row.
  for (int index : {-1, 25, 26, INT32_MAX, INT32_MIN}) planner.RaiseCellCost(index, 9);
  for (int level : {0, -9, 101, INT32_MAX}) planner.RaiseCellCost(0, level);
  planner.RaiseCellCost(24, 3);
  int marked = 0;
  for (int z = -2; z <= 2; ++z) {
    for (int x = -2; x <= 2; ++x) marked += planner.CellCost({x, z}) != 1;
  }
  // Just {1, -2} and the cell with index 24, which is {2, 2}.
  EXPECT_EQ(marked, 2);
  EXPECT_EQ(planner.CellCost({2, 2}), 30);
  // A step costs what the entered cell costs, so the way back out of a marked cell is cheap.
  EXPECT_EQ(planner.StepCost({2, 1}, {2, 2}), 30);
  EXPECT_EQ(planner.StepCost({2, 2}, {2, 1}), 1);
}

TEST(GridPlanner, MapTextMarksItsCellsAndNoMore) {
  GridPlanner planner(3);
  // Row by row from z = -1, each from x = -1; the rest lies beyond the grid.
  planner.MarkMapText("x..\n.x.x.." + std::string(1000, 'x'));
  // Each character takes one cell, the line break too: it is the fourth and leaves {-1, 0} free,
  // which moves the x after it on by one.
  const std::vector<int> expected = {90, 1, 1, 1, 1, 90, 1, 90, 1};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(planner.CellCost({i % 3 - 1, i / 3 - 1}), expected[i]) << i;
  GridPlanner empty(3);
  empty.MarkMapText("");
  EXPECT_EQ(empty.CellCost({-1, -1}), 1);
}

TEST(GridPlanner, SmallRoutes) {
  GridPlanner planner(21);
  std::vector<Vector3> out;
  // Start and goal in one cell still give a point, the cell's centre.
  ASSERT_TRUE(planner.FindPath(out, {2, 3}, {2, 3}));
  EXPECT_EQ(out, (std::vector<Vector3>{Vector3(80, 0, 120)}));

  out = {Vector3(1, 2, 3)};
  ASSERT_TRUE(planner.FindPath(out, {0, 0}, {1, 0}));
  EXPECT_EQ(out, (std::vector<Vector3>{Vector3(1, 2, 3), Vector3(0, 0, 0), Vector3(40, 0, 0)})) << "appended";

  out.clear();
  ASSERT_TRUE(planner.FindPath(out, {0, 0}, {4, 4}));
  // The start and four diagonal steps.
  EXPECT_EQ(out.size(), 5u) << "straight along the diagonal";

  // A marked goal fails at once, even as the start; a marked start does not.
  planner.MarkBlocked(Vector3(200, 0, 0), 9);
  out.clear();
  EXPECT_FALSE(planner.FindPath(out, {5, 0}, {5, 0}));
  EXPECT_FALSE(planner.FindPath(out, {0, 0}, {5, 0}));
  // Refused before the search opens anything, so no cell is expanded.
  EXPECT_EQ(planner.LastExpansions(), 0);
  // The cost of the start is never paid, as only entered cells count.
  EXPECT_TRUE(planner.FindPath(out, {5, 0}, {6, 0}));
  EXPECT_EQ(out.size(), 2u);
}

TEST(GridPlanner, EndsOutsideTheGridAreHeldToItsEdge) {
  GridPlanner planner(7);  // cells -3..3
  std::vector<Vector3> out;
  // The start is held to {-3, 0} and the goal to {3, -3}, and the route runs between the centres
  // of those cells.
  ASSERT_TRUE(planner.FindPath(out, GridCellFromPosition(Vector3(-5000, 0, 0)), {INT32_MAX, INT32_MIN}));
  EXPECT_EQ(out.front(), Vector3(-120, 0, 0));
  EXPECT_EQ(out.back(), Vector3(120, 0, -120));
  // A goal held onto a marked edge cell fails like that cell.
  planner.MarkBlocked(Vector3(120, 0, 120), 9);
  out.clear();
  EXPECT_FALSE(planner.FindPath(out, {0, 0}, {99, 99}));
  EXPECT_TRUE(out.empty());
}

// The search as a plain list of nodes, scanned in full for the best one
// (least cost plus estimate, then least estimate, then first opened), with the
// same estimate, step costs and neighbour order as the planner.
struct Reference {
  struct Node {
    GridCell cell;
    // Cost from the start, estimate to the goal, and a running number that settles ties in favour
    // of the cell opened first.
    int g, h, order;
    int parent;  // cell index
    bool open;
  };
  // Counts the nodes taken off the open list into expansions.
  static bool Find(const GridPlanner& p, GridCell start, GridCell goal, std::vector<Vector3>& out,
                   int* expansions = nullptr) {
    // Start and goal must lie inside the grid: unlike FindPath, this search does not hold them to
    // its edge.
    int taken = 0;
    if (expansions) *expansions = 0;
    const int cells = p.Size() * p.Size();
    // For each cell its place in nodes, or -1 as long as it has not been opened.
    std::vector<int> nodeOf(cells, -1);
    std::vector<Node> nodes;
    if (p.CellCost(goal) > 1) return false;
    int order = 0;
    const auto open = [&](GridCell c, int g, int parent) {
      Node n{c, g, CellDistance(c, goal), order++, parent, true};
      int& at = nodeOf[p.CellIndex(c)];
      if (at < 0) {
        at = static_cast<int>(nodes.size());
        nodes.push_back(n);
      } else {
        // A cheaper way reuses the cell's place but brings a new order number, so among equals the
        // cell now counts as opened later. A closed cell becomes open again.
        nodes[at] = n;
      }
    };
    open(start, 0, -1);
    for (;;) {
      int best = -1;
      for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
        if (!nodes[i].open) continue;
        const Node& a = nodes[i];
        if (best < 0) {
          best = i;
          continue;
        }
        const Node& b = nodes[best];
        if (a.g + a.h < b.g + b.h || (a.g + a.h == b.g + b.h && (a.h < b.h || (a.h == b.h && a.order < b.order)))) {
          best = i;
        }
      }
      if (best < 0) return false;
      nodes[best].open = false;
      // Counted before the goal test, so the goal itself is included, as it must be to match
      // LastExpansions.
      if (expansions) *expansions = ++taken;
      // A copy, because open may grow nodes and leave a reference into it dangling.
      const Node cur = nodes[best];
      if (cur.cell == goal) {
        std::vector<Vector3> route;
        // Follows the parents back from the goal; the start's parent is -1 and ends the walk.
        for (int c = p.CellIndex(cur.cell); c >= 0; c = nodes[nodeOf[c]].parent) {
          route.insert(route.begin(), GridPlanner::CellCenter(nodes[nodeOf[c]].cell));
        }
        out = route;
        return true;
      }
      // Same order as NextNeighbour; any other would number the cells differently and break ties
      // another way.
      for (int dz = -1; dz <= 1; ++dz) {
        for (int dx = -1; dx <= 1; ++dx) {
          const GridCell n{cur.cell.x + dx, cur.cell.z + dz};
          if ((dx == 0 && dz == 0) || !p.InGrid(n)) continue;
          const int g = cur.g + p.CellCost(n);
          const int at = nodeOf[p.CellIndex(n)];
          // An equally cheap way does not replace the first one, but a cheaper one does even for a
          // closed cell, since the estimate may have closed it too early.
          if (at >= 0 && nodes[at].g <= g) continue;
          open(n, g, p.CellIndex(cur.cell));
        }
      }
    }
  }
};

// A route is a chain of in-grid cells, each next to the one before, from the
// start's centre to the goal's; its cost is the entry costs after the start.
int CheckRoute(const GridPlanner& p, const std::vector<Vector3>& route, GridCell start, GridCell goal) {
  EXPECT_FALSE(route.empty());
  // EXPECT_FALSE lets the function run on, and front and back need at least one point.
  if (route.empty()) return -1;
  EXPECT_EQ(route.front(), GridPlanner::CellCenter(start));
  EXPECT_EQ(route.back(), GridPlanner::CellCenter(goal));
  int cost = 0;
  for (size_t i = 0; i < route.size(); ++i) {
    const GridCell c = GridCellFromPosition(route[i]);
    EXPECT_EQ(GridPlanner::CellCenter(c), route[i]) << "not a cell centre";
    EXPECT_TRUE(p.InGrid(c));
    if (i == 0) continue;
    const GridCell prev = GridCellFromPosition(route[i - 1]);
    // Diagonal steps are allowed, so the larger of the two differences counts, not their sum.
    EXPECT_LE(std::max(std::abs(c.x - prev.x), std::abs(c.z - prev.z)), 1) << "a jump at step " << i;
    EXPECT_FALSE(c == prev) << "standing still at step " << i;
    cost += p.StepCost(prev, c);
  }
  return cost;
}

// Builds a grid from rows drawn from z = -half, 'x' marked; S and G the ends.
GridPlanner FromRows(const std::vector<std::string>& rows, GridCell& start, GridCell& goal, FakeClock* clock = nullptr) {
  // The rows must form a square with an odd side from 3 to 255; otherwise the planner picks
  // another size and the text no longer fits its cells.
  const int n = static_cast<int>(rows.size()), half = (n - 1) / 2;
  GridPlanner p(n, clock ? clock->Fn() : GridPlanner::Clock{});
  std::string text;
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      if (rows[z][x] == 'S') start = {x - half, z - half};
      if (rows[z][x] == 'G') goal = {x - half, z - half};
    }
    // Joined without line breaks, as each would take a cell.
    text += rows[z];
  }
  p.MarkMapText(text);
  return p;
}

TEST(GridPlanner, RoutesGoAroundWalls) {
  const struct {
    const char* what;
    std::vector<std::string> rows;
    int cost;         // of the route found
    // Where no gap is left, the wall is entered once: five free cells at 1 and one at 90 make 95.
    bool crossesWall;
  } cases[] = {
      {"round either end of a wall",
       {".......",
        "...x...",
        "...x...",
        "S..x..G",
        "...x...",
        "...x...",
        "......."},
       6, false},
      {"round its one open end",
       {"...x...",
        "...x...",
        "...x...",
        "S..x..G",
        "...x...",
        "...x...",
        "......."},
       6, false},
      {"a closed wall is crossed: marked cells cost, they do not forbid",
       {"...x...",
        "...x...",
        "...x...",
        "S..x..G",
        "...x...",
        "...x...",
        "...x..."},
       95, true},
      {"a pocket",
       {".........",
        ".xxxxxxx.",
        ".x.....x.",
        ".x..S..x.",
        ".x.....x.",
        ".xxxx.xx.",
        ".........",
        "...G.....",
        "........."},
       4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridCell start, goal;
    GridPlanner p = FromRows(c.rows, start, goal);
    std::vector<Vector3> route, reference;
    ASSERT_TRUE(p.FindPath(route, start, goal));
    const int cost = CheckRoute(p, route, start, goal);
    EXPECT_EQ(cost, c.cost);
    bool crosses = false;
    for (const Vector3& v : route) crosses |= p.CellCost(GridCellFromPosition(v)) > 1;
    EXPECT_EQ(crosses, c.crossesWall);
    ASSERT_TRUE(Reference::Find(p, start, goal, reference));
    // The very same cells, not just an equal cost: this also checks how ties are settled.
    EXPECT_EQ(route, reference);
  }
}

TEST(GridPlanner, RoutesMatchTheReferenceSearch) {
  // Random grids, walls and ends; among them many where a cheaper way into an
  // open or closed cell turns up later, which the open set must reorder for.
  GameSrand(2024);
  int found = 0, failed = 0;
  for (int round = 0; round < 1000; ++round) {
    // Odd sizes from 3 to 25.
    const int n = 3 + 2 * (GameRand() % 12);
    GridPlanner p(n);
    const int half = p.Half();
    const int density = GameRand() % 50;
    for (int i = 0; i < n * n; ++i) {
      // About one marked cell in four costs 20, the others 90, so that both detours and crossings
      // pay off.
      if (GameRand() % 100 < density) p.RaiseCellCost(i, GameRand() % 4 == 0 ? 2 : 9);
    }
    const GridCell start{GameRand() % n - half, GameRand() % n - half};
    const GridCell goal{GameRand() % n - half, GameRand() % n - half};
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<Vector3> route, reference;
    int expansions = 0;
    const bool ok = p.FindPath(route, start, goal);
    ASSERT_EQ(ok, Reference::Find(p, start, goal, reference, &expansions));
    // Taken off in the same order, the same cells are expanded before the goal.
    EXPECT_EQ(p.LastExpansions(), expansions);
    if (!ok) {
      ++failed;
      // Marks never close a cell, so only a marked goal can make the search fail.
      EXPECT_GT(p.CellCost(goal), 1) << "an open grid always has a route";
      EXPECT_TRUE(route.empty());
      continue;
    }
    ++found;
    CheckRoute(p, route, start, goal);
    ASSERT_EQ(route, reference);
  }
  // The density averages about a quarter, and so does the share of marked goals; some 750 rounds
  // should find a route.
  EXPECT_GT(found, 700);
  EXPECT_GT(failed, 0);
}

TEST(GridPlanner, SearchStopsAtItsTimeBudget) {
  std::vector<std::string> rows(41, std::string(41, '.'));
  // The wall leaves just the last row open while both ends lie in the first, so the search has to
  // spread over much of the grid.
  for (int z = 0; z < 40; ++z) rows[z][20] = 'x';
  rows[0][0] = 'S';
  rows[0][40] = 'G';
  const std::vector<Vector3> before = {Vector3(7, 7, 7)};

  // 1 ms a read: the budget runs out long before this search is done.
  FakeClock slow;
  slow.stepPerRead = 1;
  GridCell start, goal;
  GridPlanner p = FromRows(rows, start, goal, &slow);
  std::vector<Vector3> out = before;
  const uint32_t began = slow.now;
  EXPECT_FALSE(p.FindPath(out, start, goal));
  EXPECT_EQ(out, before);
  // The first read sets the start, t0. The search goes on while 200 ms or less have passed, so the
  // read that returns t0 + 201 is the last, and it leaves the clock at t0 + 202.
  EXPECT_EQ(slow.now - began, GridPlanner::kSearchBudgetMs + 2) << "the read at t0 + 201 gives up";

  // A clock that jumps past the budget at once, or to its very end.
  int reads = 0;
  // The first read is the start of the search, every later one comes 201 ms after it.
  GridPlanner r(41, [&] { return reads++ == 0 ? 0u : 201u; });
  EXPECT_FALSE(r.FindPath(out, {-20, -20}, {20, -20}));
  EXPECT_EQ(out, before);
  // The clock function counts in this variable, so it must begin at 0 again to give a start time.
  reads = 0;
  GridPlanner s(41, [&] { return reads++ == 0 ? 0u : 200u; });
  EXPECT_TRUE(s.FindPath(out, {-20, -20}, {20, -20})) << "200 ms is still within the budget";

  // Across the counter's wrap the budget still counts from the start.
  FakeClock wrap;
  wrap.now = UINT32_MAX - 50;
  wrap.stepPerRead = 0;
  GridPlanner w = FromRows(rows, start, goal, &wrap);
  out.clear();
  // With the clock standing still the same search succeeds, so the failure below is due to time
  // alone.
  EXPECT_TRUE(w.FindPath(out, start, goal));
  wrap.now = UINT32_MAX - 50;
  wrap.stepPerRead = 1;
  out.clear();
  EXPECT_FALSE(w.FindPath(out, start, goal));
  // Starting 51 ms before the wrap, the counter ends at 151. Only an unsigned difference from the
  // start gives the true time passed.
  EXPECT_EQ(wrap.now, UINT32_MAX - 50 + GridPlanner::kSearchBudgetMs + 2);
}

TEST(GridPlanner, DirectionFromTheCentre) {
  const struct {
    Vector3 at;
    // An angle in radians, used when the point gives no direction, at the centre or with NaN: its
    // cosine becomes x and its sine z.
    float fallback;
    Vector3 expected;
  } cases[] = {
      {Vector3(30, 9, 40), 0, Vector3(0.6f, 0, 0.8f)},
      {Vector3(0, 50, -2), 0, Vector3(0, 0, -1)},
      {Vector3(0, 0, 0), 0, Vector3(1, 0, 0)},
      {Vector3(0, 12, 0), std::numbers::pi_v<float> / 2, Vector3(0, 0, 1)},
      {Vector3(kNaN, 0, 0), std::numbers::pi_v<float>, Vector3(-1, 0, 0)},
      {Vector3(kInf, 0, 1), 0, Vector3(1, 0, 0)},
  };
  for (const auto& c : cases) {
    // The height plays no part: (30, 9, 40) is 50 from the centre and gives (0.6, 0, 0.8).
    const Vector3 d = DirectionFromCentre(c.at, c.fallback);
    EXPECT_NEAR(d.x, c.expected.x, 1e-6f);
    EXPECT_EQ(d.y, 0);
    EXPECT_NEAR(d.z, c.expected.z, 1e-6f);
  }
}

}  // namespace
