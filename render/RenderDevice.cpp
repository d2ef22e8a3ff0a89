/*
 * Owns the display side of rendering: the driver list, the primary and back buffer surfaces, the
 * 3D device and the states, lights and matrices given to it. EnumerateDrivers has to run first;
 * InitWindowed or InitFullScreen then picks a driver, makes the surfaces and ends in Init3D, while
 * a failure leaves its reason in lastError_. State changes pass through two caches that must agree
 * with the device, so they are forgotten whenever a device is made. ReleaseDisplay takes
 * everything down again, after a failed set-up as well as at the end.
 */
#include "render/RenderDevice.h"

#include <cfloat>
#include <cmath>

#include "assets/vxf/ModelManager.h"
#include "platform/Window.h"
#include "platform/gl/Device.h"
#include "platform/gl/Display.h"
#include "render/BitmapWriter.h"
#include "render/FileReportBoxes.h"
#include "render/Image2D.h"
#include "render/Screenshot.h"

namespace gl = platform::gl;

// The surfaces start out with a 16-bit 565 format, which stands until a set-up puts in the real
// display format.
RenderDevice::RenderDevice()
    : modelManager_(std::make_unique<ModelManager>()),
      world_(Matrix4::Identity()),
      view_(Matrix4::Identity()),
      projection_(Matrix4::Identity()),
      surfaces_(PixelFormat::Rgb565()) {}

// The configuration is written first, because WriteGraphicsConfig takes the driver's description
// from the list that is cleared further down.
RenderDevice::~RenderDevice() {
  if (!configPath_.empty()) WriteGraphicsConfig(configPath_.c_str());
  modelManager_.reset();
  ReleaseDisplay();
  drivers_.clear();
  currentDriver_ = -1;
  // Withdrawn only if it is still this object's, so that one set by another owner stays in place.
  if (SharedSurfaceDevice() == &surfaces_) SetSharedSurfaceDevice(nullptr);
}

GraphicsSettings RenderDevice::GetGraphicsSettings() const {
  GraphicsSettings s;
  s.fsDisplayWidth = fsDisplayWidth_;
  s.fsDisplayHeight = fsDisplayHeight_;
  s.fs3DDisplayWidth = fs3DDisplayWidth_;
  s.fs3DDisplayHeight = fs3DDisplayHeight_;
  s.bitsPerPixel = bitsPerPixel_;
  s.hardware3D = hardware3D_;
  s.fullScreen = fullScreen_;
  s.displayDriver = displayDriver_;
  s.magMinFiltering = magMinFiltering_;
  s.configPath = configPath_;
  s.gfxDetail = gfxDetail_;
  return s;
}

// The configuration path is not taken over, so settings read from a file cannot change where the
// destructor writes them.
void RenderDevice::ApplySettings(const GraphicsSettings& s) {
  fsDisplayWidth_ = s.fsDisplayWidth;
  fsDisplayHeight_ = s.fsDisplayHeight;
  fs3DDisplayWidth_ = s.fs3DDisplayWidth;
  fs3DDisplayHeight_ = s.fs3DDisplayHeight;
  bitsPerPixel_ = s.bitsPerPixel;
  hardware3D_ = s.hardware3D;
  fullScreen_ = s.fullScreen;
  for (int i = 0; i < 4; ++i) deviceId_[i] = s.deviceId[i];
  displayDriver_ = s.displayDriver;
  magMinFiltering_ = s.magMinFiltering;
  gfxDetail_ = s.gfxDetail;
}

Model* RenderDevice::LoadModel(const char* file) {
  if (!modelManager_) return nullptr;
  // A named object, so that it lives until Load has returned; a temporary would be gone before the
  // load began.
  FileReportBoxes boxes;
  return modelManager_->Load(file);
}

// Drivers and display modes

std::vector<DriverSource> RenderDevice::QueryDrivers() { return MachineDisplayDrivers(); }

// Rebuilds the list, so pointers got from Driver before this call are no longer valid, and no
// driver is current until SelectDriver runs. The result is 1 even if the machine reports no
// driver.
int RenderDevice::EnumerateDrivers(const std::vector<DisplayModeRow>& modeTable) {
  drivers_.clear();
  currentDriver_ = -1;
  for (const DriverSource& source : QueryDrivers()) {
    if (static_cast<int>(drivers_.size()) == kMaxDrivers) break;
    drivers_.push_back(std::make_unique<DisplayDriver>(source, modeTable));
  }
  return 1;
}

DisplayDriver* RenderDevice::Driver(int index) const {
  return index >= 0 && index < DriverCount() ? drivers_[index].get() : nullptr;
}

std::string RenderDevice::DriverName(int index) const {
  const DisplayDriver* d = Driver(index);
  return d ? d->Description() : std::string("No Drivers Available");
}

// A null description asks for the first driver and gives 0, while a name that is not in the list
// gives -1.
int RenderDevice::FindDriver(const char* description) const {
  if (!description) return 0;
  for (int i = 0; i < DriverCount(); ++i)
    if (drivers_[i]->Description() == description) return i;
  return -1;
}

// An unknown or empty name falls back to the first driver. With an empty list the index is 0 as
// well, but Driver(0) is then null, so the result of 1 does not mean that a driver exists.
int RenderDevice::SelectDriver() {
  currentDriver_ = FindDriver(displayDriver_.c_str());
  if (currentDriver_ < 0 || currentDriver_ >= DriverCount()) currentDriver_ = 0;
  return 1;
}


// Without a driver the result is 0 and the three outputs keep their values.
int RenderDevice::GetDisplayMode(int index, int& width, int& height, int& bits) const {
  const DisplayDriver* d = CurrentDriver();
  return d ? d->GetMode(index, width, height, bits) : 0;
}

std::string RenderDevice::DisplayModeName(int index) const {
  const DisplayDriver* d = CurrentDriver();
  return d ? d->ModeName(index) : std::string();
}

int RenderDevice::FindDisplayMode(int width, int height, int bits) const {
  const DisplayDriver* d = CurrentDriver();
  return d ? d->FindMode(width, height, bits) : -1;
}

int RenderDevice::CurrentDisplayMode() const {
  const DisplayDriver* d = CurrentDriver();
  return d ? d->CurrentMode() : -1;
}

void RenderDevice::NextDisplayMode(int& index) const {
  const DisplayDriver* d = CurrentDriver();
  if (!d) return;
  // Wraps round at the end: with 4 modes, 3 goes to 0.
  index = index + 1 >= d->ModeCount() ? 0 : index + 1;
}

void RenderDevice::PreviousDisplayMode(int& index) const {
  const DisplayDriver* d = CurrentDriver();
  if (!d) return;
  // Wraps the other way: with 4 modes, 0 goes to 3.
  index = index - 1 < 0 ? d->ModeCount() - 1 : index - 1;
}

void RenderDevice::NextDriver(int& index) const {
  if (!CurrentDriver()) return;
  index = index + 1 >= DriverCount() ? 0 : index + 1;
}

void RenderDevice::PreviousDriver(int& index) const {
  if (!CurrentDriver()) return;
  index = index - 1 < 0 ? DriverCount() - 1 : index - 1;
}

// The tests form one else-if chain, so a name that was just changed is not matched again and moves
// one step only. A name outside the cycle is left as it is.
void RenderDevice::NextTextureFilter(std::string& name) {
  if (name == "Point") name = "Linear";
  else if (name == "Linear") name = "Anisotropic";
  else if (name == "Anisotropic") name = "Point";
}

void RenderDevice::PreviousTextureFilter(std::string& name) {
  if (name == "Point") name = "Anisotropic";
  else if (name == "Anisotropic") name = "Linear";
  else if (name == "Linear") name = "Point";
}

// Display set-ups

SurfaceImage* RenderDevice::DisplayImage() {
  // Made once and never deleted, so that it outlives every other static.
  static SurfaceImage* image = new SurfaceImage();
  // Each call gives the same image. FinishSetUp creates it over the back buffer, and
  // ReleaseDisplay destroys it before that buffer goes.
  return image;
}

// Takes the depth of the desktop the window is on. If that display is not in the list, bits stays
// 0 and the 32-bit format is used.
PixelFormat RenderDevice::WindowedFormat() {
  int bits = 0;
  const int display = gl::WindowDisplay(window_);
  for (const gl::VideoDisplay& d : gl::VideoDisplays())
    if (d.index == display) bits = d.desktopBitsPerPixel;
  // Desktops of 24-bit colour keep it in 32-bit pixels.
  if (bits == 15 || bits == 16) return PixelFormat::ForDisplayDepth(bits);
  return PixelFormat::Xrgb8888();
}

// Undoes a set-up that got part of the way. It returns 0 so that a caller can fail in one return
// statement.
int RenderDevice::FailSetUp(const char* why) {
  ReleaseDisplay();
  lastError_ = why;
  return 0;
}

// The common end of both set-ups. The back buffer must exist by now, since the display image is
// made from it and the 3D device draws to it.
int RenderDevice::FinishSetUp(DisplayDriver* driver, int width, int height) {
  SetSharedSurfaceDevice(&surfaces_);
  if (!DisplayImage()->Create(SurfaceSpec(backBuffer_.get()))) return FailSetUp("no display image");
  return Init3D(driver, width, height);
}

// Picks the driver and switches the window before any surface is made. Null means failure, with
// the reason in lastError_. Without a window there is nothing to switch, and the driver alone
// decides.
DisplayDriver* RenderDevice::StartSetUp(bool fullScreen, int width, int height) {
  lastError_.clear();
  SelectDriver();
  DisplayDriver* driver = CurrentDriver();
  if (!driver) {
    lastError_ = "no display driver";
  } else if (window_ && !gl::SetFullScreen(window_, fullScreen, width, height)) {
    lastError_ = fullScreen ? "the window cannot go full screen" : "the window cannot leave full screen";
    driver = nullptr;
  }
  return driver;
}

int RenderDevice::InitWindowed(int width, int height) {
  // The normal cooperative level: a window, never the whole display.
  DisplayDriver* driver = StartSetUp(false, width, height);
  if (!driver) return 0;
  // Format and size have to be set before CreatePrimary, which is handed surfaces_.
  surfaces_.SetDisplayFormat(WindowedFormat());
  surfaces_.SetDisplaySize(width, height);
  primary_ = std::make_unique<Surface>();
  if (!primary_->CreatePrimary(&surfaces_, 1)) {
    primary_.reset();
    lastError_ = "no primary surface";
    return 0;
  }
  backBuffer_ = std::make_unique<Surface>();
  if (!backBuffer_->CreateOffscreen(&surfaces_, width, height, surfcaps::kOffscreenPlain | surfcaps::k3DDevice, 0))
    return FailSetUp("no back buffer");
  clientRect_ = Rect{0, 0, width, height};
  int x = 0, y = 0;
  if (window_) window_->Position(x, y);
  // clientRect_ starts at 0, 0, while this one is placed on the desktop: a 640 by 480 window at
  // 100, 50 gives 100, 50, 740, 530.
  windowRect_ = Rect{x, y, x + width, y + height};
  return FinishSetUp(driver, width, height);
}

int RenderDevice::InitFullScreen(int width, int height, int bits) {
  bitsPerPixel_ = bits;
  DisplayDriver* driver = StartSetUp(true, width, height);
  if (!driver) return 0;
  if (!driver->SetDisplayMode(width, height, bits)) {
    // The member has to follow the fallback mode, because the display format below is worked out
    // from it.
    bitsPerPixel_ = 16;
    if (!driver->SetDisplayMode(640, 480, 16)) return FailSetUp("the driver offers no display mode");
    // The display is the fallback mode's size, not the one asked for.
    width = 640;
    height = 480;
  }
  surfaces_.SetDisplayFormat(PixelFormat::ForDisplayDepth(bitsPerPixel_));
  surfaces_.SetDisplaySize(width, height);
  primary_ = std::make_unique<Surface>();
  if (!primary_->CreatePrimary(&surfaces_, 2)) return FailSetUp("no primary surface");
  backBuffer_ = std::make_unique<Surface>();
  // The back buffer is attached to the primary surface here, so the primary must come first; in a
  // window it is an offscreen surface of its own.
  if (!backBuffer_->AttachBackBuffer(*primary_, surfcaps::kBackBuffer)) return FailSetUp("no back buffer");
  clientRect_ = Rect{0, 0, width, height};
  windowRect_ = clientRect_;
  return FinishSetUp(driver, width, height);
}

int RenderDevice::Init3D(DisplayDriver* driver, int width, int height) {
  if (!driver || !driver->IsUsable() || driver->Devices().empty() || !backBuffer_)
    return FailSetUp("the driver has no 3D device");
  // The setting itself is changed, so GetGraphicsSettings reports software from here on.
  if (!driver->HasHardwareDevice()) hardware3D_ = 0;
  device_ = std::make_unique<D3DDevice>();
  if (!device_->Create(window_, backBuffer_.get(), hardware3D_ ? DeviceKind::Hardware : DeviceKind::Software)) {
    // Copied because FailSetUp destroys the device before it stores the text.
    const std::string why = device_->LastError();
    return FailSetUp(why.c_str());
  }
  // A new device starts from its own defaults: nothing cached describes it.
  renderStates_.ForgetAll();
  stageStates_.ForgetAll();
  primary_->GetSurfaceDesc();

  // The table starts afresh with one white light shining straight down, so lights set before a
  // set-up are lost. The device has to exist already, or SetLight would only fill in the record.
  SetLightCount(1);
  LightRecord light;
  light.type = gl::light::kDirectional;
  light.diffuse = gl::Color4{1, 1, 1, 0};
  light.position = gl::Vec3f{0, 100, 0};
  light.direction = gl::Vec3f{0, -1, 0};
  // The largest range whose square still fits in a float.
  light.range = std::sqrt(FLT_MAX);
  light.falloff = 1;
  SetLight(0, light);

  gl::ViewportRecord viewport{0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0, 1};
  if (!device_->SetViewport(viewport)) return FailSetUp("the device refused the viewport");
  world_ = Matrix4::Identity();
  view_ = Matrix4::Identity();
  // Moves the world 50 units along the view's z axis, so its origin lies in front of the eye and
  // not in it.
  view_.m[14] = 50.0f;
  // The cotangent of half the field of view, which is 1 for 90 degrees. Only the height scale is
  // multiplied by width / height, so the angle is the horizontal one: at 640 by 480, m[5] is 4/3
  // of m[0].
  const float k = std::cos(kFieldOfView / 2) / std::sin(kFieldOfView / 2);
  // Chosen so that (q * z - q * near) / z runs from 0 at the near plane to 1 at the far one. With
  // planes at 1 and 100, q is 100/99: z = 1 gives 0, and z = 100 gives q * 99 / 100 = 1.
  const float q = kFarPlane / (kFarPlane - kNearPlane);
  projection_ = Matrix4();
  projection_.m[0] = k;
  projection_.m[5] = k * static_cast<float>(width) / static_cast<float>(height);
  projection_.m[10] = q;
  projection_.m[11] = 1.0f;
  projection_.m[14] = -q * kNearPlane;
  farPlane_ = kFarPlane;
  nearPlane_ = kNearPlane;
  fieldOfView_ = kFieldOfView;
  viewWidth_ = static_cast<float>(width);
  viewHeight_ = static_cast<float>(height);
  device_->SetWorldTransform(world_.m);
  device_->SetViewTransform(view_.m);
  device_->SetProjectionTransform(projection_.m);
  return 1;
}

// Also runs on a half-built display and may run twice, as resetting an empty pointer does nothing.
void RenderDevice::ReleaseDisplay() {
  // The image goes first and only if it shows this back buffer, while the pointer can still be
  // compared. The test for null keeps an image without a surface from matching a missing back
  // buffer.
  if (Image2D* image = DisplayImage(); image->GetSurface() && image->GetSurface() == backBuffer_.get())
    image->Destroy();
  // The device goes before the surfaces it draws to, and the back buffer before the primary it may
  // be attached to.
  device_.reset();
  backBuffer_.reset();
  primary_.reset();
  lights_.clear();
  lightTable_ = false;
  displayReady_ = 0;
  if (window_ && gl::IsFullScreen(window_)) gl::SetFullScreen(window_, false, 0, 0);
}

// Configuration

int RenderDevice::ReadGraphicsConfig(const char* path) {
  if (!path || !*path) return 0;
  // Read works on a copy, so a file that cannot be read leaves the current settings as they were.
  GraphicsSettings s = GetGraphicsSettings();
  if (!graphics_config::Read(path, s)) return 0;
  ApplySettings(s);
  return 1;
}

int RenderDevice::WriteGraphicsConfig(const char* path) {
  if (!path || !*path) return 0;
  // Without a current driver the chosen one is kept rather than forgotten.
  const DisplayDriver* driver = CurrentDriver();
  std::string description = driver ? driver->Description() : displayDriver_;
  // Should this text end up in displayDriver_, FindDriver finds no driver of that name and
  // SelectDriver takes the first.
  if (description.empty()) description = "None Selected";
  return graphics_config::Write(path, GetGraphicsSettings(), description);
}

// Screenshots

int RenderDevice::SaveScreenshot(const char* prefix) {
  if (!primary_ || !device_ || !prefix || !*prefix) return 0;
  bmp::RgbImage picture;
  if (!device_->ReadFrame(picture)) return 0;
  // Save gives back an empty result when it fails, which becomes 0 here.
  return screenshot::Save(prefix, picture).empty() ? 0 : 1;
}

// States and lights

int RenderDevice::SetRenderState(uint32_t type, uint32_t value) {
  // Types beyond the cache's size go to the device on each call, so that they never index outside
  // it.
  const bool cached = type < static_cast<uint32_t>(RenderStateCache::kSize);
  // A value the device already has counts as success without a call. This holds only while states
  // are changed through this method; one set on the device directly would leave the cache out of
  // date.
  if (cached && renderStates_.Holds(static_cast<int>(type), value)) return 1;
  if (!device_) return 0;
  if (!device_->SetRenderState(type, value)) return 0;
  // Stored only after the device took the value, so a refused one is tried again next time.
  if (cached) renderStates_.Store(static_cast<int>(type), value);
  return 1;
}

int RenderDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
  const bool cached = TextureStageCache::Covers(stage, type);
  // Slot is asked only for pairs the cache covers. The 0 for the others is a filler, and cached
  // keeps it from being used.
  const int slot = cached ? TextureStageCache::Slot(stage, type) : 0;
  if (cached && stageStates_.Holds(slot, value)) return 1;
  if (!device_) return 0;
  if (!device_->SetTextureStageState(stage, type, value)) return 0;
  if (cached) stageStates_.Store(slot, value);
  return 1;
}

void RenderDevice::SetLightCount(int count) {
  // The old lights are switched off while their number is still known; after the table is
  // replaced, those beyond the new count would stay on.
  if (lightTable_ && device_)
    for (int i = 0; i < LightCount(); ++i) device_->EnableLight(static_cast<uint32_t>(i), false);
  count = count < 0 ? 0 : count > kMaxLightCount ? kMaxLightCount : count;
  // The new records hold defaults and do not reach the device until SetLight or ReapplyLights
  // sends them.
  lights_.assign(static_cast<size_t>(count), LightRecord{});
  lightTable_ = true;
}

void RenderDevice::SetLight(int index, const LightRecord& light) {
  if (index < 0 || index >= LightCount()) return;
  // Kept even without a device, so the record can be sent later by ReapplyLights.
  lights_[index] = light;
  if (!device_) return;
  device_->SetLight(static_cast<uint32_t>(index), light);
  device_->EnableLight(static_cast<uint32_t>(index), true);
}

void RenderDevice::ReapplyLights() {
  if (!device_) return;
  for (int i = 0; i < LightCount(); ++i) {
    device_->SetLight(static_cast<uint32_t>(i), lights_[i]);
    device_->EnableLight(static_cast<uint32_t>(i), true);
  }
}

// The pointer leads into lights_, so it is good only until SetLightCount or ReleaseDisplay changes
// the table.
const RenderDevice::LightRecord* RenderDevice::Light(int index) const {
  return index >= 0 && index < LightCount() ? &lights_[index] : nullptr;
}

bool RenderDevice::SupportsZBias() const {
  return device_ && device_->IsLive() && (device_->Caps().triangleRasterCaps & devcaps::kZBias) != 0;
}

// Render-state blocks

void RenderDevice::SetDefaultRenderStates(RenderStateBlock& block) const {
  ::SetDefaultRenderStates(block, magMinFiltering_);
}

int RenderDevice::LoadRenderStateScript(RenderStateBlock& block, const char* path, int) {
  // The leading :: picks the free function; without it the method would find its own name. The
  // last parameter is not used.
  return ::LoadRenderStateScript(block, path);
}

int RenderDevice::ParseRenderStateLine(RenderStateBlock& block, const char* key, const char* value) {
  return ::ParseRenderStateLine(block, key, value);
}

// Each value passes through the state caches, so applying a similar block again sends the device
// only what differs. Nothing is put back afterwards: the states stay until another block or call
// changes them.
void RenderDevice::ApplyRenderStateBlock(const RenderStateBlock& b) {
  namespace rs = gl::rs;
  namespace tss = gl::tss;
  // The block holds signed numbers and the device takes unsigned ones. The cast keeps the bits, so
  // -1 becomes 0xFFFFFFFF.
  auto rsv = [](int32_t v) { return static_cast<uint32_t>(v); };
  SetRenderState(rs::kAlphaBlendEnable, rsv(b.alphaBlend));
  SetRenderState(rs::kLighting, rsv(b.lighting));
  SetRenderState(rs::kAlphaFunc, rsv(b.alphaFunc));
  SetRenderState(rs::kAlphaRef, rsv(b.alphaRef));
  SetRenderState(rs::kAlphaTestEnable, rsv(b.alphaTest));
  SetRenderState(rs::kColorKeyEnable, rsv(b.colorKeyEnable));
  SetRenderState(rs::kCullMode, rsv(b.cullMode));
  SetRenderState(rs::kDestBlend, rsv(b.dstBlend));
  SetRenderState(rs::kSrcBlend, rsv(b.srcBlend));
  SetRenderState(rs::kZEnable, rsv(b.zTest));
  SetRenderState(rs::kZFunc, rsv(b.zFunc));
  SetRenderState(rs::kZWriteEnable, rsv(b.zWrite));
  SetRenderState(rs::kZBias, rsv(b.zBias));
  SetRenderState(rs::kFillMode, rsv(b.fillMode));
  SetTextureStageState(0, tss::kAddress, rsv(b.tssAddress));
  SetTextureStageState(0, tss::kColorOp, rsv(b.tssColorOp));
  SetTextureStageState(0, tss::kColorArg1, rsv(b.tssColorArg1));
  SetTextureStageState(0, tss::kColorArg2, rsv(b.tssColorArg2));
  SetTextureStageState(0, tss::kAlphaOp, rsv(b.tssAlphaOp));
  SetTextureStageState(0, tss::kAlphaArg1, rsv(b.tssAlphaArg1));
  SetTextureStageState(0, tss::kAlphaArg2, rsv(b.tssAlphaArg2));
  SetTextureStageState(0, tss::kMinFilter, rsv(b.tssMinFilter));
  SetTextureStageState(0, tss::kMagFilter, rsv(b.tssMagFilter));
}

// Sets the key on the texture itself, while ApplyRenderStateBlock only turns keying on or off. A
// pixel position wins over a fixed value, and 0 comes back when the block does not ask for a key.
int RenderDevice::ApplyColorKey(const RenderStateBlock& block, Surface& texture) {
  if (block.colorKeyEnable != 1) return 0;
  if (block.colorKeyPixel) return texture.SetColorKeyFromPixel(block.keyPixelX, block.keyPixelY);
  return texture.SetColorKey(block.colorKeyValue);
}

// Texture surfaces

bool RenderDevice::GetCaps(TextureDeviceCaps& caps) {
  // On failure the caller's structure is left untouched.
  if (!device_ || !device_->IsLive()) return false;
  caps = TextureDeviceCaps{};
  caps.textureCaps = device_->Caps().textureCaps;
  caps.maxTextureWidth = device_->Caps().maxTextureWidth;
  caps.maxTextureHeight = device_->Caps().maxTextureHeight;
  caps.hardware = device_->IsHardware();
  return true;
}

// A fixed list; the device is not asked which of these it supports.
std::vector<PixelFormat> RenderDevice::TextureFormats() {
  return {PixelFormat::Argb8888(), PixelFormat::Argb4444(), PixelFormat::Rgb565(), PixelFormat::Rgb555(),
          PixelFormat::Xrgb8888()};
}

PixelFormat RenderDevice::RenderTargetFormat() {
  // Before there is a back buffer this falls back to the display format, which is 565 until a
  // set-up changes it.
  return backBuffer_ && backBuffer_->HasSurface() ? backBuffer_->Format() : surfaces_.DisplayFormat();
}
