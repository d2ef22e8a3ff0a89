/*
 * Checks how ModelManager turns a path into a key and hands out one Model per key. The tests write
 * small files into a temporary directory, load them through the manager and compare pointers,
 * reference counts and the number of models held. Further tests give it files it cannot read,
 * which leave nothing behind, and one cut short, whose objects up to the cut stay in the model.
 */
#include <gtest/gtest.h>

#include "assets/vxf/Model.h"
#include "assets/vxf/ModelManager.h"
#include "tests/assets/vxf/VxfTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace vxftest;

namespace {

TEST(ModelManagerTest, KeyIsThePathWithTheFileNameCutAtItsFirstDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"Models/Bots/ch_type01_bin.vxf", "Models/Bots/ch_type01_bin"},
      {"/opt/game v1.2/Models/x.vxf", "/opt/game v1.2/Models/x"},
      {"dir.v1/a.vxf", "dir.v1/a"},
      {"dir/x.lod.vxf", "dir/x"},
      {"Models\\Arenas\\pit.old\\arena.vxf", "Models\\Arenas\\pit.old\\arena"},
      {"dir/..hidden.vxf", "dir/hidden"},
      {"noextension", "noextension"},
      {"dir/...", "dir/"},
      {"", ""},
  };
  // Dots at the start of the file name are skipped before the cut is made, so "..hidden.vxf" gives
  // "hidden" and "..." leaves just the folder. Dots in folder names do not count.
  for (const auto& [path, key] : cases) {
    EXPECT_EQ(ModelKeyFromPath(path), key) << path;
    EXPECT_EQ(Model(path).key, key) << path;
  }
}

TEST(ModelManagerTest, ModelsAreSharedByKey) {
  bwtest::TempDir dir;
  const std::string bytes = MakeFullModel()->WriteBytes();
  for (const char* name : {"a.vxf", "A.vxf", "x.lod.vxf", "x.vxf", "dir.v1/a.vxf", "dir.v1/b.vxf"}) {
    dir.Write(name, bytes);
  }
  ModelManager manager;
  Model* a = manager.Load(dir.File("a.vxf").c_str());
  ASSERT_TRUE(a);
  // The count holds the extra loads: 0 after the first Load, 1 after the second.
  EXPECT_EQ(a->referenceCount, 0);
  EXPECT_EQ(manager.Load(dir.File("a.vxf").c_str()), a);
  EXPECT_EQ(a->referenceCount, 1);
  EXPECT_NE(manager.Load(dir.File("A.vxf").c_str()), a) << "letter case counts";
  Model* lod = manager.Load(dir.File("x.lod.vxf").c_str());
  EXPECT_EQ(manager.Load(dir.File("x.vxf").c_str()), lod) << "one name, two extensions";
  Model* inDotted = manager.Load(dir.File("dir.v1/a.vxf").c_str());
  ASSERT_TRUE(inDotted);
  EXPECT_NE(inDotted, a);
  EXPECT_NE(manager.Load(dir.File("dir.v1/b.vxf").c_str()), inDotted) << "a dot in a folder name shares nothing";
  // Seven loads leave five models, because the second a.vxf and x.vxf found their keys taken.
  EXPECT_EQ(manager.Count(), 5);
  // The lookup wants the whole key, folder included and extension cut.
  EXPECT_EQ(manager.FindModel(dir.File("x")), lod);
  EXPECT_EQ(manager.FindModel("x"), nullptr);

  // A shared model is loaded once: converted once, with its draw arrays.
  EXPECT_TRUE(a->loaded && a->converted);
  EXPECT_EQ(a->GeoObject(0)->mesh.builtVertexCount, 4);
}

TEST(ModelManagerTest, BadFilesGiveNoModel) {
  bwtest::TempDir dir;
  dir.Write("bad.vxf", "VXA junk");
  ReportLog log;
  ModelManager manager;
  EXPECT_EQ(manager.Load(nullptr), nullptr);
  EXPECT_EQ(manager.Load(dir.File("missing.vxf").c_str()), nullptr);
  EXPECT_EQ(manager.Load(dir.File("bad.vxf").c_str()), nullptr);
  // A failed load leaves no entry under its key.
  EXPECT_EQ(manager.Count(), 0);
  EXPECT_TRUE(log.HasLine("Error Reading Binary Header"));
}

TEST(ModelManagerTest, ADamagedBodyKeepsWhatWasReadBeforeTheDamage) {
  auto source = MakeFullModel();
  source->scene.reset();
  source->materialList.reset();
  const std::string bytes = source->WriteBytes();
  bwtest::TempDir dir;
  // Cut inside the second attachment point.
  const std::string cut = dir.Write("cut.vxf", bytes.substr(0, OffsetOf(bytes, "att-point2") + 3));
  ReportLog log;
  ModelManager manager;
  Model* model = manager.Load(cut.c_str());
  ASSERT_TRUE(model);
  EXPECT_EQ(ObjectNames(*model), (std::vector<std::string>{"body", "plain", "att-point1"}));
  EXPECT_EQ(model->GeoObjectCount(), 2);
  EXPECT_EQ(model->AttachmentPointCount(), 1);
  EXPECT_TRUE(log.HasBox("Error Reading VX_AttachmentPt Data")) << log.Dump();
}

}  // namespace
