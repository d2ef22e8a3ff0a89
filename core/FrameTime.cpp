/*
 * Holds the shared frame duration, 0 until a tick sets it.
 */
#include "core/FrameTime.h"

int32_t FrameMilliseconds = 0;
