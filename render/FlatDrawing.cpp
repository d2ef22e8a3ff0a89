// Text in a bitmap font, head-up display quads and rectangle outlines: drawn
// straight to the device in screen pixels, over the 3D view, each in a scene
// of its own. They use the whole render target whatever the 3D view's
// viewport, and restore that viewport afterwards.
#include <algorithm>
#include <cstring>

#include "platform/gl/DeviceTypes.h"
#include "render/FlatDrawing.h"
#include "render/Font.h"
#include "render/SceneRenderer.h"

namespace gl = platform::gl;
namespace rs = gl::rs;
namespace rv = gl::rv;
namespace tss = gl::tss;
namespace tv = gl::tv;

namespace {

ScreenVertex Corner(float x, float y, uint32_t colour, float u, float v) {
  ScreenVertex s;
  s.x = x, s.y = y;
  s.diffuse = colour;
  s.u = u, s.v = v;
  return s;
}

}  // namespace

bool SceneRenderer::BeginFlat() {
  if (!device_ || !backBuffer_) return false;
  const gl::ViewportRecord whole{0, 0, static_cast<uint32_t>(backBuffer_->Width()),
                                 static_cast<uint32_t>(backBuffer_->Height()), 0.0f, 1.0f};
  device_->SetViewport(whole);
  if (!device_->BeginScene()) {
    RestoreViewport();
    return false;
  }
  // Flat things have no back to hide.
  SetRenderState(rs::kCullMode, rv::kCullNone);
  SetTextureStageState(0, tss::kColorOp, tv::kModulate);
  SetTextureStageState(0, tss::kColorArg1, tv::kArgTexture);
  SetTextureStageState(0, tss::kColorArg2, tv::kArgDiffuse);
  return true;
}

void SceneRenderer::EndFlat() {
  if (!device_) return;
  device_->EndScene();
  RestoreViewport();
}

void SceneRenderer::SetSceneViewport(const platform::gl::ViewportRecord& viewport, bool& ok) {
  ok = device_ && device_->SetViewport(viewport);
  if (ok) viewport_ = viewport;
}

void SceneRenderer::RestoreViewport() {
  if (device_ && viewport_.width > 0) device_->SetViewport(viewport_);
}

// Translucent colours blend by the vertex alpha.
void SceneRenderer::SetColourBlend(uint32_t colour) {
  if ((colour >> 24) < 0xFF) {
    SetRenderState(rs::kAlphaBlendEnable, 1);
    SetTextureStageState(0, tss::kAlphaOp, tv::kSelectArg1);
    SetTextureStageState(0, tss::kAlphaArg1, tv::kArgDiffuse);
    SetRenderState(rs::kSrcBlend, rv::kBlendSrcAlpha);
    SetRenderState(rs::kDestBlend, rv::kBlendInvSrcAlpha);
  } else {
    SetRenderState(rs::kAlphaBlendEnable, 0);
  }
}

// ---- Bitmap text.

int SceneRenderer::BeginText(Surface* fontSurface, uint32_t flags, uint32_t colour) {
  text_.count = 0;
  text_.wordStart = 0;
  text_.lineStart = 0;
  text_.previousBreak = true;
  if (flags & textflags::kLayOutOnly) return 1;
  if (!BeginFlat()) return 0;
  device_->SetTexture(0, fontSurface);
  if (hardware3D_) {
    SetRenderState(rs::kColorKeyEnable, 1);
    SetRenderState(rs::kZEnable, 1);
    SetRenderState(rs::kZFunc, rv::kCmpAlways);
    SetRenderState(rs::kLighting, 0);
    SetTextureStageState(0, tss::kMinFilter, tv::kFilterPoint);
    SetTextureStageState(0, tss::kMagFilter, tv::kFilterPoint);
  } else {
    if (fontTexture_ == -2) fontTexture_ = FindOrLoadTexture("\\graphics\\main game\\font.bmp", 0);
    if (const TextureRecord* font = TextureRecordAt(fontTexture_)) ApplyRenderStateBlock(font->block);
  }
  // After the font's block, so that a fading text fades with any device.
  SetColourBlend(colour);
  return 1;
}

int SceneRenderer::AddTextGlyph(int& x, int& y, uint32_t colour, const Rect& bounds, const Rect& glyph, int textureWidth,
                                int textureHeight, bool isBreak, uint32_t flags) {
  const int gw = glyph.right - glyph.left, gh = glyph.bottom - glyph.top;
  bool placed = true;
  if (bounds.left + x + gw > bounds.right) {
    const int wordStart = !isBreak && text_.previousBreak ? text_.count : text_.wordStart;
    if (isBreak) {
      // A break at the edge ends the line and takes no room on the next.
      x = 0;
      y += gh + 1;
      text_.lineStart = text_.count + 1;
      placed = false;
    } else if (wordStart > text_.lineStart) {
      // The word goes whole to the next line and is laid out again there.
      x = 0;
      y += gh + 1;
      text_.lineStart = wordStart;
      text_.count = wordStart;
      text_.wordStart = wordStart;
      text_.previousBreak = true;  // a word starts after a break (or at the text's start)
      return wordStart;
    } else if (x > 0) {
      // A word as wide as a line is broken at the edge.
      x = 0;
      y += gh + 1;
      text_.lineStart = text_.count;
    }
    // Otherwise a glyph wider than the whole line stands alone on it.
  }
  const float left = static_cast<float>(bounds.left + x), top = static_cast<float>(bounds.top + y);
  if (placed) x += gw + 1;
  if (!isBreak && text_.previousBreak) text_.wordStart = text_.count;
  text_.previousBreak = isBreak;
  if (!(flags & textflags::kLayOutOnly) && text_.count < kMaxGlyphs) {
    const float w = placed ? static_cast<float>(gw) : 0.0f, h = placed ? static_cast<float>(gh) : 0.0f;
    const float tw = static_cast<float>(std::max(1, textureWidth)), th = static_cast<float>(std::max(1, textureHeight));
    const float u0 = glyph.left / tw, u1 = glyph.right / tw, v0 = glyph.top / th, v1 = glyph.bottom / th;
    ScreenVertex* v = &text_.vertices[static_cast<size_t>(text_.count) * 6];
    v[0] = Corner(left, top, colour, u0, v0);
    v[1] = Corner(left + w, top, colour, u1, v0);
    v[2] = Corner(left, top + h, colour, u0, v1);
    v[3] = v[2];
    v[4] = v[1];
    v[5] = Corner(left + w, top + h, colour, u1, v1);
  }
  return ++text_.count;
}

void SceneRenderer::EndText(uint32_t flags) {
  if (flags & textflags::kLayOutOnly) return;
  const int glyphs = std::min(text_.count, kMaxGlyphs);
  if (glyphs > 0 && device_)
    device_->DrawPrimitive(gl::prim::kTriangleList, gl::fvf::kScreenVertex, text_.vertices.data(),
                           static_cast<uint32_t>(glyphs) * 6);
  EndFlat();
}

int DrawBitmapText(SceneRenderer& r, const char* text, uint32_t colour, int& x, int& y, const Rect& bounds,
                   const Font& font, uint32_t flags) {
  Surface* page = font.Page();
  if (!text || !page || !r.BeginText(page, flags, colour)) return 0;
  // Glyph places are in the page picture's pixels (the texture may be larger).
  const int tw = page->ImageWidth() > 0 ? page->ImageWidth() : page->Width();
  const int th = page->ImageHeight() > 0 ? page->ImageHeight() : page->Height();
  const int length = static_cast<int>(std::strlen(text));
  int height = 0;
  for (int count = 0; count < length;) {
    const auto c = static_cast<unsigned char>(text[count]);
    // The font's glyphs end on their last row.
    Rect glyph = font.Glyph(c);
    glyph.bottom += 1;
    const bool isBreak = c == ' ' || c == '\r' || c == '\n';
    count = r.AddTextGlyph(x, y, colour, bounds, glyph, tw, th, isBreak, flags);
  }
  if (length > 0) height = font.Glyph(static_cast<unsigned char>(text[length - 1])).Height() + 1;
  r.EndText(flags);
  return height;
}

// ---- Head-up display quads.

int SceneRenderer::BeginScreenQuads() { return BeginFlat() ? 1 : 0; }

void SceneRenderer::DrawScreenQuad(const ScreenCorner (&strip)[4], uint32_t colour, int texture) {
  if (!device_) return;
  if (const TextureRecord* record = TextureRecordAt(texture)) {
    device_->SetTexture(0, record->surface.get());
    ApplyRenderStateBlock(record->block);
  } else {
    device_->SetTexture(0, nullptr);
    SetColourBlend(colour);
    SetRenderState(rs::kColorKeyEnable, 0);
    SetRenderState(rs::kZEnable, 1);
    SetRenderState(rs::kZFunc, rv::kCmpAlways);
    SetRenderState(rs::kLighting, 0);
  }
  const ScreenVertex v[4] = {Corner(strip[0].x, strip[0].y, colour, strip[0].u, strip[0].v),
                             Corner(strip[1].x, strip[1].y, colour, strip[1].u, strip[1].v),
                             Corner(strip[2].x, strip[2].y, colour, strip[2].u, strip[2].v),
                             Corner(strip[3].x, strip[3].y, colour, strip[3].u, strip[3].v)};
  device_->DrawPrimitive(gl::prim::kTriangleStrip, gl::fvf::kScreenVertex, v, 4);
}

void SceneRenderer::EndScreenQuads() { EndFlat(); }

// ---- Rectangle outlines.

int SceneRenderer::DrawRectOutlines(const RectOutlineList* list) {
  if (!list || !list->visible || !BeginFlat()) return 0;
  device_->SetTexture(0, nullptr);
  SetRenderState(rs::kAlphaBlendEnable, 1);
  SetRenderState(rs::kColorKeyEnable, 0);
  SetRenderState(rs::kZFunc, rv::kCmpAlways);
  SetRenderState(rs::kZEnable, 1);
  SetRenderState(rs::kClipping, 0);
  SetRenderState(rs::kLighting, 0);
  SetTextureStageState(0, tss::kAlphaOp, tv::kSelectArg1);
  SetTextureStageState(0, tss::kAlphaArg1, tv::kArgDiffuse);
  SetRenderState(rs::kSrcBlend, rv::kBlendSrcAlpha);
  SetRenderState(rs::kDestBlend, rv::kBlendInvSrcAlpha);
  const int count = std::clamp(list->count, 0, RectOutlineList::kMaxRects);
  for (int i = 0; i < count; ++i) {
    const Rect& r = list->rects[i];
    const uint32_t c = list->colours[i];
    const float l = static_cast<float>(r.left), t = static_cast<float>(r.top), rt = static_cast<float>(r.right),
                b = static_cast<float>(r.bottom);
    const ScreenVertex v[5] = {Corner(l, t, c, 0, 0), Corner(rt, t, c, 0, 0), Corner(rt, b, c, 0, 0),
                               Corner(l, b, c, 0, 0), Corner(l, t, c, 0, 0)};
    device_->DrawPrimitive(gl::prim::kLineStrip, gl::fvf::kScreenVertex, v, 5);
  }
  SetRenderState(rs::kAlphaBlendEnable, 0);
  EndFlat();
  return 1;
}
