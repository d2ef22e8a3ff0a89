// The scene renderer: the display, the 3D scene of a match, the interface
// screens and the cursor, presented once per frame.
#pragma once
#include <string>
#include <vector>

#include "render/RenderDevice.h"

class StatusTextSource;
class GameObject;

class SceneRenderer : public RenderDevice {
 public:
  // The create-once renderer (no display yet).
  static SceneRenderer* Instance();
  ~SceneRenderer() override;

  // Sets the display up from the settings (the configuration file named in
  // them overrides them); use 1 is the interface mode. 1 on success.
  virtual int InitDisplay(const GraphicsSettings& settings, int use);
  // Draws the current screen and the cursor and shows the frame.
  virtual void Present();
  virtual void OnWindowMoved(int x, int y);
  virtual void SetCursorPosition(int x, int y);
  void AddStatusTextSource(StatusTextSource* source);
  const std::vector<StatusTextSource*>& StatusTextSources() const { return statusSources_; }

  virtual void EnterMatchDisplayMode();
  virtual void EnterMenuDisplayMode();
  virtual void DrawBuckets();
  virtual int FindOrLoadTexture(const char* name, int flags);

  // Cameras.
  virtual void SetCameraPosition(float x, float y, float z);
  virtual void SetCameraAngles(float a, float b, float c);
  virtual void MoveCamera(float a, float b, float c);
  virtual void SetCameraSubject(GameObject* object);
  virtual void SetCameraFlag(int flag);
  virtual void ZoomCamera(float delta);
  virtual void NextCamera();
  virtual void SetCameraMode(int mode);
  virtual const float* CameraEye();
  virtual std::string CameraModeName();
  virtual void ForgetCameraObject(GameObject* object);
  virtual void FreezeCamera();
  virtual void ClearCameraSubjects();
  virtual bool MountedCameraLost();

 protected:
  SceneRenderer();

 private:
  std::vector<StatusTextSource*> statusSources_;
};
