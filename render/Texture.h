// Pictures loaded from files that put themselves into surfaces: BMP files
// (BitmapTexture, drawn like the system draws bitmaps) and TGA files
// (FileTexture, converted pixel by pixel with their alpha channel).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/BitmapReader.h"
#include "render/TgaFile.h"

class Surface;
class DeviceContext;
class Texture;

// Makes pictures of file kinds other than BMP and TGA (the renderer).
class CustomTextureSource {
 public:
  virtual ~CustomTextureSource() = default;
  // An owned new picture, or null.
  virtual Texture* CreateCustomTexture(const char* fileName, int flag) { return nullptr; }
};

// Flags of Texture::SurfaceFlags for the image that holds the picture.
namespace texflags {
constexpr int kSystemMemory = 1;  // an image in system memory
constexpr int kAlpha = 2;         // a 32-bit image with alpha
}  // namespace texflags

class Texture {
 public:
  Texture() = default;
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  virtual int AssignName(const std::string& name);
  // Stores the name; 1.
  virtual int Load(const char* name, int flag, int width, int height);
  virtual int CopyToSurface(Surface* surface, int x, int y, uint32_t rop);
  virtual int DrawToDC(DeviceContext* dc, int x, int y, uint32_t rop) = 0;
  virtual int Height() const { return 0; }
  virtual int Width() const { return 0; }
  virtual int BitsPerPixel() const { return 0; }
  virtual int AlphaBits() const { return 0; }
  virtual int SurfaceFlags() const { return texflags::kSystemMemory; }

  const std::string& Name() const { return name_; }
  int32_t Index() const { return index_; }

 protected:
  int32_t index_ = -1;
  std::vector<uint8_t> data_;
  std::string name_;
};

// A BMP picture, loaded at the file's size or resampled to a given size.
class BitmapTexture : public Texture {
 public:
  // What the system reports of a loaded bitmap.
  struct BitmapInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t widthBytes = 0;
    int32_t planes = 0;
    int32_t bitsPixel = 0;
  };

  int AssignName(const std::string& name) override;
  // width/height 0: the file's own size.
  int Load(const char* name, int flag, int width, int height) override;
  int LoadBitmapFile(const char* name, int flags) { return Load(name, flags, 0, 0); }
  int CopyToSurface(Surface* surface, int x, int y, uint32_t rop) override;
  int DrawToDC(DeviceContext* dc, int x, int y, uint32_t rop) override;
  int Height() const override { return info_.height; }
  int Width() const override { return info_.width; }
  int BitsPerPixel() const override { return info_.bitsPixel; }
  int AlphaBits() const override { return 0; }
  int SurfaceFlags() const override { return texflags::kSystemMemory; }

  const BitmapInfo& Info() const { return info_; }
  // 0x00RRGGBB, top row first.
  const bmp::RgbImage& Pixels() const { return pixels_; }
  bool HasBitmap() const { return !pixels_.pixels.empty(); }

 private:
  bmp::RgbImage pixels_;
  BitmapInfo info_;
};

// A true-colour TGA picture. Its pixels are converted into a surface once;
// the copy frees them.
class FileTexture : public Texture {
 public:
  int AssignName(const std::string& name) override;
  int Load(const char* name, int flag, int width, int height) override;
  // Converts the pixels into the surface at (x, y), bottom row first. A
  // texture surface gets the picture scaled onto its whole size; other
  // surfaces get it at its own size. 0 without a surface or pixels.
  int CopyToSurface(Surface* surface, int x, int y, uint32_t rop) override;
  // Draws the picture opaque at its own size.
  int DrawToDC(DeviceContext* dc, int x, int y, uint32_t rop) override;
  int Height() const override { return header_ ? header_->height : 0; }
  int Width() const override { return header_ ? header_->width : 0; }
  int BitsPerPixel() const override { return header_ ? header_->pixelDepth : 0; }
  int AlphaBits() const override { return BitsPerPixel() == 32 ? 8 : 0; }
  int SurfaceFlags() const override {
    return BitsPerPixel() == 32 ? texflags::kSystemMemory | texflags::kAlpha : texflags::kSystemMemory;
  }

  const tga::Header* Header() const { return header_.get(); }
  bool HasPixels() const { return !data_.empty(); }

 private:
  std::unique_ptr<tga::Header> header_;
};

// Loads a picture by the last three letters of its name ("bmp", "tga", any
// case); other names go to the owner's CreateCustomTexture (null without an
// owner). width/height resample a bitmap (0: its own size). Null when the file
// cannot be loaded.
std::unique_ptr<Texture> CreateTextureFromFile(const char* name, int flag, CustomTextureSource* owner, int width,
                                               int height);

// The bytes of a picture file: a data name is found through the data-file
// locator; an absolute native path is opened as it is. False when it cannot
// be read (or is larger than any picture this program accepts).
[[nodiscard]] bool ReadPictureFile(const std::string& name, std::string& bytes);
