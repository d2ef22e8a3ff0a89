// Stand-in until the scene renderer is built: keeps its sources, draws nothing.
#include "render/SceneRenderer.h"

namespace {
SceneRenderer* g_instance = nullptr;
}

SceneRenderer* SceneRenderer::Instance() {
  if (!g_instance) g_instance = new SceneRenderer();
  return g_instance;
}

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
  if (g_instance == this) g_instance = nullptr;
}

int SceneRenderer::InitDisplay(const GraphicsSettings&, int) { return 1; }
void SceneRenderer::Present() {}
void SceneRenderer::OnWindowMoved(int, int) {}
void SceneRenderer::SetCursorPosition(int, int) {}
void SceneRenderer::AddStatusTextSource(StatusTextSource* source) { statusSources_.push_back(source); }
void SceneRenderer::EnterMatchDisplayMode() {}
void SceneRenderer::EnterMenuDisplayMode() {}
void SceneRenderer::DrawBuckets() {}
int SceneRenderer::FindOrLoadTexture(const char*, int) { return -1; }
void SceneRenderer::SetCameraPosition(float, float, float) {}
void SceneRenderer::SetCameraAngles(float, float, float) {}
void SceneRenderer::MoveCamera(float, float, float) {}
void SceneRenderer::SetCameraSubject(GameObject*) {}
void SceneRenderer::SetCameraFlag(int) {}
void SceneRenderer::ZoomCamera(float) {}
void SceneRenderer::NextCamera() {}
void SceneRenderer::SetCameraMode(int) {}
const float* SceneRenderer::CameraEye() { return nullptr; }
std::string SceneRenderer::CameraModeName() { return std::string(); }
void SceneRenderer::ForgetCameraObject(GameObject*) {}
void SceneRenderer::FreezeCamera() {}
void SceneRenderer::ClearCameraSubjects() {}
bool SceneRenderer::MountedCameraLost() { return false; }
