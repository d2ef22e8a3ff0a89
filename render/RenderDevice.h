// The display and 3D-device layer the scene renderer is built on: the
// graphics settings and their section of the configuration file, the display
// drivers and modes, setting the display up in a window or in full screen,
// the display's surfaces, the 3D device with its state caches, light table
// and transforms, per-texture render-state blocks, and screenshots.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Matrix4.h"
#include "render/D3DDevice.h"
#include "render/DeviceStateCache.h"
#include "render/DisplayDriver.h"
#include "render/GraphicsSettings.h"
#include "render/RenderStateScript.h"
#include "render/Surface.h"
#include "render/Texture.h"
#include "render/TextureSurface.h"

class Model;
class ModelManager;
class SurfaceImage;

namespace platform {
class Window;
}

class RenderDevice : public CustomTextureSource, public TextureDevice {
 public:
  using LightRecord = platform::gl::LightRecord;

  static constexpr int kMaxDrivers = 6;
  static constexpr int kMaxLightCount = 4096;
  static constexpr float kFieldOfView = 3.14159265358979f * 0.4f;
  static constexpr float kNearPlane = 1.0f;
  static constexpr float kFarPlane = 2500.0f;

  RenderDevice();
  // Rewrites the graphics section of the configuration file the settings
  // came from, then releases the display and the drivers.
  ~RenderDevice() override;
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  // Settings, as stored.
  int FSDisplayWidth() const { return fsDisplayWidth_; }
  int FSDisplayHeight() const { return fsDisplayHeight_; }
  int FS3DDisplayWidth() const { return fs3DDisplayWidth_; }
  int FS3DDisplayHeight() const { return fs3DDisplayHeight_; }
  int GfxDetail() const { return gfxDetail_; }
  int BitsPerPixel() const { return bitsPerPixel_; }
  int FullScreen() const { return fullScreen_; }
  int Hardware3D() const { return hardware3D_; }
  int DisplayReady() const { return displayReady_; }
  const std::string& MagMinFiltering() const { return magMinFiltering_; }
  const std::string& ConfigPath() const { return configPath_; }
  GraphicsSettings GetGraphicsSettings() const;

  virtual Model* LoadModel(const char* file);
  Texture* CreateCustomTexture(const char* fileName, int flag) override { return nullptr; }

  // Drivers and display modes.
  int EnumerateDrivers(const std::vector<DisplayModeRow>& modeTable);
  int DriverCount() const { return static_cast<int>(drivers_.size()); }
  DisplayDriver* Driver(int index) const;
  int CurrentDriverIndex() const { return currentDriver_; }
  // The description, or "No Drivers Available" for an index outside the table.
  std::string DriverName(int index) const;
  // The first driver of that description; -1 when none, 0 for null.
  int FindDriver(const char* description) const;
  // The driver of the DisplayDriver setting becomes current (the first when
  // none has that description); 1.
  int SelectDriver();
  int GetDisplayMode(int index, int& width, int& height, int& bits) const;
  std::string DisplayModeName(int index) const;
  int FindDisplayMode(int width, int height, int bits) const;
  int CurrentDisplayMode() const;
  void NextDisplayMode(int& index) const;
  void PreviousDisplayMode(int& index) const;
  void NextDriver(int& index) const;
  void PreviousDriver(int& index) const;
  static void NextTextureFilter(std::string& name);
  static void PreviousTextureFilter(std::string& name);

  // Display set-ups; 1 on success. The window the device draws in (null: a
  // hidden window of its own).
  void SetWindow(platform::Window* window) { window_ = window; }
  platform::Window* GetWindow() const { return window_; }
  int InitWindowed(int width, int height);
  int InitFullScreen(int width, int height, int bitsPerPixel);
  int Init3D(DisplayDriver* driver, int width, int height);
  void ReleaseDisplay();
  // Why the last set-up failed (diagnostics).
  const std::string& LastError() const { return lastError_; }

  // The image the 2D interface draws on: the back buffer of the current
  // display (no surface while there is none).
  static SurfaceImage* DisplayImage();
  Surface* PrimarySurface() const { return primary_.get(); }
  Surface* BackBuffer() const { return backBuffer_.get(); }
  D3DDevice* Device3D() const { return device_.get(); }
  SurfaceDevice& Surfaces() { return surfaces_; }

  // The graphics section of the configuration file.
  int ReadGraphicsConfig(const char* path);
  int WriteGraphicsConfig(const char* path);

  // Saves the picture shown last as "<prefix>_<n>.bmp" with the first free
  // number; 1 when a file was written.
  virtual int SaveScreenshot(const char* prefix);

  // States through the caches: a value the cache holds is not sent again.
  int SetRenderState(uint32_t type, uint32_t value);
  int SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
  const RenderStateCache& RenderStates() const { return renderStates_; }
  const TextureStageCache& TextureStages() const { return stageStates_; }

  // The light table, sent again by ReapplyLights.
  void SetLightCount(int count);
  void SetLight(int index, const LightRecord& light);
  void ReapplyLights();
  int LightCount() const { return static_cast<int>(lights_.size()); }
  const LightRecord* Light(int index) const;
  bool SupportsZBias() const;

  // Render-state blocks of textures.
  void SetDefaultRenderStates(RenderStateBlock& block) const;
  int LoadRenderStateScript(RenderStateBlock& block, const char* path, int flag);
  int ParseRenderStateLine(RenderStateBlock& block, const char* key, const char* value);
  void ApplyRenderStateBlock(const RenderStateBlock& block);
  // Keys a texture surface as its block says (only when colour keys are on).
  static int ApplyColorKey(const RenderStateBlock& block, Surface& texture);

  // The transforms of the last 3D set-up.
  const Matrix4& World() const { return world_; }
  const Matrix4& View() const { return view_; }
  const Matrix4& Projection() const { return projection_; }
  float FarPlane() const { return farPlane_; }
  float NearPlane() const { return nearPlane_; }
  float FieldOfView() const { return fieldOfView_; }
  float ViewWidth() const { return viewWidth_; }
  float ViewHeight() const { return viewHeight_; }

  // What texture surfaces are made for.
  bool GetCaps(TextureDeviceCaps& caps) override;
  std::vector<PixelFormat> TextureFormats() override;
  PixelFormat RenderTargetFormat() override;
  SurfaceDevice* RenderTargetSurfaceDevice() override { return &surfaces_; }

 protected:
  // The drivers of the machine (tests hand in their own).
  virtual std::vector<DriverSource> QueryDrivers();
  // The format of a windowed back buffer: the desktop's.
  virtual PixelFormat WindowedFormat();
  DisplayDriver* CurrentDriver() const { return Driver(currentDriver_); }
  // Every setting but the configuration path.
  void ApplySettings(const GraphicsSettings& settings);

  std::unique_ptr<ModelManager> modelManager_;
  int32_t fullScreen_ = 0;
  int32_t hardware3D_ = 1;
  int32_t displayReady_ = 0;
  int32_t driversEnumerated_ = 0;
  int32_t fsDisplayWidth_ = 640;
  int32_t fsDisplayHeight_ = 480;
  int32_t fs3DDisplayWidth_ = 640;
  int32_t fs3DDisplayHeight_ = 480;
  int32_t bitsPerPixel_ = 16;
  int32_t deviceId_[4] = {0, 0, 0, 0};
  std::string displayDriver_;
  std::string magMinFiltering_ = "Linear";
  std::string configPath_;
  int32_t gfxDetail_ = 1;

  std::unique_ptr<Surface> primary_;
  std::unique_ptr<Surface> backBuffer_;
  std::unique_ptr<D3DDevice> device_;
  Rect windowRect_;  // client area in screen coordinates
  Rect clientRect_;  // client area in client coordinates

  Matrix4 world_;
  Matrix4 view_;
  Matrix4 projection_;
  float farPlane_ = kFarPlane;
  float nearPlane_ = kNearPlane;
  float fieldOfView_ = kFieldOfView;
  float viewWidth_ = 640;
  float viewHeight_ = 480;

 private:
  // The driver of the settings with the window in that mode; null with a reason.
  DisplayDriver* StartSetUp(bool fullScreen, int width, int height);
  // Releases what a set-up made so far; 0.
  int FailSetUp(const char* why);
  // The display image and the 3D device on the back buffer just made.
  int FinishSetUp(DisplayDriver* driver, int width, int height);

  SurfaceDevice surfaces_;
  platform::Window* window_ = nullptr;
  std::vector<std::unique_ptr<DisplayDriver>> drivers_;
  int currentDriver_ = -1;
  RenderStateCache renderStates_;
  TextureStageCache stageStates_;
  std::vector<LightRecord> lights_;
  bool lightTable_ = false;
  std::string lastError_;
};
