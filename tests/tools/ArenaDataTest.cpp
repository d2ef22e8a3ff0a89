// The arena folders the tournament asks for and the hazard models their
// hazard points call for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/DatasetSupport.h"

namespace {

const char* const kTournamentArenas[] = {"th1L1", "th1L2", "th2L1", "th2L2", "th2L3", "th3L2", "th3L3"};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// The first token of a line and the rest after the delimiter that ended it,
// as the arena description reader splits them.
std::pair<std::string, std::string> KeyValue(const std::string& line) {
  const size_t start = line.find_first_not_of(" ,=");
  if (start == std::string::npos) return {};
  const size_t end = line.find_first_of(" ,=", start);
  if (end == std::string::npos) return {line.substr(start), ""};
  return {line.substr(start, end - start), line.substr(end + 1)};
}

TEST(DatasetArenas, TournamentArenasHaveCompleteFolders) {
  for (const char* key : kTournamentArenas) {
    SCOPED_TRACE(key);
    const std::string folder = std::string("Models/Arenas/") + key + "/";
    for (const char* ext : {".vxf", ".txt", ".bmp", ".adf"}) {
      EXPECT_TRUE(dataset::Exists(folder + key + ext)) << ext;
    }
    dataset::Loader loader;
    Model* model = loader.Load(folder + key + ".vxf");
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->scene);
    EXPECT_GE(model->CameraCount(), 1);
    EXPECT_GE(model->LightCount(), 1);
    EXPECT_LE(model->LightCount(), 8);
    for (int i = 0; i < model->LightCount(); ++i) {
      EXPECT_TRUE(model->lights[i]->kind == VX_Light::kOmni || model->lights[i]->kind == VX_Light::kDirectional);
    }

    // The description: name, description, extent and the planning map.
    float extent = 0;
    int mapLines = -1;
    std::string name, desc, map;
    const std::vector<std::string> lines = Lines(dataset::Read(folder + key + ".txt"));
    for (size_t i = 0; i < lines.size(); ++i) {
      const auto [k, v] = KeyValue(lines[i]);
      if (k == "name") name = v;
      if (k == "desc") desc = v;
      if (k == "extent") extent = std::strtof(v.c_str(), nullptr);
      if (k == "map") {
        mapLines = std::atoi(v.c_str());
        for (int j = 1; j <= mapLines && i + j < lines.size(); ++j) map += lines[i + j] + "\n";
        i += mapLines;
      }
    }
    EXPECT_FALSE(name.empty());
    EXPECT_FALSE(desc.empty());
    EXPECT_EQ(desc.find('='), std::string::npos);
    ASSERT_GT(extent, 100);
    int n = static_cast<int>(2 * extent / 40) + 1;
    if (n % 2 == 0) ++n;
    ASSERT_EQ(mapLines, n) << "one map line per row of 40-unit cells";
    for (const std::string& row : Lines(map)) {
      EXPECT_EQ(static_cast<int>(row.size()), n);
      EXPECT_EQ(row.find_first_not_of(".x"), std::string::npos);
    }

    // The floor: its top is y = 0 under every start point, and the walls stand at +-extent.
    const VX_CollisionBox* floor = nullptr;
    for (int i = 0; i < model->CollisionObjectCount(); ++i) {
      const auto* box = model->CollisionObject(i)->As<VX_CollisionBox>();
      if (box && std::fabs(box->nodeTM.Translation().y + box->height) < 1e-3f && box->width >= 2 * extent) floor = box;
    }
    ASSERT_NE(floor, nullptr) << "no floor slab with its top at y = 0";
    EXPECT_GE(model->CollisionObjectCount(), 5) << "floor and four walls";

    std::vector<Vector3> starts, hazards;
    for (int i = 0; i < model->AttachmentPointCount(); ++i) {
      const VX_AttachmentPt& p = *model->AttachmentPoint(i);
      const Vector3 at = p.nodeTM.Translation();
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
      for (size_t j = i + 1; j < starts.size(); ++j) {
        EXPECT_GE(Length(starts[i] - starts[j]), 150);
      }
      for (const Vector3& h : hazards) {
        EXPECT_GE(Length(Vector3(h.x, 0, h.z) - starts[i]), 90) << "a hazard on a start point";
      }
    }

    // Every layout entry names a hazard point that allows its code.
    const std::vector<std::string> adf = Lines(dataset::Read(folder + key + ".adf"));
    ASSERT_FALSE(adf.empty());
    EXPECT_EQ(Upper(adf[0].substr(0, 3)), "ADF");
    int blocks = 0;
    for (size_t i = 1; i < adf.size(); ++i) {
      if (adf[i] != "[Hazard Configuration]") continue;
      ++blocks;
      int entries = 0;
      for (size_t j = i + 2; j < adf.size() && adf[j].find('}') == std::string::npos; ++j, ++entries) {
        std::istringstream words(adf[j]);
        std::string point, equals, code;
        words >> point >> equals >> code;
        const int bit = HazardTypeFromCode(code.c_str());
        ASSERT_GT(bit, 0) << adf[j];
        const int index = model->FindAttachmentPoint(point);
        ASSERT_GE(index, 0) << point;
        EXPECT_TRUE(model->AttachmentPointHasType(index, static_cast<uint32_t>(bit))) << adf[j];
      }
      EXPECT_GT(entries, 0);
    }
    EXPECT_GE(blocks, 1);
    EXPECT_TRUE(loader.Errors().empty());
  }
}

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
      EXPECT_GE(dataset::MeshNode(*model, node), 0) << node;
    }
    for (const char* col : h.collisions) {
      EXPECT_GE(dataset::CollisionObject(*model, col), 0) << col;
    }
    EXPECT_TRUE(loader.Errors().empty());
  }
}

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
  EXPECT_LE(HighestPoint(*spikes, "hz_spikes") - 14.2f, 0.3f);
  EXPECT_GT(HighestPoint(*spikes, "hz_spikes"), 8) << "and they reach a robot when they strike";
  EXPECT_LE(HighestPoint(*saw, "hz_sawblade01") - 17, 0.3f);
}

}  // namespace
