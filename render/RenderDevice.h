// The display and 3D-device layer the scene renderer is built on.
#pragma once
#include <cstdint>
#include <string>

class Model;

// The graphics settings passed between the options screen, the renderer and
// the device.
struct GraphicsSettings {
  int32_t fsDisplayWidth = 0;
  int32_t fsDisplayHeight = 0;
  int32_t fs3DDisplayWidth = 0;
  int32_t fs3DDisplayHeight = 0;
  int32_t bitsPerPixel = 0;
  int32_t hardware3D = 0;
  int32_t fullScreen = 0;
  int32_t deviceId[4] = {0, 0, 0, 0};
  std::string displayDriver;
  std::string magMinFiltering;
  std::string configPath;
  int32_t gfxDetail = 0;
};

bool GraphicsSettingsEqual(GraphicsSettings a, GraphicsSettings b);
bool GraphicsSettingsDiffer(GraphicsSettings a, GraphicsSettings b);

class RenderDevice {
 public:
  RenderDevice();
  virtual ~RenderDevice();

  int FSDisplayWidth() const { return fsDisplayWidth_; }
  int FSDisplayHeight() const { return fsDisplayHeight_; }
  int FS3DDisplayWidth() const { return fs3DDisplayWidth_; }
  int FS3DDisplayHeight() const { return fs3DDisplayHeight_; }
  int GfxDetail() const { return gfxDetail_; }

  virtual Model* LoadModel(const char* file);
  // Saves the client area as "<prefix>_<n>.bmp" with the first free number.
  virtual int SaveScreenshot(const char* prefix);

 protected:
  int32_t fullScreen_ = 0;
  int32_t hardware3D_ = 1;
  int32_t fsDisplayWidth_ = 640;
  int32_t fsDisplayHeight_ = 480;
  int32_t fs3DDisplayWidth_ = 640;
  int32_t fs3DDisplayHeight_ = 480;
  int32_t bitsPerPixel_ = 16;
  std::string displayDriver_;
  std::string magMinFiltering_ = "Linear";
  std::string configPath_;
  int32_t gfxDetail_ = 1;
};
