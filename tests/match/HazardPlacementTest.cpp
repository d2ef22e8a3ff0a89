/*
 * Checks how an arena's hazard points become placements, which are pairs of a point's index and a
 * kind. PlacementsFromLayout pairs the entries of a block with points by name and allowed bits,
 * RandomPlacements draws distinct points and a kind for each, and ChooseHazardPlacements picks one
 * block of a file or falls back to the random way. The draws come from one shared generator, so
 * the tests call GameSrand first to make them repeatable and judge fairness by counts over many
 * draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assets/vxf/Model.h"
#include "core/math/Random.h"
#include "match/HazardPlacement.h"
#include "tests/support/TestSupport.h"

namespace {

// Three points: flames or blades on the first, a puddle (and a mounting bit
// that is no hazard) on the second, nothing on the third.
const std::vector<HazardPointInfo> kPoints = {
    {"HazardPoint01", HAZARD_FLAMETHROWER | HAZARD_SAW_BLADES, {}},
    {"HazardPoint02", HAZARD_WATER_PUDDLE | ATTACH_N, {}},
    {"HazardPoint03", 0, {}},
};

HazardLayoutBlock Block(std::vector<HazardLayoutEntry> entries) { return HazardLayoutBlock{0, std::move(entries)}; }

// The first number of a placement is the index in kPoints, so HazardPoint02 gives 1. A code of -1
// has all its bits set and so overlaps whatever bits a point has: it pairs with HazardPoint02 and
// is carried on as -1, while HazardPoint03 has no bits and gets nothing.
TEST(HazardPlacement, LayoutEntriesMatchNamesAndAllowedKinds) {
  const struct {
    const char* what;
    std::vector<HazardLayoutEntry> entries;
    std::vector<HazardPlacement> expected;
  } cases[] = {
      {"allowed kinds in entry order",
       {{"HazardPoint02", HAZARD_WATER_PUDDLE}, {"HazardPoint01", HAZARD_FLAMETHROWER}},
       {{1, HAZARD_WATER_PUDDLE}, {0, HAZARD_FLAMETHROWER}}},
      {"a kind the point does not allow", {{"HazardPoint01", HAZARD_HARPOON}}, {}},
      {"a point the arena lacks", {{"HazardPoint09", HAZARD_SAW_BLADES}}, {}},
      {"names are case-sensitive", {{"hazardpoint01", HAZARD_SAW_BLADES}}, {}},
      {"two entries on one point place both",
       {{"HazardPoint01", HAZARD_SAW_BLADES}, {"HazardPoint01", HAZARD_FLAMETHROWER}},
       {{0, HAZARD_SAW_BLADES}, {0, HAZARD_FLAMETHROWER}}},
      {"a bad code still pairs with a point that has bits", {{"HazardPoint02", -1}, {"HazardPoint03", -1}},
       {{1, -1}}},
      {"an empty entry", {{"", -1}}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlacementsFromLayout(Block(c.entries), kPoints), c.expected) << c.what;
  }
  // Two points of one name both take the entry.
  const std::vector<HazardPointInfo> twins = {{"P", HAZARD_OIL_SLICK}, {"P", HAZARD_OIL_SLICK}};
  EXPECT_EQ(PlacementsFromLayout(Block({{"P", HAZARD_OIL_SLICK}}), twins),
            (std::vector<HazardPlacement>{{0, HAZARD_OIL_SLICK}, {1, HAZARD_OIL_SLICK}}));
}

TEST(HazardPlacement, RandomPlacementTakesDistinctPointsWithAllowedKinds) {
  std::vector<HazardPointInfo> many;
  // Each point has one bit of its own, so a kind taken from the wrong point fails the overlap
  // check below.
  for (int i = 0; i < 7; ++i) many.push_back({"P" + std::to_string(i), static_cast<uint32_t>(HAZARD_OIL_SLICK << i)});
  const std::vector<HazardPointInfo> two(kPoints.begin(), kPoints.begin() + 2);
  const std::vector<HazardPointInfo>& all = many;
  for (const std::vector<HazardPointInfo>* points : {&all, &two, &kPoints}) {
    // Collects the indices over all 2000 seeds, to show that no point is out of reach of the draw.
    std::set<int> seen;
    for (unsigned seed = 0; seed < 2000; ++seed) {
      GameSrand(seed);
      const std::vector<HazardPlacement> got = RandomPlacements(*points);
      ASSERT_EQ(got.size(), std::min<size_t>(points->size(), kMaxRandomHazards));
      std::set<int> indices;
      for (const HazardPlacement& p : got) {
        ASSERT_GE(p.point, 0);
        ASSERT_LT(p.point, static_cast<int>(points->size()));
        indices.insert(p.point);
        seen.insert(p.point);
        // The mask takes off mounting bits. A point left without hazard bits is still drawn and
        // uses up a place, with -1 as its kind.
        const uint32_t bits = (*points)[p.point].typeBits & kHazardTypeMask;
        if (bits == 0) {
          EXPECT_EQ(p.kind, -1);
        } else {
          // Overlap alone would let a mix of several bits pass, so the kind must also be a single
          // bit.
          EXPECT_NE(bits & static_cast<uint32_t>(p.kind), 0u);
          EXPECT_EQ(std::popcount(static_cast<uint32_t>(p.kind)), 1);
        }
      }
      EXPECT_EQ(indices.size(), got.size()) << "a point drawn twice";
    }
    EXPECT_EQ(seen.size(), points->size()) << "every point gets its turn";
  }
  EXPECT_TRUE(RandomPlacements({}).empty());
}

// Three hazard bits share 30000 picks, about 10000 each. The mounting bit must not show up as a
// fourth result, and with nothing but mounting bits the pick is -1.
TEST(HazardPlacement, PickedKindsAreEquallyLikely) {
  const uint32_t bits = HAZARD_OIL_SLICK | HAZARD_HARPOON | HAZARD_FLAMETHROWER | ATTACH_S;
  std::map<int, int> counts;
  GameSrand(7);
  for (int i = 0; i < 30000; ++i) ++counts[PickHazardBit(bits)];
  ASSERT_EQ(counts.size(), 3u);
  for (const auto& [bit, n] : counts) EXPECT_NEAR(n, 10000, 500) << bit;
  EXPECT_EQ(PickHazardBit(ATTACH_N | ATTACH_W), -1);
}

TEST(HazardPlacement, OneOfTheLayoutsOrAtRandom) {
  bwtest::TempDir tmp;
  // Each block holds one entry with a kind of its own, so the kind of the single placement tells
  // which block was chosen.
  HazardConfigFile three(tmp.Write("three.adf",
                                   "ADF\n[Hazard Configuration]\n{\nHazardPoint01 WF\n}\n"
                                   "[Hazard Configuration]\n{\nHazardPoint01 SB\n}\n"
                                   "[Hazard Configuration]\n{\nHazardPoint02 WS\n}\n"));
  ASSERT_EQ(three.BlockCount(), 3);
  std::map<int, int> chosen;  // by the first pair's kind
  for (unsigned seed = 0; seed < 3000; ++seed) {
    GameSrand(seed);
    const std::vector<HazardPlacement> got = ChooseHazardPlacements(&three, kPoints);
    ASSERT_EQ(got.size(), 1u);
    ++chosen[got[0].kind];
  }
  EXPECT_EQ(chosen.size(), 3u);
  for (const auto& [bit, n] : chosen) EXPECT_NEAR(n, 1000, 150) << bit;

  // No file, or one without layouts: random placement, the same draws as
  // RandomPlacements makes.
  HazardConfigFile none(tmp.Write("none.adf", "XDF\n[Hazard Configuration]\n{\nHazardPoint01 WF\n}\n"));
  // The cast gives both list elements the same pointer type, which the braced list needs.
  for (const HazardConfigFile* file : {static_cast<HazardConfigFile*>(nullptr), &none}) {
    GameSrand(11);
    const std::vector<HazardPlacement> got = ChooseHazardPlacements(file, kPoints);
    // Seeding again with the same value makes the two results comparable. They agree only if the
    // fallback makes no draw of its own before the random placement.
    GameSrand(11);
    EXPECT_EQ(got, RandomPlacements(kPoints));
    EXPECT_EQ(got.size(), 3u);
  }
}

}  // namespace
