// A small match scene from the generated data set: an arena with chassis
// models standing on its start points, drawn through the scene renderer.
// The scene-shot tool, the render benchmark and the renderer's picture test
// share it. It runs in the program folder (the data are found from there).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Vector3.h"
#include "render/Rect.h"
#include "render/SceneRenderer.h"
#include "world/GameObject.h"

class Font;

namespace demo {

// A renderer of its own on a hidden window of the device's.
class Renderer : public SceneRenderer {
 public:
  Renderer() = default;
  // A window of width x height drawn by the machine's OpenGL; false with a
  // reason when none can be had.
  bool Start(int width, int height, std::string* error);
};

struct Scene {
  std::unique_ptr<GameObject> arena;
  std::vector<std::unique_ptr<GameObject>> robots;
  std::vector<float> centreHeights;  // of each robot's middle

  // The arena of a folder under Models\Arenas with `robots` chassis models
  // (the six kinds in turn) on its start points, facing the middle.
  bool Load(SceneRenderer& renderer, const std::string& arenaKey, int robotCount, std::string* error);
  // The standard cameras, the current one (lining up) on the first robot
  // and the second.
  void AimCamera(SceneRenderer& renderer);
  // The match view of one frame: the current camera's view, the arena and
  // the robots queued and drawn, then what overlay draws over them, the
  // frame shown.
  void Draw(SceneRenderer& renderer, int width, int height, const std::function<void()>& overlay = {});
  // A robot's middle, a little above its base.
  Vector3 RobotCentre(int i) const;

  // Effects of a fight (after a first drawn frame, which places the
  // robots' meshes): smoke rising from the first robot, and a hit on the
  // second robot's side that faces the first, which leaves a damage mark
  // and throws sparks. The point hit.
  Vector3 AddEffects(SceneRenderer& renderer);
  // The second robot moves toward the first, to that fraction of the way.
  void BringTogether(float fraction);
  // Runs the robots' effects for a number of frames of that length.
  void Advance(float seconds, int frames);
};

// The bitmap font of the match's messages (after the display is set up).
std::unique_ptr<Font> LoadMessageFont();
// A text line in the font (none: no text) at the top left of the view, and
// a head-up display bar (a status icon and a level bar) at its bottom left.
void DrawOverlay(SceneRenderer& renderer, const Font* font);
// Where DrawOverlay puts the bar's filled part and the text.
inline constexpr Rect kOverlayBar{46, 440, 146, 452};
inline constexpr Rect kOverlayText{10, 10, 630, 60};

// Writes the picture last drawn as a 24-bit BMP file; false when it cannot.
bool SaveFrame(SceneRenderer& renderer, const std::string& path);

}  // namespace demo
