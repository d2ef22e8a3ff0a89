/*
 * Keeps per-object state in arrays that run parallel to the model's geometry objects, plus a
 * texture table addressed by material, sub-material and slot. SetModel sizes the node arrays and
 * empties the table, so BuildMaterialTextureTable has to run after it before the texture accessors
 * find a slot. Texture access goes through Slots and node access through NodeLocal, NodeWorld and
 * NodeVector, which turn a bad index into null; their callers then return a default or write
 * nothing.
 */
#include "world/ModelInstance.h"

#include "assets/vxf/Model.h"

ModelInstance::ModelInstance() : VX_Object(VXID_NULL) {}

ModelInstance::~ModelInstance() = default;

void ModelInstance::SetModel(Model* model) {
  // Cleared ahead of the early return, so unbinding or a model without geometry leaves NodeCount()
  // at 0 and no entries from the previous model.
  nodeLocal_.clear();
  nodeVectors_.clear();
  nodeWorld_.clear();
  materials_.clear();
  model_ = model;
  if (!model_ || model_->GeoObjectCount() <= 0) return;
  const size_t n = static_cast<size_t>(model_->GeoObjectCount());
  // The three arrays must keep one length: NodeCount() reads only nodeLocal_, yet it guards
  // indexing into all of them.
  nodeLocal_.assign(n, Matrix4::Identity());
  nodeVectors_.assign(n, Vector3());
  nodeWorld_.assign(n, Matrix4::Identity());
}

void ModelInstance::FillSlots(TextureSlots& slots, const VX_Material& material) {
  const int n = material.TextureCount();
  // Equal lengths here let Slots check a slot against current alone.
  slots.current.assign(n, -1);
  slots.base.assign(n, -1);
  slots.reals.assign(n, 0.0f);
  slots.integers.assign(n, 0);
  for (int l = 0; l < n; ++l) {
    const VX_Texture* texture = material.Texture(l);
    const int32_t index = texture ? texture->textureIndex : -1;
    // Both start equal; SetMaterialTexture later writes only current, so base still holds the
    // model's index.
    slots.current[l] = slots.base[l] = index;
  }
}

int ModelInstance::BuildMaterialTextureTable() {
  materials_.clear();
  if (!model_ || !model_->materialList) return 0;
  const VX_MaterialList& list = *model_->materialList;
  // Sized up front so that a null material keeps its place as an empty entry and later materials
  // keep their indices.
  materials_.resize(list.Count());
  for (int i = 0; i < list.Count(); ++i) {
    const VX_Material* material = list.Item(i);
    if (!material) continue;
    MaterialEntry& entry = materials_[i];
    entry.subs.resize(material->SubMaterialCount());
    for (int j = 0; j < material->SubMaterialCount(); ++j) {
      if (const VX_Material* sub = material->SubMaterial(j)) FillSlots(entry.subs[j], *sub);
    }
    FillSlots(entry.own, *material);
  }
  return list.Count();
}

const ModelInstance::TextureSlots* ModelInstance::Slots(int material, int sub, int slot) const {
  if (material < 0 || material >= static_cast<int>(materials_.size())) return nullptr;
  const MaterialEntry& entry = materials_[material];
  const TextureSlots* slots = nullptr;
  // With two sub-materials, sub -1 gives own, 0 and 1 give subs, and -2 or 2 gives null.
  if (sub == -1) {
    slots = &entry.own;
  } else if (sub >= 0 && sub < static_cast<int>(entry.subs.size())) {
    slots = &entry.subs[sub];
  } else {
    return nullptr;
  }
  if (slot < 0 || slot >= static_cast<int>(slots->current.size())) return nullptr;
  return slots;
}

int ModelInstance::MaterialTexture(int material, int sub, int slot) const {
  const TextureSlots* s = Slots(material, sub, slot);
  return s ? s->current[slot] : -1;
}

int ModelInstance::BaseMaterialTexture(int material, int sub, int slot) const {
  const TextureSlots* s = Slots(material, sub, slot);
  return s ? s->base[slot] : -1;
}

void ModelInstance::SetMaterialTexture(int material, int sub, int slot, int textureIndex) {
  if (TextureSlots* s = Slots(material, sub, slot)) s->current[slot] = textureIndex;
}

void ModelInstance::MaterialTextureParams(int material, int sub, int slot, float& real, int& integer) const {
  real = 0.0f;
  integer = 0;
  if (const TextureSlots* s = Slots(material, sub, slot)) {
    real = s->reals[slot];
    integer = s->integers[slot];
  }
}

void ModelInstance::SetMaterialTextureParams(int material, int sub, int slot, float real, int integer) {
  if (TextureSlots* s = Slots(material, sub, slot)) {
    s->reals[slot] = real;
    s->integers[slot] = integer;
  }
}

int ModelInstance::FindMeshNode(std::string_view name) const {
  if (!model_) return -1;
  for (int i = 0; i < model_->GeoObjectCount(); ++i) {
    const VX_GeoObject* geo = model_->GeoObject(i);
    // The index returned fits the node arrays, as both follow the model's geometry order.
    if (geo && geo->mesh.typeId == VXID_MESH && geo->name == name) return i;
  }
  return -1;
}

Matrix4* ModelInstance::NodeLocal(int i) {
  // Points into the vector, so it must not be kept across SetModel, which refills the storage.
  return i >= 0 && i < NodeCount() ? &nodeLocal_[i] : nullptr;
}

Matrix4* ModelInstance::NodeWorld(int i) {
  return i >= 0 && i < NodeCount() ? &nodeWorld_[i] : nullptr;
}

Vector3* ModelInstance::NodeVector(int i) {
  return i >= 0 && i < NodeCount() ? &nodeVectors_[i] : nullptr;
}

float ModelInstance::NodeVectorX(int i) {
  const Vector3* v = NodeVector(i);
  return v ? v->x : 0.0f;
}

float ModelInstance::NodeVectorY(int i) {
  const Vector3* v = NodeVector(i);
  return v ? v->y : 0.0f;
}

float ModelInstance::NodeVectorZ(int i) {
  const Vector3* v = NodeVector(i);
  return v ? v->z : 0.0f;
}

void ModelInstance::SetNodeLocalMatrix(int i, const Matrix4& matrix) {
  if (Matrix4* m = NodeLocal(i)) *m = matrix;
}

void ModelInstance::SetNodeWorldMatrix(int i, const Matrix4& matrix) {
  if (Matrix4* m = NodeWorld(i)) *m = matrix;
}

ModelInstance* ModelInstance::AddChildInstance(std::unique_ptr<ModelInstance> child) {
  if (!child) return nullptr;
  return children_.Add(std::move(child));
}

ModelInstance* ModelInstance::ChildInstance(int i) const {
  // The downcast relies on AddChildInstance, which puts only ModelInstance objects in the list.
  return static_cast<ModelInstance*>(children_.Item(i));
}
