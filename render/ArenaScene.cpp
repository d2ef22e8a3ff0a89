// The arena scene: the game object that carries an arena's model, the lights
// and material of a model, the two-light set-up of the model previews, and
// the start and hazard points of a model.
#include <cctype>
#include <cfloat>
#include <cmath>
#include <string>

#include "assets/vxf/Model.h"
#include "core/DataFileLocator.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "render/RenderReport.h"
#include "render/SceneMath.h"
#include "render/SceneRenderer.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace gl = platform::gl;

namespace {

// Turns a loaded arena model into a game object with textures, lights and a physics body, and
// finds named points in such a model. LoadArenaScene builds the object and calls SetupSceneLights,
// which derives the lights and the material from the model's own scene data; SetupLights sets a
// fixed pair of lights instead. Both light routines set the light count first and then fill the
// records by index, and both keep the material in material_. The point queries go from object to
// instance to model and pick attachment points by a word in their names.
constexpr uint32_t kArenaCategory = 1;
constexpr uint32_t kArenaMask = 0x8016;

gl::Color4 Rgb(float r, float g, float b) { return gl::Color4{r, g, b, 0.0f}; }

// A packed colour with red in the lowest byte, each channel times scale.
gl::Color4 FromLowRed(int32_t packed, float scale) {
  const uint32_t c = static_cast<uint32_t>(packed);
  return Rgb((c & 0xFF) * scale, ((c >> 8) & 0xFF) * scale, ((c >> 16) & 0xFF) * scale);
}

gl::Vec3f Vec(const Vector3& v) { return gl::Vec3f{v.x, v.y, v.z}; }

// Null when the object, its render instance or its model is missing, so the callers need a single
// test.
Model* ModelOf(const GameObject* object) {
  const ModelInstance* instance = object ? object->GetRenderObject() : nullptr;
  return instance ? instance->GetModel() : nullptr;
}

// Only the name is put in capitals, so word has to be given in capitals already. The cast to
// unsigned char is needed because toupper is undefined for negative values other than EOF.
bool NameHas(const std::string& name, const char* word) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.find(word) != std::string::npos;
}

// The index of the n-th attachment point whose name holds the word; -1 when none.
int NthPoint(const Model* model, const char* word, int n) {
  if (!model || n < 0) return -1;
  for (int i = 0; i < model->AttachmentPointCount(); ++i) {
    const VX_AttachmentPt* p = model->AttachmentPoint(i);
    // n counts down only on a match, because && stops before n-- otherwise. With n = 1 and matches
    // at indices 2 and 5, index 2 lowers n to 0 and index 5 is returned.
    if (p && NameHas(p->name, word) && n-- == 0) return i;
  }
  return -1;
}

int CountPoints(const GameObject* object, const char* word) {
  const Model* model = ModelOf(object);
  if (!model) return 0;
  int count = 0;
  for (int i = 0; i < model->AttachmentPointCount(); ++i) {
    const VX_AttachmentPt* p = model->AttachmentPoint(i);
    if (p && NameHas(p->name, word)) ++count;
  }
  return count;
}

// When there is no model or no n-th match, NthPoint gives -1 and out keeps its old value.
bool PointMatrix(Matrix4& out, const GameObject* object, const char* word, int n) {
  const Model* model = ModelOf(object);
  const int i = NthPoint(model, word, n);
  if (i < 0) return false;
  out = model->AttachmentPointMatrix(i);
  return true;
}

}  // namespace

// Null, with a report, when the model file is not found, does not load or has no geometry. Folder
// "A" and file "b" are looked up as "A\b", and the textures are then taken from "A\Maps\".
std::unique_ptr<GameObject> SceneRenderer::LoadArenaScene(const char* modelFile, const char* folder) {
  const std::string base = folder ? folder : "";
  const std::string name = base + "\\" + (modelFile ? modelFile : "");
  const std::string path = FindDataFile(name);
  Model* model = path.empty() ? nullptr : LoadModel(path.c_str());
  // An arena without its model would have no floor, walls or start points.
  if (!model || model->GeoObjectCount() == 0) {
    ReportRenderProblem("the arena model " + name + " cannot be loaded");
    return nullptr;
  }
  auto arena = std::make_unique<GameObject>();
  arena->SetContactDamage(Damage(0, 0, 2));
  arena->SetImpactHandler(std::make_unique<ImpactHandler>());
  arena->name = "Arena";
  arena->SetModel(model);
  LoadModelTextures(model, (base + "\\Maps\\").c_str());
  ModelInstance* instance = arena->GetRenderObject();
  instance->BuildMaterialTextureTable();
  instance->rotation.y = 0.0f;
  instance->position = Vector3(0, 0, 0);
  instance->scale = Vector3(1, 1, 1);
  SetupSceneLights(model);
  if (PhysicsWorld* physics = Physics()) {
    physics->AddTopBody(arena.get());
    // The body is asked for after AddTopBody has been given the object. Without a physics world or
    // a body the arena is still returned, only without these masks.
    if (RigidBody* body = arena->Body()) body->SetCollisionMasks(kArenaCategory, kArenaMask);
  }
  // The arena's lighting is in its vertex colours: its textures are unlit,
  // whatever their scripts say.
  SetModelTextureState(model, "EnableLight", "FALSE", 0);
  return arena;
}

void SceneRenderer::SetupSceneLights(Model* model) {
  if (!model) return;
  // The capped count also bounds the loop below, so no light is set at an index beyond the count
  // announced here.
  const int count = std::min(model->LightCount(), Model::kMaxTableEntries);
  SetLightCount(count);
  const int32_t sceneAmbient = model->scene ? model->scene->ambientColor : 0;
  const gl::Color4 ambient = FromLowRed(sceneAmbient, 1.0f / 255.0f);
  // Halfway between the scene's ambient colour and white.
  gl::MaterialRecord material;
  // An ambient channel of 0 gives 0.5, 0.4 gives 0.7 and 1 stays 1, so the material never gets
  // darker than half.
  material.ambient = Rgb(1 - (1 - ambient.r) * 0.5f, 1 - (1 - ambient.g) * 0.5f, 1 - (1 - ambient.b) * 0.5f);
  material_ = material;
  if (device_) device_->SetMaterial(material);
  for (int i = 0; i < count; ++i) {
    const VX_Light* l = model->LightObject(i);
    LightRecord record;
    if (l && (l->kind == VX_Light::kOmni || l->kind == VX_Light::kDirectional)) {
      // The intensity is folded into the colour: a channel of 255 at intensity 2 becomes 2.0,
      // since nothing is clamped here.
      record.diffuse = FromLowRed(l->color, l->intensity / 255.0f);
      record.specular = Rgb(1, 1, 1);
      record.ambient = ambient;
      record.position = Vec(l->nodeTM.Translation());
      if (l->kind == VX_Light::kOmni) {
        record.type = gl::light::kPoint;
        // About 1.8e19, the largest range whose square does not overflow a float.
        record.range = std::sqrt(FLT_MAX);
        record.attenuation0 = 1.0f;
      } else {
        record.type = gl::light::kDirectional;
        // Runs from the light's node towards its target node.
        record.direction = Vec(Normalized(l->target.Translation() - l->nodeTM.Translation()));
        record.range = l->targetDistance;
        record.falloff = l->falloff;
      }
    }
    // Other kinds light nothing: an all-zero record.
    SetLight(i, record);
  }
}

// Either pointer may be null: the sun then shines straight down and the lamp stands at (55, 0,
// -35). The position moves only the lamp, the direction turns only the sun.
void SceneRenderer::SetupLights(const Vector3* position, const Vector3* direction) {
  SetLightCount(2);
  LightRecord sun;
  sun.type = gl::light::kDirectional;
  sun.diffuse = Rgb(1, 1, 1);
  sun.direction = direction ? Vec(*direction) : gl::Vec3f{0, -1, 0};
  sun.position = gl::Vec3f{0, 100, 0};
  sun.range = 200.0f;
  sun.falloff = 1.0f;
  SetLight(0, sun);
  LightRecord lamp;
  lamp.type = gl::light::kPoint;
  lamp.diffuse = lamp.specular = lamp.ambient = Rgb(1, 1, 1);
  lamp.position = position ? Vec(*position) : gl::Vec3f{55, 0, -35};
  lamp.range = 100.0f;
  lamp.attenuation0 = 1.0f;
  SetLight(1, lamp);
  gl::MaterialRecord material;
  material.ambient = Rgb(0.4f, 0.4f, 0.4f);
  material_ = material;
  if (device_) device_->SetMaterial(material);
}

int SceneRenderer::CountStartPoints(const GameObject* object) { return CountPoints(object, "STARTPOINT"); }

bool SceneRenderer::StartPoint(Matrix4& out, const GameObject* object, int n) {
  return PointMatrix(out, object, "STARTPOINT", n);
}

int SceneRenderer::CountHazardPoints(const GameObject* object) { return CountPoints(object, "HAZARDPOINT"); }

bool SceneRenderer::HazardPoint(Matrix4& out, const GameObject* object, int n) {
  return PointMatrix(out, object, "HAZARDPOINT", n);
}

// n goes to the model's own hazard lookup, not through the name search that HazardPoint uses.
VX_AttachmentPt* SceneRenderer::HazardPointRecord(const GameObject* object, int n) {
  const Model* model = ModelOf(object);
  return model ? model->HazardPoint(n) : nullptr;
}

int SceneRenderer::PickHazardType(const GameObject* object, int n) {
  const Model* model = ModelOf(object);
  return model ? model->PickHazardType(n) : -1;
}
