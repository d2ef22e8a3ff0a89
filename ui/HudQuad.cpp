/*
 * Turns the elements of the head-up display into textured or plain quads. EmitHudQuads drives the
 * drawing: it asks an element for the corners and colour of one index, passes the strip to the
 * sink, and goes on until the index stops changing, then moves to the child. Elements differ by
 * overriding EmitVertices and GetColour, which change no members, so an element can be drawn
 * repeatedly. What is shown changes through the setters, public fields and Update, which moves
 * timers by the seconds passed. The dials also share the sector of their last hit test.
 */
#include "ui/HudQuad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kMaxQuadsPerElement = 256;
// Also ends the walk when a chain of children loops back on itself.
constexpr int kMaxChildDepth = 16;

// The sector of the last dial hit test, shared by every dial.
int g_lastDialSector = -1;

// Clamped before scaling, as a value of 1.5 would give 382 and wrap to 126 in a byte. 0.5 gives
// 127.
uint8_t Channel(float c) { return static_cast<uint8_t>(static_cast<int>(std::clamp(c, 0.0f, 1.0f) * 255)); }

// Keeps a texture size of 0 or less from dividing by zero; pixel positions then pass through as
// they are.
float Divisor(int size) { return static_cast<float>(size > 0 ? size : 1); }

// Corners clockwise from the top-left; coordinates in strip order.
void SetCorners(float xs[4], float ys[4], float left, float top, float right, float bottom) {
  xs[0] = left, ys[0] = top;
  xs[1] = right, ys[1] = top;
  xs[2] = right, ys[2] = bottom;
  xs[3] = left, ys[3] = bottom;
}
// Strip order puts the bottom-left third, while SetCorners has the bottom-right third. The two
// arrays therefore do not match index by index, and EmitHudQuads pairs them up.
void SetCoords(float us[4], float vs[4], float ua, float va, float ub, float vb) {
  us[0] = ua, vs[0] = va;
  us[1] = ub, vs[1] = va;
  us[2] = ua, vs[2] = vb;
  us[3] = ub, vs[3] = vb;
}

// Five digits to a row: 7 is in column 2 of row 1, so its origin is (53, 30).
void GlyphOrigin(int digit, float& gx, float& gy) {
  gx = static_cast<float>(digit % 5 * 25 + 3);
  gy = static_cast<float>(digit / 5 * 30);
}

}  // namespace

uint32_t PackColour(const ColorRGBA& c) {
  return static_cast<uint32_t>(Channel(c.a)) << 24 | static_cast<uint32_t>(Channel(c.r)) << 16 |
         static_cast<uint32_t>(Channel(c.g)) << 8 | Channel(c.b);
}

// ---------------------------------------------------------------------------
// The base quad

HudQuad::HudQuad() { SetDefaults(); }
HudQuad::~HudQuad() = default;

// Resets the base members and leaves those of derived elements alone. The values repeat the
// initialisers in the class, so a change to one belongs in the other.
void HudQuad::SetDefaults() {
  x = y = z = 0;
  width = height = 48;
  textured = false;
  useSubRect = true;
  textureWidth = textureHeight = 64;
  u0 = v0 = 0;
  texture = -1;
  visible = false;
  colour = 0xFFFFFFFF;
  alphaScale = 1.0f;
  child = nullptr;
}

void HudQuad::SetTexture(int index) {
  texture = index;
  textured = index != -1;
}

void HudQuad::WriteRect(float xs[4], float ys[4], float us[4], float vs[4], float left, float top, float w,
                        float h, float texLeft, float texTop, float texW, float texH) const {
  SetCorners(xs, ys, left, top, left + w, top + h);
  // The drawn size and the texture rectangle are independent. For the clock icon, 49 x 30 at (0,
  // 60) on a sheet of 128, u runs from 0 to 0.383 and v from 0.469 to 0.703.
  const float tw = Divisor(textureWidth), th = Divisor(textureHeight);
  SetCoords(us, vs, texLeft / tw, texTop / th, (texLeft + texW) / tw, (texTop + texH) / th);
}

int HudQuad::EmitVertices(float xs[4], float ys[4], float us[4], float vs[4], int index) {
  SetCorners(xs, ys, x, y, x + width, y + height);
  float u1 = 1.0f, v1 = 1.0f;
  // With a sub-rectangle one texture pixel covers one screen pixel: a width of 48 on a texture of
  // 64 ends at u0 + 0.75. Without it the texture is stretched from (u0, v0) to its far edge.
  if (useSubRect) {
    u1 = u0 + width / Divisor(textureWidth);
    v1 = v0 + height / Divisor(textureHeight);
  }
  SetCoords(us, vs, u0, v0, u1, v1);
  return index;
}

uint32_t HudQuad::GetColour(int) {
  const float scaled = static_cast<float>(colour >> 24) * alphaScale;
  // The clamp keeps an alphaScale above 1 or below 0 from spilling out of the top byte. Full alpha
  // at a scale of 0.5 becomes 127.
  const uint32_t alpha = static_cast<uint32_t>(std::clamp(static_cast<int>(scaled), 0, 255));
  return (colour & 0x00FFFFFF) | alpha << 24;
}

int EmitHudQuads(HudQuad* quad, float originX, float originY, HudQuadSink& sink) {
  int drawn = 0;
  for (int depth = 0; quad && quad->visible && depth < kMaxChildDepth; ++depth) {
    float xs[4] = {}, ys[4] = {}, us[4] = {}, vs[4] = {};
    int index = 0;
    for (int n = 0; n < kMaxQuadsPerElement; ++n) {
      const int next = quad->EmitVertices(xs, ys, us, vs, index);
      const uint32_t colour = quad->GetColour(index);
      // The swap of corners 2 and 3 turns the clockwise order into a strip; without it the two
      // triangles would not cover the rectangle.
      const HudVertex strip[4] = {{xs[0] + originX, ys[0] + originY, us[0], vs[0]},
                                  {xs[1] + originX, ys[1] + originY, us[1], vs[1]},
                                  {xs[3] + originX, ys[3] + originY, us[2], vs[2]},
                                  {xs[2] + originX, ys[2] + originY, us[3], vs[3]}};
      sink.DrawQuad(strip, colour, quad->textured ? quad->texture : -1);
      drawn = 1;
      // Tested after drawing, so the quad that returns its own index is still shown, and an
      // element of one quad just returns the index it got.
      if (next == index) break;
      index = next;
    }
    // The origin adds up along the chain, so a grandchild is placed relative to its parent's
    // position as drawn. Truncation goes towards zero: -2.7 moves it by -2.
    originX += std::trunc(xs[0]);
    originY += std::trunc(ys[0]);
    quad = quad->child;
  }
  return drawn;
}

// ---------------------------------------------------------------------------
// The dial

HudRotatedQuad::HudRotatedQuad() = default;

// Stores the angle a quarter turn on. As y grows downwards, SetAngle(0) points straight down: with
// the centre at (100, 100) and a halfSize of 24, the tip is (100, 113).
void HudRotatedQuad::SetAngle(float a) { angle = a + kPi / 2; }

void HudRotatedQuad::GetTipPoint(int& outX, int& outY) const {
  const float d = 0.55f * halfSize;
  outX = static_cast<int>(x + d * std::cos(angle));
  outY = static_cast<int>(y + d * std::sin(angle));
}

int HudRotatedQuad::EmitVertices(float xs[4], float ys[4], float us[4], float vs[4], int index) {
  // The drawn square comes from halfSize, but the texture coordinates and HitTest use width and
  // height. The defaults agree, 2 x 24 = 48, and a resize has to keep them so.
  const float r = halfSize, c = std::cos(angle), s = std::sin(angle);
  const float corners[4][2] = {{-r, -r}, {r, -r}, {r, r}, {-r, r}};
  for (int i = 0; i < 4; ++i) {
    const float px = corners[i][0], py = corners[i][1];
    xs[i] = x + (px * c - py * s);
    ys[i] = y + (py * c + px * s);
  }
  SetCoords(us, vs, 0, 0, width / Divisor(textureWidth), height / Divisor(textureHeight));
  return index;
}

// While the blink is on, opaque cyan replaces the element's colour and alphaScale.
uint32_t HudRotatedQuad::GetColour(int index) { return blinkOn ? 0xFF00FFFF : HudQuad::GetColour(index); }

void HudRotatedQuad::Update(float dt) {
  if (hover >= 1) {
    blinkOn = false;
    blinkTimer = 0;
    return;
  }
  blinkTimer -= dt;
  // Loops so that a long frame makes every toggle it spans: from 0, a dt of 1.2 toggles three
  // times and leaves 0.3 on the timer. After a hover the timer is 0, so the first step switches
  // the blink on at once.
  while (blinkTimer < 0) {
    blinkTimer += 0.5f;
    blinkOn = !blinkOn;
  }
}

bool HudRotatedQuad::HitTest(int px, int py) {
  if (!visible) return false;
  const float fx = static_cast<float>(px), fy = static_cast<float>(py);
  if (!(fx > x - width / 2 && fx < x + width / 2 && fy > y - height / 2 && fy < y + height / 2)) return false;
  float a = std::atan2(fy - y, fx - x);
  while (a < 0) a += 2 * kPi;
  // Sector 0 begins at the right and the numbers rise clockwise on screen. A point 10 right of and
  // 10 below the centre lies at 45 degrees, which is 1.5 sectors, so sector 1.
  sector = static_cast<int>(a / (kPi / 6));
  // A miss returns before this, so leaving the dial and coming back to the same sector does not
  // count as a change.
  sectorChanged = sector != g_lastDialSector;
  g_lastDialSector = sector;
  return true;
}

void HudRotatedQuad::UpdateHover(int px, int py) {
  const float dx = static_cast<float>(px) - x, dy = static_cast<float>(py) - y;
  const int distance = static_cast<int>(dx * dx + dy * dy);
  // Compares squared distances, so the area is a circle a little wider than the dial: for a
  // halfSize of 24 the limit is 676, a radius of 26.
  hover = static_cast<float>(distance) < halfSize * halfSize + 100 ? 1.0f : 0.0f;
}

// ---------------------------------------------------------------------------
// The fade

HudFadeQuad::HudFadeQuad() = default;

int HudFadeQuad::EmitVertices(float xs[4], float ys[4], float us[4], float vs[4], int index) {
  SetCorners(xs, ys, x, y, x + width, y + height);
  SetCoords(us, vs, 0, 0, 0, 0);
  return index;
}

uint32_t HudFadeQuad::GetColour(int) {
  // Avoids dividing by zero; such a fade shows its end colour at once, whatever the delay.
  if (duration == 0) return PackColour(to);
  // Negative during the delay, which holds the first colour. With a delay of 1 and a duration of
  // 2, an elapsed time of 2 gives 0.5, halfway.
  const float t = (elapsed - delay) / duration;
  if (t < 0) return PackColour(from);
  if (t <= 1) return PackColour(ColorRGBA::Lerp(from, to, t));
  return PackColour(to);
}

void HudFadeQuad::Update(float dt) { elapsed += dt; }

void HudFadeQuad::Start(float startDelay, float fadeDuration, const ColorRGBA& fromColour, const ColorRGBA& toColour) {
  delay = startDelay;
  duration = fadeDuration;
  from = fromColour;
  to = toColour;
  elapsed = 0;
}

// ---------------------------------------------------------------------------
// The gauge

HudFlashQuad::HudFlashQuad() = default;

int HudFlashQuad::EmitVertices(float xs[4], float ys[4], float us[4], float vs[4], int index) {
  // At level 0.25 and height 48 the split is 36 below the top: quad 0 fills the lowest 12 and quad
  // 1 the 36 above.
  const float split = y + (1 - level) * height;
  const float top = index == 0 ? split : y, bottom = index == 0 ? y + height : split;
  SetCorners(xs, ys, x, top, x + width, bottom);
  SetCoords(us, vs, 0, 0, width / Divisor(textureWidth), height / Divisor(textureHeight));
  // The red quad exists only while the flash is on; otherwise the walk ends with the filled part.
  if (index == 0) return flashOn ? 1 : 0;
  return 1;
}

uint32_t HudFlashQuad::GetColour(int index) { return index == 0 ? HudQuad::GetColour(index) : 0xFFFF0000; }

void HudFlashQuad::Update(float dt) {
  if (level <= 0 || level >= 0.3f) {
    timer = 0;
    cycleStart = 0;
    flashOn = false;
    return;
  }
  timer += dt;
  // The red shows for 0.08 of each cycle, followed by a pause of off: 0.68 at level 0.2, 0.36 at
  // level 0.1. The cap of 10 keeps the pause at about 0.2 or more, so the loop below moves
  // forward.
  const float c = std::min(0.8f / level, 10.0f);
  const float off = 1 - 0.08f * c;
  // From the cycle that was running, through every cycle that has begun.
  for (float start = cycleStart; start < timer;) {
    cycleStart = start;
    flashOn = true;
    const float end = start + 0.08f;
    // Still inside the flash: it stays on, and cycleStart keeps this cycle for the next Update to
    // resume from.
    if (end >= timer) break;
    flashOn = false;
    start = end + off;
  }
}

// ---------------------------------------------------------------------------
// The picture list

HudQuadList::HudQuadList() = default;

void HudQuadList::AddEntry(int key, int u, int v, int w, int h) { entries.try_emplace(key, Entry{u, v, u + w, v + h}); }

int HudQuadList::EmitVertices(float xs[4], float ys[4], float us[4], float vs[4], int index) {
  const auto it = entries.find(selected);
  // An unknown key gives an empty rectangle: a quad of no size at (x, y), which still sets the
  // origin for a child.
  const Entry e = it != entries.end() ? it->second : Entry{};
  const float w = static_cast<float>(e.right - e.left), h = static_cast<float>(e.bottom - e.top);
  WriteRect(xs, ys, us, vs, x, y, w, h, static_cast<float>(e.left), static_cast<float>(e.top), w, h);
  return index;
}

// ---------------------------------------------------------------------------
// The clock

HudClock::HudClock() {
  textureWidth = textureHeight = kHudGlyphSheetSize;
  // Called from the constructor, this runs HudClock's own version even where a derived class
  // overrides it.
  SplitDigits();
}

void HudClock::SetTime(float t) {
  startTime = time = t;
  SplitDigits();
}

void HudClock::SplitDigits() {
  // Whole seconds left, none below 0 (at most a thousand hours).
  const float left = std::isfinite(time) ? std::clamp(time, 0.0f, 3.6e6f) : 0.0f;
  // The value is made finite and limited first because casting a float outside the range of int is
  // undefined. 754 seconds split into 1, 2, 3 and 4, shown as 12:34.
  const int s = static_cast<int>(left);
  tensOfMinutes = s / 600;
  minutes = s % 600 / 60;
  tensOfSeconds = s % 60 / 10;
  seconds = s % 10;
}

void HudClock::Update(float dt) {
  // Time may run below 0, and the digits then stay at zero. They are split even when stopped, so a
  // time assigned directly shows after the next Update.
  if (running) time -= dt;
  SplitDigits();
}

int HudClock::EmitVertices(float xs[4], float ys[4], float us[4], float vs[4], int index) {
  // Index 0 is the icon, 1 the colon and 2 to 5 the digits; 5 returns itself and ends the walk.
  const int next = std::min(index + 1, 5);
  if (index == 0 && showIcon) {
    WriteRect(xs, ys, us, vs, x, y, 49, 30, 0, 60, 49, 30);
  } else if (index <= 1) {
    WriteRect(xs, ys, us, vs, x + 88, y, 10, 30, 110, 90, 10, 30);
  } else {
    const int digits[4] = {tensOfMinutes, minutes, tensOfSeconds, seconds};
    const int digit = std::clamp(digits[std::min(index, 5) - 2], 0, 9);
    float gx = 0, gy = 0;
    GlyphOrigin(digit, gx, gy);
    // The digits start at 50, 69, 98 and 117; the extra 10 leaves room for the colon at 88.
    const float offset = 50.0f + 19.0f * static_cast<float>(index - 2) + (index >= 4 ? 10.0f : 0.0f);
    // A leading zero is written with no size instead of being skipped, which keeps the later
    // indices and positions fixed.
    const float w = (index == 2 && tensOfMinutes == 0) ? 0.0f : 19.0f;
    const float h = w == 0 ? 0.0f : 30.0f;
    WriteRect(xs, ys, us, vs, x + offset, y, w, h, gx, gy, 19, 30);
  }
  return next;
}

// ---------------------------------------------------------------------------
// The money counter

HudMoneyCounter::HudMoneyCounter() { textureWidth = textureHeight = kHudGlyphSheetSize; }

void HudMoneyCounter::SetAmount(float value) {
  amount = value;
  // The upper limit is the largest number of kMaxDigits digits. The clamp is done in double, which
  // holds it exactly where a float would not.
  const double whole = std::isfinite(value) ? std::clamp(static_cast<double>(value), 0.0, 9999999999.0) : 0.0;
  long long a = static_cast<long long>(whole);
  int reversed[kMaxDigits] = {};
  int n = 0;
  while (a > 0 && n < kMaxDigits) {
    reversed[n++] = static_cast<int>(a % 10);
    a /= 10;
  }
  count = n;
  // Places() reads count, so count is set first. 1250 has count 4 and five places, stored as 0, 1,
  // 2, 5, 0.
  const int places = Places();
  for (int i = 0; i < kMaxDigits; ++i) digits[i] = 0;
  for (int i = 0; i < n; ++i) digits[places - 1 - i] = reversed[i];
}

int HudMoneyCounter::EmitVertices(float xs[4], float ys[4], float us[4], float vs[4], int index) {
  const int places = Places();
  const int next = std::min(index + 1, places);
  // Four digits give (85 - 68) / 2 = 8, with the dollar sign at x + 8 and the digits from x + 28.
  // Beyond five digits it turns negative and the row moves left.
  const float a = static_cast<float>((85 - 17 * count) / 2);
  if (index <= 0) {
    WriteRect(xs, ys, us, vs, x + a, y, 18, 30, 90, 90, 18, 30);
    return next;
  }
  const int place = std::min(index, places) - 1;
  const int leadingZeros = places - count;
  float gx = 0, gy = 0;
  GlyphOrigin(digits[place], gx, gy);
  // Leading places get quads of no size, so the walk takes the dollar sign and then every place in
  // turn.
  if (place < leadingZeros) {
    WriteRect(xs, ys, us, vs, x + a + 20, y, 0, 0, gx, gy, 0, 0);
  } else {
    const float pen = 20.0f + 17.0f * static_cast<float>(place - leadingZeros);
    WriteRect(xs, ys, us, vs, x + a + pen, y, 17, 30, gx, gy, 17, 30);
  }
  return next;
}

// ---------------------------------------------------------------------------
// The bar graph

HudBarGraph::HudBarGraph() = default;

void HudBarGraph::SetValue(int i, float v) {
  // An index out of range is ignored and the vector does not grow, so values must be sized
  // beforehand.
  if (i >= 0 && i < static_cast<int>(values.size())) values[static_cast<size_t>(i)] = v;
}

int HudBarGraph::EmitVertices(float xs[4], float ys[4], float us[4], float vs[4], int index) {
  const int bars = std::clamp(count, 0, static_cast<int>(values.size()));
  // The running fraction is summed here for each bar, in the order the bars
  // are drawn, so that two graphs can be drawn in turn.
  float f = 0;
  for (int i = 0; i < std::min(index, bars); ++i) f = f + values[static_cast<size_t>(i)] / static_cast<float>(count);
  if (index < bars) {
    // A share is the value divided by count, not by the sum. Two bars of 0.5 and 1 over a width of
    // 100 cover 0 to 25 and 25 to 75, leaving 25 for the rest.
    const float next = f + values[static_cast<size_t>(index)] / static_cast<float>(count);
    SetCorners(xs, ys, x + f * width, y, x + next * width, y + height);
    SetCoords(us, vs, 0, 0, 1, 1);
    // Bars that fill the width exactly end the walk here, without a rest quad of no width.
    if (index + 1 == bars && next == 1.0f) return index;
    return index + 1;
  }
  SetCorners(xs, ys, x + f * width, y, x + width, y + height);
  SetCoords(us, vs, 0, 0, 1, 1);
  return bars;
}

uint32_t HudBarGraph::GetColour(int index) {
  // Limited by colours, where EmitVertices is limited by values, so both vectors need count
  // entries for bars and colours to line up. The rest has the index after the last bar and takes
  // the final colour.
  const int bars = std::clamp(count, 0, static_cast<int>(colours.size()));
  if (index >= 0 && index < bars) return PackColour(colours[static_cast<size_t>(index)]);
  return 0x80FFFFFF;
}
