// A 3D device: the record of one device a display driver offers, and the
// wrapper of the live device the renderer draws with.
//
// The live device draws on the display's back buffer, which is a surface in
// memory (the 2D interface draws there directly). The device keeps its own
// copy of it and the two are kept in step: before the device draws or
// shows, the rows of the back buffer that 2D drawing changed are copied into
// the device's copy (a back buffer filled with one colour is a clear); after
// the device drew, its picture is read back into memory only when the memory
// is next used (a surface overwritten whole never is). So 2D and 3D drawing
// interleave in call order within a frame. Present shows the back buffer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gl/DeviceTypes.h"
#include "render/Surface.h"

namespace platform {
class Window;
}
namespace platform::gl {
class Device;
struct DeviceInfo;
}  // namespace platform::gl
namespace bmp {
struct RgbImage;
}
class Surface;
class SurfaceBuffer;

namespace devcaps {
constexpr uint32_t kHardwareRasterization = 0x80000;  // device capabilities
constexpr uint32_t kZBias = 0x4000;                    // triangle rasterisation capabilities
// Render bit depths.
constexpr uint32_t kDepth32 = 0x100, kDepth24 = 0x200, kDepth16 = 0x400, kDepth8 = 0x800;
}  // namespace devcaps

struct DeviceCaps {
  uint32_t deviceCaps = 0;
  uint32_t renderBitDepths = 0;
  uint32_t triangleRasterCaps = 0;
  uint32_t textureCaps = 0;  // no power-of-two or square requirement
  int32_t maxTextureWidth = 0;
  int32_t maxTextureHeight = 0;
};

enum class DeviceKind { Software = 0, Hardware = 1 };

class D3DDevice : private PixelSource {
 public:
  using LightRecord = platform::gl::LightRecord;
  using MaterialRecord = platform::gl::MaterialRecord;
  using ViewportRecord = platform::gl::ViewportRecord;

  // The live device's empty record.
  D3DDevice();
  // An enumerated device.
  D3DDevice(std::string name, std::string description, const DeviceCaps& caps);
  virtual ~D3DDevice();
  D3DDevice(const D3DDevice&) = delete;
  D3DDevice& operator=(const D3DDevice&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& Description() const { return description_; }
  const DeviceCaps& Caps() const { return caps_; }
  bool IsHardware() const { return (caps_.deviceCaps & devcaps::kHardwareRasterization) != 0; }

  // Makes the device on the window (null: a hidden one) drawing on the
  // render target; 0 when the target is missing, a device exists already or
  // OpenGL cannot be had. The capabilities are filled from the device.
  int Create(platform::Window* window, Surface* renderTarget, DeviceKind kind);
  bool IsLive() const { return device_ != nullptr; }
  // Why the last Create failed.
  const std::string& LastError() const { return error_; }
  const platform::gl::DeviceInfo* Info() const;

  // Each returns 1 when the device took the call, 0 when it refused it or
  // there is no device.
  int SetWorldTransform(const float m[16]);
  int SetViewTransform(const float m[16]);
  int SetProjectionTransform(const float m[16]);
  int SetViewport(const ViewportRecord& viewport);
  int SetMaterial(const MaterialRecord& material);
  int SetRenderState(uint32_t type, uint32_t value);
  int SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
  int SetLight(uint32_t index, const LightRecord& light);
  int EnableLight(uint32_t index, bool on);
  // A texture surface for a stage (null: none). The device takes its pixels
  // when it draws, again whenever they or the colour key changed.
  int SetTexture(uint32_t stage, Surface* texture);
  int Clear(uint32_t flags, uint32_t argb, float z);
  int BeginScene();
  int EndScene();
  int DrawPrimitive(uint32_t primitive, uint32_t vertexFormat, const void* vertices, uint32_t vertexCount);
  int DrawIndexedPrimitive(uint32_t primitive, uint32_t vertexFormat, const void* vertices, uint32_t vertexCount,
                           const uint16_t* indices, uint32_t indexCount);

  // Vertices or 16-bit indices kept by the device (batches drawn often);
  // 0 when refused. Buffers go with the device.
  uint32_t CreateBuffer(const void* data, uint32_t bytes, bool indices);
  void DeleteBuffer(uint32_t buffer);
  int DrawIndexedBuffers(uint32_t primitive, uint32_t vertexFormat, uint32_t vertexBuffer, uint32_t vertexCount,
                         uint32_t indexBuffer, uint32_t indexCount);

  // Shows the back buffer in the window.
  int Present();
  // The picture last shown (or drawn since), top row first, 0x00RRGGBB.
  int ReadFrame(bmp::RgbImage& out);
  // Textures the device holds for surfaces that still exist (tests).
  int TextureCount() const { return static_cast<int>(textures_.size()); }
  // How the back buffer and the device's copy were kept in step (tests):
  // rows copied to the device, clears that stood for a fill, read-backs.
  struct SyncCounts {
    int rowsUploaded = 0;
    int fills = 0;
    int readBacks = 0;
  };
  const SyncCounts& SyncCountsSoFar() const { return counts_; }

 private:
  struct TextureEntry {
    std::weak_ptr<SurfaceBuffer> buffer;
    uint32_t plain = 0, keyed = 0;
    uint64_t plainVersion = 0, keyedVersion = 0;
  };

  // Copies what 2D drawing changed in the back buffer into the device's target.
  bool UploadTarget();
  // Reads what the device drew back into the back buffer.
  void FetchPixels(SurfaceBuffer& buffer) override;
  // After a draw or clear: the device's picture is the newer one.
  void AfterDrawing();
  // How the back buffer's rows go to the device as they are, if they can.
  bool DirectLayout(platform::gl::TargetPixels& layout) const;
  bool BindStage0();
  void ForgetDeadTextures();

  std::string name_;
  std::string description_;
  DeviceCaps caps_;
  std::string error_;

  std::unique_ptr<platform::gl::Device> device_;
  std::shared_ptr<SurfaceBuffer> target_;
  uint64_t syncedVersion_ = 0;  // the back buffer's version the device's target equals
  // The back buffer's memory as the device's target has it, when known.
  std::vector<uint8_t> shadow_;
  bool shadowValid_ = false;
  SyncCounts counts_;
  bool inScene_ = false;
  bool colorKeyEnable_ = false;
  std::shared_ptr<SurfaceBuffer> stage0_;
  std::unordered_map<uint64_t, TextureEntry> textures_;
  std::vector<uint32_t> scratch_;
};
