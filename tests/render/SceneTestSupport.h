// Fixtures of the scene-renderer tests: models made in memory, pictures
// written to a folder, and a renderer that records its scene pass instead
// of drawing it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "assets/vxf/Model.h"
#include "render/BitmapWriter.h"
#include "render/TgaFile.h"
#include "tests/render/DisplayTestSupport.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace bwtest {

// A mesh of triangles (file order a, b, c), flat normals, and optionally a
// texture vertex per point and a material.
inline std::unique_ptr<VX_GeoObject> MeshObject(const std::string& name, const std::vector<Vector3>& points,
                                                const std::vector<VxfFace>& faces, int material = -1,
                                                bool textured = false) {
  auto geo = std::make_unique<VX_GeoObject>();
  geo->name = name;
  geo->mesh.vertices = points;
  geo->mesh.faces = faces;
  geo->mesh.materialRef = material;
  if (textured) {
    for (const Vector3& p : points) geo->mesh.textureVertices.push_back(Vector3(p.x, p.y, 0));
    for (const VxfFace& f : faces) geo->mesh.textureFaces.push_back(VxfIndexTriple{f.a, f.b, f.c});
  }
  geo->mesh.SetFlatNormals();
  return geo;
}

// n separate triangles (3n points), none shared.
inline std::unique_ptr<VX_GeoObject> TriangleSoup(const std::string& name, int n, int material = -1,
                                                  bool textured = false) {
  std::vector<Vector3> points;
  std::vector<VxfFace> faces;
  for (int i = 0; i < n; ++i) {
    const float x = 2.0f * static_cast<float>(i);
    points.insert(points.end(), {Vector3(x, 0, 0), Vector3(x + 1, 0, 0), Vector3(x, 1, 0)});
    faces.push_back(VxfFace{3 * i, 3 * i + 1, 3 * i + 2, 0});
  }
  return MeshObject(name, points, faces, material, textured);
}

inline std::unique_ptr<VX_Material> Material(const std::string& bitmap) {
  auto m = std::make_unique<VX_Material>();
  m->name = bitmap.empty() ? "plain" : bitmap;
  if (!bitmap.empty()) {
    auto t = std::make_unique<VX_Texture>();
    t->bitmapFile = bitmap;
    m->textures.Add(std::move(t));
  }
  return m;
}

// A model built from objects and materials as the reader would table them
// (no axis conversion), with its draw arrays when asked.
class SceneModel {
 public:
  explicit SceneModel(const char* name = "scene.vxf") : model_(std::make_unique<Model>(name)) {
    model_->objectList = std::make_unique<VX_ObjectList>();
    model_->materialList = std::make_unique<VX_MaterialList>();
  }
  template <class T>
  SceneModel& Add(std::unique_ptr<T> object) {
    model_->objectList->Add(std::move(object));
    return *this;
  }
  SceneModel& AddMaterial(std::unique_ptr<VX_Material> material) {
    model_->materialList->Add(std::move(material));
    return *this;
  }
  std::unique_ptr<Model> Build(bool drawArrays = true) {
    model_->PostLoad();
    model_->converted = true;
    model_->loaded = true;
    if (drawArrays) model_->BuildVertexArrays();
    return std::move(model_);
  }

 private:
  std::unique_ptr<Model> model_;
};

// A square of side 80 about the origin in the plane z = 0, facing -z (the
// set-up view looks along +z from z = -50), wound as a model file's faces
// are after the change to Y-up.
inline std::unique_ptr<Model> FacingSquare() {
  auto face = MeshObject("square", {Vector3(-40, -40, 0), Vector3(-40, 40, 0), Vector3(40, -40, 0), Vector3(40, 40, 0)},
                         {VxfFace{0, 2, 1, 0}, VxfFace{2, 3, 1, 0}});
  const Vector3 n(0, 0, -1);
  for (VxfFaceNormals& normals : face->mesh.normals) normals = VxfFaceNormals{n, {n, n, n}};
  return SceneModel().Add(std::move(face)).Build();
}

// A game object showing the model.
inline std::unique_ptr<GameObject> ObjectOf(Model* model) {
  auto o = std::make_unique<GameObject>();
  o->SetModel(model);
  o->GetRenderObject()->BuildMaterialTextureTable();
  return o;
}

// Pictures for the texture table (0xAARRGGBB, top row first).
inline std::string BmpOf(int w, int h, uint32_t rgb) { return bmp::Encode24(bmp::RgbImage(w, h, rgb & 0xFFFFFF)); }
inline std::string TgaOf(int w, int h, uint32_t argb) {
  return tga::Encode(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, argb));
}

// A renderer whose scene pass is a list of what it would have drawn.
class RecordingRenderer : public TestRenderer {
 public:
  struct Draw {
    int bucket;       // position in the pool
    int texture;      // the bucket's texture index at the time
    int firstFace;
    int faceCount;
    bool statesSet;   // the block and texture were set just before
  };
  std::vector<Draw> draws;
  int passes = 0;

 protected:
  bool BeginScenePass() override {
    ++passes;
    return true;
  }
  void SetBucketStates(const RenderBucket&, bool withTexture) override { pendingStates_ = withTexture; }
  void DrawBucketFaces(const RenderBucket& bucket, int firstFace, int faceCount) override {
    int index = -1;
    for (int i = 0; i < BucketCount(); ++i)
      if (Bucket(i) == &bucket) index = i;
    draws.push_back(Draw{index, bucket.TextureIndex(), firstFace, faceCount, pendingStates_});
    pendingStates_ = false;
  }
  void EndScenePass() override {}

 private:
  bool pendingStates_ = false;
};

}  // namespace bwtest
