/*
 * Loads each model once per key and owns it; callers get plain pointers. A later path with the
 * same key gets the held model with its reference count raised. New models also get draw arrays
 * and face normals here.
 */
#include "assets/vxf/ModelManager.h"

#include "assets/vxf/Model.h"
#include "assets/vxf/VxfStream.h"

ModelManager::ModelManager() = default;
ModelManager::~ModelManager() = default;

Model* ModelManager::Load(const char* path) {
  if (path == nullptr) return nullptr;
  VxfStream stream;
  // Comes before the lookup, so even a shared model needs a path that opens.
  if (!stream.Open(path, VxfStream::kBinary) || !stream.ReadBinaryHeader()) return nullptr;
  const std::string key = ModelKeyFromPath(path);
  if (Model* shared = FindModel(key)) {
    ++shared->referenceCount;
    return shared;
  }
  auto model = std::make_unique<Model>(key.c_str());
  // A model whose chunks failed part-way keeps what was read.
  model->Read(stream);
  model->BuildVertexArrays();
  ComputeFaceNormals(*model);
  models_.push_back(std::move(model));
  return models_.back().get();
}

Model* ModelManager::FindModel(std::string_view key) const {
  for (const auto& model : models_) {
    if (model->key == key) return model.get();
  }
  return nullptr;
}

void ModelManager::ComputeFaceNormals(Model& model) {
  for (VX_GeoObject* geo : model.geoObjects) {
    VX_Mesh& mesh = geo->mesh;
    if (mesh.typeId != VXID_MESH || !mesh.IsConsistent()) continue;
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
      const VxfFace& face = mesh.faces[f];
      const Vector3& a = mesh.vertices[face.a];
      const Vector3& b = mesh.vertices[face.b];
      const Vector3& c = mesh.vertices[face.c];
      // Points to the side the 0, 2, 1 draw order faces: a = (0,0,0), b = (1,0,0), c = (0,0,1)
      // give (0,1,0).
      Vector3 n = Cross(a - c, a - b);
      const float length = Length(n);
      // A face without area keeps a zero normal.
      if (length != 0.0f) n = n / length;
      mesh.normals[f].face = n;
    }
  }
}
