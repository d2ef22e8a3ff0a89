/*
 * Draws 3D primitives on a picture that 2D code also writes in memory, and keeps the two copies in
 * step by version numbers. A draw first sends memory's changes to the device (UploadTarget), then
 * refreshes the texture (BindStage0), and ends by marking the device's picture as the newer one
 * (AfterDrawing). FetchPixels carries the picture the other way. While the target's newer pointer
 * names this device, UploadTarget has nothing to send. scratch_ is working space for several
 * methods, so nothing in it outlives a call. Until Create succeeds the other calls do nothing or
 * report 0.
 */
#include "render/D3DDevice.h"

#include <cstring>

#include "platform/gl/Device.h"
#include "render/BitmapWriter.h"
#include "render/Surface.h"

namespace gl = platform::gl;

D3DDevice::D3DDevice() = default;

D3DDevice::D3DDevice(std::string name, std::string description, const DeviceCaps& caps)
    : name_(std::move(name)), description_(std::move(description)), caps_(caps) {}

// The body runs before the members are destroyed, so device_ is still there for the read-back and
// the texture deletions, which both need it.
D3DDevice::~D3DDevice() {
  // The last picture stays in the back buffer.
  if (target_ && target_->newer == this) target_->Fetch();
  stage0_.reset();
  if (device_)
    for (auto& [id, entry] : textures_) {
      // Handle 0 means that this form of the texture was never made, or that its upload failed.
      if (entry.plain) device_->DeleteTexture(entry.plain);
      if (entry.keyed) device_->DeleteTexture(entry.keyed);
    }
}

int D3DDevice::Create(platform::Window* window, Surface* renderTarget, DeviceKind kind) {
  error_.clear();
  // A second Create is refused before anything but the error text changes, so the running device
  // keeps its target and state.
  if (!renderTarget || !renderTarget->HasSurface() || device_) {
    error_ = device_ ? "the device exists already" : "no render target";
    return 0;
  }
  const SurfaceBuffer& target = *renderTarget->Buffer();
  device_ = gl::Device::Create(window, target.width, target.height, kind == DeviceKind::Hardware, &error_);
  if (!device_) return 0;
  // Sharing the buffer keeps its pixels alive for as long as this device may read or write them.
  target_ = renderTarget->SharedBuffer();
  syncedVersion_ = 0;
  // Nothing is known yet of the new device's picture; with the shadow invalid, the first row
  // upload sends the whole height.
  shadowValid_ = false;
  inScene_ = false;
  colorKeyEnable_ = false;
  const gl::DeviceInfo& info = device_->Info();
  caps_ = DeviceCaps{};
  if (info.hardware) caps_.deviceCaps |= devcaps::kHardwareRasterization;
  caps_.renderBitDepths = devcaps::kDepth16 | devcaps::kDepth24 | devcaps::kDepth32;
  caps_.triangleRasterCaps = devcaps::kZBias;
  caps_.maxTextureWidth = caps_.maxTextureHeight = info.maxTextureSize;
  return 1;
}

const gl::DeviceInfo* D3DDevice::Info() const { return device_ ? &device_->Info() : nullptr; }

int D3DDevice::SetWorldTransform(const float m[16]) {
  return device_ && device_->SetTransform(gl::TransformKind::World, m) ? 1 : 0;
}
int D3DDevice::SetViewTransform(const float m[16]) {
  return device_ && device_->SetTransform(gl::TransformKind::View, m) ? 1 : 0;
}
int D3DDevice::SetProjectionTransform(const float m[16]) {
  return device_ && device_->SetTransform(gl::TransformKind::Projection, m) ? 1 : 0;
}
int D3DDevice::SetViewport(const ViewportRecord& v) { return device_ && device_->SetViewport(v) ? 1 : 0; }
int D3DDevice::SetMaterial(const MaterialRecord& m) { return device_ && device_->SetMaterial(m) ? 1 : 0; }

int D3DDevice::SetRenderState(uint32_t type, uint32_t value) {
  if (!device_ || !device_->SetRenderState(type, value)) return 0;
  // Mirrored only after the device accepted the state, because BindStage0 picks the keyed or plain
  // texture from it.
  if (type == gl::rs::kColorKeyEnable) colorKeyEnable_ = value != 0;
  return 1;
}

int D3DDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
  return device_ && device_->SetTextureStageState(stage, type, value) ? 1 : 0;
}
int D3DDevice::SetLight(uint32_t index, const LightRecord& l) { return device_ && device_->SetLight(index, l) ? 1 : 0; }
int D3DDevice::EnableLight(uint32_t index, bool on) { return device_ && device_->EnableLight(index, on) ? 1 : 0; }

int D3DDevice::SetTexture(uint32_t stage, Surface* texture) {
  if (!device_ || stage >= gl::tss::kStages) return 0;
  if (texture && !texture->HasSurface()) return 0;
  // Only the buffer is remembered here; conversion waits for the draw, so pixels written between
  // this call and the draw are still seen. The shared pointer also keeps the bound texture's entry
  // from being dropped as dead.
  if (stage == 0) stage0_ = texture ? texture->SharedBuffer() : nullptr;
  return 1;
}

// Pixels of a texture surface as 0xAARRGGBB, top row first. The keyed form
// makes the key colour's texels (0, 0, 0, 0), which the device discards.
static void ConvertTexture(const SurfaceBuffer& b, bool keyed, std::vector<uint32_t>& out) {
  out.resize(static_cast<size_t>(b.width) * b.height);
  const PixelLayout layout(b.format);
  const int bytes = b.format.BytesPerPixel();
  // Key and pixel are both masked to their colour bits, so alpha cannot prevent a match: with
  // 8-8-8-8 pixels and key 0x00FF00FF, the pixel 0x80FF00FF matches and becomes 0.
  const uint32_t keyMask = b.format.RgbMask();
  const uint32_t key = b.sourceKey & keyMask;
  for (int y = 0; y < b.height; ++y) {
    const uint8_t* row = b.Row(y);
    uint32_t* dst = out.data() + static_cast<size_t>(y) * b.width;
    for (int x = 0; x < b.width; ++x) {
      uint32_t p = ReadPixel(row + x * bytes, bytes);
      dst[x] = (keyed && (p & keyMask) == key) ? 0u : layout.ToArgb(p);
    }
  }
}

bool D3DDevice::BindStage0() {
  // A missing, lost or empty texture is no error: the draw goes on untextured.
  if (!stage0_ || stage0_->lost || stage0_->pixels.empty()) return device_->SetTexture(0, 0, gl::KeyMode::None);
  SurfaceBuffer& b = *stage0_;
  const bool keyed = colorKeyEnable_ && b.hasSourceKey;
  TextureEntry& e = textures_[b.id];
  // A new entry's weak pointer counts as expired too, so this line also fills in entries just made
  // by the lookup above.
  if (e.buffer.expired()) e.buffer = stage0_;
  // The plain and keyed forms each have a handle and a version, so switching the colour key on and
  // off between draws does not convert the same pixels again.
  uint32_t& handle = keyed ? e.keyed : e.plain;
  uint64_t& version = keyed ? e.keyedVersion : e.plainVersion;
  if (!handle) {
    handle = device_->CreateTexture();
    version = 0;
  }
  if (handle && version != b.version) {
    ConvertTexture(b, keyed, scratch_);
    if (device_->UploadTexture(handle, b.width, b.height, scratch_.data())) {
      version = b.version;
    } else {
      // The handle is dropped on a failed upload, so this draw goes untextured and the next one
      // tries again from the start.
      device_->DeleteTexture(handle);
      handle = 0;
    }
  }
  if (!handle) return device_->SetTexture(0, 0, gl::KeyMode::None);
  gl::KeyMode mode = gl::KeyMode::None;
  if (keyed) mode = b.format.HasAlpha() ? gl::KeyMode::AlphaKeyed : gl::KeyMode::OpaqueKeyed;
  return device_->SetTexture(0, handle, mode);
}

// The map holds only weak pointers, so a surface's end is noticed here and not when it happens.
// Erasing returns the next entry, which is why only the other branch advances the iterator.
void D3DDevice::ForgetDeadTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.buffer.expired()) {
      if (it->second.plain) device_->DeleteTexture(it->second.plain);
      if (it->second.keyed) device_->DeleteTexture(it->second.keyed);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

bool D3DDevice::DirectLayout(gl::TargetPixels& layout) const {
  const PixelFormat& f = target_->format;
  // Both 32-bit formats keep red, green and blue in the same places, so the alpha byte can travel
  // as unused bits.
  if (f == PixelFormat::Xrgb8888() || f == PixelFormat::Argb8888()) {
    layout = gl::TargetPixels::Xrgb8888;
    return true;
  }
  if (f == PixelFormat::Rgb565()) {
    layout = gl::TargetPixels::Rgb565;
    return true;
  }
  return false;
}

bool D3DDevice::UploadTarget() {
  SurfaceBuffer& b = *target_;
  if (b.newer == this) return true;  // the device's picture is the newest
  // An equal version means memory has not changed since the last exchange. A lost or empty buffer
  // has nothing to send, and the caller may still draw.
  if (b.version == syncedVersion_ || b.lost || b.pixels.empty()) return true;
  const PixelLayout layout(b.format);
  const int bytes = b.format.BytesPerPixel();
  // The versions agree only while the fill is the latest change; any later change to the version
  // sends the code on to the row comparison.
  if (b.uniformVersion == b.version) {
    // One colour over the whole back buffer: a clear.
    if (!device_->FillTarget(layout.ToArgb(b.uniformValue) | 0xFF000000u)) return false;
    ++counts_.fills;
    // The fill did not go through the shadow, which now holds older rows; the next row upload must
    // therefore send everything.
    shadowValid_ = false;
    syncedVersion_ = b.version;
    return true;
  }
  // The rows that differ from what the device has, as one run. The shadow
  // keeps them bottom up, as the device does.
  const size_t rowBytes = static_cast<size_t>(b.width) * bytes;
  // For a height of 480, row 0 lies at index 479 of the shadow. The lambda looks shadow_ up on
  // each call, so it stays right after the resize below moves the storage.
  auto shadowRow = [&](int y) { return &shadow_[static_cast<size_t>(b.height - 1 - y) * rowBytes]; };
  int first = 0, last = b.height - 1;
  // The run is trimmed from both ends only, so equal rows in the middle go along. If rows 10 and
  // 50 of 480 changed, first is 10, last is 50, and 41 rows go to the device from its row 429
  // upwards. If no row differs, first passes last and only the version is noted.
  if (shadowValid_) {
    while (first <= last && std::memcmp(b.Row(first), shadowRow(first), rowBytes) == 0) ++first;
    while (last >= first && std::memcmp(b.Row(last), shadowRow(last), rowBytes) == 0) --last;
  }
  shadow_.resize(rowBytes * b.height);
  if (first <= last) {
    const int rows = last - first + 1;
    for (int y = first; y <= last; ++y) std::memcpy(shadowRow(y), b.Row(y), rowBytes);
    gl::TargetPixels direct;
    bool ok;
    if (DirectLayout(direct)) {
      // In bottom-up order the run's last row has the lowest address, so the block starts there
      // and is contiguous.
      ok = device_->WriteTarget(shadowRow(last), direct, b.height - 1 - last, rows);
    } else {
      scratch_.resize(static_cast<size_t>(b.width) * rows);
      for (int y = first; y <= last; ++y) {
        const uint8_t* row = b.Row(y);
        uint32_t* dst = scratch_.data() + static_cast<size_t>(last - y) * b.width;
        for (int x = 0; x < b.width; ++x) dst[x] = layout.ToArgb(ReadPixel(row + x * bytes, bytes)) | 0xFF000000u;
      }
      ok = device_->WriteTarget(scratch_.data(), gl::TargetPixels::Argb8888, b.height - 1 - last, rows);
    }
    if (!ok) {
      // The shadow was updated before the write, so after a failure it no longer describes the
      // device and must not be compared against.
      shadowValid_ = false;
      return false;
    }
    counts_.rowsUploaded += rows;
  }
  shadowValid_ = true;
  syncedVersion_ = b.version;
  return true;
}

void D3DDevice::FetchPixels(SurfaceBuffer& b) {
  // Only the device's own target can be filled, and only while it has memory to receive the
  // pixels.
  if (&b != target_.get() || !device_ || b.lost || b.pixels.empty()) return;
  const int bytes = b.format.BytesPerPixel();
  const size_t rowBytes = static_cast<size_t>(b.width) * bytes;
  shadow_.resize(rowBytes * b.height);
  auto shadowRow = [&](int y) { return &shadow_[static_cast<size_t>(b.height - 1 - y) * rowBytes]; };
  gl::TargetPixels direct;
  if (DirectLayout(direct)) {
    if (!device_->ReadTarget(shadow_.data(), direct)) return;
    for (int y = 0; y < b.height; ++y) std::memcpy(b.Row(y), shadowRow(y), rowBytes);
  } else {
    scratch_.resize(static_cast<size_t>(b.width) * b.height);
    if (!device_->ReadTarget(scratch_.data())) return;
    const PixelLayout layout(b.format);
    for (int y = 0; y < b.height; ++y) {
      uint8_t* row = b.Row(y);
      const uint32_t* src = scratch_.data() + static_cast<size_t>(b.height - 1 - y) * b.width;
      for (int x = 0; x < b.width; ++x) WritePixel(row + x * bytes, bytes, layout.FromArgb(src[x]));
      // The shadow takes the converted row, not the device's pixels, because the next upload
      // compares it byte for byte with memory in the surface's format.
      std::memcpy(shadowRow(y), row, rowBytes);
    }
  }
  b.Touch();
  ++counts_.readBacks;
  shadowValid_ = true;
  // Read after Touch, so that the version noted is the one the buffer is left with; otherwise the
  // picture just fetched would look like a new 2D change.
  syncedVersion_ = b.version;
}

void D3DDevice::AfterDrawing() {
  target_->newer = this;
  shadowValid_ = false;
}

int D3DDevice::Clear(uint32_t flags, uint32_t argb, float z) {
  if (!device_ || !UploadTarget() || !device_->Clear(flags, argb, z)) return 0;
  // A clear without the colour target leaves the picture as it was, so memory stays current and no
  // read-back is needed.
  if (flags & gl::clear::kTarget) AfterDrawing();
  return 1;
}

int D3DDevice::BeginScene() {
  if (!device_ || inScene_) return 0;
  ForgetDeadTextures();
  inScene_ = true;
  return UploadTarget() ? 1 : 0;
}

int D3DDevice::EndScene() {
  if (!device_ || !inScene_) return 0;
  inScene_ = false;
  return 1;
}

int D3DDevice::DrawPrimitive(uint32_t primitive, uint32_t format, const void* vertices, uint32_t count) {
  // The upload must come before the draw: once AfterDrawing has marked the device as newer,
  // UploadTarget skips memory's changes.
  if (!device_ || !UploadTarget() || !BindStage0()) return 0;
  if (!device_->DrawPrimitive(primitive, format, vertices, count)) return 0;
  AfterDrawing();
  return 1;
}

int D3DDevice::DrawIndexedPrimitive(uint32_t primitive, uint32_t format, const void* vertices, uint32_t count,
                                    const uint16_t* indices, uint32_t indexCount) {
  if (!device_ || !UploadTarget() || !BindStage0()) return 0;
  if (!device_->DrawIndexedPrimitive(primitive, format, vertices, count, indices, indexCount)) return 0;
  AfterDrawing();
  return 1;
}

uint32_t D3DDevice::CreateBuffer(const void* data, uint32_t bytes, bool indices) {
  return device_ ? device_->CreateBuffer(data, bytes, indices) : 0;
}

void D3DDevice::DeleteBuffer(uint32_t buffer) {
  if (device_) device_->DeleteBuffer(buffer);
}

int D3DDevice::DrawIndexedBuffers(uint32_t primitive, uint32_t format, uint32_t vertexBuffer, uint32_t vertexCount,
                                  uint32_t indexBuffer, uint32_t indexCount) {
  if (!device_ || !UploadTarget() || !BindStage0()) return 0;
  if (!device_->DrawIndexedBuffers(primitive, format, vertexBuffer, vertexCount, indexBuffer, indexCount)) return 0;
  AfterDrawing();
  return 1;
}

int D3DDevice::Present() {
  if (!device_) return 0;
  // Inside a scene the sweep is left to the next BeginScene; here it serves frames shown between
  // scenes.
  if (!inScene_) ForgetDeadTextures();
  // Sends 2D drawing done after the last 3D draw, which would otherwise be absent from the shown
  // picture.
  if (!UploadTarget()) return 0;
  return device_->Present() ? 1 : 0;
}

int D3DDevice::ReadFrame(bmp::RgbImage& out) {
  if (!device_) return 0;
  const int w = device_->Width(), h = device_->Height();
  scratch_.resize(static_cast<size_t>(w) * h);
  // Reads the device's copy without uploading first, so 2D changes not yet sent do not appear.
  if (!device_->ReadTarget(scratch_.data())) return 0;
  out = bmp::RgbImage(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.At(x, y) = scratch_[static_cast<size_t>(h - 1 - y) * w + x] & 0x00FFFFFFu;
  return 1;
}
