// The graphics settings passed between the options screen, the renderer and
// the display device, and the graphics section of the configuration file.
#pragma once
#include <cstdint>
#include <string>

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

namespace graphics_config {

inline constexpr const char* kSection = "Graphics";

// Reads the keys of the graphics section into the settings (keys not in the
// file keep their values). 1 when the section was found.
int Read(const std::string& path, GraphicsSettings& settings);
// Rewrites the section with the settings; driverDescription is the value of
// the DisplayDriver line. 1 on success.
int Write(const std::string& path, const GraphicsSettings& settings, const std::string& driverDescription);
// Replaces values no display can be set up with by the defaults: a size that
// is not one of the supported modes, or is smaller than 640 x 480, by
// 640 x 480, a depth other than 16, 24
// or 32 by 16, an unknown filter name by "Linear"; flags become 0 or 1.
// True when anything changed.
bool Repair(GraphicsSettings& settings);

}  // namespace graphics_config
