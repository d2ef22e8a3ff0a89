// Flat drawing over the 3D view, in screen pixels: text in a bitmap font,
// the head-up display's quads and rectangle outlines.
#pragma once
#include <cstdint>

#include "render/Rect.h"

class Font;
class SceneRenderer;

// Layout 0x1C4: a vertex already in screen pixels.
struct ScreenVertex {
  float x = 0, y = 0, z = 0.99f, rhw = 0.5f;
  uint32_t diffuse = 0xFFFFFFFFu;
  uint32_t specular = 0xFFFFFFFFu;
  float u = 0, v = 0;
};
static_assert(sizeof(ScreenVertex) == 32);

// A corner of a head-up display quad: screen pixels and texture coordinates.
struct ScreenCorner {
  float x = 0, y = 0, u = 0, v = 0;
};

// Up to ten rectangles drawn as outlines, each in its own colour.
struct RectOutlineList {
  static constexpr int kMaxRects = 10;
  bool visible = false;
  int count = 0;
  Rect rects[kMaxRects] = {};
  uint32_t colours[kMaxRects] = {};  // 0xAARRGGBB
};

namespace textflags {
// Lay the text out (the pen moves) without drawing anything.
constexpr uint32_t kLayOutOnly = 0x400;
}

// Lays a text out in a bitmap font from the pen (x, y, relative to the
// bounds' top-left corner, moved on) within the bounds, word by word, and
// draws it in the colour unless flags say to lay it out only. The height of
// the last character's glyph, 0 for an empty text or when nothing can be
// drawn.
int DrawBitmapText(SceneRenderer& renderer, const char* text, uint32_t colour, int& x, int& y, const Rect& bounds,
                   const Font& font, uint32_t flags);
