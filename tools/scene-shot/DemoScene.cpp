#include "tools/scene-shot/DemoScene.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "assets/vxf/Model.h"
#include "core/DataFileLocator.h"
#include "core/math/MatrixStack.h"
#include "platform/Platform.h"
#include "render/BitmapWriter.h"
#include "world/ModelInstance.h"

namespace demo {

bool Renderer::Start(int width, int height, std::string* error) {
  if (!platform::Init()) {
    if (error) *error = "the platform layer cannot start";
    return false;
  }
  GraphicsSettings s;
  s.fsDisplayWidth = s.fs3DDisplayWidth = width;
  s.fsDisplayHeight = s.fs3DDisplayHeight = height;
  s.bitsPerPixel = 32;
  s.hardware3D = 1;
  s.fullScreen = 0;
  s.magMinFiltering = "Linear";
  s.gfxDetail = 1;
  if (!InitDisplay(s, 2) || !BackBuffer() || BackBuffer()->Width() != width) {
    if (error) *error = "no display: " + LastError();
    return false;
  }
  return true;
}

namespace {

struct Extent {
  float low = FLT_MAX, high = -FLT_MAX;
};

// How far the model's meshes reach down and up.
Extent HeightOf(const Model& model) {
  Extent e;
  for (int i = 0; i < model.GeoObjectCount(); ++i) {
    const VX_GeoObject* geo = model.GeoObject(i);
    if (!geo || geo->mesh.typeId != VXID_MESH) continue;
    for (const Vector3& v : geo->mesh.vertices) {
      e.low = std::min(e.low, v.y);
      e.high = std::max(e.high, v.y);
    }
  }
  if (e.low > e.high) e.low = e.high = 0;
  return e;
}

}  // namespace

bool Scene::Load(SceneRenderer& renderer, const std::string& arenaKey, int robotCount, std::string* error) {
  arena = renderer.LoadArenaScene((arenaKey + ".vxf").c_str(), ("Models\\Arenas\\" + arenaKey).c_str());
  if (!arena) {
    if (error) *error = "the arena " + arenaKey + " cannot be loaded";
    return false;
  }
  const int starts = SceneRenderer::CountStartPoints(arena.get());
  if (starts <= 0) {
    if (error) *error = "the arena has no start points";
    return false;
  }
  robots.clear();
  centreHeights.clear();
  for (int i = 0; i < robotCount; ++i) {
    const std::string stem = "ch_type0" + std::to_string(i % 6 + 1);
    const std::string path = FindDataFile("Models\\Bots\\" + stem + "_bin.vxf");
    Model* model = path.empty() ? nullptr : renderer.LoadModel(path.c_str());
    if (!model) {
      if (error) *error = "the chassis model " + stem + " cannot be loaded";
      return false;
    }
    renderer.LoadModelTextures(model, "Models\\Bots\\Maps\\");
    auto robot = std::make_unique<GameObject>();
    robot->name = stem;
    robot->SetModel(model);
    robot->GetRenderObject()->BuildMaterialTextureTable();
    Matrix4 start = Matrix4::Identity();
    SceneRenderer::StartPoint(start, arena.get(), i % starts);
    const Extent e = HeightOf(*model);
    const float x = start.m[12], z = start.m[14];
    // Standing on the floor, turned to the middle of the arena.
    robot->SetPosition(x, start.m[13] + 1.0f - e.low, z);
    robot->SetRotation(0.0f, std::atan2(-x, -z), 0.0f);
    centreHeights.push_back(start.m[13] + 1.0f + 0.5f * (e.high - e.low));
    robots.push_back(std::move(robot));
  }
  return true;
}

Vector3 Scene::RobotCentre(int i) const {
  const GameObject* r = robots[static_cast<size_t>(i)].get();
  return Vector3(r->PositionX(), centreHeights[static_cast<size_t>(i)], r->PositionZ());
}

void Scene::AimCamera(SceneRenderer& renderer) {
  renderer.CreateDefaultCameras();
  renderer.SetCameraSubject(robots.empty() ? nullptr : robots[0].get());
  renderer.SetCameraOpponent(robots.size() > 1 ? robots[1].get() : nullptr);
}

void Scene::Draw(SceneRenderer& renderer, int width, int height) {
  if (Surface* back = renderer.BackBuffer()) back->Fill(0, nullptr);
  if (!renderer.RenderView(0, 0, width, height)) return;
  MatrixStack stack;
  renderer.DrawObjectTree(arena.get(), stack);
  for (auto& robot : robots) renderer.DrawObjectTree(robot.get(), stack);
  renderer.DrawBuckets();
  if (D3DDevice* device = renderer.Device3D()) device->Present();
}

bool SaveFrame(SceneRenderer& renderer, const std::string& path) {
  bmp::RgbImage picture;
  D3DDevice* device = renderer.Device3D();
  return device && device->ReadFrame(picture) && bmp::Write24(path, picture);
}

}  // namespace demo
