/*
 * Carries out a fixed-function style drawing interface, with numbered render states, lights and
 * vertex formats, on OpenGL with one shader program. Setters check their values and store them in
 * Impl; some reach OpenGL at once, while others raise a dirty flag that the next Draw answers by
 * uploading uniforms. Drawing goes to an off-screen framebuffer, which Present copies to the
 * window. Calls that touch OpenGL first make the device's context current. When a device ends, its
 * context and program may be parked in one shared slot, from which Device::Create can take them
 * for the same window.
 */
#include "platform/gl/Device.h"
#include "platform/gl/DeviceTesting.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Report.h"
#include "platform/Window.h"
#include "platform/gl/Context.h"
#include "platform/gl/Display.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/Shaders.h"

namespace platform::gl {

namespace {

// Light numbers are keys of a map, so gaps cost nothing; this bounds how many entries callers can
// create.
constexpr uint32_t kMaxLightIndex = 0xFFFF;
bool g_blocked = false;

// Render states are kept as 32-bit words, floats included. Copying the bytes carries the pattern
// across without breaking the aliasing rules: 0x3F800000 reads as 1.0.
float FloatBits(uint32_t v) {
  float f;
  std::memcpy(&f, &v, sizeof f);
  return f;
}
uint32_t BitsOf(float f) {
  uint32_t v;
  std::memcpy(&v, &f, sizeof v);
  return v;
}

// 0xAARRGGBB as four floats.
void Unpack(uint32_t argb, float out[4]) {
  out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
  out[3] = static_cast<float>(argb >> 24) / 255.0f;
}

void Identity(float m[16]) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// Row-major product a x b.
void Multiply(const float a[16], const float b[16], float out[16]) {
  // The product is collected in a local array, so out may be the same array as a or b.
  float r[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[4 * i + k] * b[4 * k + j];
      r[4 * i + j] = s;
    }
  std::memcpy(out, r, sizeof r);
}

// General 4 x 4 inverse; false when singular.
bool Invert(const float m[16], float out[16]) {
  // The inverse is the adjugate divided by the determinant, worked in doubles to limit the
  // rounding loss when products nearly cancel. The copy in a also lets out be the same array as m.
  double inv[16];
  const double a[16] = {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7],
                        m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]};
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // The determinant is the first row of a times the first column of the adjugate. Just an exact
  // zero or a non-finite result counts as singular, and out is then left untouched.
  double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  if (det == 0 || !std::isfinite(det)) return false;
  for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(inv[i] / det);
  return true;
}

bool InRange(uint32_t v, uint32_t lo, uint32_t hi) { return v >= lo && v <= hi; }

// A value that passes here is stored and later used without another range check, for example where
// the depth comparison is computed from it. States read as on or off take any word, as do colours.
// Types not listed are refused, except the eight wrap states.
bool ValidRenderState(uint32_t type, uint32_t v) {
  switch (type) {
    case rs::kFillMode:
    case rs::kShadeMode:
    case rs::kCullMode: return InRange(v, 1, 3);
    case rs::kSrcBlend:
    case rs::kDestBlend: return InRange(v, 1, 13);
    case rs::kZFunc:
    case rs::kAlphaFunc: return InRange(v, 1, 8);
    case rs::kZEnable: return v <= 2;
    case rs::kFogTableMode:
    case rs::kFogVertexMode: return v <= 3;
    case rs::kDiffuseMaterialSource:
    case rs::kSpecularMaterialSource:
    case rs::kAmbientMaterialSource:
    case rs::kEmissiveMaterialSource: return v <= 2;
    case rs::kZBias: return v <= 16;
    case rs::kAlphaRef: return v <= 0xFF;
    // Fog settings arrive as the bits of a float; NaN and infinity are refused before they can
    // reach the shader.
    case rs::kFogStart:
    case rs::kFogEnd:
    case rs::kFogDensity: return std::isfinite(FloatBits(v));
    // Not carried out: only their "off" value is taken.
    case rs::kVertexBlend:
    case rs::kClipPlaneEnable:
    case rs::kStencilEnable: return v == 0;
    case rs::kAntialias:
    case rs::kTexturePerspective:
    case rs::kLinePattern:
    case rs::kMonoEnable:
    case rs::kZWriteEnable:
    case rs::kAlphaTestEnable:
    case rs::kLastPixel:
    case rs::kDitherEnable:
    case rs::kAlphaBlendEnable:
    case rs::kFogEnable:
    case rs::kSpecularEnable:
    case rs::kZVisible:
    case rs::kStippledAlpha:
    case rs::kFogColor:
    case rs::kEdgeAntialias:
    case rs::kColorKeyEnable:
    case rs::kRangeFogEnable:
    case rs::kTextureFactor:
    case rs::kClipping:
    case rs::kLighting:
    case rs::kExtents:
    case rs::kAmbient:
    case rs::kColorVertex:
    case rs::kLocalViewer:
    case rs::kNormalizeNormals:
    case rs::kColorKeyBlendEnable: return true;
    default: return type >= rs::kWrap0 && type < rs::kWrap0 + 8;
  }
}

// Two tests: no bit above the low six, and a selector no greater than kArgSpecular. PutArgument
// later splits an accepted value into that selector and its flags.
bool ValidArgument(uint32_t v) { return (v & ~0x3Fu) == 0 && (v & tv::kArgSelectMask) <= tv::kArgSpecular; }

bool ValidStageState(uint32_t stage, uint32_t type, uint32_t v) {
  // Comes first because SetTextureStageState indexes its table with the stage once this function
  // has returned true.
  if (stage >= tss::kStages) return false;
  switch (type) {
    case tss::kColorOp:
    case tss::kAlphaOp: return InRange(v, 1, 24);
    case tss::kColorArg1:
    case tss::kColorArg2:
    case tss::kAlphaArg1:
    case tss::kAlphaArg2: return ValidArgument(v);
    case tss::kAddress:
    case tss::kAddressU:
    case tss::kAddressV: return InRange(v, 1, 4);
    case tss::kMagFilter: return InRange(v, 1, 5);
    case tss::kMinFilter:
    case tss::kMipFilter: return InRange(v, 1, 3);
    case tss::kMaxAnisotropy: return v >= 1;
    case tss::kTextureTransformFlags: return v == 0;
    default: return type >= 7 && type <= 23;
  }
}

GLenum BlendFactor(uint32_t v, bool dest, bool saturateAsDest) {
  switch (v) {
    case rv::kBlendZero: return GL_ZERO;
    case rv::kBlendSrcColor: return GL_SRC_COLOR;
    case rv::kBlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case rv::kBlendSrcAlpha: return GL_SRC_ALPHA;
    case rv::kBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case rv::kBlendDestAlpha: return GL_DST_ALPHA;
    case rv::kBlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case rv::kBlendDestColor: return GL_DST_COLOR;
    case rv::kBlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    // As a destination factor, saturation is passed on just where the caller says the context
    // takes it; elsewhere GL_ONE stands in.
    case rv::kBlendSrcAlphaSat: return (!dest || saturateAsDest) ? GL_SRC_ALPHA_SATURATE : GL_ONE;
    // One setting that fixes both factors. ApplyBlend passes the same source state twice, and dest
    // picks the half that is wanted: source alpha for the source, one minus source alpha for the
    // destination.
    case rv::kBlendBothSrcAlpha: return dest ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    case rv::kBlendBothInvSrcAlpha: return dest ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
    default: return GL_ONE;
  }
}

GLint AddressMode(uint32_t v) {
  switch (v) {
    case tv::kMirror: return GL_MIRRORED_REPEAT;
    case tv::kClamp: return GL_CLAMP_TO_EDGE;
    case tv::kBorder: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
  }
}

// Where each field of a vertex layout sits.
struct Layout {
  // Offsets are in bytes from the start of a vertex. A field the format lacks keeps -1, which
  // makes Draw supply a constant instead of an array.
  bool screenSpace = false;
  int stride = 0;
  int normal = -1, diffuse = -1, specular = -1, texCoord = -1;
};

// Walks the fields in their fixed order, adding up sizes. A screen-space position (16 bytes) with
// diffuse, specular and one coordinate set gives diffuse at 16, specular at 20, coordinates at 24
// and a stride of 32. Formats with unknown bits, another position type, more than eight sets, or a
// normal on screen-space vertices are refused.
bool DecodeLayout(uint32_t format, Layout& out) {
  constexpr uint32_t kReserved1 = 0x020;
  const uint32_t known = fvf::kPositionMask | fvf::kNormal | kReserved1 | fvf::kDiffuse | fvf::kSpecular |
                         fvf::kTexCountMask;
  if (format & ~known) return false;  // blend weights, odd coordinate sizes
  const uint32_t position = format & fvf::kPositionMask;
  if (position != fvf::kXyz && position != fvf::kXyzRhw) return false;
  out = Layout{};
  out.screenSpace = position == fvf::kXyzRhw;
  int offset = out.screenSpace ? 16 : 12;
  if (format & fvf::kNormal) {
    if (out.screenSpace) return false;
    out.normal = offset;
    offset += 12;
  }
  // No attribute reads these four bytes, but they have to be counted or every later offset would
  // be too small.
  if (format & kReserved1) offset += 4;
  if (format & fvf::kDiffuse) {
    out.diffuse = offset;
    offset += 4;
  }
  if (format & fvf::kSpecular) {
    out.specular = offset;
    offset += 4;
  }
  const uint32_t sets = (format & fvf::kTexCountMask) >> fvf::kTexCountShift;
  if (sets > 8) return false;
  // Just the first set's offset is kept; further sets merely widen the stride by two floats each.
  if (sets > 0) out.texCoord = offset;
  offset += static_cast<int>(sets) * 8;
  out.stride = offset;
  return true;
}

bool PrimitiveMode(uint32_t primitive, GLenum& mode) {
  switch (primitive) {
    case prim::kPointList: mode = GL_POINTS; return true;
    case prim::kLineList: mode = GL_LINES; return true;
    case prim::kLineStrip: mode = GL_LINE_STRIP; return true;
    case prim::kTriangleList: mode = GL_TRIANGLES; return true;
    case prim::kTriangleStrip: mode = GL_TRIANGLE_STRIP; return true;
    case prim::kTriangleFan: mode = GL_TRIANGLE_FAN; return true;
    default: return false;
  }
}

// Gives 0 on failure, with the compiler's log in error when the caller wants it, and leaves no
// shader object behind in that case.
GLuint Compile(GLenum kind, const char* source, std::string* error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

struct LightSlot {
  LightRecord light;
  bool enabled = false;
};

// The sampling settings last given to a texture. ApplySampler compares a whole record with the one
// it wants and skips the OpenGL calls when they are equal.
struct SamplerParams {
  GLint wrapS = 0, wrapT = 0, mag = 0, min = 0;
  uint32_t border = 0;
  float anisotropy = 1;
  bool operator==(const SamplerParams&) const = default;
};

bool NamesExtension(const char* name) {
  return name && (std::strcmp(name, "GL_EXT_texture_filter_anisotropic") == 0 ||
                  std::strcmp(name, "GL_ARB_texture_filter_anisotropic") == 0);
}

// The largest anisotropic filtering level of the current context (part of
// OpenGL from 4.6, an extension before), 0 without one.
float LargestAnisotropy(int major, int minor) {
  bool offered = major > 4 || (major == 4 && minor >= 6);
  // From version 3 the extensions are read one at a time, because a core-profile context no longer
  // offers the single string that the other branch splits.
  if (!offered && major >= 3) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count && !offered; ++i)
      offered = NamesExtension(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))));
  } else if (!offered) {
    const auto* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    for (const char* at = all; at && *at && !offered;) {
      // Takes one name up to the next space and compares it whole, so a longer name that merely
      // starts the same way does not count. The step past the space is left out at the end of the
      // string.
      const size_t length = std::strcspn(at, " ");
      offered = NamesExtension(std::string(at, length).c_str());
      at += length + (at[length] == ' ' ? 1 : 0);
    }
  }
  if (!offered) return 0;
  GLfloat largest = 0;
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
  return largest >= 1 ? largest : 0;
}

// Once for the program's run.
void SayNoAnisotropy() {
  static bool said = false;
  if (said) return;
  said = true;
  platform::Report("OpenGL", "the driver offers no anisotropic filtering; such textures are filtered linearly");
}

// Uniform locations of the program.
struct Uniforms {
  // A name the linked program does not use gives -1, and OpenGL ignores uploads to that location.
  // Locations stay valid as long as the program does, which is why they are parked together with
  // it.
  GLint screenSpace, worldViewProj, world, worldView, normalMatrix, eye, viewport, pixelShift;
  GLint lighting, lightCount, lightKind, lightDiffuse, lightSpecular, lightAmbient, lightPosition, lightDirection,
      lightAttenuation, lightCone;
  GLint materialDiffuse, materialAmbient, materialSpecular, materialEmissive, materialPower, globalAmbient, sources,
      colorVertex, hasDiffuse, hasSpecular, normalize, specularEnable, localViewer, fogMode, fog, rangeFog;
  GLint texture, hasTexture, keyMode, colorOp, alphaOp, colorArg1, colorArg2, alphaArg1, alphaArg2, textureFactor,
      specularAdd, fogEnable, fogColor, alphaFunc, alphaRef;
};

// The context of the last device, kept for the next device on the same
// window: a display set-up makes a new device, and making a context and its
// program again each time would be slow. The next device starts from the
// same defaults either way.
struct ParkedContext {
  ContextHandle ctx;
  // An id instead of the pointer: SDL_GetWindowFromID gives null once the window is gone, so a new
  // window at the old address is not mistaken for it.
  uint32_t windowId = 0;
  bool hardwareRequested = false;
  GLuint program = 0;
  Uniforms u{};
  int glMajor = 0, glMinor = 0;
  DeviceInfo info;
};
std::optional<ParkedContext> g_parked;

// The program can be deleted just while its own context is current, so this call may change which
// context is current. Code that goes on to use OpenGL has to make its own context current again.
void DropParked() {
  if (!g_parked) return;
  if (MakeCurrent(g_parked->ctx) && g_parked->program) glDeleteProgram(g_parked->program);
  DestroyContext(g_parked->ctx);
  g_parked.reset();
}

// The parked context, when it serves a device on this window (null: a
// hidden window of the device's own).
bool TakeParked(SDL_Window* window, bool requireHardware, ParkedContext& out) {
  if (!g_parked) return false;
  const ParkedContext& p = *g_parked;
  const bool sameWindow = window ? (!p.ctx.ownsWindow && SDL_GetWindowFromID(p.windowId) == window)
                                 : p.ctx.ownsWindow;
  // A context made for a hardware request serves both kinds of device, but one made without it is
  // refused to a device that requires hardware. MakeCurrent is tested last, so it is tried on a
  // suitable context alone. A mismatch also destroys the parked context instead of leaving it for
  // a later device.
  if (!sameWindow || (requireHardware && !p.hardwareRequested) || !MakeCurrent(p.ctx)) {
    DropParked();
    return false;
  }
  // Ownership moves to the caller, and the slot is emptied so that the context is not destroyed
  // from both places.
  out = std::move(*g_parked);
  g_parked.reset();
  return true;
}

}  // namespace

// The slot holds one context, so an earlier one is destroyed first. No program is recorded here;
// Device::Create then finds 0, queries the driver and builds the program itself. Clearing the
// handle keeps the caller from destroying a context it has given away.
void ParkContext(ContextHandle& handle, bool hardwareRequested) {
  DropParked();
  ParkedContext p;
  p.ctx = handle;
  p.windowId = SDL_GetWindowID(handle.window);
  p.hardwareRequested = hardwareRequested;
  g_parked = std::move(p);
  handle = ContextHandle{};
}

// All the state of one device: the stored settings, the OpenGL objects it made and the flags
// saying which settings the shader has yet to receive. The maps double as lists of valid names, so
// a texture or buffer that is not in them is refused before OpenGL sees it.
struct Device::Impl {
  ContextHandle ctx;
  DeviceInfo info;
  int width = 0, height = 0;
  int glMajor = 0, glMinor = 0;
  GLuint fbo = 0, colorTexture = 0, depthBuffer = 0, program = 0;

  uint32_t rsv[rs::kCount] = {};
  uint32_t tss[tss::kStages][tss::kLast + 1] = {};
  // Row-major, with the translation in elements 12 to 14, so a point is multiplied from the left:
  // world first, then view, then projection.
  float world[16], view[16], projection[16];
  ViewportRecord viewport;
  MaterialRecord material;
  std::map<uint32_t, LightSlot> lights;
  std::unordered_map<GLuint, SamplerParams> textures;  // made here, with the filtering last set
  struct BufferInfo {
    uint32_t bytes = 0;
    bool index = false;
    uint16_t largestIndex = 0;
  };
  std::unordered_map<GLuint, BufferInfo> buffers;
  // The texture bound on unit 0, or 0. ApplySampler sets parameters on whatever is bound there but
  // looks them up under this name, so the two have to agree.
  GLuint bound = 0;
  KeyMode keyMode = KeyMode::None;
  // Each flag stands for one group of uniforms. Setters raise it, and the matching Upload method
  // lowers it during the next Draw, so several changes between two draws cost one upload.
  bool transformsDirty = true, lightsDirty = true, materialDirty = true, statesDirty = true;

  Uniforms u{};
  bool hardwareRequested = false;

  ~Impl() {
    const bool current = MakeCurrent(ctx);
    if (current) {
      // Bindings are released first, so that no texture or framebuffer of this device is still in
      // use when a later one takes over the context.
      glBindTexture(GL_TEXTURE_2D, 0);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      for (auto& [t, params] : textures) glDeleteTextures(1, &t);
      for (auto& [b, info] : buffers) glDeleteBuffers(1, &b);
      if (fbo) glDeleteFramebuffers(1, &fbo);
      if (depthBuffer) glDeleteRenderbuffers(1, &depthBuffer);
      if (colorTexture) glDeleteTextures(1, &colorTexture);
    }
    // With no OpenGL error pending, the context and its program are parked instead of deleted. The
    // return leaves out DestroyContext, because g_parked owns the handle from here on.
    if (current && program && glGetError() == GL_NO_ERROR) {
      DropParked();
      ParkedContext p;
      p.ctx = ctx;
      p.windowId = SDL_GetWindowID(ctx.window);
      p.hardwareRequested = hardwareRequested;
      p.program = program;
      p.u = u;
      p.glMajor = glMajor;
      p.glMinor = glMinor;
      p.info = info;
      g_parked = std::move(p);
      return;
    }
    if (current && program) glDeleteProgram(program);
    DestroyContext(ctx);
  }

  bool Current() { return MakeCurrent(ctx); }

  bool MakeTarget(std::string* error) {
    glGenTextures(1, &colorTexture);
    // Unit 1 serves for creating and filling textures throughout, so the texture the caller has
    // set on unit 0 stays bound. Unit 0 is made active again afterwards, since binding and sampler
    // calls elsewhere expect it.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // The target stores no alpha, so blending sees a destination alpha of 1 and reading back gives
    // an alpha of 255.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    // A 16-bit depth buffer as the game asks for; a deeper one where that is refused.
    for (GLenum format : {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT32}) {
      glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
      // Both attachments are in place by now, so a depth format the driver cannot combine with the
      // colour texture shows up here and the next one is tried on the same renderbuffer. On
      // success the framebuffer stays bound, which Draw and Clear depend on.
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        GLint bits = 0;
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_DEPTH_SIZE, &bits);
        // The driver may give more bits than asked for, so the real size is read back.
        info.depthBits = bits;
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        return true;
      }
    }
    if (error) *error = "no render target with a depth buffer";
    return false;
  }

  bool MakeProgram(std::string* error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
      glDeleteShader(vs);
      return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute slots have to be assigned before glLinkProgram; a later assignment would not
    // affect this link.
    glBindAttribLocation(program, kAttrPosition, "aPosition");
    glBindAttribLocation(program, kAttrNormal, "aNormal");
    glBindAttribLocation(program, kAttrDiffuse, "aDiffuse");
    glBindAttribLocation(program, kAttrSpecular, "aSpecular");
    glBindAttribLocation(program, kAttrTexCoord, "aTexCoord");
    glLinkProgram(program);
    // Attached shaders are merely marked for deletion here and go when the program goes, so this
    // holds for the failed link as well.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      glGetProgramInfoLog(program, sizeof log, nullptr, log);
      if (error) *error = std::string("shader program: ") + log;
      return false;
    }
    glUseProgram(program);
    auto at = [&](const char* name) { return glGetUniformLocation(program, name); };
    u.screenSpace = at("uScreenSpace");
    u.worldViewProj = at("uWorldViewProj");
    u.world = at("uWorld");
    u.worldView = at("uWorldView");
    u.normalMatrix = at("uNormalMatrix");
    u.eye = at("uEye");
    u.viewport = at("uViewport");
    u.pixelShift = at("uPixelShift");
    u.lighting = at("uLighting");
    u.lightCount = at("uLightCount");
    u.lightKind = at("uLightKind");
    u.lightDiffuse = at("uLightDiffuse");
    u.lightSpecular = at("uLightSpecular");
    u.lightAmbient = at("uLightAmbient");
    u.lightPosition = at("uLightPosition");
    u.lightDirection = at("uLightDirection");
    u.lightAttenuation = at("uLightAttenuation");
    u.lightCone = at("uLightCone");
    u.materialDiffuse = at("uMaterialDiffuse");
    u.materialAmbient = at("uMaterialAmbient");
    u.materialSpecular = at("uMaterialSpecular");
    u.materialEmissive = at("uMaterialEmissive");
    u.materialPower = at("uMaterialPower");
    u.globalAmbient = at("uGlobalAmbient");
    u.sources = at("uSources");
    u.colorVertex = at("uColorVertex");
    u.hasDiffuse = at("uHasDiffuse");
    u.hasSpecular = at("uHasSpecular");
    u.normalize = at("uNormalize");
    u.specularEnable = at("uSpecularEnable");
    u.localViewer = at("uLocalViewer");
    u.fogMode = at("uFogMode");
    u.fog = at("uFog");
    u.rangeFog = at("uRangeFog");
    u.texture = at("uTexture");
    u.hasTexture = at("uHasTexture");
    u.keyMode = at("uKeyMode");
    u.colorOp = at("uColorOp");
    u.alphaOp = at("uAlphaOp");
    u.colorArg1 = at("uColorArg1");
    u.colorArg2 = at("uColorArg2");
    u.alphaArg1 = at("uAlphaArg1");
    u.alphaArg2 = at("uAlphaArg2");
    u.textureFactor = at("uTextureFactor");
    u.specularAdd = at("uSpecularAdd");
    u.fogEnable = at("uFogEnable");
    u.fogColor = at("uFogColor");
    u.alphaFunc = at("uAlphaFunc");
    u.alphaRef = at("uAlphaRef");
    // The sampler reads unit 0, where SetTexture binds. The value is part of the program, so it
    // survives parking and need not be set again.
    glUniform1i(u.texture, 0);
    return true;
  }

  // Fills the stored settings alone; ApplyAll has to follow to bring OpenGL into line. States not
  // named start at 0. Several of those named have no valid 0, such as the comparison functions,
  // from which an OpenGL constant is computed.
  void SetDefaults() {
    std::memset(rsv, 0, sizeof rsv);
    rsv[rs::kZEnable] = 1;
    rsv[rs::kFillMode] = rv::kFillSolid;
    rsv[rs::kShadeMode] = rv::kShadeGouraud;
    rsv[rs::kZWriteEnable] = 1;
    rsv[rs::kLastPixel] = 1;
    rsv[rs::kSrcBlend] = rv::kBlendOne;
    rsv[rs::kDestBlend] = rv::kBlendZero;
    rsv[rs::kCullMode] = rv::kCullCcw;
    rsv[rs::kZFunc] = rv::kCmpLessEqual;
    rsv[rs::kAlphaFunc] = rv::kCmpAlways;
    rsv[rs::kFogEnd] = BitsOf(1.0f);
    rsv[rs::kFogDensity] = BitsOf(1.0f);
    rsv[rs::kTexturePerspective] = 1;
    rsv[rs::kTextureFactor] = 0xFFFFFFFFu;
    rsv[rs::kClipping] = 1;
    rsv[rs::kLighting] = 1;
    rsv[rs::kColorVertex] = 1;
    rsv[rs::kLocalViewer] = 1;
    rsv[rs::kDiffuseMaterialSource] = rv::kSourceColor1;
    rsv[rs::kSpecularMaterialSource] = rv::kSourceColor2;
    std::memset(tss, 0, sizeof tss);
    for (uint32_t s = 0; s < tss::kStages; ++s) {
      uint32_t* t = tss[s];
      // Stage 0 starts as texture times current colour with the texture's alpha, and the later
      // stages start disabled.
      t[tss::kColorOp] = s == 0 ? tv::kModulate : tv::kDisable;
      t[tss::kAlphaOp] = s == 0 ? tv::kSelectArg1 : tv::kDisable;
      t[tss::kColorArg1] = t[tss::kAlphaArg1] = tv::kArgTexture;
      t[tss::kColorArg2] = t[tss::kAlphaArg2] = tv::kArgCurrent;
      t[tss::kTexCoordIndex] = s;
      t[tss::kAddress] = t[tss::kAddressU] = t[tss::kAddressV] = tv::kWrap;
      t[tss::kMagFilter] = t[tss::kMinFilter] = t[tss::kMipFilter] = tv::kFilterPoint;
      t[tss::kMaxAnisotropy] = 1;
    }
    Identity(world);
    Identity(view);
    Identity(projection);
    viewport = ViewportRecord{0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0, 1};
    material = MaterialRecord{};
  }

  void ApplyBlend() {
    uint32_t src = rsv[rs::kSrcBlend], dst = rsv[rs::kDestBlend];
    const bool saturate = glMajor > 4 || (glMajor == 4 && glMinor >= 4);
    // A combined source setting overrides the destination state, which stays stored and takes
    // effect again once the source changes. Since glBlendFunc takes both factors at once, a change
    // to either state leads here.
    if (src == rv::kBlendBothSrcAlpha || src == rv::kBlendBothInvSrcAlpha) {
      glBlendFunc(BlendFactor(src, false, saturate), BlendFactor(src, true, saturate));
      return;
    }
    glBlendFunc(BlendFactor(src, false, saturate), BlendFactor(dst, true, saturate));
  }

  void ApplyZBias() {
    // A bias of 4 gives a slope factor of -1 and -8 units, pulling the surface towards the viewer;
    // a bias of 0 switches the offset off. All three polygon modes are set, so the bias also holds
    // for wireframe and point filling.
    uint32_t bias = rsv[rs::kZBias];
    for (GLenum cap : {GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT})
      bias ? glEnable(cap) : glDisable(cap);
    // Higher biases are nearer; a slope term keeps coplanar decals in front at grazing angles.
    glPolygonOffset(bias ? -1.0f : 0.0f, -2.0f * static_cast<float>(bias));
  }

  // The OpenGL side of one render state; the rest is read by the shader.
  void ApplyRenderState(uint32_t type) {
    const uint32_t v = rsv[type];
    switch (type) {
      case rs::kZEnable: v ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST); break;
      case rs::kZWriteEnable: glDepthMask(v ? GL_TRUE : GL_FALSE); break;
      // The stored comparisons run from 1 to 8 in the same order as OpenGL's constants, so 4 (less
      // or equal) becomes GL_NEVER + 3, which is GL_LEQUAL. This needs a value that
      // ValidRenderState has passed or SetDefaults has set.
      case rs::kZFunc: glDepthFunc(GL_NEVER + (v - 1)); break;
      case rs::kFillMode: glPolygonMode(GL_FRONT_AND_BACK, v == 1 ? GL_POINT : v == 2 ? GL_LINE : GL_FILL); break;
      case rs::kShadeMode: glShadeModel(v == rv::kShadeFlat ? GL_FLAT : GL_SMOOTH); break;
      case rs::kSrcBlend:
      case rs::kDestBlend: ApplyBlend(); break;
      case rs::kAlphaBlendEnable: v ? glEnable(GL_BLEND) : glDisable(GL_BLEND); break;
      case rs::kDitherEnable: v ? glEnable(GL_DITHER) : glDisable(GL_DITHER); break;
      // Faces wound clockwise on screen are the front ones, as the game's
      // models are built; the cull mode names the winding that is dropped.
      case rs::kCullMode:
        if (v == rv::kCullNone) {
          glDisable(GL_CULL_FACE);
        } else {
          glEnable(GL_CULL_FACE);
          glCullFace(v == rv::kCullCw ? GL_FRONT : GL_BACK);
        }
        break;
      case rs::kZBias: ApplyZBias(); break;
      default: break;
    }
    // Raised for every type, also those handled above, since UploadStates sends its group as a
    // whole.
    statesDirty = true;
  }

  void ApplyViewport() {
    // Stored viewports count y from the top, OpenGL from the bottom. In a target 480 high, a
    // viewport at y = 0 with height 100 starts at OpenGL row 380.
    glViewport(static_cast<GLint>(viewport.x), height - static_cast<GLint>(viewport.y + viewport.height),
               static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    glDepthRange(viewport.minZ, viewport.maxZ);
    glUniform4f(u.viewport, static_cast<float>(viewport.x), static_cast<float>(viewport.y),
                static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    // The viewport spans two clip units, so one pixel is 2 / width and these values are half a
    // pixel, to the right and down. Width and height are non-zero here, because SetViewport
    // refuses 0 and the default is the target's size.
    glUniform2f(u.pixelShift, 1.0f / static_cast<float>(viewport.width), -1.0f / static_cast<float>(viewport.height));
  }

  // Sets every piece of OpenGL state the device counts on, since a parked context still holds what
  // the last device left there. The program has to be in use already, because ApplyViewport
  // uploads uniforms.
  void ApplyAll() {
    glFrontFace(GL_CW);
    glDisable(GL_SCISSOR_TEST);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Flat shading takes its colour from a primitive's first vertex; OpenGL's own default is the
    // last. The call is part of OpenGL from 3.2, hence the version test.
    if (glMajor > 3 || (glMajor == 3 && glMinor >= 2)) glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    for (uint32_t t = 0; t < rs::kCount; ++t) ApplyRenderState(t);
    ApplyViewport();
    transformsDirty = lightsDirty = materialDirty = statesDirty = true;
  }

  void UploadTransforms() {
    float wv[16], wvp[16];
    // World times view is kept apart from the full product because the shader gets both.
    Multiply(world, view, wv);
    Multiply(wv, projection, wvp);
    // GL_FALSE makes OpenGL read these row-major arrays as columns, which transposes them. That
    // turns the row-vector matrices into the form GLSL uses for matrix times column vector.
    glUniformMatrix4fv(u.worldViewProj, 1, GL_FALSE, wvp);
    glUniformMatrix4fv(u.world, 1, GL_FALSE, world);
    glUniformMatrix4fv(u.worldView, 1, GL_FALSE, wv);
    // Normals go through the inverse transpose of the world's 3 x 3 block.
    float w4[16], inv[16];
    std::memcpy(w4, world, sizeof w4);
    // Dropping the translation and the last column leaves the 3 x 3 block in an otherwise identity
    // matrix, so the general inverse can be used.
    w4[3] = w4[7] = w4[11] = 0;
    w4[12] = w4[13] = w4[14] = 0;
    w4[15] = 1;
    float n[9];
    if (Invert(w4, inv)) {
      // Swapping r and c transposes the inverse. With a world scaled by 2 along x, the x part of a
      // normal is multiplied by 0.5, which keeps it at right angles to the stretched surface.
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) n[3 * r + c] = inv[4 * c + r];
    } else {
      // A world that flattens space has no inverse; the plain block is used so that the matrix
      // still holds defined values.
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) n[3 * r + c] = world[4 * r + c];
    }
    glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, n);
    float vinv[16];
    // The last row of the inverse view is the camera's position in the world. A view without an
    // inverse puts the eye at the origin.
    if (Invert(view, vinv)) glUniform3f(u.eye, vinv[12], vinv[13], vinv[14]);
    else glUniform3f(u.eye, 0, 0, 0);
    transformsDirty = false;
  }

  // Packs the enabled lights without gaps, so lights 2 and 7 land in entries 0 and 1. The map is
  // ordered by number, so when more than kMaxLights are on, the lowest numbers win and the rest
  // have no effect on the picture.
  void UploadLights() {
    float kind[kMaxLights * 4] = {}, diffuse[kMaxLights * 4] = {}, specular[kMaxLights * 4] = {},
          ambient[kMaxLights * 4] = {}, position[kMaxLights * 3] = {}, direction[kMaxLights * 3] = {},
          attenuation[kMaxLights * 3] = {}, cone[kMaxLights * 2] = {};
    int n = 0;
    for (const auto& [index, slot] : lights) {
      const LightRecord& l = slot.light;
      if (!slot.enabled || l.type == light::kNone) continue;
      if (n == kMaxLights) break;
      kind[4 * n] = static_cast<float>(l.type);
      kind[4 * n + 1] = l.range;
      kind[4 * n + 2] = l.falloff;
      const Color4* colours[3] = {&l.diffuse, &l.specular, &l.ambient};
      float* outs[3] = {diffuse, specular, ambient};
      for (int c = 0; c < 3; ++c) {
        outs[c][4 * n] = colours[c]->r;
        outs[c][4 * n + 1] = colours[c]->g;
        outs[c][4 * n + 2] = colours[c]->b;
        outs[c][4 * n + 3] = colours[c]->a;
      }
      position[3 * n] = l.position.x;
      position[3 * n + 1] = l.position.y;
      position[3 * n + 2] = l.position.z;
      float len = std::sqrt(l.direction.x * l.direction.x + l.direction.y * l.direction.y +
                            l.direction.z * l.direction.z);
      // Directions are sent at unit length. A zero direction stays zero instead of causing a
      // division by zero.
      float s = len > 0 ? 1.0f / len : 0.0f;
      direction[3 * n] = l.direction.x * s;
      direction[3 * n + 1] = l.direction.y * s;
      direction[3 * n + 2] = l.direction.z * s;
      attenuation[3 * n] = l.attenuation0;
      attenuation[3 * n + 1] = l.attenuation1;
      attenuation[3 * n + 2] = l.attenuation2;
      // Theta and phi are full cone angles in radians, and the shader gets the cosines of their
      // halves: an angle of 60 degrees gives cos 30, about 0.866.
      cone[2 * n] = std::cos(l.theta * 0.5f);
      cone[2 * n + 1] = std::cos(l.phi * 0.5f);
      ++n;
    }
    glUniform1i(u.lightCount, n);
    if (n > 0) {
      glUniform4fv(u.lightKind, n, kind);
      glUniform4fv(u.lightDiffuse, n, diffuse);
      glUniform4fv(u.lightSpecular, n, specular);
      glUniform4fv(u.lightAmbient, n, ambient);
      glUniform3fv(u.lightPosition, n, position);
      glUniform3fv(u.lightDirection, n, direction);
      glUniform3fv(u.lightAttenuation, n, attenuation);
      glUniform2fv(u.lightCone, n, cone);
    }
    lightsDirty = false;
  }

  void UploadMaterial() {
    auto put = [](GLint at, const Color4& c) { glUniform4f(at, c.r, c.g, c.b, c.a); };
    put(u.materialDiffuse, material.diffuse);
    put(u.materialAmbient, material.ambient);
    put(u.materialSpecular, material.specular);
    put(u.materialEmissive, material.emissive);
    glUniform1f(u.materialPower, material.power);
    materialDirty = false;
  }

  // Sends one packed argument as three integers, the selector and two flags of 0 or 1, so the
  // shader need not pick bits apart.
  static void PutArgument(GLint at, uint32_t v) {
    glUniform3i(at, static_cast<GLint>(v & tv::kArgSelectMask), (v & tv::kArgComplement) ? 1 : 0,
                (v & tv::kArgAlphaReplicate) ? 1 : 0);
  }

  void UploadStates() {
    float c[4];
    glUniform1i(u.lighting, rsv[rs::kLighting] ? 1 : 0);
    Unpack(rsv[rs::kAmbient], c);
    glUniform4fv(u.globalAmbient, 1, c);
    glUniform4i(u.sources, static_cast<GLint>(rsv[rs::kDiffuseMaterialSource]),
                static_cast<GLint>(rsv[rs::kSpecularMaterialSource]),
                static_cast<GLint>(rsv[rs::kAmbientMaterialSource]),
                static_cast<GLint>(rsv[rs::kEmissiveMaterialSource]));
    glUniform1i(u.colorVertex, rsv[rs::kColorVertex] ? 1 : 0);
    glUniform1i(u.normalize, rsv[rs::kNormalizeNormals] ? 1 : 0);
    glUniform1i(u.specularEnable, rsv[rs::kSpecularEnable] ? 1 : 0);
    glUniform1i(u.specularAdd, rsv[rs::kSpecularEnable] ? 1 : 0);
    glUniform1i(u.localViewer, rsv[rs::kLocalViewer] ? 1 : 0);
    const bool fog = rsv[rs::kFogEnable] != 0;
    // The table mode wins when both are set; the vertex mode counts just while the table mode is
    // 0.
    const uint32_t fogMode = rsv[rs::kFogTableMode] ? rsv[rs::kFogTableMode] : rsv[rs::kFogVertexMode];
    glUniform1i(u.fogEnable, fog ? 1 : 0);
    glUniform1i(u.fogMode, static_cast<GLint>(fogMode));
    glUniform3f(u.fog, FloatBits(rsv[rs::kFogStart]), FloatBits(rsv[rs::kFogEnd]), FloatBits(rsv[rs::kFogDensity]));
    glUniform1i(u.rangeFog, rsv[rs::kRangeFogEnable] ? 1 : 0);
    Unpack(rsv[rs::kFogColor], c);
    glUniform3f(u.fogColor, c[0], c[1], c[2]);
    Unpack(rsv[rs::kTextureFactor], c);
    glUniform4fv(u.textureFactor, 1, c);
    // Function 0 lies outside the valid range of 1 to 8, so it can tell the shader that the alpha
    // test is off.
    glUniform1i(u.alphaFunc, rsv[rs::kAlphaTestEnable] ? static_cast<GLint>(rsv[rs::kAlphaFunc]) : 0);
    glUniform1f(u.alphaRef, static_cast<float>(rsv[rs::kAlphaRef]));
    // The shader gets the first stage alone; values stored for higher stages have no effect on
    // drawing.
    const uint32_t* s0 = tss[0];
    glUniform1i(u.colorOp, static_cast<GLint>(s0[tss::kColorOp]));
    glUniform1i(u.alphaOp, static_cast<GLint>(s0[tss::kAlphaOp]));
    PutArgument(u.colorArg1, s0[tss::kColorArg1]);
    PutArgument(u.colorArg2, s0[tss::kColorArg2]);
    PutArgument(u.alphaArg1, s0[tss::kAlphaArg1]);
    PutArgument(u.alphaArg2, s0[tss::kAlphaArg2]);
    glUniform1i(u.keyMode, static_cast<GLint>(keyMode));
    statesDirty = false;
  }

  void ApplySampler() {
    // Sampling settings belong to the stage, but OpenGL keeps them on the texture, so they are
    // carried over to the bound texture just before it is drawn with. Unit 0 has to be active for
    // the calls below to reach it.
    auto it = textures.find(bound);
    if (it == textures.end()) return;
    const uint32_t* s0 = tss[0];
    SamplerParams want;
    want.wrapS = AddressMode(s0[tss::kAddressU]);
    want.wrapT = AddressMode(s0[tss::kAddressV]);
    want.mag = s0[tss::kMagFilter] == tv::kFilterPoint ? GL_NEAREST : GL_LINEAR;
    // The mip filter is not consulted: textures here have a single level, and the minifying
    // filters chosen use no others.
    want.min = s0[tss::kMinFilter] == tv::kFilterPoint ? GL_NEAREST : GL_LINEAR;
    // Anisotropic filtering is linear filtering that takes more samples
    // along the slant, at the driver's largest level.
    if (s0[tss::kMinFilter] == tv::kMinAnisotropic || s0[tss::kMagFilter] == tv::kMagAnisotropic) {
      // The driver's largest level is used whatever kMaxAnisotropy holds. Without support the
      // record keeps 1, which is ordinary linear filtering.
      if (info.maxAnisotropy > 0) want.anisotropy = info.maxAnisotropy;
      else SayNoAnisotropy();
    }
    want.border = s0[tss::kBorderColor];
    if (it->second == want) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, want.wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, want.wrapT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, want.mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, want.min);
    // Skipped when the driver offers no such filtering, since the parameter would then raise an
    // OpenGL error.
    if (info.maxAnisotropy > 0) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, want.anisotropy);
    float border[4];
    Unpack(want.border, border);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    it->second = want;
  }

  // Client arrays, or with vbo the vertices (and with ibo the indices) of
  // the device's buffers.
  bool Draw(uint32_t primitive, uint32_t format, const void* vertices, uint32_t count, const uint16_t* indices,
            uint32_t indexCount, GLuint vbo = 0, GLuint ibo = 0) {
    // Everything is checked before OpenGL is touched, so a refused call changes nothing. After
    // that come the pending uniforms, the vertex arrays and the draw itself. Callers pass either
    // client pointers or names of buffers, where 0 means none.
    GLenum mode;
    Layout layout;
    if (!PrimitiveMode(primitive, mode) || !DecodeLayout(format, layout) || (!vertices && !vbo) || count == 0)
      return false;
    if (vbo) {
      auto v = buffers.find(vbo);
      // The division rounds down, so an incomplete last vertex does not count: 100 bytes at a
      // stride of 32 hold three vertices. The stride is at least 12, the size of the smallest
      // position.
      if (v == buffers.end() || v->second.index || v->second.bytes / layout.stride < count) return false;
    }
    if (ibo) {
      auto i = buffers.find(ibo);
      // The largest index was found when the buffer was made and covers the whole buffer. A draw
      // can therefore be refused for an index beyond the part it uses, in exchange for not reading
      // the indices again.
      if (i == buffers.end() || !i->second.index || indexCount == 0 || i->second.bytes / 2 < indexCount ||
          i->second.largestIndex >= count)
        return false;
    } else if (indices) {
      if (indexCount == 0) return false;
      // Client indices may change between calls, so each one is tested every time; one past the
      // vertices would make OpenGL read outside the caller's array.
      for (uint32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= count) return false;
    }
    if (!Current()) return false;
    // The uploads need the context and its program current, which is why they come after Current.
    // Each lowers its own flag.
    if (transformsDirty) UploadTransforms();
    if (lightsDirty) UploadLights();
    if (materialDirty) UploadMaterial();
    if (statesDirty) UploadStates();
    glUniform1i(u.screenSpace, layout.screenSpace ? 1 : 0);
    glUniform1i(u.hasDiffuse, layout.diffuse >= 0 ? 1 : 0);
    glUniform1i(u.hasSpecular, layout.specular >= 0 ? 1 : 0);
    glUniform1i(u.hasTexture, bound != 0 ? 1 : 0);
    if (bound) ApplySampler();

    // With a vertex buffer bound, OpenGL takes the pointer as an offset into it, so the base is
    // null. For client memory it is the caller's address.
    const auto* base = vbo ? static_cast<const char*>(nullptr) : static_cast<const char*>(vertices);
    // Bound before any attribute is described, because glVertexAttribPointer remembers the buffer
    // bound at that moment. Binding 0 is needed for client arrays.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    // Screen-space positions have four floats, the last being the reciprocal depth value; the
    // others have three.
    glVertexAttribPointer(kAttrPosition, layout.screenSpace ? 4 : 3, GL_FLOAT, GL_FALSE, layout.stride, base);
    glEnableVertexAttribArray(kAttrPosition);
    auto attribute = [&](GLuint slot, int offset, GLint size, GLenum type, GLboolean normalised) {
      if (offset < 0) {
        // An absent field reads (0, 0, 0, 1) for each vertex. The array has to be off for that
        // constant to count, and a pointer from an earlier draw is then not read.
        glDisableVertexAttribArray(slot);
        glVertexAttrib4f(slot, 0, 0, 0, 1);
        return;
      }
      glVertexAttribPointer(slot, size, type, normalised, layout.stride, base + offset);
      glEnableVertexAttribArray(slot);
    };
    attribute(kAttrNormal, layout.normal, 3, GL_FLOAT, GL_FALSE);
    // Four bytes are scaled to 0..1 in memory order. On a little-endian machine a 0xAARRGGBB
    // colour is stored blue first, so the attribute's x holds blue.
    attribute(kAttrDiffuse, layout.diffuse, 4, GL_UNSIGNED_BYTE, GL_TRUE);
    attribute(kAttrSpecular, layout.specular, 4, GL_UNSIGNED_BYTE, GL_TRUE);
    attribute(kAttrTexCoord, layout.texCoord, 2, GL_FLOAT, GL_FALSE);
    if (ibo) glDrawElements(mode, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
    else if (indices) glDrawElements(mode, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, indices);
    else glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    for (GLuint slot : {kAttrNormal, kAttrDiffuse, kAttrSpecular, kAttrTexCoord}) glDisableVertexAttribArray(slot);
    if (vbo) glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (ibo) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return true;
  }
};

Device::Device(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Device::~Device() = default;

void BlockDeviceCreationForTest(bool blocked) { g_blocked = blocked; }

// Takes a parked context or makes a new one, builds the program if there is none, then makes the
// target and sets every default. Each early return destroys impl, whose destructor releases what
// has been made so far.
std::unique_ptr<Device> Device::Create(Window* window, int width, int height, bool requireHardware,
                                       std::string* error) {
  if (g_blocked) {
    if (error) *error = "no OpenGL context (blocked)";
    return nullptr;
  }
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    if (error) *error = "bad render target size";
    return nullptr;
  }
  auto impl = std::make_unique<Device::Impl>();
  impl->width = width;
  impl->height = height;
  impl->hardwareRequested = requireHardware;
  SDL_Window* native = window ? static_cast<SDL_Window*>(window->Native()) : nullptr;
  DeviceInfo& info = impl->info;
  ParkedContext parked;
  if (TakeParked(native, requireHardware, parked)) {
    impl->ctx = parked.ctx;
    impl->program = parked.program;
    impl->u = parked.u;
    impl->glMajor = parked.glMajor;
    impl->glMinor = parked.glMinor;
    info = parked.info;
    // The parked context may have been made for a stricter request than this one. Keeping its flag
    // lets a later device that requires hardware take it again.
    impl->hardwareRequested = parked.hardwareRequested;
  } else if (!MakeContext(native, requireHardware, impl->ctx, error)) {
    return nullptr;
  }
  // A parked program means that the driver's data and the uniform locations came along with it, so
  // the queries and the compiling are skipped.
  if (impl->program) {
    glUseProgram(impl->program);
  } else {
    auto text = [](GLenum name) {
      const GLubyte* str = glGetString(name);
      return str ? std::string(reinterpret_cast<const char*>(str)) : std::string();
    };
    info.vendor = text(GL_VENDOR);
    info.renderer = text(GL_RENDERER);
    info.version = text(GL_VERSION);
    info.hardware = !IsSoftwareRenderer(info.renderer);
    // Reads the leading numbers of the version text: "4.6.0" gives 4 and 6. If nothing can be read
    // both stay 0, which the version tests treat as an old context.
    std::sscanf(info.version.c_str(), "%d.%d", &impl->glMajor, &impl->glMinor);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    info.maxTextureSize = maxSize;
    info.maxAnisotropy = LargestAnisotropy(impl->glMajor, impl->glMinor);
    if (!impl->MakeProgram(error)) return nullptr;
  }
  // Also checked for a parked context, because the new device may ask for a larger target than the
  // last.
  if (info.maxTextureSize < width || info.maxTextureSize < height) {
    if (error) *error = "the render target is larger than the driver allows";
    return nullptr;
  }
  if (!impl->MakeTarget(error)) return nullptr;
  info.vsync = SDL_GL_SetSwapInterval(1) == 0;
  // The order matters: defaults are stored first, and ApplyAll then sends them to OpenGL.
  impl->SetDefaults();
  impl->ApplyAll();
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (glGetError() != GL_NO_ERROR) {
    if (error) *error = "the driver refused the device's start-up state";
    return nullptr;
  }
  return std::unique_ptr<Device>(new Device(std::move(impl)));
}

const DeviceInfo& Device::Info() const { return impl_->info; }
int Device::Width() const { return impl_->width; }
int Device::Height() const { return impl_->height; }

bool Device::SetRenderState(uint32_t type, uint32_t value) {
  // The bound is tested first, since type indexes the state array. A refused value leaves the old
  // one in force.
  if (type >= rs::kCount || !ValidRenderState(type, value) || !impl_->Current()) return false;
  impl_->rsv[type] = value;
  impl_->ApplyRenderState(type);
  return true;
}

bool Device::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
  if (!ValidStageState(stage, type, value)) return false;
  uint32_t* t = impl_->tss[stage];
  t[type] = value;
  // The combined setting overwrites both axes, so U and V can still be set apart afterwards.
  // Sampler values need no flag, because ApplySampler compares them at each textured draw.
  if (type == tss::kAddress) t[tss::kAddressU] = t[tss::kAddressV] = value;
  if (stage == 0) impl_->statesDirty = true;
  return true;
}

bool Device::SetTransform(TransformKind kind, const float m[16]) {
  if (!m) return false;
  // Any kind other than World and View selects the projection.
  float* target = kind == TransformKind::World ? impl_->world
                  : kind == TransformKind::View ? impl_->view
                                                : impl_->projection;
  std::memcpy(target, m, 16 * sizeof(float));
  impl_->transformsDirty = true;
  return true;
}

bool Device::SetViewport(const ViewportRecord& v) {
  Impl& d = *impl_;
  // Added in 64 bits so that large values cannot wrap: x = 0xFFFFFFFF with width 2 would come to 1
  // in 32 bits and pass the test.
  const uint64_t right = static_cast<uint64_t>(v.x) + v.width, bottom = static_cast<uint64_t>(v.y) + v.height;
  if (v.width == 0 || v.height == 0 || right > static_cast<uint64_t>(d.width) ||
      bottom > static_cast<uint64_t>(d.height))
    return false;
  // Written as a negated condition so that a NaN depth, for which every comparison is false, is
  // refused too.
  if (!(v.minZ >= 0.0f && v.maxZ <= 1.0f && v.minZ <= v.maxZ) || !d.Current()) return false;
  d.viewport = v;
  d.ApplyViewport();
  return true;
}

bool Device::SetMaterial(const MaterialRecord& m) {
  impl_->material = m;
  impl_->materialDirty = true;
  return true;
}

bool Device::SetLight(uint32_t index, const LightRecord& l) {
  if (index > kMaxLightIndex || l.type > light::kDirectional) return false;
  if (std::isnan(l.range) || l.range < 0) return false;
  // Creates the slot if needed, switched off. An existing light keeps its on or off setting while
  // its values are replaced.
  impl_->lights[index].light = l;
  impl_->lightsDirty = true;
  return true;
}

bool Device::EnableLight(uint32_t index, bool on) {
  if (index > kMaxLightIndex) return false;
  auto it = impl_->lights.find(index);
  if (it == impl_->lights.end()) {
    // Switching off a light that was never set succeeds without making an entry. Switching one on
    // creates a white directional light shining along +z.
    if (!on) return true;
    LightSlot slot;
    slot.light.type = light::kDirectional;
    slot.light.diffuse = Color4{1, 1, 1, 0};
    slot.light.direction = Vec3f{0, 0, 1};
    it = impl_->lights.emplace(index, slot).first;
  }
  it->second.enabled = on;
  impl_->lightsDirty = true;
  return true;
}

uint32_t Device::CreateTexture() {
  if (!impl_->Current()) return 0;
  GLuint t = 0;
  glGenTextures(1, &t);
  if (!t) return 0;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, t);
  // A single level makes the texture complete without mipmaps. Its pixels come later, from
  // UploadTexture.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  // Records what the new texture really has, including OpenGL's own default of repeating, so the
  // first ApplySampler sends no needless calls and skips no needed one.
  SamplerParams p;
  p.wrapS = p.wrapT = GL_REPEAT;
  p.mag = p.min = GL_NEAREST;
  impl_->textures[t] = p;
  return t;
}

bool Device::UploadTexture(uint32_t texture, int width, int height, const uint32_t* argb) {
  Impl& d = *impl_;
  if (!argb || width <= 0 || height <= 0 || width > d.info.maxTextureSize || height > d.info.maxTextureSize)
    return false;
  if (!d.textures.count(texture) || !d.Current()) return false;
  // Errors left by earlier calls are cleared first, so the test at the end speaks for this upload
  // alone.
  while (glGetError() != GL_NO_ERROR) {
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Gives the texture new storage each time, so its size may change between uploads. Reading whole
  // 32-bit words in this format matches 0xAARRGGBB on either byte order.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  return glGetError() == GL_NO_ERROR;
}

void Device::DeleteTexture(uint32_t texture) {
  Impl& d = *impl_;
  auto it = d.textures.find(texture);
  if (it == d.textures.end() || !d.Current()) return;
  // OpenGL may hand out the name again, so bound must not go on pointing to it; with 0 the next
  // draw is untextured.
  if (d.bound == texture) {
    glBindTexture(GL_TEXTURE_2D, 0);
    d.bound = 0;
  }
  GLuint t = texture;
  glDeleteTextures(1, &t);
  d.textures.erase(it);
}

bool Device::SetTexture(uint32_t stage, uint32_t texture, KeyMode keyMode) {
  Impl& d = *impl_;
  if (stage >= tss::kStages || (texture && !d.textures.count(texture))) return false;
  // Higher stages accept a valid texture but nothing is bound, as drawing uses stage 0 alone.
  if (stage != 0) return true;
  if (!d.Current()) return false;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  d.bound = texture;
  // Without a texture there is nothing to key. The states are marked for upload just when the mode
  // really changes; whether a texture is bound is sent with every draw.
  KeyMode mode = texture ? keyMode : KeyMode::None;
  if (mode != d.keyMode) {
    d.keyMode = mode;
    d.statesDirty = true;
  }
  return true;
}

bool Device::Clear(uint32_t flags, uint32_t argb, float z) {
  Impl& d = *impl_;
  // No flags at all count as a successful call that does nothing. Flags naming neither colour nor
  // depth, or a context that cannot be made current, give false.
  if (!(flags & (clear::kTarget | clear::kZBuffer)) || !d.Current()) return flags == 0;
  GLbitfield bits = 0;
  if (flags & clear::kTarget) {
    float c[4];
    Unpack(argb, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & clear::kZBuffer) {
    // Clearing depth ignores the z-write state.
    glDepthMask(GL_TRUE);
    glClearDepth(z);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  const ViewportRecord& v = d.viewport;
  // glClear ignores the viewport but obeys the scissor, so the scissor is set to the viewport's
  // rectangle, with y turned round as in ApplyViewport.
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(v.x), d.height - static_cast<GLint>(v.y + v.height), static_cast<GLsizei>(v.width),
            static_cast<GLsizei>(v.height));
  glClear(bits);
  glDisable(GL_SCISSOR_TEST);
  // Puts back the depth-write setting the caller chose, which may have been overridden above.
  glDepthMask(d.rsv[rs::kZWriteEnable] ? GL_TRUE : GL_FALSE);
  return true;
}

bool Device::FillTarget(uint32_t argb) {
  Impl& d = *impl_;
  if (!d.Current()) return false;
  float c[4];
  Unpack(argb, c);
  glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
  // Unlike Clear, this covers the whole target whatever the viewport is, and leaves depth as it
  // was.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(c[0], c[1], c[2], c[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  return true;
}

bool Device::DrawPrimitive(uint32_t primitive, uint32_t format, const void* vertices, uint32_t count) {
  return impl_->Draw(primitive, format, vertices, count, nullptr, 0);
}

bool Device::DrawIndexedPrimitive(uint32_t primitive, uint32_t format, const void* vertices, uint32_t count,
                                  const uint16_t* indices, uint32_t indexCount) {
  if (!indices) return false;
  return impl_->Draw(primitive, format, vertices, count, indices, indexCount);
}

uint32_t Device::CreateBuffer(const void* data, uint32_t bytes, bool indices) {
  Impl& d = *impl_;
  // Indices are 16-bit, so an odd byte count cannot be an index buffer. Zero stands for failure
  // throughout, since OpenGL gives no buffer that name.
  if (!data || bytes == 0 || (indices && bytes % 2 != 0) || !d.Current()) return 0;
  Impl::BufferInfo info;
  info.bytes = bytes;
  info.index = indices;
  if (indices) {
    const auto* i = static_cast<const uint16_t*>(data);
    // Looked up once here, while the data is at hand, so that Draw can check a stored index buffer
    // without reading it back.
    for (uint32_t k = 0; k < bytes / 2; ++k) info.largestIndex = std::max(info.largestIndex, i[k]);
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint b = 0;
  glGenBuffers(1, &b);
  if (!b) return 0;
  const GLenum target = indices ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
  glBindBuffer(target, b);
  glBufferData(target, bytes, data, GL_STATIC_DRAW);
  glBindBuffer(target, 0);
  // Catches a refused allocation. The name is deleted and not recorded, so the caller holds
  // nothing after a 0.
  if (glGetError() != GL_NO_ERROR) {
    glDeleteBuffers(1, &b);
    return 0;
  }
  d.buffers[b] = info;
  return b;
}

void Device::DeleteBuffer(uint32_t buffer) {
  Impl& d = *impl_;
  auto it = d.buffers.find(buffer);
  // An unknown name is ignored. Draw unbinds buffers after use, so the one deleted here is not
  // still bound for drawing.
  if (it == d.buffers.end() || !d.Current()) return;
  GLuint b = buffer;
  glDeleteBuffers(1, &b);
  d.buffers.erase(it);
}

bool Device::DrawIndexedBuffers(uint32_t primitive, uint32_t format, uint32_t vertexBuffer, uint32_t vertexCount,
                                uint32_t indexBuffer, uint32_t indexCount) {
  if (!vertexBuffer || !indexBuffer) return false;
  return impl_->Draw(primitive, format, nullptr, vertexCount, nullptr, indexCount, vertexBuffer, indexBuffer);
}

namespace {

// The alignment matches the pixel size, so rows follow each other without padding. A 565 row three
// pixels wide has 6 bytes; an alignment of 4 would make OpenGL step 8.
void TargetFormat(TargetPixels layout, GLenum& format, GLenum& type, GLint& alignment) {
  if (layout == TargetPixels::Rgb565) {
    format = GL_RGB;
    type = GL_UNSIGNED_SHORT_5_6_5;
    alignment = 2;
  } else {
    format = GL_BGRA;
    type = GL_UNSIGNED_INT_8_8_8_8_REV;
    alignment = 4;
  }
}

}  // namespace

// Replaces whole rows, counted from the bottom of the picture as OpenGL stores it. The pixels go
// straight into the colour texture, so viewport, blending and depth play no part.
bool Device::WriteTarget(const void* pixels, TargetPixels layout, int firstRow, int rows) {
  Impl& d = *impl_;
  if (!pixels || firstRow < 0 || rows <= 0 || firstRow + rows > d.height || !d.Current()) return false;
  GLenum format, type;
  GLint alignment;
  TargetFormat(layout, format, type, alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, d.colorTexture);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, d.width, rows, format, type, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  // Back to the alignment ApplyAll set, which other uploads count on.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  return true;
}

bool Device::WriteTarget(const uint32_t* argbBottomUp) {
  return WriteTarget(argbBottomUp, TargetPixels::Argb8888, 0, impl_->height);
}

bool Device::ReadTarget(void* pixels, TargetPixels layout) {
  Impl& d = *impl_;
  if (!pixels || !d.Current()) return false;
  // Older errors are cleared so that the result tells whether this read worked.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLenum format, type;
  GLint alignment;
  TargetFormat(layout, format, type, alignment);
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
  glReadPixels(0, 0, d.width, d.height, format, type, pixels);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  return glGetError() == GL_NO_ERROR;
}

bool Device::ReadTarget(uint32_t* argbBottomUp) { return ReadTarget(argbBottomUp, TargetPixels::Argb8888); }

bool Device::Present() {
  Impl& d = *impl_;
  if (!d.Current()) return false;
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(d.ctx.window, &dw, &dh);
  // A window without any drawable area has nowhere to copy to, and the divisions below would yield
  // an empty picture.
  if (dw <= 0 || dh <= 0) return false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The picture keeps its shape; bars fill the rest of a larger drawable.
  int x0 = 0, y0 = 0, x1 = dw, y1 = dh;
  const bool exact = dw == d.width && dh == d.height;
  if (!exact) {
    // The smaller ratio fits both ways. A 640 x 480 target in a 1920 x 1080 window has ratios 3
    // and 2.25, so it becomes 1440 x 1080 with x0 = 240, leaving equal bars at the sides.
    const double scale = std::min(static_cast<double>(dw) / d.width, static_cast<double>(dh) / d.height);
    const int w = static_cast<int>(d.width * scale), h = static_cast<int>(d.height * scale);
    x0 = (dw - w) / 2;
    y0 = (dh - h) / 2;
    x1 = x0 + w;
    y1 = y0 + h;
    glClearColor(0, 0, 0, 1);
    // Clears the window, which is the draw framebuffer at this point, so the bars do not show an
    // older frame.
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Equal sizes are copied pixel for pixel; a scaled picture is smoothed.
  glBlitFramebuffer(0, 0, d.width, d.height, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, exact ? GL_NEAREST : GL_LINEAR);
  SDL_GL_SwapWindow(d.ctx.window);
  // Rebinds the target for both reading and drawing, since Draw does not bind it itself and would
  // otherwise paint into the window.
  glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
  return true;
}

}  // namespace platform::gl
