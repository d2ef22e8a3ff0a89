/*
 * Sets up and tears down the display, runs each frame and keeps the one shared renderer.
 * InitDisplay settles the settings, tries them with fallbacks in SetUpDisplay, then rebuilds what
 * depends on the display and sets displayReady_. PresentFrame refuses to draw until that flag, the
 * device and a back buffer are there. The switches between menus and match go back through
 * InitDisplay only when DisplayMatches finds the back buffer unsuitable. Drawing of screens, fonts
 * and cursor is left to the host behind host_, which is never null.
 */
#include "render/SceneRenderer.h"

#include <algorithm>

#include "core/FrameTime.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "render/Image2D.h"
#include "render/StatusTextSource.h"

namespace {
RendererHost g_defaultHost;
}

SceneRenderer* SceneRenderer::instance_ = nullptr;
SceneRenderer* SceneRenderer::current_ = nullptr;

SceneRenderer::SceneRenderer() : host_(&g_defaultHost) {
  buckets_.reserve(kBucketCount);
  for (int i = 0; i < kBucketCount; ++i) buckets_.push_back(std::make_unique<RenderBucket>());
  CreateDefaultCameras();
  sorted_.reserve(kSortedFaceCount);
  SetDefaultRenderStates(untexturedBlock_);
  current_ = this;
}

SceneRenderer* SceneRenderer::Instance() {
  // The constructor sets current_, so the renderer made here is also what Current() returns until
  // another one is constructed.
  if (!instance_) instance_ = new SceneRenderer();
  return instance_;
}

SceneRenderer* SceneRenderer::Current() { return current_; }

SceneRenderer::~SceneRenderer() {
  if (instance_ == this) instance_ = nullptr;
  if (current_ == this) current_ = nullptr;
  // Both static pointers are cleared first, so nothing called during the release can reach this
  // object through them. Virtual calls made from a destructor run this class's versions, not those
  // of a derived class.
  ReleaseAll();
}

void SceneRenderer::ReleaseAll() {
  ReleaseDevice();
  ClearBuckets();
  buckets_.clear();
  ReleaseTextures();
  sorted_.clear();
  ClearCameras();
}

// The host is not owned. The destructor still calls it through ReleaseDevice, so it must outlive
// the renderer or be replaced with null first.
void SceneRenderer::SetHost(RendererHost* host) { host_ = host ? host : &g_defaultHost; }

float SceneRenderer::FrameSeconds() const { return static_cast<float>(FrameMilliseconds) * 0.001f; }

// Returns 1 when a display was made. Each retry releases the half-made display first. Full screen
// falls back to 16 bits and keeps that value even if the retry fails; a window falls back from
// hardware to software drawing.
int SceneRenderer::SetUpDisplay(int width, int height) {
  if (fullScreen_) {
    host_->ConfigureMainWindow(1, 640, 480);
    if (InitFullScreen(width, height, bitsPerPixel_)) return 1;
    if (bitsPerPixel_ == 16) return 0;
    bitsPerPixel_ = 16;
    ReleaseDevice();
    return InitFullScreen(width, height, 16);
  }
  host_->ConfigureMainWindow(0, width, height);
  if (InitWindowed(width, height)) return 1;
  if (hardware3D_ != 1) return 0;
  ReleaseDevice();
  hardware3D_ = 0;
  if (InitWindowed(width, height)) return 1;
  // Puts the request back when software drawing failed too; InitDisplay reads the flag to decide
  // whether a plainer display is left to try.
  hardware3D_ = 1;
  return 0;
}

int SceneRenderer::InitDisplay(const GraphicsSettings& settings, int use) {
  SetWindow(host_->MainWindow());
  int rememberedBits = 0;
  // An existing surface means a display is being replaced. On a first set-up rememberedBits stays
  // 0, which skips the surface rebuild further down.
  if (DisplayImage()->GetSurface()) {
    if (primary_) {
      rememberedBits = primary_->BitCount();
      primary_->Fill(0, nullptr);
    }
    if (backBuffer_) backBuffer_->Fill(0, nullptr);
    ReleaseDevice();
  }
  if (!settings.configPath.empty()) {
    configPath_ = settings.configPath;
    ReadGraphicsConfig(configPath_.c_str());
  } else {
    ApplySettings(settings);
  }
  // Values no display can have (a hand-edited file, say) become the defaults.
  GraphicsSettings repaired = GetGraphicsSettings();
  if (graphics_config::Repair(repaired)) ApplySettings(repaired);
  // The flag is set only on success, so a failed enumeration is tried again by the next call.
  if (!driversEnumerated_) {
    if (!EnumerateDrivers(SupportedDisplayModes())) return 0;
    driversEnumerated_ = 1;
  }
  int width = 640, height = 480;
  if (use == 1) {
    width = fsDisplayWidth_;
    height = fsDisplayHeight_;
  } else if (use == 2) {
    width = MatchWidth();
    height = MatchHeight();
  }
  int ok = SetUpDisplay(width, height);
  if (!ok && (fullScreen_ || width != 640 || height != 480 || hardware3D_)) {
    // Settings that cannot be shown never keep the game from starting: the
    // plainest display, a 640 x 480 window drawn in software, is tried last.
    ReleaseDevice();
    fullScreen_ = 0;
    hardware3D_ = 0;
    bitsPerPixel_ = 16;
    width = 640;
    height = 480;
    ok = SetUpDisplay(width, height);
  }
  if (!ok) return 0;
  // A full-screen fallback mode changes the size the screens work with.
  if (backBuffer_ && (backBuffer_->Width() != width || backBuffer_->Height() != height)) {
    // Stores the size really obtained in the pair this use reads, so that DisplayMatches agrees
    // next time. If a match asks for 1024 x 768 and gets 800 x 600, MatchWidth then returns 800
    // and no new set-up follows.
    int32_t& w = use == 2 && fullScreen_ ? fs3DDisplayWidth_ : fsDisplayWidth_;
    int32_t& h = use == 2 && fullScreen_ ? fs3DDisplayHeight_ : fsDisplayHeight_;
    w = backBuffer_->Width();
    h = backBuffer_->Height();
  }
  if (rememberedBits && primary_ && primary_->BitCount() != rememberedBits) RecreateAllSurfaces();
  ReloadEmptyTextures();
  host_->CreateUiSurface();
  host_->ReloadFonts();
  collisionTexture_ = -2;
  swooshTexture_ = -2;
  // Taken after the fallbacks, so it holds the depth really in use; a later change of
  // bitsPerPixel_ makes DisplayMatches fail in full screen.
  shownBits_ = bitsPerPixel_;
  setUpViewDistance_ = view_.m[14];
  viewport_ = platform::gl::ViewportRecord{0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0.0f,
                                           1.0f};
  if (backBuffer_) {
    viewport_.width = static_cast<uint32_t>(backBuffer_->Width());
    viewport_.height = static_cast<uint32_t>(backBuffer_->Height());
  }
  displayReady_ = 1;
  return 1;
}

void SceneRenderer::ReleaseDevice() {
  host_->ReleaseUiSurface();
  ReleaseDisplay();
  host_->ReleaseFontSurface();
}

void SceneRenderer::Present() { PresentFrame(); }

int SceneRenderer::PresentFrame() {
  if (!displayReady_ || !device_ || !backBuffer_) return 0;
  switch (TestDisplay()) {
    case DisplayState::Lost:
      // Remembered so that the first frame after the loss restores the surfaces and fonts before
      // drawing. The frame counts as handled.
      displayLost_ = true;
      platform::Sleep(0);
      return 1;
    case DisplayState::WrongMode: return 0;
    case DisplayState::Ok:
      if (displayLost_) {
        if (primary_) primary_->Restore();
        backBuffer_->Restore();
        displayLost_ = false;
        host_->ReloadFonts();
      }
      break;
  }
  if (!host_->IsInactive()) {
    backBuffer_->Fill(0, nullptr);
    host_->DrawCurrentScreen(DisplayImage());
    // Comes after the screen has drawn, so geometry queued by that drawing appears in the same
    // frame, and before the status text and cursor, which therefore lie on top.
    DrawBuckets();
    if (showStatusText_) DrawStatusText();
    host_->DrawCursor(DisplayImage());
  }
  // An inactive window shows the last frame again: the device keeps it.
  device_->Present();
  return 1;
}

void SceneRenderer::DrawStatusText() {
  // The rectangle reaches below a 480-line display; the text stays on it.
  const int w = backBuffer_ ? backBuffer_->Width() : 0, h = backBuffer_ ? backBuffer_->Height() : 0;
  // On a 640 x 480 target this gives right 600 and bottom 480. Without a back buffer both are 0,
  // left of and above the corner at 5, 5.
  const Rect bounds{5, 5, std::min(600, w), std::min(500, h)};
  if (bounds.IsEmpty()) return;
  DisplayImage()->DrawText(StatusText().c_str(), bounds);
}

void SceneRenderer::OnWindowMoved(int x, int y) {
  if (fullScreen_) return;
  const int w = windowRect_.Width(), h = windowRect_.Height();
  windowRect_ = Rect{x, y, x + w, y + h};
}

void SceneRenderer::SetCursorPosition(int x, int y) {
  platform::Window* window = GetWindow();
  if (!window || !backBuffer_) return;
  if (!fullScreen_) {
    platform::WarpCursor(window, x, y);
    return;
  }
  // Full screen shows the back buffer scaled to the display, centred.
  int cw = 0, ch = 0;
  window->ClientSize(cw, ch);
  const int bw = backBuffer_->Width(), bh = backBuffer_->Height();
  if (cw <= 0 || ch <= 0 || bw <= 0 || bh <= 0) return;
  // The smaller ratio keeps the whole picture visible. A 640 x 480 buffer in a 1920 x 1080 client
  // area gets scale 2.25 and offsets 240 and 0, so the point 320, 240 lands on 960, 540.
  const double scale = std::min(static_cast<double>(cw) / bw, static_cast<double>(ch) / bh);
  const int ox = static_cast<int>((cw - bw * scale) / 2), oy = static_cast<int>((ch - bh * scale) / 2);
  platform::WarpCursor(window, ox + static_cast<int>(x * scale), oy + static_cast<int>(y * scale));
}

// The pointer is kept without ownership and used at each StatusText call, so the source must stay
// alive; null entries are skipped there.
void SceneRenderer::AddStatusTextSource(StatusTextSource* source) { statusSources_.push_back(source); }

std::string SceneRenderer::StatusText() const {
  std::string text;
  for (StatusTextSource* s : statusSources_)
    if (s) text += s->Text();
  return text;
}

// The display the screens draw on is the back buffer: a window's client
// area, or in full screen the mode's size scaled to the monitor. Its size is
// what a use needs; the desktop's mode says nothing about it.
bool SceneRenderer::DisplayMatches(int width, int height) const {
  if (!displayReady_ || !backBuffer_) return false;
  if (backBuffer_->Width() != width || backBuffer_->Height() != height) return false;
  // A window's depth is the desktop's whatever the settings say.
  return !fullScreen_ || shownBits_ == bitsPerPixel_;
}

void SceneRenderer::EnterMatchDisplayMode() {
  if (DisplayMatches(MatchWidth(), MatchHeight())) return;
  GraphicsSettings s = GetGraphicsSettings();
  // With a path left in, InitDisplay would read the file again and override the settings now in
  // use.
  s.configPath.clear();
  InitDisplay(s, 2);
}

void SceneRenderer::EnterMenuDisplayMode() {
  if (DisplayMatches(fsDisplayWidth_, fsDisplayHeight_)) return;
  GraphicsSettings s = GetGraphicsSettings();
  s.configPath.clear();
  if (!InitDisplay(s, 1)) return;
  // The menu background shows at once, before the menu draws itself.
  BitmapTexture background;
  Image2D* screen = host_->ScreenImage();
  if (screen && background.Load("\\graphics\\main menu\\UI_MainBackground.bmp", 0, 0, 0))
    screen->LoadPicture(&background);
}
