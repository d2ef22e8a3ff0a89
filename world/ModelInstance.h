// One game object's placement of a shared model: everything that differs
// between two objects built on the same model (node poses, textures, skin
// colour, position) lives here; the model itself is never changed per object.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"
#include "assets/vxf/VxfObjects.h"
#include "physics/BodyOwner.h"

class Model;

// Part trees of the physics animate its mesh nodes.
class ModelInstance : public VX_Object, public NodePoseTarget {
 public:
  static constexpr uint32_t kNoSkin = 0xFFFFFFFFu;

  ModelInstance();
  ~ModelInstance() override;
  ModelInstance(const ModelInstance&) = delete;
  ModelInstance& operator=(const ModelInstance&) = delete;

  // Binds the model (null unbinds). The per-node arrays are rebuilt for its
  // geometry objects (identity transforms, zero vectors), or left empty; the
  // material texture table is emptied and only rebuilt on request.
  void SetModel(Model* model);
  Model* GetModel() const override { return model_; }

  // Rebuilds the material texture table from the model's materials: the
  // number of materials, 0 without a model or material list.
  int BuildMaterialTextureTable();
  int MaterialCount() const { return static_cast<int>(materials_.size()); }
  // sub -1 addresses the material itself, 0 or more one of its sub-materials.
  // The current texture index of the slot; -1 when any index is out of range.
  int MaterialTexture(int material, int sub, int slot) const;
  // The index the model gave the slot when the table was built; -1 out of range.
  int BaseMaterialTexture(int material, int sub, int slot) const;
  // Out-of-range indices change nothing.
  void SetMaterialTexture(int material, int sub, int slot, int textureIndex);
  // Both outputs 0 first, then the slot's two parameters when it exists.
  void MaterialTextureParams(int material, int sub, int slot, float& real, int& integer) const;
  void SetMaterialTextureParams(int material, int sub, int slot, float real, int integer);

  // Index of the first geometry object whose mesh is a plain mesh and whose
  // name is exactly name; -1 when none (or no model).
  int FindMeshNode(std::string_view name) const override;
  int NodeCount() const { return static_cast<int>(nodeLocal_.size()); }
  // Null without a model or for an index outside 0..NodeCount()-1.
  Matrix4* NodeLocal(int i) override;
  Matrix4* NodeWorld(int i);
  Vector3* NodeVector(int i) override;
  float NodeVectorX(int i);
  float NodeVectorY(int i);
  float NodeVectorZ(int i);
  // Copy the 16 elements; an index out of range changes nothing.
  void SetNodeLocalMatrix(int i, const Matrix4& matrix);
  void SetNodeWorldMatrix(int i, const Matrix4& matrix);

  // Instances placed after this one with its world transform as their parent;
  // deleted with it.
  ModelInstance* AddChildInstance(std::unique_ptr<ModelInstance> child);
  int ChildInstanceCount() const { return children_.Count(); }
  ModelInstance* ChildInstance(int i) const;

  // ARGB tint of the vertex colours; kNoSkin for none.
  uint32_t skinColor = kNoSkin;
  Vector3 position;
  // Pitch about x, heading about y, roll about z, in radians.
  Vector3 rotation;
  Vector3 scale{1.0f, 1.0f, 1.0f};
  // Applied by the renderer (and the collision poses) only while the flag is set.
  Matrix4 explicitMatrix;
  uint8_t explicitMatrixOn = 0;
  uint8_t visible = 1;
  uint8_t secondaryFlag = 1;

 private:
  // The texture slots of one material or sub-material.
  struct TextureSlots {
    std::vector<int32_t> current;
    std::vector<int32_t> base;
    std::vector<float> reals;
    std::vector<int32_t> integers;
  };
  struct MaterialEntry {
    TextureSlots own;
    std::vector<TextureSlots> subs;
  };
  static void FillSlots(TextureSlots& slots, const VX_Material& material);
  const TextureSlots* Slots(int material, int sub, int slot) const;
  TextureSlots* Slots(int material, int sub, int slot) {
    return const_cast<TextureSlots*>(static_cast<const ModelInstance*>(this)->Slots(material, sub, slot));
  }

  Model* model_ = nullptr;
  VX_ObjectList children_;
  std::vector<Matrix4> nodeLocal_;
  std::vector<Vector3> nodeVectors_;
  std::vector<Matrix4> nodeWorld_;
  std::vector<MaterialEntry> materials_;
};
