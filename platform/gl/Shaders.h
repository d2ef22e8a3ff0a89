// Inside platform/gl only: the one shader program that carries out the
// fixed-function pipeline (per-vertex lighting with up to kMaxLights lights,
// texture stage 0, colour key, specular add, fog and alpha test).
#pragma once

namespace platform::gl {

inline constexpr int kMaxLights = 32;

// Attribute slots, bound before linking.
enum Attribute { kAttrPosition = 0, kAttrNormal = 1, kAttrDiffuse = 2, kAttrSpecular = 3, kAttrTexCoord = 4 };

extern const char* const kVertexShader;
extern const char* const kFragmentShader;

}  // namespace platform::gl
