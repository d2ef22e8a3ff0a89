// The records and numbers of the fixed-function 3D device: render states,
// texture-stage states, lights, materials, viewports, vertex layouts and
// primitive kinds, numbered as the game's renderer and its texture scripts
// number them. Plain C++; the device carries them out on OpenGL.
#pragma once
#include <cstdint>

namespace platform::gl {

// Render-state types.
namespace rs {
constexpr uint32_t kAntialias = 2;
constexpr uint32_t kTexturePerspective = 4;
constexpr uint32_t kZEnable = 7;
constexpr uint32_t kFillMode = 8;
constexpr uint32_t kShadeMode = 9;
constexpr uint32_t kLinePattern = 10;
constexpr uint32_t kMonoEnable = 11;
constexpr uint32_t kZWriteEnable = 14;
constexpr uint32_t kAlphaTestEnable = 15;
constexpr uint32_t kLastPixel = 16;
constexpr uint32_t kSrcBlend = 19;
constexpr uint32_t kDestBlend = 20;
constexpr uint32_t kCullMode = 22;
constexpr uint32_t kZFunc = 23;
constexpr uint32_t kAlphaRef = 24;
constexpr uint32_t kAlphaFunc = 25;
constexpr uint32_t kDitherEnable = 26;
constexpr uint32_t kAlphaBlendEnable = 27;
constexpr uint32_t kFogEnable = 28;
constexpr uint32_t kSpecularEnable = 29;
constexpr uint32_t kZVisible = 30;
constexpr uint32_t kStippledAlpha = 33;
constexpr uint32_t kFogColor = 34;
constexpr uint32_t kFogTableMode = 35;
constexpr uint32_t kFogStart = 36;  // float bits
constexpr uint32_t kFogEnd = 37;    // float bits
constexpr uint32_t kFogDensity = 38;  // float bits
constexpr uint32_t kEdgeAntialias = 40;
constexpr uint32_t kColorKeyEnable = 41;
constexpr uint32_t kZBias = 47;
constexpr uint32_t kRangeFogEnable = 48;
constexpr uint32_t kStencilEnable = 52;
constexpr uint32_t kTextureFactor = 60;
constexpr uint32_t kWrap0 = 128;  // ..135
constexpr uint32_t kClipping = 136;
constexpr uint32_t kLighting = 137;
constexpr uint32_t kExtents = 138;
constexpr uint32_t kAmbient = 139;
constexpr uint32_t kFogVertexMode = 140;
constexpr uint32_t kColorVertex = 141;
constexpr uint32_t kLocalViewer = 142;
constexpr uint32_t kNormalizeNormals = 143;
constexpr uint32_t kColorKeyBlendEnable = 144;
constexpr uint32_t kDiffuseMaterialSource = 145;
constexpr uint32_t kSpecularMaterialSource = 146;
constexpr uint32_t kAmbientMaterialSource = 147;
constexpr uint32_t kEmissiveMaterialSource = 148;
constexpr uint32_t kVertexBlend = 151;
constexpr uint32_t kClipPlaneEnable = 152;
constexpr uint32_t kCount = 156;  // every type is below this
}  // namespace rs

// Values of render states.
namespace rv {
constexpr uint32_t kFillPoint = 1, kFillWireframe = 2, kFillSolid = 3;
constexpr uint32_t kShadeFlat = 1, kShadeGouraud = 2, kShadePhong = 3;
constexpr uint32_t kCullNone = 1, kCullCw = 2, kCullCcw = 3;
// Comparisons (z and alpha functions).
constexpr uint32_t kCmpNever = 1, kCmpLess = 2, kCmpEqual = 3, kCmpLessEqual = 4, kCmpGreater = 5,
                   kCmpNotEqual = 6, kCmpGreaterEqual = 7, kCmpAlways = 8;
// Blend factors.
constexpr uint32_t kBlendZero = 1, kBlendOne = 2, kBlendSrcColor = 3, kBlendInvSrcColor = 4, kBlendSrcAlpha = 5,
                   kBlendInvSrcAlpha = 6, kBlendDestAlpha = 7, kBlendInvDestAlpha = 8, kBlendDestColor = 9,
                   kBlendInvDestColor = 10, kBlendSrcAlphaSat = 11, kBlendBothSrcAlpha = 12,
                   kBlendBothInvSrcAlpha = 13;
// Fog modes.
constexpr uint32_t kFogNone = 0, kFogExp = 1, kFogExp2 = 2, kFogLinear = 3;
// Material colour sources.
constexpr uint32_t kSourceMaterial = 0, kSourceColor1 = 1, kSourceColor2 = 2;
}  // namespace rv

// Texture-stage state types.
namespace tss {
constexpr uint32_t kColorOp = 1;
constexpr uint32_t kColorArg1 = 2;
constexpr uint32_t kColorArg2 = 3;
constexpr uint32_t kAlphaOp = 4;
constexpr uint32_t kAlphaArg1 = 5;
constexpr uint32_t kAlphaArg2 = 6;
constexpr uint32_t kTexCoordIndex = 11;
constexpr uint32_t kAddress = 12;
constexpr uint32_t kAddressU = 13;
constexpr uint32_t kAddressV = 14;
constexpr uint32_t kBorderColor = 15;
constexpr uint32_t kMagFilter = 16;
constexpr uint32_t kMinFilter = 17;
constexpr uint32_t kMipFilter = 18;
constexpr uint32_t kMipMapLodBias = 19;
constexpr uint32_t kMaxMipLevel = 20;
constexpr uint32_t kMaxAnisotropy = 21;
constexpr uint32_t kTextureTransformFlags = 24;
constexpr uint32_t kLast = 24;
constexpr uint32_t kStages = 8;
}  // namespace tss

// Values of texture-stage states.
namespace tv {
// Operations.
constexpr uint32_t kDisable = 1, kSelectArg1 = 2, kSelectArg2 = 3, kModulate = 4, kModulate2x = 5,
                   kModulate4x = 6, kAdd = 7, kAddSigned = 8, kAddSigned2x = 9, kSubtract = 10, kAddSmooth = 11,
                   kBlendDiffuseAlpha = 12, kBlendTextureAlpha = 13, kBlendFactorAlpha = 14,
                   kBlendTextureAlphaPm = 15, kBlendCurrentAlpha = 16, kPremodulate = 17,
                   kModulateAlphaAddColor = 18, kModulateColorAddAlpha = 19, kModulateInvAlphaAddColor = 20,
                   kModulateInvColorAddAlpha = 21, kBumpEnvMap = 22, kBumpEnvMapLuminance = 23,
                   kDotProduct3 = 24;
// Arguments and their modifiers.
constexpr uint32_t kArgDiffuse = 0, kArgCurrent = 1, kArgTexture = 2, kArgTFactor = 3, kArgSpecular = 4;
constexpr uint32_t kArgSelectMask = 0x0F, kArgComplement = 0x10, kArgAlphaReplicate = 0x20;
// Addressing.
constexpr uint32_t kWrap = 1, kMirror = 2, kClamp = 3, kBorder = 4;
// Filters (magnification: 1..5, minification: 1..3, mip: 1..3).
constexpr uint32_t kFilterPoint = 1, kFilterLinear = 2, kMagFlatCubic = 3, kMagGaussianCubic = 4,
                   kMagAnisotropic = 5, kMinAnisotropic = 3;
}  // namespace tv

struct Color4 {
  float r = 0, g = 0, b = 0, a = 0;
};

struct Vec3f {
  float x = 0, y = 0, z = 0;
};

// Light kinds; 0 is a record that lights nothing.
namespace light {
constexpr uint32_t kNone = 0, kPoint = 1, kSpot = 2, kDirectional = 3;
}

// One light (104 bytes), in world coordinates.
struct LightRecord {
  uint32_t type = 0;
  Color4 diffuse, specular, ambient;
  Vec3f position, direction;
  float range = 0;
  float falloff = 0;
  float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
  float theta = 0, phi = 0;  // spot cone angles (inner, outer) in radians
};
static_assert(sizeof(LightRecord) == 104);

struct MaterialRecord {
  Color4 diffuse, ambient, specular, emissive;
  float power = 0;
};
static_assert(sizeof(MaterialRecord) == 68);

// Pixels of the render target, top-left origin; depth range minZ..maxZ.
struct ViewportRecord {
  uint32_t x = 0, y = 0, width = 0, height = 0;
  float minZ = 0, maxZ = 1;
};

enum class TransformKind { World, View, Projection };

// Primitive kinds of the draw calls.
namespace prim {
constexpr uint32_t kPointList = 1, kLineList = 2, kLineStrip = 3, kTriangleList = 4, kTriangleStrip = 5,
                   kTriangleFan = 6;
}

// Vertex layouts: which fields a vertex has, in this order: position (three
// floats, or four for a vertex already in screen pixels with its reciprocal
// w), normal (three floats), diffuse and specular colours (32-bit 0xAARRGGBB
// each), then texture-coordinate pairs (two floats each, the count in bits
// 8..11).
namespace fvf {
constexpr uint32_t kXyz = 0x002;
constexpr uint32_t kXyzRhw = 0x004;
constexpr uint32_t kPositionMask = 0x00E;
constexpr uint32_t kNormal = 0x010;
constexpr uint32_t kDiffuse = 0x040;
constexpr uint32_t kSpecular = 0x080;
constexpr uint32_t kTexCountMask = 0xF00;
constexpr uint32_t kTexCountShift = 8;
constexpr uint32_t kLitVertex = kXyz | kNormal | kDiffuse | (1u << kTexCountShift);          // 0x152
constexpr uint32_t kScreenVertex = kXyzRhw | kDiffuse | kSpecular | (1u << kTexCountShift);  // 0x1C4
}  // namespace fvf

// Clear flags.
namespace clear {
constexpr uint32_t kTarget = 1, kZBuffer = 2, kStencil = 4;
}

// Layouts of a memory copy of the render target: 32-bit 0xAARRGGBB words;
// 32-bit words whose top byte means nothing (the target stays opaque);
// 16-bit 5-6-5 words.
enum class TargetPixels { Argb8888, Xrgb8888, Rgb565 };

// How a bound texture's colour key is honoured: none; a picture without
// alpha whose key texels were uploaded as (0,0,0,0); a picture with alpha
// whose key texels were uploaded as (0,0,0,0).
enum class KeyMode { None, OpaqueKeyed, AlphaKeyed };

}  // namespace platform::gl
