/*
 * Builds the arena's triangles and the robots' starting places and headings by arithmetic alone,
 * keeping no state between calls, so both libraries' scenes get the same input. Every arena
 * surface goes through Quad, a block's by way of Block.
 */
#include "BenchScene.h"

namespace benchscene {

namespace {

// Makes triangles abc and acd, so the corners must follow the outline. n, read before the insert,
// is a's index.
void Quad(TriangleSoup& soup, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  const int32_t n = static_cast<int32_t>(soup.vertices.size());
  soup.vertices.insert(soup.vertices.end(), {a, b, c, d});
  soup.indices.insert(soup.indices.end(), {n, n + 1, n + 2, n, n + 2, n + 3});
}

// The bottom face is left out: the blocks stand on the floor at y = 0.
void Block(TriangleSoup& soup, Vector3 lo, Vector3 hi) {
  const Vector3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                        {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  Quad(soup, p[4], p[5], p[6], p[7]);
  Quad(soup, p[0], p[1], p[5], p[4]);
  Quad(soup, p[1], p[2], p[6], p[5]);
  Quad(soup, p[2], p[3], p[7], p[6]);
  Quad(soup, p[3], p[0], p[4], p[7]);
}

}  // namespace

TriangleSoup ArenaTriangles() {
  TriangleSoup soup;
  constexpr float kExtent = 300.0f, kCell = 40.0f, kWall = 120.0f;
  for (float x = -kExtent; x < kExtent; x += kCell) {
    for (float z = -kExtent; z < kExtent; z += kCell) {
      Quad(soup, Vector3(x, 0, z), Vector3(x, 0, z + kCell), Vector3(x + kCell, 0, z + kCell), Vector3(x + kCell, 0, z));
    }
  }
  // Three rows of 15 cells a wall; the corner order differs between walls so that each one's (b -
  // a) x (c - a) points into the arena.
  for (float s = -kExtent; s < kExtent; s += kCell) {
    for (float h = 0; h < kWall; h += kCell) {
      Quad(soup, Vector3(s, h, -kExtent), Vector3(s + kCell, h, -kExtent), Vector3(s + kCell, h + kCell, -kExtent),
           Vector3(s, h + kCell, -kExtent));
      Quad(soup, Vector3(s, h, kExtent), Vector3(s, h + kCell, kExtent), Vector3(s + kCell, h + kCell, kExtent),
           Vector3(s + kCell, h, kExtent));
      Quad(soup, Vector3(-kExtent, h, s), Vector3(-kExtent, h + kCell, s), Vector3(-kExtent, h + kCell, s + kCell),
           Vector3(-kExtent, h, s + kCell));
      Quad(soup, Vector3(kExtent, h, s), Vector3(kExtent, h, s + kCell), Vector3(kExtent, h + kCell, s + kCell),
           Vector3(kExtent, h + kCell, s));
    }
  }
  Block(soup, Vector3(-230, 0, -230), Vector3(-190, 30, -190));
  Block(soup, Vector3(190, 0, 190), Vector3(230, 30, 230));
  Block(soup, Vector3(-20, 0, 200), Vector3(20, 50, 240));
  return soup;
}

std::vector<RobotStart> RobotStarts(int count, bool headOn) {
  std::vector<RobotStart> starts;
  for (int i = 0; i < count; ++i) {
    if (headOn) {
      // Integer division puts both robots of a pair in one lane: 0 and 1 at x = -150, 2 and 3 at
      // -50.
      const float x = -150.0f + 100.0f * static_cast<float>(i / 2);
      const bool first = i % 2 == 0;
      starts.push_back(RobotStart{Vector3(x, kRobotY, first ? -50.0f : 50.0f), first ? 1.0f : -1.0f});
    } else {
      // Centres the row on x = 0: two robots stand at -25 and 25.
      const float x = -25.0f * static_cast<float>(count - 1) + 50.0f * static_cast<float>(i);
      starts.push_back(RobotStart{Vector3(x, kRobotY, -100.0f), 1.0f});
    }
  }
  return starts;
}

float TurnAngle(int frame, int robot) {
  // One full swing takes about 63 frames (2 pi / 0.1); neighbours are a radian out of phase.
  return 0.3f * std::sin(0.1f * static_cast<float>(frame) + static_cast<float>(robot));
}

}  // namespace benchscene
