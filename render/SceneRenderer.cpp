#include "render/SceneRenderer.h"

#include <algorithm>

#include "platform/Time.h"
#include "platform/Window.h"
#include "render/Image2D.h"
#include "render/StatusTextSource.h"

namespace {
RendererHost g_defaultHost;
}

SceneRenderer* SceneRenderer::instance_ = nullptr;

SceneRenderer::SceneRenderer() : host_(&g_defaultHost) {}

SceneRenderer* SceneRenderer::Instance() {
  if (!instance_) instance_ = new SceneRenderer();
  return instance_;
}

SceneRenderer::~SceneRenderer() {
  if (instance_ == this) instance_ = nullptr;
  ReleaseDevice();
}

void SceneRenderer::SetHost(RendererHost* host) { host_ = host ? host : &g_defaultHost; }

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
  hardware3D_ = 1;
  return 0;
}

int SceneRenderer::InitDisplay(const GraphicsSettings& settings, int use) {
  SetWindow(host_->MainWindow());
  int rememberedBits = 0;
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
  if (!driversEnumerated_) {
    if (!EnumerateDrivers(SupportedDisplayModes())) return 0;
    driversEnumerated_ = 1;
  }
  int width = 640, height = 480;
  if (use == 1) {
    width = fsDisplayWidth_;
    height = fsDisplayHeight_;
  } else if (use == 2) {
    width = fs3DDisplayWidth_;
    height = fs3DDisplayHeight_;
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
    int32_t& w = use == 2 ? fs3DDisplayWidth_ : fsDisplayWidth_;
    int32_t& h = use == 2 ? fs3DDisplayHeight_ : fsDisplayHeight_;
    w = backBuffer_->Width();
    h = backBuffer_->Height();
  }
  if (rememberedBits && primary_ && primary_->BitCount() != rememberedBits) RecreateAllSurfaces();
  host_->CreateUiSurface();
  host_->ReloadFonts();
  collisionTexture_ = -2;
  swooshTexture_ = -2;
  displayReady_ = 1;
  return 1;
}

void SceneRenderer::ReleaseDevice() {
  host_->ReleaseUiSurface();
  ReleaseDisplay();
  ReleaseTextures();
  host_->ReleaseFontSurface();
}

void SceneRenderer::Present() { PresentFrame(); }

int SceneRenderer::PresentFrame() {
  if (!displayReady_ || !device_ || !backBuffer_) return 0;
  switch (TestDisplay()) {
    case DisplayState::Lost:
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
    DrawBuckets();
    if (showStatusText_) {
      const Rect bounds{5, 5, 600, 500};
      DisplayImage()->DrawText(StatusText().c_str(), bounds);
    }
    host_->DrawCursor(DisplayImage());
  }
  device_->Present();
  return 1;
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
  const double scale = std::min(static_cast<double>(cw) / bw, static_cast<double>(ch) / bh);
  const int ox = static_cast<int>((cw - bw * scale) / 2), oy = static_cast<int>((ch - bh * scale) / 2);
  platform::WarpCursor(window, ox + static_cast<int>(x * scale), oy + static_cast<int>(y * scale));
}

void SceneRenderer::AddStatusTextSource(StatusTextSource* source) { statusSources_.push_back(source); }

std::string SceneRenderer::StatusText() const {
  std::string text;
  for (StatusTextSource* s : statusSources_)
    if (s) text += s->Text();
  return text;
}

void SceneRenderer::EnterMatchDisplayMode() {
  GraphicsSettings s = GetGraphicsSettings();
  s.configPath.clear();
  int w = 0, h = 0, bits = 0;
  GetDisplayMode(CurrentDisplayMode(), w, h, bits);
  if (w == fs3DDisplayWidth_ && h == fs3DDisplayHeight_ && bits == bitsPerPixel_ && fs3DDisplayWidth_ == 640 &&
      fs3DDisplayHeight_ == 480)
    return;
  InitDisplay(s, 2);
}

void SceneRenderer::EnterMenuDisplayMode() {
  GraphicsSettings s = GetGraphicsSettings();
  s.configPath.clear();
  int w = 0, h = 0, bits = 0;
  GetDisplayMode(CurrentDisplayMode(), w, h, bits);
  const bool again = fullScreen_
                         ? (w != fsDisplayWidth_ || h != fsDisplayHeight_ || bits != bitsPerPixel_)
                         : (w != fs3DDisplayWidth_ || h != fs3DDisplayHeight_ || bits != bitsPerPixel_);
  if (!again || !InitDisplay(s, 1)) return;
  // The menu background shows at once, before the menu draws itself.
  BitmapTexture background;
  Image2D* screen = host_->ScreenImage();
  if (screen && background.Load("\\graphics\\main menu\\UI_MainBackground.bmp", 0, 0, 0))
    screen->LoadPicture(&background);
}

// The scene itself (buckets, textures, cameras) is not drawn yet.
void SceneRenderer::DrawBuckets() {}
int SceneRenderer::FindOrLoadTexture(const char*, int) { return -1; }
void SceneRenderer::SetCameraPosition(float, float, float) {}
void SceneRenderer::SetCameraAngles(float, float, float) {}
void SceneRenderer::MoveCamera(float, float, float) {}
void SceneRenderer::SetCameraSubject(GameObject*) {}
void SceneRenderer::SetCameraFlag(int) {}
void SceneRenderer::ZoomCamera(float) {}
void SceneRenderer::NextCamera() {}
void SceneRenderer::SetCameraMode(int) {}
const float* SceneRenderer::CameraEye() { return nullptr; }
std::string SceneRenderer::CameraModeName() { return std::string(); }
void SceneRenderer::ForgetCameraObject(GameObject*) {}
void SceneRenderer::FreezeCamera() {}
void SceneRenderer::ClearCameraSubjects() {}
bool SceneRenderer::MountedCameraLost() { return false; }
