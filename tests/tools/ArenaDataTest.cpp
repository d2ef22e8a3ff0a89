// The arena folders the tournament asks for and the hazard models their
// hazard points call for.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "robots/ArenaDescription.h"
#include "match/HazardConfigFile.h"
#include "match/HazardPlacement.h"
#include "match/ai/GridPlanner.h"
#include "tests/tools/DatasetSupport.h"

namespace {

const char* const kTournamentArenas[] = {"th1L1", "th1L2", "th2L1", "th2L2", "th2L3", "th3L2", "th3L3"};

// Lets point names be searched without regard to case. The cast to unsigned char matters because
// toupper is undefined for negative values, which a plain char above 127 may be.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST(DatasetArenas, TournamentArenasHaveCompleteFolders) {
  // Gathered over all the arenas and compared once after the loop, so a single arena need not use
  // each kind.
  std::set<int> kinds;
  for (const char* key : kTournamentArenas) {
    SCOPED_TRACE(key);
    const std::string folder = std::string("Models/Arenas/") + key + "/";
    for (const char* ext : {".vxf", ".txt", ".bmp", ".adf"}) {
      EXPECT_TRUE(dataset::Exists(folder + key + ext)) << ext;
    }
    dataset::Loader loader;
    Model* model = loader.Load(folder + key + ".vxf");
    // The ASSERT checks end the whole test, later arenas included, because what follows uses their
    // result; the EXPECT checks let it go on and report more.
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->scene);
    EXPECT_GE(model->CameraCount(), 1);
    EXPECT_GE(model->LightCount(), 1);
    EXPECT_LE(model->LightCount(), 8);
    for (int i = 0; i < model->LightCount(); ++i) {
      EXPECT_TRUE(model->lights[i]->kind == VX_Light::kOmni || model->lights[i]->kind == VX_Light::kDirectional);
    }

    // The description, read as the game reads it: name, description, extent
    // and a planning map of one row per row of 40-unit cells.
    ArenaDescription text;
    ASSERT_TRUE(ReadArenaDescription(dataset::Path(folder + key + ".txt"), text));
    EXPECT_FALSE(text.displayName.empty());
    EXPECT_NE(text.displayName.front(), ' ');
    EXPECT_FALSE(text.description.empty());
    const float extent = text.extent;
    ASSERT_GT(extent, 100);
    const int n = GridPlanner::SizeForExtent(extent);
    EXPECT_EQ(text.mapLineCount, n) << "one map line per row of 40-unit cells";
    // The rows are stored end to end: with n = 20 the text must hold exactly 400 characters. The
    // next check allows only '.' and 'x', so a stray line break would fail as well.
    ASSERT_EQ(text.mapText.size(), static_cast<size_t>(n * n));
    EXPECT_EQ(text.mapText.find_first_not_of(".x"), std::string::npos);

    // The floor: its top is y = 0 under every start point, and the walls stand at +-extent.
    const VX_CollisionBox* floor = nullptr;
    for (int i = 0; i < model->CollisionObjectCount(); ++i) {
      const auto* box = model->CollisionObject(i)->As<VX_CollisionBox>();
      // A box at y = -5 with height 5 has its top at -5 + 5 = 0 and qualifies. The width test
      // keeps out small boxes that happen to end at the same level: for an extent of 400 it must
      // be at least 800.
      if (box && std::fabs(box->nodeTM.Translation().y + box->height) < 1e-3f && box->width >= 2 * extent) floor = box;
    }
    ASSERT_NE(floor, nullptr) << "no floor slab with its top at y = 0";
    EXPECT_GE(model->CollisionObjectCount(), 5) << "floor and four walls";

    std::vector<Vector3> starts, hazards;
    for (int i = 0; i < model->AttachmentPointCount(); ++i) {
      const VX_AttachmentPt& p = *model->AttachmentPoint(i);
      const Vector3 at = p.nodeTM.Translation();
      // The kind of a point is told by a part of its name, so "StartPoint01" counts as a start. A
      // point with neither word is still checked against the extent below.
      if (Upper(p.name).find("STARTPOINT") != std::string::npos) {
        starts.push_back(at);
        EXPECT_NEAR(at.y, 0, 1e-3f);
      }
      if (Upper(p.name).find("HAZARDPOINT") != std::string::npos) {
        hazards.push_back(at);
        EXPECT_NE(p.typeBits & kHazardTypeMask, 0u) << p.name;
        EXPECT_EQ(p.typeBits & HAZARD_NO_MODEL, 0u) << p.name << " allows a kind without a model";
      }
      EXPECT_LT(std::fabs(at.x), extent);
      EXPECT_LT(std::fabs(at.z), extent);
    }
    ASSERT_GE(starts.size(), 3u);
    EXPECT_GE(hazards.size(), 3u);
    for (size_t i = 0; i < starts.size(); ++i) {
      // Starting at i + 1 compares each pair once and keeps a point from being measured against
      // itself.
      for (size_t j = i + 1; j < starts.size(); ++j) {
        EXPECT_GE(Length(starts[i] - starts[j]), 150);
      }
      for (const Vector3& h : hazards) {
        // The hazard's height is dropped so that a raised one cannot pass on height alone: at (60,
        // 80, 0) from a start at the origin it is 60 away on the floor and fails, though the
        // straight distance is 100.
        EXPECT_GE(Length(Vector3(h.x, 0, h.z) - starts[i]), 90) << "a hazard on a start point";
      }
    }

    // Every layout entry names a hazard point that allows its code.
    const std::vector<HazardPointInfo> points = HazardPointsOf(*model);
    // The layouts are resolved against this list, so it has to find the same number of points as
    // the search by name above.
    EXPECT_EQ(points.size(), hazards.size());
    HazardConfigFile layouts(dataset::Path(folder + HazardLayoutFileName(std::string(key) + ".vxf")));
    EXPECT_EQ(layouts.ParseResult(), 1);
    EXPECT_GE(layouts.BlockCount(), 2) << "a choice of layouts";
    for (const HazardLayoutBlock& block : layouts.Blocks()) {
      SCOPED_TRACE("layout " + std::to_string(block.id));
      EXPECT_FALSE(block.entries.empty());
      const std::vector<HazardPlacement> placed = PlacementsFromLayout(block, points);
      // The loop below pairs placements with entries by index, so the counts must agree before it
      // runs.
      ASSERT_EQ(placed.size(), block.entries.size()) << "an entry that places nothing, or twice";
      for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].kind, block.entries[i].typeBit);
        // The no-model bit is masked out first, so an entry carrying that bit alone does not count
        // as a hazard.
        EXPECT_NE(placed[i].kind & kHazardTypeMask & ~HAZARD_NO_MODEL, 0u) << block.entries[i].name;
        kinds.insert(placed[i].kind);
      }
    }

    // The map marks the walls round the floor and every block on it, and
    // leaves the start points free and joined by routes that cross no mark.
    GridPlanner planner(n);
    planner.MarkMapText(text.mapText);
    const int half = planner.Half();
    // Walks all four edges at once. With a half of 10, i takes 21 values and 84 cells are checked,
    // the corners twice. A cost of 1 means a free cell, and anything above it a marked one.
    for (int i = -half; i <= half; ++i) {
      for (const GridCell edge : {GridCell{i, -half}, GridCell{i, half}, GridCell{-half, i}, GridCell{half, i}}) {
        EXPECT_GT(planner.CellCost(edge), 1) << "open edge cell " << edge.x << ", " << edge.z;
      }
    }
    for (int i = 0; i < model->CollisionObjectCount(); ++i) {
      const VX_CollisionObject* block = model->CollisionObject(i);
      // rfind from position 0 can match only at the start, so this is a prefix test:
      // "block_collision03" is taken, "old_block_collision" is not.
      if (block->name.rfind("block_collision", 0) != 0) continue;
      const GridCell cell = GridCellFromPosition(block->nodeTM.Translation());
      EXPECT_GT(planner.CellCost(cell), 1) << block->name << " is not on the map";
    }
    for (const Vector3& a : starts) {
      EXPECT_EQ(planner.CellCost(GridCellFromPosition(a)), 1) << "a start point on a marked cell";
      // Both directions of each pair are tried, and also the route from a point to itself, which
      // must succeed too.
      for (const Vector3& b : starts) {
        std::vector<Vector3> route;
        ASSERT_TRUE(planner.FindPath(route, GridCellFromPosition(a), GridCellFromPosition(b)));
        // Finding a route is not enough: marked cells have a cost rather than being ruled out
        // here, so each step is checked to lie on a free cell.
        for (const Vector3& step : route) EXPECT_EQ(planner.CellCost(GridCellFromPosition(step)), 1);
      }
    }
    EXPECT_TRUE(loader.Errors().empty());
  }
  // Between them the layouts stand every kind of hazard somewhere.
  EXPECT_EQ(kinds, (std::set<int>{HAZARD_OIL_SLICK, HAZARD_WATER_PUDDLE, HAZARD_FLOOR_SPIKES, HAZARD_SAW_BLADES,
                                  HAZARD_HARPOON, HAZARD_MOUNTED_HAMMER, HAZARD_FLAMETHROWER}));
}

// The parts a hazard model must contain, by node name. An empty list asks for no particular name,
// but the test still wants at least one collision object in each model.
struct HazardModel {
  const char* file;
  std::vector<const char*> meshNodes;
  std::vector<const char*> collisions;
};

const HazardModel kHazards[] = {
    {"hz_oil-slick.vxf", {}, {}},
    {"hz_waterpuddle.vxf", {}, {}},
    {"hz_floor_spikes.vxf", {"hz_spikes_pltfrm", "hz_spikes"}, {"hz_floor_spikes_collision02"}},
    {"hz_sawblades.vxf", {"hz_sawblades_pltfrm", "hz_sawblade01"}, {"hz_sawblade_collision01"}},
    {"hz_harpoon.vxf",
     {"hz_harpoon_base", "hz_harpoon_shaft01", "hz_harpoon_shaft02", "hz_harpoon_shaft03", "hz_harpoon_shaft04",
      "hz_harpoon_shaft05", "hz_harpoon_shaft06"},
     {"hz_harpoon_base_collision", "harpoon_collision01", "harpoon_collision02", "harpoon_collision03",
      "harpoon_collision04", "harpoon_collision05", "harpoon_collision06"}},
    {"hz_mounted-hammer.vxf",
     {"hz_mounted-hammer_mount", "hz_mounted-hammer_hammer"},
     {"hz_mounted-hammer_mount_collision", "hz_mounted-hammer_collision"}},
    {"hz_flamethrower.vxf", {}, {"hz_flame_particle_collision"}},
};

TEST(DatasetHazards, HazardModelsHaveTheirPartsAndCollision) {
  for (const HazardModel& h : kHazards) {
    SCOPED_TRACE(h.file);
    dataset::Loader loader;
    Model* model = loader.Load(std::string("Models/Hazards/") + h.file);
    ASSERT_NE(model, nullptr);
    EXPECT_GE(model->CollisionObjectCount(), 1) << "contacts reach the hazard through its collision";
    for (const char* node : h.meshNodes) {
      // The lookup's result is an index, and a negative one means that the model has no such node.
      EXPECT_GE(dataset::MeshNode(*model, node), 0) << node;
    }
    for (const char* col : h.collisions) {
      EXPECT_GE(dataset::CollisionObject(*model, col), 0) << col;
    }
    EXPECT_TRUE(loader.Errors().empty());
  }
}

// Takes the largest y among the mesh's own vertices, without applying the node's transform. The
// node must exist and have a mesh, since the index found is used unchecked; a mesh without
// vertices gives -1e9.
float HighestPoint(const Model& model, const char* node) {
  float top = -1e9f;
  for (const Vector3& v : model.GeoObject(dataset::MeshNode(model, node))->mesh.vertices) top = std::max(top, v.y);
  return top;
}

TEST(DatasetHazards, SinkingPartsHideBelowTheFloorAtRest) {
  // At rest the spikes sit 14.2 units and the saw blade 17 units lower than
  // modelled: then nothing of them may show above the floor plate.
  dataset::Loader loader;
  Model* spikes = loader.Load("Models/Hazards/hz_floor_spikes.vxf");
  Model* saw = loader.Load("Models/Hazards/hz_sawblades.vxf");
  ASSERT_TRUE(spikes && saw);
  // With the line below, this holds the modelled top of the spikes above 8 and at most 14.5: a top
  // at 14.0 rests at -0.2, under the 0.3 allowed for the plate.
  EXPECT_LE(HighestPoint(*spikes, "hz_spikes") - 14.2f, 0.3f);
  EXPECT_GT(HighestPoint(*spikes, "hz_spikes"), 8) << "and they reach a robot when they strike";
  EXPECT_LE(HighestPoint(*saw, "hz_sawblade01") - 17, 0.3f);
}

// Reads four bytes as a little-endian number, starting from the highest: 10 27 00 00 in hex
// becomes 0x2710, which is 10000. The caller must make sure that at + 3 lies inside the string.
uint32_t Word(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

TEST(DatasetHazards, EveryKindHasItsSounds) {
  // What the hazards load: the strike sounds, and the flamethrower's crackle.
  for (const char* name : {"firehazard.wav", "firecrackle.wav", "hazard_harpoon.wav", "hazard_spikes.wav",
                           "hazard_saw_spinupdown.wav", "hazard_hammer.wav"}) {
    SCOPED_TRACE(name);
    const std::string wav = dataset::Read(std::string("sounds/") + name);
    // Guards the fixed offsets read below, the last of which covers bytes 40 to 43.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    // The word at 20 holds two 16-bit fields, the format and the channel count. For mono PCM it
    // reads 0x00010001, and the mask leaves the 1 of the format.
    EXPECT_EQ(Word(wav, 20) & 0xFFFF, 1u) << "PCM";
    // Finding the data chunk at 36 means that the format chunk has its plain 16-byte size and
    // nothing stands between them, so the data length can be read at 40.
    EXPECT_EQ(wav.substr(36, 4), "data");
    const uint32_t bytesPerSecond = Word(wav, 28);
    // Long enough to be heard, short enough to be a strike.
    EXPECT_GT(Word(wav, 40), bytesPerSecond / 10);
    // At 44100 bytes per second the two limits are 4410 and 352800 bytes, which is a tenth of a
    // second and eight seconds.
    EXPECT_LT(Word(wav, 40), bytesPerSecond * 8);
  }
}

}  // namespace
