// Surfaces that hold the textures of the 3D device: sized to what the device
// accepts (powers of two, square, its largest size) and given a format with
// alpha when the picture has an alpha channel.
#pragma once
#include <cstdint>
#include <vector>

#include "render/Surface.h"

// Texture capability bits of a 3D device.
namespace texcaps {
constexpr uint32_t kPow2 = 0x2;         // sides must be powers of two
constexpr uint32_t kSquareOnly = 0x20;  // width and height must be equal
}  // namespace texcaps

struct TextureDeviceCaps {
  uint32_t textureCaps = 0;
  int32_t maxTextureWidth = 0;  // 0: no limit
  int32_t maxTextureHeight = 0;
  bool hardware = true;  // a hardware device manages its textures; others keep them in system memory
};

// What the texture loader asks of the 3D device.
class TextureDevice {
 public:
  virtual ~TextureDevice() = default;
  // False when the device cannot report its capabilities.
  virtual bool GetCaps(TextureDeviceCaps& caps) = 0;
  // The pixel formats it offers for textures.
  virtual std::vector<PixelFormat> TextureFormats() = 0;
  // The format of the surface it renders into.
  virtual PixelFormat RenderTargetFormat() = 0;
  // The surface device its render target was made through.
  virtual SurfaceDevice* RenderTargetSurfaceDevice() = 0;
};

class TextureSurface : public Surface {
 public:
  // Loads a texture file for the device; 1 on success. The surface is
  // registered in the surface list.
  int LoadTexture(TextureDevice* device, const char* fileName);
  // A texture of the picture's size raised to powers of two and made square,
  // managed by the device (the font pages); the file name is not kept.
  int CreateFromFile(SurfaceDevice* device, const char* fileName, uint32_t caps, int registerFlag) override;
  int Register() override { return 1; }
  int Create(SurfaceDevice* device, const SurfaceDesc& desc, int registerFlag) override;
  bool ScalesPictures() const override { return true; }

  // The size decision alone: the picture's size adjusted to the device.
  static void FitToDevice(const TextureDeviceCaps& caps, int& width, int& height);
  // The alpha format chosen for a picture with alpha, or null: the formats
  // with alpha, the deepest first, that are at least as deep as the render
  // target and have at least its alpha bits.
  static const PixelFormat* ChooseAlphaFormat(const std::vector<PixelFormat>& formats, const PixelFormat& renderTarget,
                                              std::vector<PixelFormat>& sorted);
};

// The smallest power of two that is at least v (1 for 0 or less).
int NextPowerOfTwo(int v);
