// The 3D device: an OpenGL context (compatibility profile) on the game's
// window that carries out the fixed-function drawing of the renderer: render
// and texture-stage states, lights, material, transforms in the row-vector
// convention (p x M), viewport and depth range, colour keys, alpha test and
// blending, fog, and draw calls of vertices in the layouts of DeviceTypes.h.
//
// Everything is drawn into an off-screen render target of the device's size
// (colour 8 bits a channel, depth 16 bits or more). Present shows it in the
// window, scaled with its shape kept when the window's drawable is larger.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gl/DeviceTypes.h"

namespace platform {
class Window;
}

namespace platform::gl {

struct DeviceInfo {
  std::string vendor;
  std::string renderer;
  std::string version;
  bool hardware = false;  // not one of Mesa's software rasterisers
  int maxTextureSize = 0;
  // The largest level of anisotropic filtering; 0 when the driver has none
  // (textures asked to be filtered so are then filtered linearly).
  float maxAnisotropy = 0;
  int depthBits = 0;
  bool vsync = false;  // the swap waits for the display
};

class Device {
 public:
  // Makes the context on the window (null: on a hidden window of the device's
  // own) and a render target of width x height. requireHardware asks for an
  // accelerated context. Null with a reason when OpenGL cannot be had.
  static std::unique_ptr<Device> Create(Window* window, int width, int height, bool requireHardware,
                                        std::string* error);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // Tests: while set, Create fails as it does where OpenGL cannot be had.
  static void BlockCreationForTest(bool blocked);

  const DeviceInfo& Info() const;
  int Width() const;
  int Height() const;

  // Each returns false for a value the device does not take; nothing changes
  // then. Render states and texture-stage states start at their documented
  // defaults (z test on, z write on, counter-clockwise faces culled, z
  // function less-or-equal, lighting on, colour vertex on, stage 0 modulating
  // texture and current colour, point filtering, wrapping).
  bool SetRenderState(uint32_t type, uint32_t value);
  bool SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
  bool SetTransform(TransformKind kind, const float m[16]);
  bool SetViewport(const ViewportRecord& viewport);
  bool SetMaterial(const MaterialRecord& material);
  bool SetLight(uint32_t index, const LightRecord& light);
  // Enabling a light that was never set makes the default one: directional,
  // white, pointing along +z.
  bool EnableLight(uint32_t index, bool on);

  // Textures: 32-bit 0xAARRGGBB pixels, top row first (v = 0 is the top).
  uint32_t CreateTexture();
  bool UploadTexture(uint32_t texture, int width, int height, const uint32_t* argb);
  void DeleteTexture(uint32_t texture);
  // Binds a texture to a stage (0: none; the texture argument then reads
  // opaque white). Only stage 0 is drawn with; later stages are kept.
  bool SetTexture(uint32_t stage, uint32_t texture, KeyMode keyMode);

  // Clears the viewport's rectangle of the target and/or the depth buffer,
  // whatever the z-write state.
  bool Clear(uint32_t flags, uint32_t argb, float z);
  bool DrawPrimitive(uint32_t primitive, uint32_t vertexFormat, const void* vertices, uint32_t vertexCount);
  // Every index must be below vertexCount.
  bool DrawIndexedPrimitive(uint32_t primitive, uint32_t vertexFormat, const void* vertices, uint32_t vertexCount,
                            const uint16_t* indices, uint32_t indexCount);

  // The whole render target one colour, whatever the viewport.
  bool FillTarget(uint32_t argb);

  // Vertex data, or 16-bit indices, kept by the device (batches drawn
  // often); 0 when refused.
  uint32_t CreateBuffer(const void* data, uint32_t bytes, bool indices);
  void DeleteBuffer(uint32_t buffer);
  // As DrawIndexedPrimitive, with the vertices and indices of two buffers.
  bool DrawIndexedBuffers(uint32_t primitive, uint32_t vertexFormat, uint32_t vertexBuffer, uint32_t vertexCount,
                          uint32_t indexBuffer, uint32_t indexCount);

  // The render target's pixels as 0xAARRGGBB words, bottom row first (the
  // order OpenGL keeps them in), width x height of them.
  bool WriteTarget(const uint32_t* argbBottomUp);
  bool ReadTarget(uint32_t* argbBottomUp);
  // The same in another layout; WriteTarget takes `rows` rows from row
  // firstRow up (counted from the bottom).
  bool WriteTarget(const void* pixelsBottomUp, TargetPixels layout, int firstRow, int rows);
  bool ReadTarget(void* pixelsBottomUp, TargetPixels layout);
  // Shows the render target in the window and swaps.
  bool Present();

  struct Impl;

 private:
  explicit Device(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::gl
