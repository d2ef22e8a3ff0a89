/*
 * Pins down what a model instance answers about its nodes, material textures and child instances,
 * both without a model and after one is set. Models are built by hand, passed to SetModel as raw
 * pointers and kept alive by the test body for as long as the instance uses them. Node state is
 * there right after SetModel, but texture lookups give -1 until BuildMaterialTextureTable has run.
 * Lookups outside the valid range are expected to give a neutral value: null, -1 or zero.
 */
#include <gtest/gtest.h>

#include "tests/physics/PhysicsFixtures.h"
#include "world/ModelInstance.h"

using namespace phystest;

namespace {

// The index doubles as the value MaterialTexture has to return, so giving every texture a
// different one shows exactly which entry a lookup reached.
std::unique_ptr<VX_Texture> Texture(int32_t index) {
  auto t = std::make_unique<VX_Texture>();
  t->textureIndex = index;
  return t;
}

// Material 0: textures 7 and 8. Material 1: texture 9 of its own and two
// sub-materials with textures 20 and (21, 22).
std::unique_ptr<Model> TexturedModel() {
  // Nodes are numbered in the order they are added: body 0, Wheel 1, wheel 2. The last two differ
  // only in case, which the name lookup test relies on.
  auto model = ModelBuilder().Add(MeshNode("body")).Add(MeshNode("Wheel")).Add(MeshNode("wheel")).Build();
  model->materialList = std::make_unique<VX_MaterialList>();
  auto plain = std::make_unique<VX_Material>();
  plain->textures.Add(Texture(7));
  plain->textures.Add(Texture(8));
  model->materialList->Add(std::move(plain));
  auto multi = std::make_unique<VX_Material>();
  multi->textures.Add(Texture(9));
  auto sub0 = std::make_unique<VX_Material>();
  sub0->textures.Add(Texture(20));
  auto sub1 = std::make_unique<VX_Material>();
  sub1->textures.Add(Texture(21));
  sub1->textures.Add(Texture(22));
  // The order of these two calls fixes the sub-material numbers the tests use: textures 21 and 22
  // sit under sub 1.
  multi->subMaterials.Add(std::move(sub0));
  multi->subMaterials.Add(std::move(sub1));
  model->materialList->Add(std::move(multi));
  return model;
}

TEST(ModelInstance, WithoutModelEveryQueryIsNeutral) {
  ModelInstance instance;
  EXPECT_EQ(instance.NodeLocal(0), nullptr);
  EXPECT_EQ(instance.NodeWorld(0), nullptr);
  EXPECT_EQ(instance.NodeVector(0), nullptr);
  EXPECT_EQ(instance.NodeVectorX(0), 0.0f);
  EXPECT_EQ(instance.MaterialTexture(0, -1, 0), -1);
  EXPECT_EQ(instance.BuildMaterialTextureTable(), 0);
  EXPECT_EQ(instance.FindMeshNode("body"), -1);
  EXPECT_EQ(instance.skinColor, 0xFFFFFFFFu);
  EXPECT_EQ(instance.scale, Vector3(1, 1, 1));
  instance.SetNodeLocalMatrix(0, Matrix4::Identity());  // changes nothing, must not crash
}

TEST(ModelInstance, NodesFollowTheModelsGeometryObjects) {
  auto model = TexturedModel();
  // Holds a collision box and no mesh node, so an instance set to it must report zero nodes.
  auto empty = ModelBuilder().Add(Box("only collision", 1, 1, 1)).Build();
  ModelInstance instance;
  instance.SetModel(model.get());
  ASSERT_EQ(instance.NodeCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(std::equal(instance.NodeLocal(i)->m, instance.NodeLocal(i)->m + 16, Matrix4::Identity().m));
    EXPECT_EQ(*instance.NodeVector(i), Vector3());
  }
  EXPECT_EQ(instance.NodeLocal(3), nullptr);
  EXPECT_EQ(instance.NodeLocal(-1), nullptr);

  Matrix4 m = Matrix4::Identity();
  // One element away from identity is enough to tell a written matrix from the initial one. The
  // local matrix goes to node 2 and the world matrix to node 1.
  m.m[12] = 5.0f;
  instance.SetNodeLocalMatrix(2, m);
  instance.SetNodeWorldMatrix(1, m);
  EXPECT_EQ(instance.NodeLocal(2)->m[12], 5.0f);
  EXPECT_EQ(instance.NodeWorld(1)->m[12], 5.0f);
  instance.NodeVector(1)->y = 3.0f;
  EXPECT_EQ(instance.NodeVectorY(1), 3.0f);

  // Names are matched exactly, case included; the first match wins.
  EXPECT_EQ(instance.FindMeshNode("wheel"), 2);
  EXPECT_EQ(instance.FindMeshNode("Wheel"), 1);
  EXPECT_EQ(instance.FindMeshNode("whee"), -1);

  // Built here so that the final check means something: two materials are known before the switch,
  // and setting the other model must drop them.
  ASSERT_EQ(instance.BuildMaterialTextureTable(), 2);
  instance.SetModel(empty.get());
  EXPECT_EQ(instance.NodeCount(), 0);
  EXPECT_EQ(instance.NodeLocal(0), nullptr);
  EXPECT_EQ(instance.MaterialCount(), 0);
}

TEST(ModelInstance, MaterialTableAddressesMaterialsAndSubMaterials) {
  auto model = TexturedModel();
  ModelInstance instance;
  instance.SetModel(model.get());
  EXPECT_EQ(instance.MaterialTexture(0, -1, 0), -1) << "the table is empty until built";
  ASSERT_EQ(instance.BuildMaterialTextureTable(), 2);

  // Sub -1 means the textures of the material itself, 0 and up a sub-material, and an expected -1
  // means no such entry. So {1, 1, 1} is the second texture of the second sub-material, 22, while
  // {0, 0, 0} finds nothing because material 0 has no sub-materials.
  struct Case {
    int material, sub, slot, expected;
  } cases[] = {
      {0, -1, 0, 7}, {0, -1, 1, 8}, {0, -1, 2, -1}, {0, 0, 0, -1}, {1, -1, 0, 9},  {1, 0, 0, 20},
      {1, 1, 1, 22}, {1, 2, 0, -1}, {1, -2, 0, -1}, {2, -1, 0, -1}, {-1, -1, 0, -1}, {1, 1, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(instance.MaterialTexture(c.material, c.sub, c.slot), c.expected)
        << c.material << " " << c.sub << " " << c.slot;
  }

  instance.SetMaterialTexture(1, 0, 0, 99);
  EXPECT_EQ(instance.MaterialTexture(1, 0, 0), 99);
  EXPECT_EQ(instance.BaseMaterialTexture(1, 0, 0), 20);
  EXPECT_EQ(instance.MaterialTexture(1, -1, 0), 9) << "sub -1 and sub 0 are different entries";
  instance.SetMaterialTexture(1, 5, 0, 1);  // out of range: nothing

  // Both start away from zero, so the zeros expected below must have been written by the call.
  float real = -1.0f;
  int integer = -1;
  instance.MaterialTextureParams(1, 1, 1, real, integer);
  EXPECT_EQ(real, 0.0f);
  EXPECT_EQ(integer, 0);
  instance.SetMaterialTextureParams(1, 1, 1, 0.25f, 3);
  instance.MaterialTextureParams(1, 1, 1, real, integer);
  EXPECT_EQ(real, 0.25f);
  EXPECT_EQ(integer, 3);
  // Set to 7 again because a material out of range must still overwrite both outputs; integer
  // still holds 3 from the call before.
  real = 7.0f;
  instance.MaterialTextureParams(4, 0, 0, real, integer);
  EXPECT_EQ(real, 0.0f);
  EXPECT_EQ(integer, 0);
}

TEST(ModelInstance, ChildInstancesAreOwned) {
  ModelInstance instance;
  instance.AddChildInstance(std::make_unique<ModelInstance>());
  // The caller gives up the unique_ptr and keeps the returned pointer, which must be the one found
  // at index 1.
  ModelInstance* second = instance.AddChildInstance(std::make_unique<ModelInstance>());
  EXPECT_EQ(instance.ChildInstanceCount(), 2);
  EXPECT_EQ(instance.ChildInstance(1), second);
  EXPECT_EQ(instance.ChildInstance(2), nullptr);
}

}  // namespace
