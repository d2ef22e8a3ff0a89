// The frame clock: how long the last frame took, as every subsystem reads it.
#pragma once
#include <cstdint>

// The last frame's duration in milliseconds after clamping (0..100); the
// game's tick sets it once per frame.
extern int32_t FrameMilliseconds;
