// The scene renderer: the display, the 3D scene of a match, the interface
// screens and the cursor, presented once per frame.
#pragma once
#include <string>
#include <vector>

#include "render/RenderDevice.h"

class StatusTextSource;
class GameObject;
class Image2D;

// What the renderer asks of the program around it: the window, whether it is
// active, and the drawing of the screens and the cursor. The defaults do
// nothing (a renderer on its own, as in tests and tools).
class RendererHost {
 public:
  virtual ~RendererHost() = default;
  virtual platform::Window* MainWindow() { return nullptr; }
  virtual bool IsInactive() { return false; }
  // Sizes the main window for a display use (before the display is set up).
  virtual void ConfigureMainWindow(int fullScreen, int width, int height) {}
  // The current screen draws itself onto the display image.
  virtual void DrawCurrentScreen(Image2D* target) {}
  virtual void DrawCursor(Image2D* target) {}
  // The interface's image that the menu background is copied to.
  virtual Image2D* ScreenImage() { return nullptr; }
  // The interface's own surfaces around a display change.
  virtual void CreateUiSurface() {}
  virtual void ReloadFonts() {}
  virtual void ReleaseUiSurface() {}
  virtual void ReleaseFontSurface() {}
};

class SceneRenderer : public RenderDevice {
 public:
  // The create-once renderer (no display yet, the default host); the game
  // hands it the host that draws the game's screens.
  static SceneRenderer* Instance();
  ~SceneRenderer() override;

  // null: the default host.
  void SetHost(RendererHost* host);
  RendererHost* Host() const { return host_; }

  // Sets the display up from the settings (the configuration file named in
  // them overrides them) for a use: 1 menus, 2 match, other 640 x 480. The
  // settings actually used, after any fallback, are GetGraphicsSettings().
  // 1 on success; 0 only when no display at all can be had.
  virtual int InitDisplay(const GraphicsSettings& settings, int use);
  // Releases everything that lives on the current display.
  virtual void ReleaseDevice();
  // Draws the current screen and the cursor and shows the frame.
  virtual void Present();
  // 1 when the frame was handled, 0 when there is no display.
  int PresentFrame();
  virtual void OnWindowMoved(int x, int y);
  virtual void SetCursorPosition(int x, int y);
  void AddStatusTextSource(StatusTextSource* source);
  const std::vector<StatusTextSource*>& StatusTextSources() const { return statusSources_; }
  // The joined texts of the sources.
  std::string StatusText() const;

  virtual void EnterMatchDisplayMode();
  virtual void EnterMenuDisplayMode();
  virtual void DrawBuckets();
  virtual int FindOrLoadTexture(const char* name, int flags);

  // Cameras.
  virtual void SetCameraPosition(float x, float y, float z);
  virtual void SetCameraAngles(float pitch, float yaw, float roll);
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

  const Rect& DestinationRect() const { return windowRect_; }
  bool DisplayLost() const { return displayLost_; }

 protected:
  SceneRenderer();

  enum class DisplayState { Ok, Lost, WrongMode };
  // Whether the display can be drawn on; a lost display comes back by itself.
  virtual DisplayState TestDisplay() { return DisplayState::Ok; }
  virtual void ReleaseTextures() {}

  uint8_t debugOverlays_ = 0;
  uint8_t drawModels_ = 1;
  uint8_t showStatusText_ = 0;
  int32_t collisionTexture_ = -2;
  int32_t swooshTexture_ = -2;

 private:
  // Steps 5 and 6 of a set-up: full screen or a window, with their fallbacks.
  int SetUpDisplay(int width, int height);

  // The renderer Instance() made (cleared when it is deleted).
  static SceneRenderer* instance_;

  RendererHost* host_;
  std::vector<StatusTextSource*> statusSources_;
  bool displayLost_ = false;
};
