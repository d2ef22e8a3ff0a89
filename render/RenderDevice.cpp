// Stand-in until the display layer is built: settings only, nothing drawn.
#include "render/RenderDevice.h"

#include <cstring>

bool GraphicsSettingsEqual(GraphicsSettings a, GraphicsSettings b) {
  return a.fsDisplayWidth == b.fsDisplayWidth && a.fsDisplayHeight == b.fsDisplayHeight &&
         a.fs3DDisplayWidth == b.fs3DDisplayWidth && a.fs3DDisplayHeight == b.fs3DDisplayHeight &&
         a.bitsPerPixel == b.bitsPerPixel && a.hardware3D == b.hardware3D && a.fullScreen == b.fullScreen &&
         std::memcmp(a.deviceId, b.deviceId, sizeof a.deviceId) == 0 && a.displayDriver == b.displayDriver &&
         a.magMinFiltering == b.magMinFiltering && a.configPath == b.configPath && a.gfxDetail == b.gfxDetail;
}

bool GraphicsSettingsDiffer(GraphicsSettings a, GraphicsSettings b) { return !GraphicsSettingsEqual(a, b); }

RenderDevice::RenderDevice() = default;
RenderDevice::~RenderDevice() = default;

Model* RenderDevice::LoadModel(const char*) { return nullptr; }
int RenderDevice::SaveScreenshot(const char*) { return 0; }
