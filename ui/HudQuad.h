// The head-up display: flat quads drawn over the 3D view. Each element
// writes one or more quads (positions clockwise from the top-left, texture
// coordinates in strip order) and the colour of each; whatever draws them
// walks an element and its child with EmitHudQuads.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "core/math/ColorRGBA.h"

// One corner of a quad as it is drawn: screen pixels and texture coordinates.
struct HudVertex {
  float x = 0, y = 0, u = 0, v = 0;
};

// Receives the quads of the head-up display, one at a time.
class HudQuadSink {
 public:
  virtual ~HudQuadSink() = default;
  // A 4-vertex triangle strip (top-left, top-right, bottom-left,
  // bottom-right) in one ARGB colour; texture is the renderer's texture
  // index, -1 for an untextured quad.
  virtual void DrawQuad(const HudVertex (&strip)[4], uint32_t colour, int texture) = 0;
};

// ColorRGBA as ARGB, each channel truncated from its value times 255.
uint32_t PackColour(const ColorRGBA& c);

class HudQuad {
 public:
  HudQuad();
  virtual ~HudQuad();

  // Writes quad `index` and returns the next index; an element is done when
  // the index returned is the one it was given.
  virtual int EmitVertices(float xs[4], float ys[4], float us[4], float vs[4], int index);
  // The colour with its alpha multiplied by alphaScale.
  virtual uint32_t GetColour(int index);
  virtual void Update(float dt) {}

  void SetDefaults();
  // texture -1 is none.
  void SetTexture(int index);

  float x = 0, y = 0, z = 0;
  float width = 48, height = 48;
  bool textured = false;
  bool useSubRect = true;
  int textureWidth = 64, textureHeight = 64;
  float u0 = 0, v0 = 0;
  int texture = -1;
  bool visible = false;
  uint32_t colour = 0xFFFFFFFF;
  float alphaScale = 1.0f;
  // Drawn after this element, from the top-left of its last quad; not owned.
  HudQuad* child = nullptr;

 protected:
  // A rectangle at (left, top) of that size with the texture coordinates of a
  // sub-rectangle of the texture (in pixels).
  void WriteRect(float xs[4], float ys[4], float us[4], float vs[4], float left, float top, float w, float h,
                 float texLeft, float texTop, float texW, float texH) const;
};

// Draws the element and its children as the renderer does: nothing for a
// null or hidden element (nor its child); each quad's corners 0, 1, 3, 2
// moved by the origin with texture coordinates 0 to 3; then the child with
// the origin moved by the first corner of the last quad (truncated). An
// element that never repeats its index is cut off after 256 quads, and a
// chain of children after 16. 1 when something was drawn.
int EmitHudQuads(HudQuad* quad, float originX, float originY, HudQuadSink& sink);

// The Bot Lab's dial: a square turned by its angle around (x, y), blinking
// while the pointer is away, hit-tested in twelve sectors.
class HudRotatedQuad : public HudQuad {
 public:
  HudRotatedQuad();
  int EmitVertices(float xs[4], float ys[4], float us[4], float vs[4], int index) override;
  uint32_t GetColour(int index) override;
  void Update(float dt) override;

  void SetAngle(float a);
  // The point 0.55 x halfSize from the centre along the angle.
  void GetTipPoint(int& outX, int& outY) const;
  // Inside the square around (x, y): the sector (of twelve) under the point
  // is found, and sectorChanged tells whether it differs from the sector of
  // the previous hit test of any dial.
  bool HitTest(int px, int py);
  void UpdateHover(int px, int py);

  float halfSize = 24;
  float angle = 0;
  float hover = 0;
  bool blinkOn = false;
  float blinkTimer = 0;
  bool sectorChanged = true;
  int sector = -1;
};

// A plain rectangle whose colour goes from one colour to another after a delay.
class HudFadeQuad : public HudQuad {
 public:
  HudFadeQuad();
  int EmitVertices(float xs[4], float ys[4], float us[4], float vs[4], int index) override;
  uint32_t GetColour(int index) override;
  void Update(float dt) override;
  void Start(float delay, float duration, const ColorRGBA& from, const ColorRGBA& to);

  ColorRGBA from{1, 1, 1, 1}, to{1, 1, 1, 1};
  float elapsed = 0, delay = 0, duration = 0;
};

// A vertical gauge filled from the bottom; below 30 % its empty part flashes
// red, faster the lower it is.
class HudFlashQuad : public HudQuad {
 public:
  HudFlashQuad();
  int EmitVertices(float xs[4], float ys[4], float us[4], float vs[4], int index) override;
  uint32_t GetColour(int index) override;
  void Update(float dt) override;
  virtual void SetLevel(float value) { level = value; }

  float level = 1;
  float timer = 0;
  bool flashOn = false;
  float cycleStart = 0;
};

// One of several sub-rectangles of a texture, chosen by key.
class HudQuadList : public HudQuad {
 public:
  struct Entry {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  HudQuadList();
  int EmitVertices(float xs[4], float ys[4], float us[4], float vs[4], int index) override;
  // An existing key keeps its rectangle.
  void AddEntry(int key, int u, int v, int w, int h);

  int selected = 0;
  std::map<int, Entry> entries;
};

// The glyph sheet of the clock and the money counter: 128 x 128 pixels;
// digit g at (g mod 5 x 25 + 3, g div 5 x 30); the clock icon at (0, 60),
// 49 x 30; the colon at (110, 90), 10 x 30; the dollar sign at (90, 90),
// 18 x 30.
constexpr int kHudGlyphSheetSize = 128;

// Minutes and seconds (mm:ss) counting down, with a clock icon before them.
class HudClock : public HudQuad {
 public:
  HudClock();
  int EmitVertices(float xs[4], float ys[4], float us[4], float vs[4], int index) override;
  void Update(float dt) override;
  virtual void SetTime(float t);
  virtual float GetTime() const { return time; }
  virtual void SplitDigits();

  float startTime = 120;
  float time = 120;
  int tensOfMinutes = 0, minutes = 2, tensOfSeconds = 0, seconds = 0;
  bool showIcon = true;
  bool running = true;
};

// A dollar sign and the digits of an amount, centred in 85 pixels. Amounts
// of 100,000 and more get as many digits as they need (the row grows to the
// left); negative amounts show as 0.
class HudMoneyCounter : public HudQuad {
 public:
  static constexpr int kMaxDigits = 10;
  HudMoneyCounter();
  int EmitVertices(float xs[4], float ys[4], float us[4], float vs[4], int index) override;
  void SetAmount(float value);
  // Digit places drawn: five, or more for a longer amount.
  int Places() const { return count > 5 ? count : 5; }

  // Most significant first, Places() of them.
  int digits[kMaxDigits] = {};
  int count = 0;
  float amount = 0;
};

// Bars side by side over the width, each as wide as its value's share, then
// a half-transparent white rest.
class HudBarGraph : public HudQuad {
 public:
  HudBarGraph();
  int EmitVertices(float xs[4], float ys[4], float us[4], float vs[4], int index) override;
  uint32_t GetColour(int index) override;
  virtual void SetValue(int i, float v);

  std::vector<float> values;
  std::vector<ColorRGBA> colours;
  int count = 0;
};
