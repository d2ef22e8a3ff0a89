/*
 * Implements interface images whose pixels live in surfaces, and the sprite built on top of them.
 * Create makes or adopts a surface, the load calls copy pictures into it, and drawing goes from
 * one image's surface to another's. While loading, keying and blending, an image that made its own
 * surface also notes file names, key and level in its ImageRestorer, which replays them when the
 * surface has to be restored or recreated. Loading needs a surface, so Create comes first. The
 * base class keeps a list of created images shared by the whole program.
 */
#include "render/Image2D.h"

#include <algorithm>

#include "render/Font.h"
#include "render/Texture.h"

namespace {
// Built on first use, so an image created during static initialisation finds it ready. The
// pointers are not owned; each image takes itself out in Destroy.
std::vector<Image2D*>& Images() {
  static std::vector<Image2D*> list;
  return list;
}
// Red and blue are equal, so the value reads the same as 0xRRGGBB and as the 0x00BBGGRR that
// SetColorKey takes.
constexpr uint32_t kMagenta = 0xFF00FF;
}  // namespace

Image2D::~Image2D() { Image2D::Destroy(); }

int Image2D::Create(const SurfaceSpec&) {
  auto& list = Images();
  // The search keeps an image that is created twice from being listed twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  return 1;
}

int Image2D::Destroy() {
  std::erase(Images(), this);
  return 1;
}

int Image2D::SetFont(Font* font) {
  font_ = font;
  return 1;
}

// ---------------------------------------------------------------------------

SurfaceImage::~SurfaceImage() { SurfaceImage::Destroy(); }

SurfaceDesc SurfaceImage::DescriptionFor(const SurfaceSpec& spec) {
  SurfaceDesc d;
  d.flags = surfdesc::kCaps | surfdesc::kWidth | surfdesc::kHeight;
  d.width = spec.width;
  d.height = spec.height;
  // The two flags combine: with both set, the result is an Argb8888 texture surface in system
  // memory.
  const uint32_t memory = (spec.flags & imageflags::kSystemMemory) ? surfcaps::kSystemMemory : 0;
  if (spec.flags & imageflags::kAlpha) {
    d.flags |= surfdesc::kPixelFormat;
    d.pixelFormat = PixelFormat::Argb8888();
    d.caps = surfcaps::kTexture | memory;
  } else {
    d.caps = surfcaps::kOffscreenPlain | memory;
  }
  return d;
}

// An adopted surface is only forgotten, never deleted. Both members are reset, so a second call
// does nothing.
void SurfaceImage::DeleteOwnedSurface() {
  if (ownsSurface_) delete surface_;
  surface_ = nullptr;
  ownsSurface_ = false;
}

int SurfaceImage::Create(const SurfaceSpec& spec) {
  if (spec.size != 24) return 0;
  // Adopting returns early: there is no restorer, spec_ keeps its earlier value and the image is
  // not added to the list.
  if (spec.surface) {
    DeleteOwnedSurface();
    restorer_.reset();
    surface_ = spec.surface;
    return 1;
  }
  const SurfaceSpec given = spec;  // the description may be our own copy
  if (given.width > 0 && given.height > 0) {
    DeleteOwnedSurface();
    auto surface = std::make_unique<Surface>();
    // On failure the unique_ptr frees the new surface. The old one is already gone by then, so the
    // image is left without a surface and with its earlier spec_.
    if (!surface->Create(SharedSurfaceDevice(), DescriptionFor(given), 1)) return 0;
    // The surface holds a plain pointer to the restorer, so the old surface has to be deleted
    // before its restorer is replaced here. The new restorer starts with no files, key or level.
    restorer_ = std::make_unique<ImageRestorer>(this);
    surface->SetRestorer(restorer_.get());
    surface_ = surface.release();
    ownsSurface_ = true;
  }
  spec_ = given;
  Image2D::Create(given);
  return 1;
}

int SurfaceImage::Destroy() {
  DeleteOwnedSurface();
  Image2D::Destroy();
  return 1;
}

int SurfaceImage::SetFont(Font* font) { return Image2D::SetFont(font); }

int SurfaceImage::LoadPicture(Texture* picture) {
  if (!picture || !surface_) return 0;
  if (restorer_) {
    // The picture replaces whatever was recorded before, so a restore brings back this one alone.
    restorer_->ClearFiles();
    restorer_->AddFile(picture->Name());
  }
  return picture->CopyToSurface(surface_, 0, 0, 0);
}

int SurfaceImage::LoadFrames(std::span<Texture* const> frames) {
  if (!surface_) return 0;
  if (restorer_) restorer_->ClearFiles();
  // A frame's band follows from its place in the list, so a missing frame is
  // recorded too: a restore then puts the later frames back in their bands.
  std::vector<std::string> names;
  for (size_t i = 0; i < frames.size(); ++i) {
    Texture* t = frames[i];
    if (t) t->CopyToSurface(surface_, 0, static_cast<int>(i) * t->Height(), 0);
    names.push_back(t ? t->Name() : std::string());
  }
  while (!names.empty() && names.back().empty()) names.pop_back();
  // Frames A, null, B, null have become the names A, empty, B: the gap before B is kept, while the
  // trailing one positions nothing.
  if (restorer_) {
    for (const std::string& n : names) restorer_->AddFile(n);
  }
  return 1;
}

int SurfaceImage::StackTextures(Texture* a, Texture* b, Texture* c, Texture* d) {
  // Null entries keep their place, so a picture passed as c lands at twice its own height whether
  // or not a and b are given.
  Texture* frames[4] = {a, b, c, d};
  LoadFrames(frames);
  return 1;
}

int SurfaceImage::DrawImage(const Rect& dest, Image2D* source, const Rect* sourceRect) {
  Surface* from = source ? source->GetSurface() : nullptr;
  if (!surface_ || !from) return 0;
  return surface_->Blt(from, &dest, sourceRect);
}

int SurfaceImage::Fill(uint32_t rgb, const Rect* rect) { return surface_ ? surface_->Fill(rgb, rect) : 0; }

int SurfaceImage::SetColorKey(uint32_t colorref) {
  if (!surface_) return 0;
  // Noted in the restorer as well, because Redraw has to set the key again after the pixels are
  // reloaded.
  if (restorer_) restorer_->SetColorKey(colorref);
  return surface_->SetColorKey(colorref);
}

int SurfaceImage::ClearColorKey() {
  if (!surface_) return 0;
  if (restorer_) restorer_->ClearColorKey();
  surface_->ClearColorKey();
  return 1;
}

int SurfaceImage::SetBlendLevel(int32_t level) {
  if (!surface_) return 0;
  if (restorer_) restorer_->SetBlendLevel(level);
  surface_->SetBlendLevel(level);
  return 1;
}

int32_t SurfaceImage::SwapMode(int32_t value) {
  int32_t previous = mode_;
  mode_ = value;
  return previous;
}

int SurfaceImage::DrawText(const char* text, const Rect& rect) {
  if (!surface_ || !font_) return 0;
  return font_->DrawText(surface_, text, rect);
}

int SurfaceImage::DrawTextAt(int x, int y, const char* text) {
  if (!font_) return 0;
  return font_->DrawTextAt(surface_, x, y, text);
}

int SurfaceImage::Width() const { return surface_ ? surface_->Width() : 0; }
int SurfaceImage::Height() const { return surface_ ? surface_->Height() : 0; }

void SurfaceImage::SetClip(const Rect* rect) {
  if (surface_) surface_->SetClip(rect);
}

// ---------------------------------------------------------------------------

int ImageRestorer::Redraw(Surface* surface) {
  // k counts empty entries too, which keeps it equal to the frame's index at loading: the third
  // file, 32 pixels high, returns to y = 64.
  for (size_t k = 0; k < files_.size(); ++k) {
    if (files_[k].empty()) continue;
    std::unique_ptr<Texture> t = CreateTextureFromFile(files_[k].c_str(), 1, nullptr, 0, 0);
    if (t) t->CopyToSurface(surface, 0, static_cast<int>(k) * t->Height(), 0);
  }
  // The key comes after the pictures, since the value -1 takes its colour from the top-left pixel.
  if (keySet_) surface->SetColorKey(key_);
  if (levelSet_) surface->SetBlendLevel(level_);
  return 1;
}

int ImageRestorer::RestoreContents(Surface* surface) {
  if (!surface || surface != image_->GetSurface()) return 0;
  // The buffer is restored before Redraw copies pixels into it.
  if (surface->Buffer()) SurfaceDevice::RestoreSurface(*surface->Buffer());
  return Redraw(surface);
}

int ImageRestorer::Recreate(Surface* surface) {
  if (!surface || surface != image_->GetSurface()) return 0;
  if (!image_->OwnsSurface()) return 1;
  const SurfaceSpec& spec = image_->Spec();
  if (spec.width > 0 && spec.height > 0) {
    // The same Surface object is set up again, so pointers to it, the image's own included, stay
    // valid.
    if (!surface->Create(SharedSurfaceDevice(), SurfaceImage::DescriptionFor(spec), 0)) return 0;
  }
  return Redraw(surface);
}

// ---------------------------------------------------------------------------

Sprite::Sprite(const char* fileName, int hotSpotX, int hotSpotY) : hotX_(hotSpotX), hotY_(hotSpotY) {
  std::unique_ptr<Texture> picture = CreateTextureFromFile(fileName, 1, nullptr, 0, 0);
  if (!picture) return;
  width_ = picture->Width();
  height_ = picture->Height();
  auto image = std::make_unique<SurfaceImage>();
  // Create also succeeds for an empty size without making a surface, hence the second test.
  if (image->Create(SurfaceSpec(picture->SurfaceFlags(), width_, height_)) && image->GetSurface()) {
    image->LoadPicture(picture.get());
    image->SetColorKey(kMagenta);
    image_ = std::move(image);
  }
}

Sprite::~Sprite() = default;

int Sprite::Draw(Image2D* target, int x, int y) {
  if (!image_ || !target) return 1;
  // With hot spot (4, 4), a 32 x 32 picture drawn at (100, 50) covers (96, 46) to (128, 78).
  const Rect dest{x - hotX_, y - hotY_, x - hotX_ + width_, y - hotY_ + height_};
  const Rect source{0, 0, width_, height_};
  target->DrawImage(dest, image_.get(), &source);
  return 1;
}
