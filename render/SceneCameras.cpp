// The match cameras the renderer holds: the standard set, mounted cameras,
// the game's camera commands, and the view transform of the current camera.
#include <string>

#include "render/SceneMath.h"
#include "render/SceneRenderer.h"

namespace {
constexpr float kPi = 3.14159265358979f;
}

// The list owns each camera through its own unique_ptr, so the returned pointer stays valid while
// the list grows, until ClearCameras. The new camera does not become current.
Camera* SceneRenderer::AddCamera() {
  cameras_.push_back(std::make_unique<Camera>());
  return cameras_.back().get();
}

void SceneRenderer::ClearCameras() {
  // currentCamera_ points into this list, so it has to be cleared along with it.
  cameras_.clear();
  currentIndex_ = 0;
  currentCamera_ = nullptr;
}

// The order here is the order NextCamera steps through: line-up, orbiting, behind, framing, then
// mounted cameras added later. The line-up camera starts as the current one.
void SceneRenderer::CreateDefaultCameras() {
  ClearCameras();
  Camera* lineUp = AddCamera();
  lineUp->SetMode(Camera::kLineUp);
  lineUp->Reset();
  currentCamera_ = lineUp;
  currentIndex_ = 0;
  Camera* orbit = AddCamera();
  orbit->SetAngles(-0.67f, kPi, 0.0f);
  orbit->SetMode(Camera::kOrbiting);
  orbit->Reset();
  Camera* behind = AddCamera();
  behind->SetAngles(0.0f, 0.0f, 0.0f);
  behind->SetMode(Camera::kBehind);
  behind->Reset();
  Camera* framing = AddCamera();
  framing->SetMode(Camera::kFraming);
  framing->Reset();
}

Camera* SceneRenderer::AddMountedCamera(GameObject* object, int number) {
  Camera* camera = AddCamera();
  camera->subject = object;
  camera->SetMode(Camera::kMounted);
  camera->name = "Mounted " + std::to_string(number);
  camera->Reset();
  return camera;
}

Camera* SceneRenderer::CameraAt(int i) const {
  return i >= 0 && i < CameraCount() ? cameras_[static_cast<size_t>(i)].get() : nullptr;
}

void SceneRenderer::NextCamera() {
  if (cameras_.empty()) return;
  // Wraps at the end: with four cameras, index 3 is followed by 0.
  currentIndex_ = (currentIndex_ + 1) % CameraCount();
  currentCamera_ = cameras_[static_cast<size_t>(currentIndex_)].get();
  currentCamera_->snap = 1;
}

// The view matrix is rebuilt at once, so the change shows without waiting for the next
// UpdateCamera.
void SceneRenderer::SetCameraPosition(float x, float y, float z) {
  if (!currentCamera_) return;
  currentCamera_->position = Vector3(x, y, z);
  UpdateViewTransform();
}

void SceneRenderer::SetCameraAngles(float pitch, float yaw, float roll) {
  if (!currentCamera_) return;
  currentCamera_->SetAngles(pitch, yaw, roll);
  UpdateViewTransform();
}

void SceneRenderer::ZoomCamera(float delta) {
  if (!currentCamera_) return;
  currentCamera_->Zoom(delta);
  UpdateViewTransform();
}

// Unlike the position, angle and zoom commands, this leaves view_ alone until UpdateViewTransform
// is next called; the same holds for MoveCamera.
void SceneRenderer::SetCameraMode(int mode) {
  if (currentCamera_) currentCamera_->SetMode(mode);
}

void SceneRenderer::MoveCamera(float a, float b, float c) {
  if (currentCamera_) currentCamera_->Rotate(a, b, c);
}

// The view is built from RelativeYaw and not from angles.y, so that yaw is stored as the camera's
// own before the mode becomes fixed.
void SceneRenderer::FreezeCamera() {
  if (!currentCamera_) return;
  Camera& c = *currentCamera_;
  c.SetAngles(c.angles.x, c.RelativeYaw(), c.angles.z);
  c.SetMode(Camera::kFixed);
}

// Without a current camera both outputs keep what the caller put in them.
void SceneRenderer::GetCameraAxes(Vector3& forward, Vector3& up) const {
  if (currentCamera_) currentCamera_->Axes(forward, up);
}

std::string SceneRenderer::CameraModeName() { return currentCamera_ ? currentCamera_->ModeName() : std::string(); }

Vector3 SceneRenderer::CameraEye() { return currentCamera_ ? currentCamera_->position : Vector3(); }

bool SceneRenderer::MountedCameraLost() { return currentCamera_ && currentCamera_->lostSubject; }

// Reaches every camera, so mounted cameras have the object they were added with replaced too.
int SceneRenderer::SetCameraSubject(GameObject* object) {
  for (auto& c : cameras_) c->subject = object;
  return CameraCount();
}

int SceneRenderer::SetCameraOpponent(GameObject* object) {
  for (auto& c : cameras_) c->secondSubject = object;
  return CameraCount();
}

int SceneRenderer::SetCameraFlag(int flag) {
  for (auto& c : cameras_) c->manual = static_cast<uint8_t>(flag);
  return CameraCount();
}

void SceneRenderer::ForgetCameraObject(GameObject* object) {
  for (auto& c : cameras_) c->ForgetObject(object);
}

void SceneRenderer::ClearCameraSubjects() {
  for (auto& c : cameras_) c->subject = c->secondSubject = nullptr;
}

// Only the current camera advances. Physics and field of view are handed over before Update; view_
// is not rebuilt here.
void SceneRenderer::UpdateCamera() {
  if (!currentCamera_) return;
  currentCamera_->physics = Physics();
  currentCamera_->fieldOfView = fieldOfView_;
  currentCamera_->Update(FrameSeconds());
}

void SceneRenderer::UpdateViewTransform() {
  if (!currentCamera_) return;
  const Camera& c = *currentCamera_;
  const Matrix4 rotation =
      Affine(Affine(MakeRotationZ(-c.angles.z), MakeRotationY(-c.RelativeYaw())), MakeRotationX(-c.angles.x));
  // The inverse of the camera's placement: a point is first moved by minus the position, which
  // brings the eye to the origin, then turned by negated roll, yaw and pitch. view_ is kept up to
  // date even without a device.
  view_ = Affine(MakeTranslation(-c.position), rotation);
  if (device_) device_->SetViewTransform(view_.m);
  currentCamera_->SetAxesFromMatrix(rotation);
}
