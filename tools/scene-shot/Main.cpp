// scene-shot OUT.bmp [--arena KEY] [--robots N] [--width W] [--height H] [--effects 1] [--hazards L]
// Run in a program folder: draws the arena of folder Models\Arenas\KEY
// (th1L1 unless given) with N chassis models (2 unless given) on its start
// points through the scene renderer, as the match camera sees them, and
// saves the picture as a 24-bit BMP file. With effects: smoke from the first
// robot, a hit on the second (sparks and a damage mark), a text line and a
// head-up display bar. With hazards: the hazards of layout L (from 0) of
// the arena's layout file stand on their points, as they strike. The exit
// status is 1 on any failure.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/DataFileLocator.h"
#include "core/FrameTime.h"
#include "match/HazardConfigFile.h"
#include "match/HazardKinds.h"
#include "match/HazardPlacement.h"
#include "match/MatchServices.h"
#include "render/Font.h"
#include "tools/scene-shot/DemoScene.h"

namespace {

// Hazard models and textures through the tool's renderer.
class ShotServices : public MatchServices {
 public:
  explicit ShotServices(SceneRenderer& renderer) : renderer_(renderer) {}
  Model* LoadModel(const std::string& name) override {
    const std::string path = FindDataFile(name);
    return path.empty() ? nullptr : renderer_.LoadModel(path.c_str());
  }
  void ApplyTexture(Model* model, const std::string& folder) override {
    renderer_.LoadModelTextures(model, folder.c_str());
  }

 private:
  SceneRenderer& renderer_;
};

// The hazards of one layout of the arena's file, standing on their points.
bool AddHazards(demo::Scene& scene, MatchServices& services, const std::string& arena, int layout) {
  const Model* model = scene.arena ? scene.arena->GetModel() : nullptr;
  if (!model) return false;
  const std::vector<HazardPointInfo> points = HazardPointsOf(*model);
  HazardConfigFile file(FindDataFile("Models\\Arenas\\" + arena + "\\" + HazardLayoutFileName(arena + ".vxf")));
  if (layout < 0 || layout >= file.BlockCount()) return false;
  for (const HazardPlacement& p : PlacementsFromLayout(file.Blocks()[static_cast<size_t>(layout)], points)) {
    std::unique_ptr<Hazard> hazard = MakeHazard(&services, p.kind);
    if (!hazard) continue;
    const Matrix4& m = points[static_cast<size_t>(p.point)].transform;
    hazard->Place(m, Vector3(m.m[12], m.m[13], m.m[14]));
    scene.robots.push_back(std::move(hazard));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: scene-shot OUT.bmp [--arena KEY] [--robots N] [--width W] [--height H] [--effects 1]\n");
    return 1;
  }
  const std::string out = argv[1];
  std::string arena = "th1L1";
  int robots = 2, width = 640, height = 480;
  bool effects = false;
  int hazards = -1;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const char* value = argv[i + 1];
    if (key == "--arena") arena = value;
    else if (key == "--robots") robots = std::atoi(value);
    else if (key == "--width") width = std::atoi(value);
    else if (key == "--height") height = std::atoi(value);
    else if (key == "--effects") effects = std::atoi(value) != 0;
    else if (key == "--hazards") hazards = std::atoi(value);
    else {
      std::fprintf(stderr, "scene-shot: unknown option %s\n", key.c_str());
      return 1;
    }
  }
  if (robots < 0 || robots > 64 || width < 64 || height < 48 || width > 4096 || height > 4096) {
    std::fprintf(stderr, "scene-shot: values out of range\n");
    return 1;
  }
  std::string error;
  demo::Renderer renderer;
  ShotServices services(renderer);
  demo::Scene scene;
  if (!renderer.Start(width, height, &error) || !scene.Load(renderer, arena, robots, &error)) {
    std::fprintf(stderr, "scene-shot: %s\n", error.c_str());
    return 1;
  }
  if (hazards >= 0 && !AddHazards(scene, services, arena, hazards)) {
    std::fprintf(stderr, "scene-shot: the arena has no hazard layout %d\n", hazards);
    return 1;
  }
  FrameMilliseconds = 16;
  if (effects) scene.BringTogether(0.35f);
  scene.AimCamera(renderer);
  scene.Draw(renderer, width, height);
  if (effects && robots >= 2) {
    scene.AddEffects(renderer);
    scene.Advance(0.05f, 4);
    std::unique_ptr<Font> font = demo::LoadMessageFont();
    scene.Draw(renderer, width, height, [&] { demo::DrawOverlay(renderer, font.get()); });
  }
  if (!demo::SaveFrame(renderer, out)) {
    std::fprintf(stderr, "scene-shot: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
