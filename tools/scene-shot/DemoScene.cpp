/*
 * Builds a small match scene, draws it and can save the picture as a file. Renderer::Start must
 * succeed before Scene::Load, which fills the arena, the robots and, index for index, the heights
 * of their middles that RobotCentre and AddEffects read later. AimCamera sets up the view, and
 * Draw queues the objects, flushes them, runs the overlay and shows the frame. AddEffects measures
 * the second robot's meshes where they stand, so it needs the robots placed first; Advance then
 * lets the effects run before the next Draw.
 */
#include "tools/scene-shot/DemoScene.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "assets/vxf/Model.h"
#include "core/DataFileLocator.h"
#include "core/math/MatrixStack.h"
#include "core/math/Random.h"
#include "platform/Platform.h"
#include "render/BitmapWriter.h"
#include "render/Font.h"
#include "render/particles/ParticleEffect.h"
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
  // Starts inside out, so the first vertex replaces both ends; low above high afterwards means
  // that no vertex was found.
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
  // A model without mesh vertices gets height 0, which keeps FLT_MAX out of the position and
  // centre that Load derives from it.
  if (e.low > e.high) e.low = e.high = 0;
  return e;
}

}  // namespace

// A false return can leave the arena and the robots made so far in the scene.
bool Scene::Load(SceneRenderer& renderer, const std::string& arenaKey, int robotCount, std::string* error) {
  arena = renderer.LoadArenaScene((arenaKey + ".vxf").c_str(), ("Models\\Arenas\\" + arenaKey).c_str());
  if (!arena) {
    if (error) *error = "the arena " + arenaKey + " cannot be loaded";
    return false;
  }
  // The count is the divisor of i % starts below, so it must be above zero.
  const int starts = SceneRenderer::CountStartPoints(arena.get());
  if (starts <= 0) {
    if (error) *error = "the arena has no start points";
    return false;
  }
  robots.clear();
  centreHeights.clear();
  for (int i = 0; i < robotCount; ++i) {
    // Robots 0 to 5 get ch_type01 to ch_type06 and robot 6 gets ch_type01 again. Start points wrap
    // the same way: with 4 of them, robot 4 shares robot 0's.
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
    // The middle is taken as x = z = 0, with heading 0 along +z: from (-10, -10) the angle is
    // atan2(10, 10), 45 degrees.
    robot->SetRotation(0.0f, std::atan2(-x, -z), 0.0f);
    // With the floor at 0 and meshes from -2 to 4, the robot is set at 3, its lowest vertex is at
    // 1 and its middle at 4.
    centreHeights.push_back(start.m[13] + 1.0f + 0.5f * (e.high - e.low));
    robots.push_back(std::move(robot));
  }
  return true;
}

// x and z follow the robot, but the height stays as Load stored it. The index is not checked.
Vector3 Scene::RobotCentre(int i) const {
  const GameObject* r = robots[static_cast<size_t>(i)].get();
  return Vector3(r->PositionX(), centreHeights[static_cast<size_t>(i)], r->PositionZ());
}

void Scene::AimCamera(SceneRenderer& renderer) {
  renderer.CreateDefaultCameras();
  renderer.SetCameraSubject(robots.empty() ? nullptr : robots[0].get());
  renderer.SetCameraOpponent(robots.size() > 1 ? robots[1].get() : nullptr);
}

void Scene::Draw(SceneRenderer& renderer, int width, int height, const std::function<void()>& overlay) {
  if (Surface* back = renderer.BackBuffer()) back->Fill(0, nullptr);
  // Without a view nothing is queued and no frame is shown.
  if (!renderer.RenderView(0, 0, width, height)) return;
  MatrixStack stack;
  renderer.DrawObjectTree(arena.get(), stack);
  for (auto& robot : robots) renderer.DrawObjectTree(robot.get(), stack);
  renderer.DrawBuckets();
  if (overlay) overlay();
  if (D3DDevice* device = renderer.Device3D()) device->Present();
}

Vector3 Scene::AddEffects(SceneRenderer& renderer) {
  if (robots.size() < 2) return Vector3();
  // The fixed seed restarts the game's random sequence, so that what the effects draw from it
  // repeats from run to run.
  GameSrand(1234);
  // Smoke of a damaged chassis, from the middle of its top.
  ParticleEmitterSettings smoke;
  // This offset equals the meshes' low plus high, which is the top for a model whose base is at
  // height 0: meshes from 0 to 4 give 2 * 2 = 4.
  smoke.position = Vector3(0, 2 * (centreHeights[0] - robots[0]->PositionY()), 0);
  smoke.spread = Vector3(0.4f, 0.2f, 0.4f);
  smoke.count = 60;
  smoke.rate = 12;
  smoke.gravity = -8;
  smoke.lifetime = 5;
  smoke.speed = 10;
  smoke.speedVariation = 2;
  smoke.fade = 0.5f;
  smoke.texture = "Graphics\\Main Game\\smoke0.tga";
  smoke.startSize = 2;
  smoke.endSize = 25;
  smoke.attachNode = 0;
  smoke.duration = -1;
  auto smokeEffect = std::make_unique<ParticleEffect>();
  smokeEffect->owner = robots[0].get();
  smokeEffect->Setup(smoke);
  robots[0]->AddEffect(std::move(smokeEffect));
  // The smoke has been rising for two seconds.
  for (int f = 0; f < 40; ++f) robots[0]->Update(0.05f);

  // The hit: on the second robot's side that faces the first, as far out
  // along that way as its meshes reach.
  GameObject& target = *robots[1];
  const Vector3 centre = RobotCentre(1);
  Vector3 toward = RobotCentre(0) - centre;
  toward.y = 0;
  // The lower limit on the length avoids a division by zero when both robots stand on the same
  // spot.
  const Vector3 n = toward / std::max(Length(toward), 1e-3f);
  float reach = 0;
  ModelInstance* instance = target.GetRenderObject();
  const Model* model = instance->GetModel();
  for (int i = 0; i < model->GeoObjectCount(); ++i) {
    const Matrix4* node = instance->NodeWorld(i);
    if (!node) continue;
    for (const Vector3& v : model->GeoObject(i)->mesh.vertices) {
      Vector3 w;
      TransformPoint4x3(w, v, *node);
      // Only vertices within 3 units of the middle's height count, so a part jutting out higher or
      // lower does not move the hit point.
      if (std::fabs(w.y - centre.y) < 3) reach = std::max(reach, Dot(w - centre, n));
    }
  }
  // Half a unit under the surface, so that the face hit lies inside the
  // mark's box rather than on its edge.
  const Vector3 contact = centre + (reach - 0.5f) * n;
  const int mark = renderer.FindOrLoadTexture("\\Graphics\\Main Game\\ch_damage_batter01.tga", 0);
  // With the centre at x = 10, n along -x and a reach of 6, the surface is at 4 and the contact at
  // 4.5; the mark's ends, 5.5 and 3.5, lie on either side of the surface.
  renderer.AddImpactDecal(&target, contact - n, contact + n, mark, 0.375f, 0);

  // Sparks thrown back the way the blow came.
  ParticleEmitterSettings sparks;
  // A world position, 1.5 units outside the surface, whereas the smoke's is an offset from its
  // robot.
  sparks.position = contact + 2 * n;
  sparks.direction = n;
  sparks.spread = Vector3(5, 5, 5);
  sparks.count = 12;
  sparks.rate = 300;
  sparks.gravity = 50;
  sparks.lifetime = 0.5f;
  sparks.speed = 60;
  sparks.fade = 0.1f;
  sparks.texture = "Graphics\\Main Game\\spark.tga";
  sparks.startSize = sparks.endSize = 1.5f;
  sparks.attachNode = -1;
  sparks.duration = 0.1f;
  sparks.streakPoints = 5;
  auto sparkEffect = std::make_unique<ParticleEffect>();
  sparkEffect->owner = &target;
  sparkEffect->Setup(sparks);
  target.AddEffect(std::move(sparkEffect));
  return contact;
}

// The fraction is the share of the distance that remains: 1 changes nothing, and 0.35 puts a robot
// 100 units away at 35. Its height and heading stay.
void Scene::BringTogether(float fraction) {
  if (robots.size() < 2) return;
  GameObject& a = *robots[0];
  GameObject& b = *robots[1];
  b.SetPosition(a.PositionX() + (b.PositionX() - a.PositionX()) * fraction, b.PositionY(),
                a.PositionZ() + (b.PositionZ() - a.PositionZ()) * fraction);
}

// Four frames of 0.05 make 0.2 seconds, past the sparks' duration of 0.1 but within their lifetime
// of 0.5.
void Scene::Advance(float seconds, int frames) {
  for (int f = 0; f < frames; ++f)
    for (auto& robot : robots) robot->Update(seconds);
}

std::unique_ptr<Font> LoadMessageFont() { return Font::FromBitmap("Graphics\\Main Game\\font.bmp", 1); }

void DrawOverlay(SceneRenderer& renderer, const Font* font) {
  int x = 0, y = 0;
  if (font) DrawBitmapText(renderer, "Brawlworks: scene of the match", 0xFFFFFFFF, x, y, kOverlayText, *font, 0);
  if (!renderer.BeginScreenQuads()) return;
  auto quad = [&](const Rect& r, uint32_t colour, int texture) {
    const float l = static_cast<float>(r.left), t = static_cast<float>(r.top), rt = static_cast<float>(r.right),
                b = static_cast<float>(r.bottom);
    // Corners go in strip order, top left, top right, bottom left, bottom right, each with its
    // texture coordinates.
    const ScreenCorner strip[4] = {{l, t, 0, 0}, {rt, t, 1, 0}, {l, b, 0, 1}, {rt, b, 1, 1}};
    renderer.DrawScreenQuad(strip, colour, texture);
  };
  const int icon = renderer.FindOrLoadTexture("Graphics\\Main Game\\GameIcon_Power.bmp", 0);
  quad(Rect{10, 430, 42, 462}, 0xFFFFFFFF, icon);
  // The half-transparent backing reaches 2 pixels beyond kOverlayBar on each side and must be
  // drawn before it; change both together.
  quad(Rect{44, 438, 148, 454}, 0x80000000, -1);
  quad(kOverlayBar, 0xFF00FF00, -1);
  renderer.EndScreenQuads();
}

bool SaveFrame(SceneRenderer& renderer, const std::string& path) {
  bmp::RgbImage picture;
  D3DDevice* device = renderer.Device3D();
  // The file is written only after the frame has been read back.
  return device && device->ReadFrame(picture) && bmp::Write24(path, picture);
}

}  // namespace demo
