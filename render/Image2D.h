// 2D images of the interface: pictures kept in surfaces that are filled,
// keyed, blended, drawn onto each other and written on with fonts; and
// sprites (a picture with a hot spot, such as the cursor).
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "render/Rect.h"
#include "render/Surface.h"

class Font;
class Texture;
class SurfaceImage;

// Flags of SurfaceSpec.
namespace imageflags {
constexpr int32_t kSystemMemory = 1;
constexpr int32_t kAlpha = 2;  // a 32-bit surface with alpha that can be a texture
}  // namespace imageflags

// What an image is created from: a size and flags, or a surface to adopt.
struct SurfaceSpec {
  int32_t size = 24;
  int32_t flags = 0;
  int32_t width = 0;
  int32_t height = 0;
  Surface* surface = nullptr;

  SurfaceSpec() = default;
  SurfaceSpec(int32_t f, int32_t w, int32_t h) : flags(f), width(w), height(h) {}
  // An existing surface to adopt: flags 1 and its size.
  explicit SurfaceSpec(Surface* s)
      : flags(imageflags::kSystemMemory), width(s ? s->Width() : 0), height(s ? s->Height() : 0), surface(s) {}
};

class Image2D {
 public:
  explicit Image2D(void* owner = nullptr) : owner_(owner) {}
  virtual ~Image2D();
  Image2D(const Image2D&) = delete;
  Image2D& operator=(const Image2D&) = delete;

  // The base puts the image into the image list (Create) and takes it out (Destroy).
  virtual int Create(const SurfaceSpec& spec);
  virtual int Destroy();
  virtual int SetFont(Font* font);
  virtual int LoadPicture(Texture* picture) { return 1; }
  virtual int LoadFrames(std::span<Texture* const> frames) { return 1; }
  virtual int DrawImage(const Rect& dest, Image2D* source, const Rect* sourceRect) { return 1; }
  virtual int Fill(uint32_t rgb, const Rect* rect) { return 1; }
  virtual int SetColorKey(uint32_t colorref) { return 1; }
  virtual int SetBlendLevel(int32_t level) { return 1; }
  virtual int32_t SwapMode(int32_t value) { return 1; }
  virtual int DrawText(const char* text, const Rect& rect) { return 1; }
  virtual int DrawTextAt(int x, int y, const char* text) { return 1; }
  virtual int Width() const { return 0; }
  virtual int Height() const { return 0; }
  virtual void SetClip(const Rect* rect) {}
  // The surface that holds the pixels, null when there is none.
  virtual Surface* GetSurface() const { return nullptr; }

  Font* GetFont() const { return font_; }
  void* Owner() const { return owner_; }

 protected:
  void* owner_;
  Font* font_ = nullptr;
};

// Redraws an image's surface from the pictures loaded into it.
class ImageRestorer : public SurfaceRestorer {
 public:
  explicit ImageRestorer(SurfaceImage* image) : image_(image) {}
  int RestoreContents(Surface* surface) override;
  int Recreate(Surface* surface) override;

  void ClearFiles() { files_.clear(); }
  // A picture loaded at band index (files_.size()); "" keeps an empty band.
  void AddFile(const std::string& name) { files_.push_back(name); }
  const std::vector<std::string>& Files() const { return files_; }
  void SetColorKey(uint32_t colorref) {
    keySet_ = true;
    key_ = colorref;
  }
  void ClearColorKey() { keySet_ = false; }
  void SetBlendLevel(int32_t level) {
    levelSet_ = true;
    level_ = level;
  }

 private:
  int Redraw(Surface* surface);

  SurfaceImage* image_;
  std::vector<std::string> files_;
  bool keySet_ = false;
  uint32_t key_ = 0;
  int32_t level_ = 0;
  bool levelSet_ = false;
};

class SurfaceImage : public Image2D {
 public:
  explicit SurfaceImage(void* owner = nullptr) : Image2D(owner) {}
  ~SurfaceImage() override;

  // A SurfaceSpec whose size is not 24 fails; one with a surface adopts it (not
  // owned). Otherwise a surface of its size is made through the shared
  // surface device and registered; a width or height of 0 or less makes none
  // and still succeeds.
  int Create(const SurfaceSpec& spec) override;
  int Destroy() override;
  int SetFont(Font* font) override;
  // Copies the picture to (0, 0); the restorer records its file.
  int LoadPicture(Texture* picture) override;
  // Picture i at (0, i x its height), stacked top to bottom; null entries
  // leave their band empty.
  int LoadFrames(std::span<Texture* const> frames) override;
  int DrawImage(const Rect& dest, Image2D* source, const Rect* sourceRect) override;
  int Fill(uint32_t rgb, const Rect* rect) override;
  // A GDI colour 0x00BBGGRR; -1 keys the top-left pixel's colour.
  int SetColorKey(uint32_t colorref) override;
  // -1 or 255: drawn normally; 0..254: blended at that level.
  int SetBlendLevel(int32_t level) override;
  int32_t SwapMode(int32_t value) override;
  // Lines written by the image's font; 0 without a surface or font.
  int DrawText(const char* text, const Rect& rect) override;
  int DrawTextAt(int x, int y, const char* text) override;
  int Width() const override;
  int Height() const override;
  void SetClip(const Rect* rect) override;
  Surface* GetSurface() const override { return surface_; }

  // No colour is transparent any more.
  int ClearColorKey();

  // The interface's names for the same operations.
  int Blit(const Rect& dest, Image2D* source, const Rect* sourceRect, uint32_t flags = 0, int = 0) {
    return DrawImage(dest, source, sourceRect);
  }
  int CopyBitmap(Texture* picture) { return picture ? LoadPicture(picture) : 0; }
  int CopyFromTexture(Texture* picture) { return LoadPicture(picture); }
  int StackTextures(Texture* a, Texture* b, Texture* c, Texture* d);
  int FillRect(uint32_t rgb, const Rect* rect) { return Fill(rgb, rect); }
  int SetAlpha(int32_t level) { return SetBlendLevel(level); }

  bool OwnsSurface() const { return ownsSurface_; }
  const SurfaceSpec& Spec() const { return spec_; }
  ImageRestorer* Restorer() const { return restorer_.get(); }
  // The surface description a SurfaceSpec asks for.
  static SurfaceDesc DescriptionFor(const SurfaceSpec& spec);

 private:
  void DeleteOwnedSurface();

  Surface* surface_ = nullptr;
  bool ownsSurface_ = false;
  int32_t mode_ = 2;
  std::unique_ptr<ImageRestorer> restorer_;
  SurfaceSpec spec_;
};

class Sprite {
 public:
  // Loads the picture into an image keyed magenta; a file that does not load
  // leaves the sprite without an image.
  Sprite(const char* fileName, int hotSpotX, int hotSpotY);
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  // Draws with the hot spot at (x, y); 1.
  int Draw(Image2D* target, int x, int y);

  SurfaceImage* Image() const { return image_.get(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int HotSpotX() const { return hotX_; }
  int HotSpotY() const { return hotY_; }

 private:
  std::unique_ptr<SurfaceImage> image_;
  int hotX_;
  int hotY_;
  int width_ = 0;
  int height_ = 0;
};
