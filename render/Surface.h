// Surfaces: pictures, font pages, textures and the display's buffers, kept as
// pixel stores in memory in the display's formats. The display layer shows or
// uploads them; everything here (copies, colour keys, fills, blending) is done
// on the pixels, so it behaves the same with or without a graphics card.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/PixelFormat.h"
#include "render/Rect.h"

class Surface;
class Texture;

// Capability bits of a surface description (first and second word).
namespace surfcaps {
constexpr uint32_t kBackBuffer = 0x4;
constexpr uint32_t kComplex = 0x8;
constexpr uint32_t kFlip = 0x10;
constexpr uint32_t kOffscreenPlain = 0x40;
constexpr uint32_t kPrimary = 0x200;
constexpr uint32_t kSystemMemory = 0x800;
constexpr uint32_t kTexture = 0x1000;
constexpr uint32_t k3DDevice = 0x2000;
constexpr uint32_t kVideoMemory = 0x4000;
constexpr uint32_t kZBuffer = 0x20000;
constexpr uint32_t kLocalVideoMemory = 0x10000000;
constexpr uint32_t kTextureManage = 0x10;  // second word: the 3D device manages the texture
}  // namespace surfcaps

// Which fields of a surface description are given.
namespace surfdesc {
constexpr uint32_t kCaps = 0x1;
constexpr uint32_t kHeight = 0x2;
constexpr uint32_t kWidth = 0x4;
constexpr uint32_t kPitch = 0x8;
constexpr uint32_t kBackBufferCount = 0x20;
constexpr uint32_t kPixelFormat = 0x1000;
}  // namespace surfdesc

// Results of surface operations: 0 is success, failures are negative.
enum SurfaceResult : int32_t {
  kSurfaceOk = 0,
  kSurfaceLost = -1,     // the memory is gone until the surface is restored
  kSurfaceBusy = -2,     // locked already
  kSurfaceInvalid = -3,  // no surface, bad rectangle or unsupported format
};

struct SurfaceDesc {
  uint32_t flags = 0;  // surfdesc bits
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;  // bytes per row (read back only)
  int32_t backBufferCount = 0;
  uint32_t caps = 0;
  uint32_t caps2 = 0;
  PixelFormat pixelFormat;  // used when kPixelFormat is given
};

class SurfaceBuffer;

// Something that can hold a newer picture of a surface than its memory (the
// 3D device, which draws on its own copy of the back buffer).
class PixelSource {
 public:
  virtual ~PixelSource() = default;
  // Writes the newer picture into the buffer's memory.
  virtual void FetchPixels(SurfaceBuffer& buffer) = 0;
};

// The pixel memory of one surface. A surface holds it through a shared
// pointer; the back buffer of a flipping chain is held by its primary too.
// The display layer reads `id` and `version` to know when to upload again.
class SurfaceBuffer {
 public:
  SurfaceBuffer(int width, int height, const PixelFormat& format, uint32_t caps, uint32_t caps2);

  const uint64_t id;    // unique in the process
  uint64_t version = 1;  // raised by every change of the pixels or the colour key
  const int width;
  const int height;
  const int pitch;
  const PixelFormat format;
  const uint32_t caps;
  const uint32_t caps2;
  std::vector<uint8_t> pixels;
  bool lost = false;
  bool restorable = true;  // false: restoring fails and the surface must be made again
  bool locked = false;
  bool hasSourceKey = false;
  uint32_t sourceKey = 0;  // native value of the transparent colour
  std::shared_ptr<SurfaceBuffer> attached;  // back buffer of a flipping chain

  // Who holds a newer picture than the memory, if anyone.
  PixelSource* newer = nullptr;
  // The version at which one fill last covered the whole memory, and the
  // pixel value it wrote.
  uint64_t uniformVersion = 0;
  uint32_t uniformValue = 0;

  uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * pitch; }
  const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * pitch; }
  void Touch() { ++version; }
  // Before the memory is read or changed in part: a newer picture comes in.
  void Fetch() {
    if (PixelSource* source = newer) {
      newer = nullptr;
      source->FetchPixels(*this);
    }
  }
  // Before the memory is overwritten whole: a newer picture no longer matters.
  void Overwrite() { newer = nullptr; }
};

// What every surface is made through: the display's formats and size, and
// the list of surfaces it made (so that a display change can mark them lost).
class SurfaceDevice {
 public:
  explicit SurfaceDevice(const PixelFormat& displayFormat, int displayWidth = 640, int displayHeight = 480);
  SurfaceDevice(const SurfaceDevice&) = delete;
  SurfaceDevice& operator=(const SurfaceDevice&) = delete;

  const PixelFormat& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const PixelFormat& f) { displayFormat_ = f; }
  int DisplayWidth() const { return displayWidth_; }
  int DisplayHeight() const { return displayHeight_; }
  void SetDisplaySize(int w, int h) {
    displayWidth_ = w;
    displayHeight_ = h;
  }

  // The memory of a new surface (cleared to zero), or null when the
  // description is refused: no width or height, a side above kMaxSide, or a
  // format that is neither 16-, 24- or 32-bit RGB nor a depth format. Without
  // a pixel format the display's is used. A primary with a back-buffer count
  // gets its back buffer attached.
  std::shared_ptr<SurfaceBuffer> CreateSurface(const SurfaceDesc& desc);
  // Brings a lost surface's memory back (cleared); false when it cannot be.
  static bool RestoreSurface(SurfaceBuffer& buffer);
  // Marks every surface made here lost, as a lost exclusive display does;
  // restorable false makes them need re-creation instead of a restore.
  void LoseAllSurfaces(bool restorable = true);
  static constexpr int kMaxSide = 8192;

 private:
  PixelFormat displayFormat_;
  int displayWidth_;
  int displayHeight_;
  std::vector<std::weak_ptr<SurfaceBuffer>> made_;
};

// The surface device of the current display (null while there is none).
void SetSharedSurfaceDevice(SurfaceDevice* device);
SurfaceDevice* SharedSurfaceDevice();

// Redraws a surface after it was lost or made again (images and fonts).
class SurfaceRestorer {
 public:
  virtual ~SurfaceRestorer() = default;
  // The surface's memory is back; its contents must be drawn again.
  virtual int RestoreContents(Surface* surface) = 0;
  // The surface must be made again (it has no memory) and redrawn.
  virtual int Recreate(Surface* surface) = 0;
};

// A locked surface: direct access to its rows.
struct LockedSurface {
  uint8_t* bits = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
  PixelFormat format;
};

// The drawing context of a surface: pixels set and read as GDI colours
// (0x00BBGGRR) and pictures drawn, each channel reduced to the surface's
// width by dropping low bits (as the system's bitmap drawing does).
class DeviceContext {
 public:
  explicit DeviceContext(SurfaceBuffer& buffer) : buffer_(buffer), layout_(buffer.format) {}
  int Width() const { return buffer_.width; }
  int Height() const { return buffer_.height; }
  // 0xFFFFFFFF outside the surface.
  uint32_t GetPixel(int x, int y) const;
  // Sets the colour channels; the other bits of the pixel are kept.
  void SetPixel(int x, int y, uint32_t colorref);
  // Draws a picture of 0x00RRGGBB pixels (top row first) at (x, y), opaque,
  // clipped to the surface.
  void DrawRgb(int x, int y, int width, int height, const uint32_t* rgb);
  // Blends a colour (0x00RRGGBB) over a pixel by coverage 0..255 (text).
  void BlendRgb(int x, int y, uint32_t rgb, int coverage);

 private:
  SurfaceBuffer& buffer_;
  PixelLayout layout_;
};

class Surface {
 public:
  Surface();
  virtual ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Creation: each releases a surface already held (never an attached one's
  // memory) and deletes the sources; 1 on success, 0 on failure.
  virtual int Create(SurfaceDevice* device, const SurfaceDesc& desc, int registerFlag);
  int CreateOffscreen(SurfaceDevice* device, int width, int height, uint32_t caps, int registerFlag);
  virtual int CreateFromFile(SurfaceDevice* device, const char* fileName, uint32_t caps, int registerFlag);
  // Kind 1: the primary surface; any other positive kind: a primary with one
  // back buffer (take it with AttachBackBuffer). Never registered.
  int CreatePrimary(SurfaceDevice* device, int kind);
  int AttachBackBuffer(Surface& primary, uint32_t caps);
  virtual int Register();

  // Copies a rectangle of the source onto this surface (null rectangles: the
  // whole surface). Clipped to the source's clip rectangle and to both
  // surfaces; keyed source pixels are skipped; blended in software when the
  // source has a blend level of 0..254; a source with alpha is blended by its
  // alpha onto a surface without. Rectangles of different sizes stretch.
  int Blt(Surface* source, const Rect* dest, const Rect* sourceRect);
  // The same with the top-left corner at (x, y) and no alpha blending. The
  // source's key is used whenever it has one; flags add nothing.
  int BltFast(int x, int y, Surface* source, const Rect* sourceRect, uint32_t flags = 0);
  // Fills with a colour 0x00RRGGBB (null: the whole surface).
  int Fill(uint32_t rgb, const Rect* rect);

  // The transparent colour as a GDI colour 0x00BBGGRR; -1 (0xFFFFFFFF) keys
  // the colour the top-left pixel has now.
  int SetColorKey(uint32_t colorref);
  int SetColorKeyFromPixel(int x, int y);
  // No colour is transparent any more.
  void ClearColorKey();
  // A copy of the rectangle limits where this surface is drawn when it is the
  // source of a copy (in the destination's coordinates); null removes it.
  void SetClip(const Rect* rect);
  const std::optional<Rect>& Clip() const { return clip_; }

  // The drawing context (null without a surface or while it is lost or
  // locked); ReleaseDC ends it.
  DeviceContext* GetDC();
  void ReleaseDC();
  int GetSurfaceDesc();
  int ReadPixelFormat();
  [[nodiscard]] int32_t Lock(LockedSurface& out);
  // modified false: the pixels were only read (no new version).
  void Unlock(bool modified = true);

  // A colour 0x00RRGGBB in this surface's format (fills).
  uint32_t ToNativeColor(uint32_t rgb) const;

  int Restore();
  int Recreate();
  int ReleaseSurface();
  void Free();

  // Sources: the pictures the surface was filled from (owned).
  void AddSource(std::unique_ptr<Texture> texture);
  void DeleteSources();
  const std::vector<std::unique_ptr<Texture>>& Sources() const { return sources_; }

  bool HasSurface() const { return buffer_ != nullptr; }
  bool IsLost() const { return buffer_ && buffer_->lost; }
  SurfaceBuffer* Buffer() const { return buffer_.get(); }
  const std::shared_ptr<SurfaceBuffer>& SharedBuffer() const { return buffer_; }
  int Width() const { return desc_.width; }
  int Height() const { return desc_.height; }
  const SurfaceDesc& Description() const { return desc_; }
  const SurfaceDesc& RequestedDescription() const { return requested_; }
  int BitCount() const { return bitCount_; }
  const PixelFormat& Format() const { return desc_.pixelFormat; }
  uint32_t NativeColorKey() const { return nativeKey_; }
  bool IsKeyed() const { return keyed_; }
  bool IsAttached() const { return attached_; }
  uint32_t ColorKey() const { return colorKey_; }
  bool KeyFromPixel() const { return keyFromPixel_; }
  const std::string& FileName() const { return fileName_; }
  bool HasFileName() const { return hasFileName_; }
  SurfaceRestorer* Restorer() const { return restorer_; }
  void SetRestorer(SurfaceRestorer* r) { restorer_ = r; }
  int32_t BlendLevel() const { return blendLevel_; }
  void SetBlendLevel(int32_t level) { blendLevel_ = level; }
  int ImageWidth() const { return imageWidth_; }
  int ImageHeight() const { return imageHeight_; }
  void SetImageSize(int w, int h) {
    imageWidth_ = w;
    imageHeight_ = h;
  }
  int RedShift() const { return redShift_; }
  int RedWidth() const { return redWidth_; }
  int GreenShift() const { return greenShift_; }
  int GreenWidth() const { return greenWidth_; }
  int BlueShift() const { return blueShift_; }
  int BlueWidth() const { return blueWidth_; }
  // Whether pictures copied in are scaled onto the whole surface (textures).
  virtual bool ScalesPictures() const { return false; }

 protected:
  // Drops the memory (keeping an attached one's owner untouched) and the sources.
  void ReleaseForCreate();
  // Draws the first source through the drawing context at (0, 0).
  int DrawFirstSourceToDC();
  int ReloadFileSource();
  void SetFileName(const char* name);

 private:
  // Clipping and the copy, shared by Blt and BltFast.
  int CopyRects(Surface* source, Rect dest, Rect src, bool allowAlpha);
  int SetKey(uint32_t colorref, int fromX, int fromY);
  int RecreateFromRequest(int registerFlag);

  std::shared_ptr<SurfaceBuffer> buffer_;
  SurfaceDesc desc_;
  SurfaceDesc requested_;
  std::vector<std::unique_ptr<Texture>> sources_;
  uint32_t nativeKey_ = 0;
  bool keyed_ = false;
  bool attached_ = false;
  std::optional<Rect> clip_;
  SurfaceRestorer* restorer_ = nullptr;
  uint32_t colorKey_ = 0;
  bool keyFromPixel_ = false;
  std::string fileName_;
  bool hasFileName_ = false;
  int32_t blendLevel_ = -1;
  int bitCount_ = 0;
  int redWidth_ = 0, redShift_ = 0;
  int greenWidth_ = 0, greenShift_ = 0;
  int blueWidth_ = 0, blueShift_ = 0;
  int imageWidth_ = 0;
  int imageHeight_ = 0;
  std::unique_ptr<DeviceContext> dc_;
};

// The list of registered surfaces, made again together after the display's
// colour depth changed.
void RegisterSurface(Surface* surface);
void UnregisterSurface(Surface* surface);
bool IsSurfaceRegistered(const Surface* surface);
void RecreateAllSurfaces();

// Software copies (pixel conversion and blending). Both return 0 on success
// or the failing lock's result. BlendBlit mixes the source into the
// destination at a fixed level (0 keeps the destination, 255 nearly the
// source), skipping source pixels equal to the key when useKey is set.
int32_t BlendBlit(Surface* source, Surface* dest, int x, int y, const Rect& sourceRect, int level, uint32_t key,
                  bool useKey);
// Mixes a source with alpha into the destination by each pixel's alpha.
int32_t AlphaBlit(Surface* source, Surface* dest, int x, int y, const Rect& sourceRect);
