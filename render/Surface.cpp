/*
 * Keeps images in ordinary memory and fills, keys, blends and copies them, with surfaces that can
 * be lost and made again. A SurfaceDevice makes the pixel buffers; a Surface holds one through a
 * shared pointer, next to what rebuilding needs: the request, file name, source pictures and
 * colour key. One locked flag per buffer keeps GetDC, Lock, fills and copies from overlapping, and
 * drawing ends with Touch. Blt and BltFast meet in CopyRects, which clips, then chooses an alpha,
 * level or plain copy. After a loss, Restore repairs one surface, while RecreateAllSurfaces
 * rebuilds the registered ones.
 */
#include "render/Surface.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "render/Texture.h"

// ---------------------------------------------------------------------------
// Memory and device

namespace {
std::atomic<uint64_t> g_nextBufferId{1};
// Not owned: whoever sets the device must keep it alive while surfaces may still be re-created
// through it.
SurfaceDevice* g_sharedDevice = nullptr;

// Rows are padded to a multiple of four bytes: 5 pixels of 2 bytes take 10 bytes, and (10 + 3) &
// ~3 gives a pitch of 12.
int PitchFor(int width, const PixelFormat& f) { return (width * f.BytesPerPixel() + 3) & ~3; }

// The bits of a pixel value that belong to the pixel (2, 3 or 4 bytes).
uint32_t PixelBits(int bytes) { return bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1; }

// Depth formats pass without colour masks. Any other format needs the RGB flag and three nonzero
// masks, because each channel's shift and width are derived from its mask.
bool IsUsableFormat(const PixelFormat& f) {
  if (f.bitCount != 16 && f.bitCount != 24 && f.bitCount != 32) return false;
  if (f.flags & pixfmt::kZBuffer) return true;
  return (f.flags & pixfmt::kRgb) && f.redMask && f.greenMask && f.blueMask;
}
}  // namespace

// The pixel size calls PitchFor again instead of reading the pitch member, so it does not depend
// on the order in which the members are declared. The memory starts out as zeros.
SurfaceBuffer::SurfaceBuffer(int w, int h, const PixelFormat& f, uint32_t c, uint32_t c2)
    : id(g_nextBufferId++),
      width(w),
      height(h),
      pitch(PitchFor(w, f)),
      format(f),
      caps(c),
      caps2(c2),
      pixels(static_cast<size_t>(PitchFor(w, f)) * h, 0) {}

SurfaceDevice::SurfaceDevice(const PixelFormat& displayFormat, int displayWidth, int displayHeight)
    : displayFormat_(displayFormat), displayWidth_(displayWidth), displayHeight_(displayHeight) {}

// Returns null for a size or format it can't serve. Only a primary surface may leave out its width
// or height, which then come from the display; for any other surface a missing side counts as 0
// and is refused.
std::shared_ptr<SurfaceBuffer> SurfaceDevice::CreateSurface(const SurfaceDesc& desc) {
  const bool primary = (desc.caps & surfcaps::kPrimary) != 0;
  int w = (desc.flags & surfdesc::kWidth) ? desc.width : 0;
  int h = (desc.flags & surfdesc::kHeight) ? desc.height : 0;
  if (primary && !(desc.flags & surfdesc::kWidth)) w = displayWidth_;
  if (primary && !(desc.flags & surfdesc::kHeight)) h = displayHeight_;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;
  PixelFormat f = (desc.flags & surfdesc::kPixelFormat) ? desc.pixelFormat : displayFormat_;
  if (!IsUsableFormat(f)) return nullptr;

  auto buffer = std::make_shared<SurfaceBuffer>(w, h, f, desc.caps, desc.caps2);
  if (primary && (desc.flags & surfdesc::kBackBufferCount) && desc.backBufferCount > 0) {
    // The back buffer takes over just the flip, complex and 3D bits of the request.
    // AttachBackBuffer later compares the caps it is asked for with these.
    uint32_t backCaps = surfcaps::kBackBuffer | (desc.caps & (surfcaps::kFlip | surfcaps::kComplex | surfcaps::k3DDevice));
    buffer->attached = std::make_shared<SurfaceBuffer>(w, h, f, backCaps, 0);
    made_.push_back(buffer->attached);
  }
  // The list holds weak pointers, so it keeps no surface alive. Dropping the expired entries at
  // each creation stops it from growing with surfaces long gone.
  std::erase_if(made_, [](const std::weak_ptr<SurfaceBuffer>& p) { return p.expired(); });
  made_.push_back(buffer);
  return buffer;
}

// Brings back the same buffer, size and key, but with zeroed pixels, so the caller has to draw the
// contents again. A buffer that is locked or marked as not restorable is refused and stays lost.
bool SurfaceDevice::RestoreSurface(SurfaceBuffer& buffer) {
  if (!buffer.lost) return true;
  if (!buffer.restorable || buffer.locked) return false;
  std::fill(buffer.pixels.begin(), buffer.pixels.end(), 0);
  buffer.lost = false;
  buffer.Touch();
  return true;
}

// Only marks the buffers that still exist. With restorable false, RestoreSurface refuses them and
// Surface::Restore has to make new memory instead.
void SurfaceDevice::LoseAllSurfaces(bool restorable) {
  for (auto& weak : made_) {
    if (auto b = weak.lock()) {
      b->lost = true;
      b->restorable = restorable;
    }
  }
}

void SetSharedSurfaceDevice(SurfaceDevice* device) { g_sharedDevice = device; }
SurfaceDevice* SharedSurfaceDevice() { return g_sharedDevice; }

// ---------------------------------------------------------------------------
// Drawing context

uint32_t DeviceContext::GetPixel(int x, int y) const {
  // The result has red in the low byte: ARGB 0xFF112233 comes back as 0x00332211. The top byte of
  // a real pixel is therefore 0, so 0xFFFFFFFF can stand for a position outside the buffer; SetKey
  // relies on that.
  if (x < 0 || y < 0 || x >= buffer_.width || y >= buffer_.height) return 0xFFFFFFFFu;
  uint32_t argb = layout_.ToArgb(ReadPixel(buffer_.Row(y) + x * layout_.bytes, layout_.bytes));
  return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

// Bits outside the colour masks, such as alpha, keep their old value; only the three channels are
// replaced. The colour has red in its low byte, as in GetPixel.
void DeviceContext::SetPixel(int x, int y, uint32_t colorref) {
  if (x < 0 || y < 0 || x >= buffer_.width || y >= buffer_.height) return;
  uint8_t* p = buffer_.Row(y) + x * layout_.bytes;
  const uint32_t rgbMask = buffer_.format.RgbMask();
  uint32_t argb = ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
  uint32_t old = ReadPixel(p, layout_.bytes);
  WritePixel(p, layout_.bytes, (layout_.FromArgb(argb) & rgbMask) | (old & ~rgbMask & PixelBits(layout_.bytes)));
}

// The source holds width values per row without padding, as 0xRRGGBB. Pixels outside the buffer
// are skipped one at a time, so the source index stays in step when x or y is negative. Unlike
// SetPixel, this writes full alpha.
void DeviceContext::DrawRgb(int x, int y, int width, int height, const uint32_t* rgb) {
  for (int row = 0; row < height; ++row) {
    int dy = y + row;
    if (dy < 0 || dy >= buffer_.height) continue;
    const uint32_t* src = rgb + static_cast<size_t>(row) * width;
    uint8_t* dst = buffer_.Row(dy);
    for (int col = 0; col < width; ++col) {
      int dx = x + col;
      if (dx < 0 || dx >= buffer_.width) continue;
      WritePixel(dst + dx * layout_.bytes, layout_.bytes, layout_.FromArgb(0xFF000000u | src[col]));
    }
  }
}

// Mixes in 8 bits per channel and keeps the bits outside the colour masks. The colour is 0xRRGGBB,
// not the red-low order of SetPixel. With an old value of 100, a new one of 200 and coverage 51,
// the channel becomes 100 + 100 * 51 / 255 = 120; coverage 255 gives exactly the new value.
void DeviceContext::BlendRgb(int x, int y, uint32_t rgb, int coverage) {
  if (x < 0 || y < 0 || x >= buffer_.width || y >= buffer_.height || coverage <= 0) return;
  if (coverage > 255) coverage = 255;
  uint8_t* p = buffer_.Row(y) + x * layout_.bytes;
  uint32_t old = ReadPixel(p, layout_.bytes);
  uint32_t d = layout_.ToArgb(old);
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int dc = static_cast<int>((d >> shift) & 0xFF);
    int sc = static_cast<int>((rgb >> shift) & 0xFF);
    out |= static_cast<uint32_t>(dc + (sc - dc) * coverage / 255) << shift;
  }
  const uint32_t rgbMask = buffer_.format.RgbMask();
  WritePixel(p, layout_.bytes, (layout_.FromArgb(out) & rgbMask) | (old & ~rgbMask & PixelBits(layout_.bytes)));
}

// ---------------------------------------------------------------------------
// Surface list

namespace {
// The list is built on first use, so a surface registered while other static objects are still
// being set up finds it ready. It holds plain pointers; the Surface destructor takes its own entry
// out.
std::vector<Surface*>& SurfaceList() {
  static std::vector<Surface*> list;
  return list;
}
}  // namespace

// Registering twice leaves one entry, so RecreateAllSurfaces handles the surface once.
void RegisterSurface(Surface* surface) {
  if (!surface) return;
  surface->GetSurfaceDesc();
  auto& list = SurfaceList();
  if (std::find(list.begin(), list.end(), surface) == list.end()) list.push_back(surface);
}

void UnregisterSurface(Surface* surface) { std::erase(SurfaceList(), surface); }

bool IsSurfaceRegistered(const Surface* surface) {
  auto& list = SurfaceList();
  return std::find(list.begin(), list.end(), surface) != list.end();
}

void RecreateAllSurfaces() {
  // A re-creation may add or drop surfaces: walk a snapshot, skipping the dropped.
  std::vector<Surface*> snapshot = SurfaceList();
  for (Surface* s : snapshot) {
    if (IsSurfaceRegistered(s)) s->Recreate();
  }
}

// ---------------------------------------------------------------------------
// Surface: creation and state

Surface::Surface() { Channel5Table(); }

Surface::~Surface() {
  Free();
  UnregisterSurface(this);  // also when it lost its memory while registered
}

// Null and an empty name differ: only null clears hasFileName_, the flag by which Restore and
// RecreateFromRequest choose between loading a file and making a blank surface.
void Surface::SetFileName(const char* name) {
  fileName_ = name ? name : "";
  hasFileName_ = name != nullptr;
}

void Surface::AddSource(std::unique_ptr<Texture> texture) {
  if (texture) sources_.push_back(std::move(texture));
}

void Surface::DeleteSources() { sources_.clear(); }

// The context goes first because it draws into the buffer. The request, file name, colour key and
// registration are left alone, since re-creation still needs them.
void Surface::ReleaseForCreate() {
  dc_.reset();
  buffer_.reset();
  attached_ = false;
  DeleteSources();
}

// The old memory goes before the new is asked for, so a failure leaves the surface empty.
// RecreateFromRequest passes requested_ itself as desc, which works because ReleaseForCreate
// doesn't touch that member; it must stay so.
int Surface::Create(SurfaceDevice* device, const SurfaceDesc& desc, int registerFlag) {
  ReleaseForCreate();
  if (!device) return 0;
  auto buffer = device->CreateSurface(desc);
  if (!buffer) return 0;
  buffer_ = std::move(buffer);
  requested_ = desc;
  GetSurfaceDesc();
  ReadPixelFormat();
  if (registerFlag) RegisterSurface(this);
  return 1;
}

int Surface::CreateOffscreen(SurfaceDevice* device, int width, int height, uint32_t caps, int registerFlag) {
  SurfaceDesc d;
  d.flags = surfdesc::kCaps | surfdesc::kWidth | surfdesc::kHeight;
  d.width = width;
  d.height = height;
  d.caps = caps;
  return Create(device, d, registerFlag);
}

int Surface::CreateFromFile(SurfaceDevice* device, const char* fileName, uint32_t caps, int registerFlag) {
  // The name is copied before SetFileName assigns fileName_, as the caller may pass a pointer into
  // that very string.
  const std::string name = fileName ? fileName : "";
  ReleaseForCreate();
  if (!device || !fileName) return 0;
  // Set before the picture is loaded, so the name stays with the surface even when loading fails.
  SetFileName(name.c_str());
  std::unique_ptr<Texture> picture = CreateTextureFromFile(name.c_str(), 1, nullptr, 0, 0);
  if (!picture) return 0;
  SurfaceDesc d;
  d.flags = surfdesc::kCaps | surfdesc::kWidth | surfdesc::kHeight;
  d.width = picture->Width();
  d.height = picture->Height();
  d.caps = caps;
  auto buffer = device->CreateSurface(d);
  if (!buffer) return 0;
  buffer_ = std::move(buffer);
  AddSource(std::move(picture));
  requested_ = d;
  imageWidth_ = d.width;
  imageHeight_ = d.height;
  GetSurfaceDesc();
  ReadPixelFormat();
  // A surface whose picture can't be drawn is dropped again, and registration comes last, so a
  // failed load adds nothing to the list.
  if (!DrawFirstSourceToDC()) {
    ReleaseForCreate();
    return 0;
  }
  if (registerFlag) RegisterSurface(this);
  return 1;
}

// Fails only when no context can be had. Having no source is not an error: the pixels then stay as
// they are, but ReleaseDC still marks the buffer as touched.
int Surface::DrawFirstSourceToDC() {
  DeviceContext* dc = GetDC();
  if (!dc) return 0;
  if (!sources_.empty()) sources_.front()->DrawToDC(dc, 0, 0, 0);
  ReleaseDC();
  return 1;
}

// Fills a buffer that RestoreSurface has just zeroed. The result is 1 even if the picture can't be
// loaded; the pixels then stay zero.
int Surface::ReloadFileSource() {
  DeleteSources();
  AddSource(CreateTextureFromFile(fileName_.c_str(), 1, nullptr, 0, 0));
  if (!sources_.empty()) DrawFirstSourceToDC();
  return 1;
}

int Surface::CreatePrimary(SurfaceDevice* device, int kind) {
  ReleaseForCreate();
  if (!device || kind <= 0) return 0;
  SurfaceDesc d;
  d.flags = surfdesc::kCaps;
  d.caps = surfcaps::kPrimary;
  // Kind 1 is a lone primary surface; any higher kind also gets one back buffer. No size is given,
  // so CreateSurface uses the display's.
  if (kind != 1) {
    d.flags |= surfdesc::kBackBufferCount;
    d.backBufferCount = 1;
    d.caps |= surfcaps::kFlip | surfcaps::kComplex | surfcaps::k3DDevice;
  }
  auto buffer = device->CreateSurface(d);
  if (!buffer) return 0;
  buffer_ = std::move(buffer);
  requested_ = d;
  GetSurfaceDesc();
  ReadPixelFormat();
  return 1;
}

// Shares the primary's back buffer instead of copying it, so both surfaces see the same pixels,
// locked flag and lost state. Every bit in caps must be present on that buffer; caps of 0 accept
// any.
int Surface::AttachBackBuffer(Surface& primary, uint32_t caps) {
  if (!primary.buffer_ || !primary.buffer_->attached) return 0;
  if ((primary.buffer_->attached->caps & caps) != caps) return 0;
  dc_.reset();
  buffer_ = primary.buffer_->attached;
  attached_ = true;
  GetSurfaceDesc();
  ReadPixelFormat();
  return 1;
}

int Surface::Register() {
  RegisterSurface(this);
  return 1;
}

// Describes the buffer as it really is, not as it was requested. Without a buffer the earlier
// description is left standing; Free is what clears it.
int Surface::GetSurfaceDesc() {
  if (!buffer_) return 0;
  desc_.flags = surfdesc::kCaps | surfdesc::kWidth | surfdesc::kHeight | surfdesc::kPitch | surfdesc::kPixelFormat;
  desc_.width = buffer_->width;
  desc_.height = buffer_->height;
  desc_.pitch = buffer_->pitch;
  desc_.caps = buffer_->caps;
  desc_.caps2 = buffer_->caps2;
  desc_.pixelFormat = buffer_->format;
  desc_.backBufferCount = buffer_->attached ? 1 : 0;
  return 1;
}

// Derives the shifts and widths that ToNativeColor uses. For a 16-bit format with red mask 0xF800,
// red gets shift 11 and width 5. A format without the RGB flag gives 0, which is how Fill turns
// depth surfaces away.
int Surface::ReadPixelFormat() {
  if (!buffer_) return 0;
  const PixelFormat& f = buffer_->format;
  if (!(f.flags & pixfmt::kRgb)) return 0;
  bitCount_ = f.bitCount;
  if (bitCount_ <= 8) return 1;
  redShift_ = LowestSetBit(f.redMask);
  redWidth_ = MaskWidth(f.redMask);
  greenShift_ = LowestSetBit(f.greenMask);
  greenWidth_ = MaskWidth(f.greenMask);
  blueShift_ = LowestSetBit(f.blueMask);
  blueWidth_ = MaskWidth(f.blueMask);
  return 1;
}

// Takes 0xRRGGBB. Channels of 5 or 6 bits are looked up by their 8-bit value, while 8-bit channels
// go in unchanged. No alpha is added, so a Fill over a format with alpha writes 0 there.
uint32_t Surface::ToNativeColor(uint32_t rgb) const {
  auto channel = [](uint32_t v, int width) -> uint32_t {
    if (width == 5) return Channel5Table()[v];
    if (width == 6) return Channel6Table()[v];
    return v;
  };
  return (channel((rgb >> 16) & 0xFF, redWidth_) << redShift_) | (channel((rgb >> 8) & 0xFF, greenWidth_) << greenShift_) |
         (channel(rgb & 0xFF, blueWidth_) << blueShift_);
}

// Holds the same flag as Lock, so a context and a lock can't exist on one buffer together. The
// buffer stays locked until ReleaseDC, which each successful call must be paired with.
DeviceContext* Surface::GetDC() {
  if (!buffer_ || buffer_->lost || buffer_->locked) return nullptr;
  buffer_->Fetch();
  buffer_->locked = true;
  dc_ = std::make_unique<DeviceContext>(*buffer_);
  return dc_.get();
}

void Surface::ReleaseDC() {
  // Without a context this does nothing, so it can't release a hold taken through Lock.
  if (!dc_) return;
  dc_.reset();
  if (buffer_) {
    buffer_->locked = false;
    buffer_->Touch();
  }
}

// Fills in out only on kSurfaceOk. The bits pointer goes straight into the buffer's memory, so it
// must not be used after Unlock or after the surface is released.
int32_t Surface::Lock(LockedSurface& out) {
  if (!buffer_) return kSurfaceInvalid;
  if (buffer_->lost) return kSurfaceLost;
  if (buffer_->locked) return kSurfaceBusy;
  buffer_->Fetch();
  buffer_->locked = true;
  out.bits = buffer_->pixels.data();
  out.pitch = buffer_->pitch;
  out.width = buffer_->width;
  out.height = buffer_->height;
  out.format = buffer_->format;
  return kSurfaceOk;
}

void Surface::Unlock(bool modified) {
  // While a context exists the lock belongs to it, and only ReleaseDC may give it up. Passing
  // modified as false spares readers the Touch.
  if (!buffer_ || !buffer_->locked || dc_) return;
  buffer_->locked = false;
  if (modified) buffer_->Touch();
}

int Surface::ReleaseSurface() {
  dc_.reset();
  // The buffer may outlive this surface, as an attached back buffer is also held by its primary. A
  // flag left set would keep it locked for the other holder.
  if (buffer_ && buffer_->locked) buffer_->locked = false;
  buffer_.reset();
  return 1;
}

// Goes further than ReleaseSurface: the surface also leaves the list and loses its description and
// source pictures. The file name, colour key and clip stay.
void Surface::Free() {
  if (!buffer_) return;
  UnregisterSurface(this);
  ReleaseSurface();
  attached_ = false;
  desc_ = SurfaceDesc{};
  DeleteSources();
}

// CopyRects reads the clip of the source surface and applies it in destination coordinates, so it
// limits where this surface may be drawn, not what may be drawn onto it. Null removes it.
void Surface::SetClip(const Rect* rect) {
  if (rect) {
    clip_ = *rect;
  } else {
    clip_.reset();
  }
}

// ---------------------------------------------------------------------------
// Colour keys

int Surface::SetColorKey(uint32_t colorref) { return SetKey(colorref, -1, -1); }

int Surface::SetColorKeyFromPixel(int x, int y) {
  if (!buffer_) return 0;
  // Checked here because SetKey takes a negative x to mean that a colour was given instead of a
  // position.
  if (x < 0 || y < 0 || x >= buffer_->width || y >= buffer_->height) return 0;
  return SetKey(0, x, y);
}

void Surface::ClearColorKey() {
  // With keyed_ off, Restore and Recreate won't set the key again on new memory, even though
  // colorKey_ keeps its last value.
  keyed_ = false;
  nativeKey_ = 0;
  if (buffer_) {
    buffer_->hasSourceKey = false;
    buffer_->Touch();
  }
}

// The key is found by drawing its colour into the top-left pixel and reading
// the raw value back, so that it matches pixels drawn the same way.
int Surface::SetKey(uint32_t colorref, int fromX, int fromY) {
  if (!buffer_) return 0;
  const bool fromPixel = fromX >= 0;
  nativeKey_ = 0;
  if (!fromPixel) colorKey_ = colorref;
  // The colour 0xFFFFFFFF draws nothing: the raw value already in the top-left pixel becomes the
  // key.
  const bool drawKey = fromPixel || colorref != 0xFFFFFFFFu;
  uint32_t remembered = 0xFFFFFFFFu;
  if (drawKey) {
    if (DeviceContext* dc = GetDC()) {
      // Read before the key is drawn so that it can be put back below. If no context was had, it
      // stays 0xFFFFFFFF and the putting back is skipped.
      remembered = dc->GetPixel(0, 0);
      if (fromPixel) {
        keyFromPixel_ = true;
        // This must come before SetPixel, or a key taken from position (0, 0) or its surroundings
        // would depend on the drawing order.
        colorKey_ = dc->GetPixel(fromX, fromY);
      }
      dc->SetPixel(0, 0, colorKey_);
      ReleaseDC();
    }
  }
  LockedSurface locked;
  if (Lock(locked) == kSurfaceOk) {
    nativeKey_ = ReadPixel(locked.bits, locked.format.BytesPerPixel());
    Unlock(false);
  }
  if (drawKey && remembered != 0xFFFFFFFFu) {
    if (DeviceContext* dc = GetDC()) {
      dc->SetPixel(0, 0, remembered);
      ReleaseDC();
    }
  }
  if (!(buffer_->format.flags & pixfmt::kRgb)) {
    keyed_ = false;
    return 0;
  }
  // The key is kept on the buffer as well as on the surface, so new memory comes without one. That
  // is why keyed surfaces set their key again after being re-created.
  buffer_->hasSourceKey = true;
  buffer_->sourceKey = nativeKey_;
  buffer_->Touch();
  keyed_ = true;
  keyFromPixel_ = false;
  return 1;
}

// ---------------------------------------------------------------------------
// Lost surfaces

int Surface::RecreateFromRequest(int registerFlag) {
  // The shared device is used, not the one that first made the surface. With a file name, only the
  // caps of the request count, as the size comes from the picture. That branch ignores
  // registerFlag; a surface already on the list stays there, since releasing the memory doesn't
  // remove it.
  SurfaceDevice* device = SharedSurfaceDevice();
  if (hasFileName_) {
    const std::string name = fileName_;
    return CreateFromFile(device, name.c_str(), requested_.caps, 0);
  }
  return Create(device, requested_, registerFlag);
}

int Surface::Restore() {
  if (!buffer_) return 0;
  if (!buffer_->lost) return 1;
  // The same buffer came back with its key intact but its pixels zeroed, so only the contents need
  // refilling, by the restorer if there is one, else from the file.
  if (SurfaceDevice::RestoreSurface(*buffer_)) {
    if (restorer_) return restorer_->RestoreContents(this);
    if (hasFileName_) ReloadFileSource();
    return 1;
  }
  // The old memory can't be brought back, so a new buffer is made. A restorer takes over this
  // whole step, including the key.
  ReleaseSurface();
  if (restorer_) return restorer_->Recreate(this);
  if (!RecreateFromRequest(1)) return 0;
  if (keyed_ && !SetColorKey(colorKey_)) return 0;
  return 1;
}

// Rebuilds even a surface that isn't lost, but not one without memory.
int Surface::Recreate() {
  if (!buffer_) return 0;
  if (restorer_) return restorer_->Recreate(this);
  // A surface loaded from a picture but not keeping a file name of its own
  // (a texture) loads the picture again rather than coming back empty.
  std::string picture;
  int pictureWidth = 0, pictureHeight = 0;
  // Name and size are noted now because RecreateFromRequest deletes the sources.
  if (!hasFileName_ && !sources_.empty()) {
    picture = sources_.front()->Name();
    pictureWidth = sources_.front()->Width();
    pictureHeight = sources_.front()->Height();
  }
  ReleaseSurface();
  if (!RecreateFromRequest(0)) return 0;
  if (!picture.empty()) {
    std::unique_ptr<Texture> again = CreateTextureFromFile(picture.c_str(), 1, nullptr, pictureWidth, pictureHeight);
    if (again && again->CopyToSurface(this, 0, 0, 0)) AddSource(std::move(again));
  }
  // The key comes after the picture. SetKey borrows the top-left pixel and puts it back, so the
  // picture must already be there.
  if (keyed_ && !SetColorKey(colorKey_)) return 0;
  return 1;
}

// ---------------------------------------------------------------------------
// Copies

namespace {

// Moves destination edges that lie beyond the bounds onto them, and the same
// source edges by as many pixels.
void ClipPair(Rect& dst, Rect& src, const Rect& bounds) {
  // With bounds starting at 0, a destination of -10 to 20 and a source of 0 to 30 become 0 to 20
  // and 10 to 30. The result can be empty or inverted, so callers test both rectangles afterwards.
  if (dst.left < bounds.left) {
    src.left += bounds.left - dst.left;
    dst.left = bounds.left;
  }
  if (dst.top < bounds.top) {
    src.top += bounds.top - dst.top;
    dst.top = bounds.top;
  }
  if (dst.right > bounds.right) {
    src.right -= dst.right - bounds.right;
    dst.right = bounds.right;
  }
  if (dst.bottom > bounds.bottom) {
    src.bottom -= dst.bottom - bounds.bottom;
    dst.bottom = bounds.bottom;
  }
}

bool Outside(const Rect& r, const Rect& bounds) {
  // Right and bottom edges are exclusive, so rectangles that merely touch count as outside.
  return r.left >= bounds.right || r.right <= bounds.left || r.top >= bounds.bottom || r.bottom <= bounds.top;
}

// The pixel copy: converts between formats, skips keyed source pixels and
// stretches by nearest pixel when the sizes differ. Rectangles are inside
// their surfaces.
void CopyPixels(SurfaceBuffer& d, const Rect& dr, const SurfaceBuffer& s, const Rect& sr, bool useKey, uint32_t key) {
  // Copying within one surface reads from a copy of the source area.
  std::vector<uint8_t> scratch;
  const uint8_t* srcBase = s.pixels.data();
  int srcPitch = s.pitch;
  int srcLeft = sr.left, srcTop = sr.top;
  const int sb = s.format.BytesPerPixel();
  // The scratch rows are packed without padding and begin at the corner of the source area, hence
  // the new pitch and the zeroed offsets.
  if (&d == &s) {
    srcPitch = sr.Width() * sb;
    scratch.resize(static_cast<size_t>(srcPitch) * sr.Height());
    for (int y = 0; y < sr.Height(); ++y)
      std::memcpy(scratch.data() + static_cast<size_t>(y) * srcPitch, s.Row(sr.top + y) + sr.left * sb, srcPitch);
    srcBase = scratch.data();
    srcLeft = srcTop = 0;
  }
  auto srcRow = [&](int y) { return srcBase + static_cast<size_t>(srcTop + y) * srcPitch + srcLeft * sb; };

  const int db = d.format.BytesPerPixel();
  const bool sameFormat = s.format == d.format;
  const int dw = dr.Width(), dh = dr.Height(), sw = sr.Width(), sh = sr.Height();
  const bool stretch = dw != sw || dh != sh;
  // Alpha and unused bits take no part in the key comparison.
  const uint32_t keyMask = s.format.RgbMask();
  const PixelLayout sl(s.format), dl(d.format);

  if (sameFormat && !useKey && !stretch) {
    for (int y = 0; y < dh; ++y) std::memcpy(d.Row(dr.top + y) + dr.left * db, srcRow(y), static_cast<size_t>(dw) * db);
    return;
  }
  for (int y = 0; y < dh; ++y) {
    // Stretching 2 rows to 4 reads rows 0, 0, 1, 1. As y stays below dh, the result stays below
    // sh; the 64-bit product keeps large sizes from overflowing.
    const uint8_t* srow = srcRow(stretch ? static_cast<int>(static_cast<int64_t>(y) * sh / dh) : y);
    uint8_t* drow = d.Row(dr.top + y) + dr.left * db;
    for (int x = 0; x < dw; ++x) {
      int sx = stretch ? static_cast<int>(static_cast<int64_t>(x) * sw / dw) : x;
      uint32_t p = ReadPixel(srow + sx * sb, sb);
      if (useKey && (p & keyMask) == (key & keyMask)) continue;
      // Equal formats copy the raw value, alpha included; others go through 8-bit ARGB.
      WritePixel(drow + x * db, db, sameFormat ? p : dl.FromArgb(sl.ToArgb(p)));
    }
  }
}

bool Convertible(const PixelFormat& a, const PixelFormat& b) {
  // Depth data has no colour channels to convert, so it copies only between identical formats.
  if (a == b) return true;
  return (a.flags & pixfmt::kRgb) && (b.flags & pixfmt::kRgb);
}

}  // namespace

int Surface::Blt(Surface* source, const Rect* destIn, const Rect* sourceIn) {
  if (!buffer_ || !source || !source->buffer_) return 0;
  Rect src = sourceIn ? *sourceIn : Rect{0, 0, source->Width(), source->Height()};
  Rect dst = destIn ? *destIn : Rect{0, 0, Width(), Height()};
  return CopyRects(source, dst, src, true);
}

// Copies at the source's size and never takes the alpha path; the last argument is ignored. Blend
// level and colour key still apply.
int Surface::BltFast(int x, int y, Surface* source, const Rect* sourceIn, uint32_t) {
  if (!buffer_ || !source || !source->buffer_) return 0;
  Rect src = sourceIn ? *sourceIn : Rect{0, 0, source->Width(), source->Height()};
  Rect dst{x, y, x + src.Width(), y + src.Height()};
  return CopyRects(source, dst, src, false);
}

int Surface::CopyRects(Surface* source, Rect dst, Rect src, bool allowAlpha) {
  // Nothing to draw counts as success, here and after each clipping step.
  if (src.IsEmpty() || dst.IsEmpty()) return 1;
  const Rect bounds{0, 0, Width(), Height()};
  if (Outside(dst, bounds)) return 1;
  if (source->clip_) {
    if (Outside(dst, *source->clip_)) return 1;
    ClipPair(dst, src, *source->clip_);
  }
  ClipPair(dst, src, bounds);
  // The source rectangle is kept inside the source the same way.
  ClipPair(src, dst, Rect{0, 0, source->Width(), source->Height()});
  if (src.IsEmpty() || dst.IsEmpty()) return 1;

  SurfaceBuffer& s = *source->buffer_;
  // Per-pixel alpha goes first and uses neither the colour key nor the blend level. Like the blend
  // below, it gets only a destination corner, so it runs at source size.
  if (allowAlpha && s.format.HasAlpha() && !buffer_->format.HasAlpha())
    return AlphaBlit(source, this, dst.left, dst.top, src) == kSurfaceOk ? 1 : 0;
  const bool useKey = source->keyed_ && s.hasSourceKey;
  const int32_t level = source->blendLevel_;
  // Levels -1 and 255 both mean a plain copy.
  if (level != -1 && level != 255)
    return BlendBlit(source, this, dst.left, dst.top, src, level, s.sourceKey, useKey) == kSurfaceOk ? 1 : 0;

  if (!Convertible(s.format, buffer_->format)) return 0;
  // The first pass may find lost memory and restore it; the second copies, or gives up if a
  // surface is still lost.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (buffer_->lost || source->buffer_->lost) {
      if (attempt == 1) return 0;
      Restore();
      source->Restore();
      // A failed re-creation leaves a surface without memory, so both pointers are tested again.
      if (!buffer_ || !source->buffer_) return 0;
      continue;
    }
    if (buffer_->locked || source->buffer_->locked) return 0;
    // A restore may have made either surface again: use the memory held now.
    SurfaceBuffer& sNow = *source->buffer_;
    // The rectangles were clipped against the sizes before the restore, and a re-created surface
    // may be smaller.
    if (src.right > sNow.width || src.bottom > sNow.height || dst.right > buffer_->width ||
        dst.bottom > buffer_->height)
      return 0;
    const bool keyed = source->keyed_ && sNow.hasSourceKey;
    sNow.Fetch();
    const bool whole = dst.left == 0 && dst.top == 0 && dst.right == buffer_->width && dst.bottom == buffer_->height;
    // Old pixels matter when part of the destination stays uncovered, when keyed pixels are
    // skipped, or when the source is the same buffer. Otherwise Overwrite replaces Fetch.
    if (whole && !keyed && &sNow != buffer_.get()) {
      buffer_->Overwrite();
    } else {
      buffer_->Fetch();
    }
    CopyPixels(*buffer_, dst, sNow, src, keyed, sNow.sourceKey);
    buffer_->Touch();
    return 1;
  }
  return 0;
}

int Surface::Fill(uint32_t rgb, const Rect* rect) {
  // Reading the format again refreshes the shifts for ToNativeColor and refuses depth surfaces.
  if (!buffer_ || !ReadPixelFormat()) return 0;
  Rect r = rect ? *rect : Rect{0, 0, Width(), Height()};
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, buffer_->width);
  r.bottom = std::min(r.bottom, buffer_->height);
  if (r.IsEmpty()) return 1;
  if (buffer_->lost && !Restore()) return 0;
  if (!buffer_ || buffer_->lost || buffer_->locked) return 0;
  const uint32_t native = ToNativeColor(rgb);
  const int bytes = buffer_->format.BytesPerPixel();
  const bool whole = r.left == 0 && r.top == 0 && r.right == buffer_->width && r.bottom == buffer_->height;
  if (whole) {
    buffer_->Overwrite();
  } else {
    buffer_->Fetch();
  }
  // The first row pixel by pixel (or a whole run of zero bytes), the others
  // copied from it.
  const size_t span = static_cast<size_t>(r.Width()) * bytes;
  uint8_t* first = buffer_->Row(r.top) + static_cast<size_t>(r.left) * bytes;
  if (native == 0) {
    std::memset(first, 0, span);
  } else {
    for (int x = 0; x < r.Width(); ++x) WritePixel(first + static_cast<size_t>(x) * bytes, bytes, native);
  }
  for (int y = r.top + 1; y < r.bottom; ++y) std::memcpy(buffer_->Row(y) + static_cast<size_t>(r.left) * bytes, first, span);
  buffer_->Touch();
  if (whole) {
    // Noted after Touch, so that it names the version that stands once the fill is done. Partial
    // fills leave no note, since the rest may hold other values.
    buffer_->uniformVersion = buffer_->version;
    buffer_->uniformValue = native;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Software blending

namespace {

// Locks both surfaces (source first); on failure nothing stays locked.
int32_t LockPair(Surface* s, Surface* d, LockedSurface& ls, LockedSurface& ld) {
  // Two surfaces on one buffer can't both be locked: the second Lock gives kSurfaceBusy and the
  // first is undone, so a blend within one buffer fails.
  int32_t r = s->Lock(ls);
  if (r != kSurfaceOk) return r;
  r = d->Lock(ld);
  if (r != kSurfaceOk) {
    s->Unlock(false);
    return r;
  }
  return kSurfaceOk;
}

// The area of a copy of sourceRect to (x, y), kept inside both surfaces.
bool ClipArea(const LockedSurface& ls, const LockedSurface& ld, int& x, int& y, Rect& sr) {
  // Changes x, y and sr in place. For x = -3 and a source of 0 to 10, x becomes 0 and the source
  // starts at 3. False means that nothing is left to draw.
  Rect dr{x, y, x + sr.Width(), y + sr.Height()};
  ClipPair(dr, sr, Rect{0, 0, ld.width, ld.height});
  ClipPair(sr, dr, Rect{0, 0, ls.width, ls.height});
  x = dr.left;
  y = dr.top;
  return !sr.IsEmpty() && !dr.IsEmpty();
}

// Both values must be in the layout l, as the sum is done in the channel's own width. For 10 and
// 20 at level 128 the result is 10 + (1280 >> 8) = 15; for 20 and 10 at level 100 it is 20 - 4 =
// 16. Other destination bits stay.
uint32_t BlendChannels(uint32_t d, uint32_t s, int level, const PixelLayout& l) {
  uint32_t out = d & ~(l.r.mask | l.g.mask | l.b.mask);
  for (const ChannelLayout* c : {&l.r, &l.g, &l.b}) {
    int dv = static_cast<int>((d & c->mask) >> c->shift);
    int sv = static_cast<int>((s & c->mask) >> c->shift);
    int v = dv + (((sv - dv) * level) >> 8);  // floor, also for negative differences
    out |= (static_cast<uint32_t>(v) << c->shift) & c->mask;
  }
  return out;
}

}  // namespace

int32_t BlendBlit(Surface* source, Surface* dest, int x, int y, const Rect& sourceRect, int level, uint32_t key,
                  bool useKey) {
  if (!source || !dest || !source->HasSurface() || !dest->HasSurface()) return kSurfaceInvalid;
  // Only the low 16 bits count, capped at 255: -1 becomes 65535 and then 255, while 65536 becomes
  // 0.
  level = std::min(static_cast<int>(static_cast<uint16_t>(level)), 255);
  LockedSurface ls, ld;
  int32_t r = LockPair(source, dest, ls, ld);
  if (r != kSurfaceOk) return r;
  Rect sr = sourceRect;
  bool changed = false;
  if (ClipArea(ls, ld, x, y, sr) && Convertible(ls.format, ld.format) && (ls.format.flags & pixfmt::kRgb)) {
    const int sb = ls.format.BytesPerPixel(), db = ld.format.BytesPerPixel();
    const bool same = ls.format == ld.format;
    const PixelLayout sl(ls.format), dl(ld.format);
    const uint32_t keyMask = ls.format.RgbMask();
    for (int row = 0; row < sr.Height(); ++row) {
      const uint8_t* sp = ls.bits + static_cast<size_t>(sr.top + row) * ls.pitch + sr.left * sb;
      uint8_t* dp = ld.bits + static_cast<size_t>(y + row) * ld.pitch + x * db;
      for (int col = 0; col < sr.Width(); ++col, sp += sb, dp += db) {
        uint32_t ps = ReadPixel(sp, sb);
        // Compared before conversion, because the key is a raw value in the source's format.
        if (useKey && (ps & keyMask) == (key & keyMask)) continue;
        if (!same) ps = dl.FromArgb(sl.ToArgb(ps));
        WritePixel(dp, db, BlendChannels(ReadPixel(dp, db), ps, level, dl));
      }
    }
    changed = true;
  }
  // Both locks are given up on this one path, whether or not pixels were drawn; only a drawn
  // destination is touched.
  source->Unlock(false);
  dest->Unlock(changed);
  return kSurfaceOk;
}

int32_t AlphaBlit(Surface* source, Surface* dest, int x, int y, const Rect& sourceRect) {
  if (!source || !dest || !source->HasSurface() || !dest->HasSurface()) return kSurfaceInvalid;
  LockedSurface ls, ld;
  int32_t r = LockPair(source, dest, ls, ld);
  if (r != kSurfaceOk) return r;
  Rect sr = sourceRect;
  bool changed = false;
  if (ClipArea(ls, ld, x, y, sr) && (ls.format.flags & pixfmt::kRgb) && (ld.format.flags & pixfmt::kRgb)) {
    const int sb = ls.format.BytesPerPixel(), db = ld.format.BytesPerPixel();
    const PixelLayout sl(ls.format), dl(ld.format);
    const bool sixteen = ld.format.bitCount == 16;
    for (int row = 0; row < sr.Height(); ++row) {
      const uint8_t* sp = ls.bits + static_cast<size_t>(sr.top + row) * ls.pitch + sr.left * sb;
      uint8_t* dp = ld.bits + static_cast<size_t>(y + row) * ld.pitch + x * db;
      for (int col = 0; col < sr.Width(); ++col, sp += sb, dp += db) {
        const uint32_t s = sl.ToArgb(ReadPixel(sp, sb));
        const int a = static_cast<int>(s >> 24);
        const uint32_t p = ReadPixel(dp, db);
        // The destination's bits outside its colour channels are carried over.
        uint32_t out = p & ~(dl.r.mask | dl.g.mask | dl.b.mask);
        const int s8[3] = {static_cast<int>((s >> 16) & 0xFF), static_cast<int>((s >> 8) & 0xFF),
                           static_cast<int>(s & 0xFF)};
        const ChannelLayout* channels[3] = {&dl.r, &dl.g, &dl.b};
        for (int i = 0; i < 3; ++i) {
          const ChannelLayout& c = *channels[i];
          // Narrow channels are widened to 8 bits by shifting, so a 5-bit 31 becomes 248. On a
          // 16-bit destination with source 0 and alpha 128, (248 * 127) >> 8 is 123, and dropping
          // 3 bits stores 15. On a deeper one, 100 and 200 at alpha 128 give 100 + 50 = 150.
          const int drop = c.width < 8 ? 8 - c.width : 0;
          int d8 = static_cast<int>(((p & c.mask) >> c.shift) << drop);
          // 16-bit: a weighted sum in the channel's width; deeper: D + (S - D) * a / 256.
          int v = sixteen ? (d8 * (255 - a) + s8[i] * a) >> 8 : d8 + (((s8[i] - d8) * a) >> 8);
          out |= (static_cast<uint32_t>(v >> drop) << c.shift) & c.mask;
        }
        WritePixel(dp, db, out);
      }
    }
    changed = true;
  }
  source->Unlock(false);
  dest->Unlock(changed);
  return kSurfaceOk;
}
