// Nested rectangles that shrink or grow towards a point, each ring a little
// ahead of the one before and more opaque as it nears its end size; then two
// rings one pixel apart that pulse with the period of the zoom. The Bot Lab
// highlights places on the robot with them.
#pragma once
#include <cstdint>

#include "render/Rect.h"

class ZoomRect {
 public:
  static constexpr int kMaxRings = 10;

  ZoomRect() = default;
  virtual ~ZoomRect() = default;

  // The ring count is kept within 1..10; a duration of 0 or less starts in
  // the pulse at once (steady, as it has no period).
  void Start(float startHalfSize, float endHalfSize, float duration, int ringCount);
  // Advances by the frame's milliseconds and works out the rings.
  void Update(double frameMilliseconds);

  int ringCount = 1;
  int centreX = 0, centreY = 0;
  float endHalfSize = 0;
  float startHalfSize = 0;
  float duration = 0;
  float elapsed = 0;
  bool active = false;
  // 1: red rings, otherwise green.
  int colourMode = 0;
  Rect rings[kMaxRings] = {};
  uint32_t ringColours[kMaxRings] = {};
};
