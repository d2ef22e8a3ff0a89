// The 3D device's drawing read back as pixels: lighting, texturing, culling,
// colour keys, blending and alpha test, and 2D and 3D drawing in one frame;
// and the texture filtering read back from OpenGL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

// Draws small scenes through the 3D device and compares pixels read from the back buffer with
// colours worked out by hand. The fixture opens a 64 x 64 window, fills it with blue and selects
// point sampling; a test then sets states, draws, and reads the result with At. Render states,
// stage states and the bound texture persist between draws within a test, so the order of calls
// matters. The filtering test also asks OpenGL directly, which is why the macro must stand before
// the GL headers: it makes glext.h declare its function prototypes.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/gl/Device.h"
#include "render/BitmapWriter.h"
#include "render/RenderStateScript.h"
#include "tests/render/DisplayTestSupport.h"

namespace bwtest {
namespace {

uint32_t Rgb(double r, double g, double b) {
  auto c = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

class DeviceDraw : public VideoTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(r.SetUpWindow(64, 64)) << r.LastError();
    dev = r.Device3D();
    r.BackBuffer()->Fill(0x0000FF, nullptr);  // blue behind everything
    // Point sampling gives exact texel colours, with no mixing where two texels meet.
    r.SetTextureStageState(0, gl::tss::kMagFilter, gl::tv::kFilterPoint);
    r.SetTextureStageState(0, gl::tss::kMinFilter, gl::tv::kFilterPoint);
  }

  // A texture surface whose pixel (x, y) is rgb(x, y).
  std::unique_ptr<Surface> Texture(int w, int h, const PixelFormat& format, uint32_t (*rgb)(int, int)) {
    auto t = std::make_unique<Surface>();
    SurfaceDesc d;
    // The flags name the fields of the description that are filled in below.
    d.flags = surfdesc::kCaps | surfdesc::kWidth | surfdesc::kHeight | surfdesc::kPixelFormat;
    d.caps = surfcaps::kTexture;
    d.width = w;
    d.height = h;
    d.pixelFormat = format;
    // An ASSERT cannot be used here, as it needs a function that returns nothing.
    EXPECT_EQ(t->Create(&r.Surfaces(), d, 0), 1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Filling one pixel at a time lets the surface convert the colour, so the same callback
        // serves 16-bit and 32-bit formats.
        const Rect px{x, y, x + 1, y + 1};
        t->Fill(rgb(x, y), &px);
      }
    return t;
  }

  // A quad over the whole target in screen pixels, wound clockwise.
  void DrawScreenQuad(uint32_t diffuse) {
    // Strip order: top left, top right, bottom left, bottom right. The positions are already in
    // pixels, and the texture coordinates run from 0 to 1 across the 64 pixels, so a texel of a 4
    // x 4 texture covers 16 of them.
    ScreenVertex v[4] = {{0, 0, 0.5f, 1, diffuse, 0, 0, 0},
                         {64, 0, 0.5f, 1, diffuse, 0, 1, 0},
                         {0, 64, 0.5f, 1, diffuse, 0, 0, 1},
                         {64, 64, 0.5f, 1, diffuse, 0, 1, 1}};
    ASSERT_EQ(dev->DrawPrimitive(gl::prim::kTriangleStrip, gl::fvf::kScreenVertex, v, 4), 1);
  }

  uint32_t At(int x, int y) { return PixelAt(*r.BackBuffer(), x, y); }

  TestRenderer r;
  D3DDevice* dev = nullptr;
};

// An equilateral triangle around the origin in the plane z = 0, facing the
// camera (which looks along +z from z = -50), wound clockwise on screen.
const LitVertex kTriangle[3] = {{0, 20, 0, 0, 0, -1, 0xFFFF8040, 0.5f, 0.5f},
                                {17.320508f, -10, 0, 0, 0, -1, 0xFFFF8040, 0.5f, 0.5f},
                                {-17.320508f, -10, 0, 0, 0, -1, 0xFFFF8040, 0.5f, 0.5f}};

TEST_F(DeviceDraw, ALitTexturedTriangleFollowsTheLightingEquation) {
  auto texture = Texture(4, 4, PixelFormat::Xrgb8888(), [](int, int) { return 0xC0A080u; });
  gl::MaterialRecord material;
  material.ambient = {0.1f, 0.2f, 0.3f, 1};
  material.diffuse = {0.9f, 0.9f, 0.9f, 1};  // the vertex colour takes its place
  ASSERT_EQ(dev->SetMaterial(material), 1);
  ASSERT_EQ(r.SetRenderState(gl::rs::kAmbient, 0xFF404040), 1);

  r.SetLightCount(3);
  // The normal is (0, 0, -1) and the light travels along (0, 0.6, 0.8), so the cosine is 0.8.
  gl::LightRecord sun;  // from above and behind the camera: N.L = 0.8
  sun.type = gl::light::kDirectional;
  sun.diffuse = {0.6f, 0.6f, 0.6f, 0};
  sun.ambient = {0.5f, 0.5f, 0.5f, 0};
  sun.direction = {0, 0.6f, 0.8f};
  r.SetLight(0, sun);
  // The distance is sqrt(20² + 30²) at each corner. Equal distances give equal corner colours, so
  // the triangle is flat in colour and any pixel inside can be compared.
  gl::LightRecord lamp;  // 30 in front of the plane: every corner 36.06 away
  lamp.type = gl::light::kPoint;
  lamp.diffuse = {1, 1, 1, 0};
  lamp.position = {0, 0, -30};
  lamp.range = 100;
  lamp.attenuation0 = 1;
  lamp.attenuation1 = 0.01f;
  r.SetLight(1, lamp);
  // The range of 30 is less than 36.06. Its white ambient would lift the result to full brightness
  // if the range were not applied.
  gl::LightRecord far = lamp;  // too short a range to reach the corners
  far.range = 30;
  far.ambient = {1, 1, 1, 0};
  r.SetLight(2, far);

  r.SetTextureStageState(0, gl::tss::kColorOp, gl::tv::kModulate);
  r.SetTextureStageState(0, gl::tss::kColorArg1, gl::tv::kArgTexture);
  r.SetTextureStageState(0, gl::tss::kColorArg2, gl::tv::kArgDiffuse);
  ASSERT_EQ(dev->Clear(gl::clear::kTarget | gl::clear::kZBuffer, 0, 1.0f), 1);
  ASSERT_EQ(dev->BeginScene(), 1);
  ASSERT_EQ(dev->SetTexture(0, texture.get()), 1);
  ASSERT_EQ(dev->DrawPrimitive(gl::prim::kTriangleList, gl::fvf::kLitVertex, kTriangle, 3), 1);
  ASSERT_EQ(dev->EndScene(), 1);

  const double md[3] = {1.0, 128 / 255.0, 64 / 255.0}, ma[3] = {0.1, 0.2, 0.3}, tex[3] = {0xC0, 0xA0, 0x80};
  const double global = 0x40 / 255.0, d = std::sqrt(20.0 * 20 + 30 * 30);
  // About 1 / 1.36 = 0.735 for the attenuation and 30 / 36.06 = 0.832 for the cosine.
  const double lampAtt = 1 / (1 + 0.01 * d), lampNdotL = 30 / d;
  double lit[3];
  for (int c = 0; c < 3; ++c) {
    // Global ambient, the sun's ambient, the sun's diffuse and the lamp's diffuse, in that order.
    // Red adds up to about 1.17 and is clamped to 1 before the texture multiplies it, giving 0xC0;
    // clamping after the texture would give about 0xE0.
    double v = global * ma[c] + 0.5 * ma[c] + 0.6 * md[c] * 0.8 + lampAtt * md[c] * lampNdotL;
    lit[c] = std::min(v, 1.0) * tex[c] / 255.0;
  }
  const uint32_t expected = Rgb(lit[0], lit[1], lit[2]);
  for (auto [x, y] : {std::pair{32, 32}, std::pair{32, 26}, std::pair{28, 36}, std::pair{36, 36}})
    EXPECT_TRUE(NearRgb(At(x, y), expected, 2)) << x << "," << y;
  EXPECT_EQ(At(2, 2), 0x000000u) << "cleared outside the triangle";
}

TEST_F(DeviceDraw, CullingDropsTheWindingItNames) {
  ASSERT_EQ(r.SetRenderState(gl::rs::kLighting, 0), 1);
  r.SetTextureStageState(0, gl::tss::kColorOp, gl::tv::kSelectArg1);
  r.SetTextureStageState(0, gl::tss::kColorArg1, gl::tv::kArgDiffuse);
  const LitVertex clockwise[3] = {kTriangle[0], kTriangle[1], kTriangle[2]};
  // Swapping the last two corners reverses the winding but covers the same pixels, so one sample
  // point serves both.
  const LitVertex counter[3] = {kTriangle[0], kTriangle[2], kTriangle[1]};
  const ScreenVertex screenClockwise[3] = {{32, 8, 0.5f, 1, 0xFFFF8040, 0, 0, 0},
                                           {56, 56, 0.5f, 1, 0xFFFF8040, 0, 0, 0},
                                           {8, 56, 0.5f, 1, 0xFFFF8040, 0, 0, 0}};
  const ScreenVertex screenCounter[3] = {screenClockwise[0], screenClockwise[2], screenClockwise[1]};
  struct Case {
    uint32_t cull;
    bool clockwiseDrawn, counterDrawn;
  } cases[] = {{gl::rv::kCullCcw, true, false}, {gl::rv::kCullCw, false, true}, {gl::rv::kCullNone, true, true}};
  for (const Case& c : cases) {
    ASSERT_EQ(r.SetRenderState(gl::rs::kCullMode, c.cull), 1);
    for (int screen = 0; screen < 2; ++screen)
      for (int which = 0; which < 2; ++which) {
        // Blue is put back for each draw, so a triangle left from the previous round cannot pass
        // for a new one. The depth buffer is cleared as well, or the earlier triangle's depth
        // could decide the outcome.
        r.BackBuffer()->Fill(0x0000FF, nullptr);
        ASSERT_EQ(dev->Clear(gl::clear::kZBuffer, 0, 1.0f), 1);
        const void* v = screen ? static_cast<const void*>(which ? screenCounter : screenClockwise)
                               : static_cast<const void*>(which ? counter : clockwise);
        const uint32_t format = screen ? gl::fvf::kScreenVertex : gl::fvf::kLitVertex;
        ASSERT_EQ(dev->DrawPrimitive(gl::prim::kTriangleList, format, v, 3), 1);
        const bool drawn = which ? c.counterDrawn : c.clockwiseDrawn;
        // The pixel (32, 36) lies inside both the 3D triangle and the screen triangle.
        EXPECT_EQ(At(32, 36), drawn ? 0xFF8040u : 0x0000FFu)
            << "cull " << c.cull << (screen ? " screen" : " 3D") << (which ? " counter-clockwise" : " clockwise");
      }
  }
}

TEST_F(DeviceDraw, ColourKeyedTexelsAreDiscardedOnlyWhileKeysAreOn) {
  // Left half magenta, right half green, 5-6-5.
  auto texture = Texture(4, 4, PixelFormat::Rgb565(), [](int x, int) { return x < 2 ? 0xFF00FFu : 0x00FF00u; });
  // Magenta has its channels at zero or full, so it survives the 5-6-5 format exactly and the key
  // matches.
  ASSERT_EQ(texture->SetColorKey(0x00FF00FF), 1);
  r.SetTextureStageState(0, gl::tss::kColorOp, gl::tv::kSelectArg1);
  r.SetTextureStageState(0, gl::tss::kColorArg1, gl::tv::kArgTexture);
  ASSERT_EQ(dev->SetTexture(0, texture.get()), 1);

  ASSERT_EQ(r.SetRenderState(gl::rs::kColorKeyEnable, 1), 1);
  DrawScreenQuad(0xFFFFFFFF);
  EXPECT_EQ(At(8, 32), 0x0000FFu) << "keyed: the background shows";
  EXPECT_EQ(At(56, 32), 0x00FF00u);
  // The halves meet between x = 31, the last pixel of the second texel, and x = 32, the first of
  // the third; the key must cut exactly there.
  EXPECT_EQ(At(31, 0), 0x0000FFu);
  EXPECT_EQ(At(32, 63), 0x00FF00u);

  ASSERT_EQ(r.SetRenderState(gl::rs::kColorKeyEnable, 0), 1);
  // The surface still has its key; with the state off the magenta texels are drawn.
  DrawScreenQuad(0xFFFFFFFF);
  EXPECT_EQ(At(8, 32), 0xFF00FFu);

  // New pixels reach the device: the texture is taken again when it changed.
  texture->Fill(0xFFFF00, nullptr);
  // The texture is not set again, so the device has to notice by itself that the bound surface
  // changed.
  DrawScreenQuad(0xFFFFFFFF);
  EXPECT_EQ(At(8, 32), 0xFFFF00u);
}

TEST_F(DeviceDraw, BlendingAndAlphaTestUseTheDiffuseAlpha) {
  // With no texture bound the texture argument has to act as white, since modulating by it must
  // leave the diffuse red unchanged.
  ASSERT_EQ(dev->SetTexture(0, nullptr), 1);
  r.SetTextureStageState(0, gl::tss::kColorOp, gl::tv::kModulate);
  r.SetTextureStageState(0, gl::tss::kColorArg1, gl::tv::kArgTexture);
  r.SetTextureStageState(0, gl::tss::kColorArg2, gl::tv::kArgDiffuse);
  r.SetTextureStageState(0, gl::tss::kAlphaOp, gl::tv::kSelectArg1);
  r.SetTextureStageState(0, gl::tss::kAlphaArg1, gl::tv::kArgDiffuse);
  ASSERT_EQ(r.SetRenderState(gl::rs::kAlphaBlendEnable, 1), 1);
  ASSERT_EQ(r.SetRenderState(gl::rs::kSrcBlend, gl::rv::kBlendSrcAlpha), 1);
  ASSERT_EQ(r.SetRenderState(gl::rs::kDestBlend, gl::rv::kBlendInvSrcAlpha), 1);

  ASSERT_EQ(r.SetRenderState(gl::rs::kAlphaTestEnable, 1), 1);
  ASSERT_EQ(r.SetRenderState(gl::rs::kAlphaFunc, gl::rv::kCmpGreater), 1);
  ASSERT_EQ(r.SetRenderState(gl::rs::kAlphaRef, 0x90), 1);
  DrawScreenQuad(0x80FF0000);
  // A rejected pixel leaves the buffer untouched, which is why plain blue is expected and not a
  // blend.
  EXPECT_EQ(At(32, 32), 0x0000FFu) << "alpha 0x80 is not greater than 0x90";

  // Now 0x80 passes, and the blend gives 128/255 of red over 127/255 of the blue behind it.
  ASSERT_EQ(r.SetRenderState(gl::rs::kAlphaRef, 0x70), 1);
  DrawScreenQuad(0x80FF0000);
  const double a = 0x80 / 255.0;
  EXPECT_TRUE(NearRgb(At(32, 32), Rgb(a, 0, 1 - a), 2));
}

TEST_F(DeviceDraw, LinearFogMixesTheFogColourByDepth) {
  // Render states are 32-bit integers, so fog distances travel as the bit pattern of a float.
  // Converting 100.0f to the integer 100 would be read back as a number close to zero.
  auto bits = [](float f) {
    uint32_t v;
    std::memcpy(&v, &f, sizeof v);
    return v;
  };
  r.SetRenderState(gl::rs::kLighting, 0);
  r.SetTextureStageState(0, gl::tss::kColorOp, gl::tv::kSelectArg1);
  r.SetTextureStageState(0, gl::tss::kColorArg1, gl::tv::kArgDiffuse);
  ASSERT_EQ(r.SetRenderState(gl::rs::kFogEnable, 1), 1);
  ASSERT_EQ(r.SetRenderState(gl::rs::kFogColor, 0xFF0000FF), 1);
  ASSERT_EQ(r.SetRenderState(gl::rs::kFogTableMode, gl::rv::kFogLinear), 1);
  ASSERT_EQ(r.SetRenderState(gl::rs::kFogStart, bits(0.0f)), 1);
  ASSERT_EQ(r.SetRenderState(gl::rs::kFogEnd, bits(100.0f)), 1);
  // Not-a-number is refused and the end stays at 100, which the draw below relies on.
  EXPECT_EQ(r.SetRenderState(gl::rs::kFogEnd, bits(NAN)), 0);
  LitVertex v[3] = {kTriangle[0], kTriangle[1], kTriangle[2]};
  for (LitVertex& p : v) p.diffuse = 0xFFFF0000;
  ASSERT_EQ(dev->DrawPrimitive(gl::prim::kTriangleList, gl::fvf::kLitVertex, v, 3), 1);
  // The fog factor is (100 - 50) / (100 - 0) = 0.5, so red and the blue fog colour mix equally.
  EXPECT_TRUE(NearRgb(At(32, 32), Rgb(0.5, 0, 0.5), 2)) << "the triangle is 50 away: half fogged";
}

TEST_F(DeviceDraw, TwoDAndThreeDDrawingInterleaveInCallOrderOnA16BitBackBuffer) {
  // A full-screen renderer of its own is needed, because the fixture's is a 64 x 64 window.
  TestRenderer sixteen;
  // A driver with a mode smaller than the machine's offer (none below 640 x 480).
  sixteen.drivers = [] { return std::vector<DriverSource>{FakeDriver("small", {{320, 240, 16}})}; };
  ASSERT_TRUE(sixteen.SetUpFullScreen(320, 240, 16)) << sixteen.LastError();
  Surface& back = *sixteen.BackBuffer();
  // The colours used below have channels at zero or full, so they come back from 16 bits without
  // rounding.
  ASSERT_EQ(back.Format(), PixelFormat::Rgb565());
  D3DDevice& d = *sixteen.Device3D();
  sixteen.SetRenderState(gl::rs::kLighting, 0);
  sixteen.SetTextureStageState(0, gl::tss::kColorOp, gl::tv::kSelectArg1);
  sixteen.SetTextureStageState(0, gl::tss::kColorArg1, gl::tv::kArgDiffuse);

  back.Fill(0xFF0000, nullptr);  // 2D: red everywhere
  ASSERT_EQ(d.BeginScene(), 1);  // 3D: green over the left half
  const ScreenVertex left[4] = {{0, 0, 0.5f, 1, 0xFF00FF00, 0, 0, 0},
                                {160, 0, 0.5f, 1, 0xFF00FF00, 0, 0, 0},
                                {0, 240, 0.5f, 1, 0xFF00FF00, 0, 0, 0},
                                {160, 240, 0.5f, 1, 0xFF00FF00, 0, 0, 0}};
  ASSERT_EQ(d.DrawPrimitive(gl::prim::kTriangleStrip, gl::fvf::kScreenVertex, left, 4), 1);
  ASSERT_EQ(d.EndScene(), 1);
  EXPECT_EQ(PixelAt(back, 10, 10), 0x00FF00u) << "the scene is in the back buffer after EndScene";
  // The strip crosses the edge at x = 160, so it covers 40 columns of the green half and all 160
  // columns of the red half.
  const Rect corner{120, 200, 320, 240};
  back.Fill(0x0000FF, &corner);  // 2D again: blue over both, bottom
  ASSERT_EQ(d.Present(), 1);

  bmp::RgbImage frame;
  ASSERT_EQ(d.ReadFrame(frame), 1);
  ASSERT_EQ(frame.width, 320);
  ASSERT_EQ(frame.height, 240);
  EXPECT_EQ(frame.At(10, 10), 0x00FF00u);
  EXPECT_EQ(frame.At(300, 10), 0xFF0000u);
  EXPECT_EQ(frame.At(300, 230), 0x0000FFu);
  // This point lies in the green half and under the strip: blue shows that the later 2D fill won.
  // Forty rows higher, above the strip, the green remains.
  EXPECT_EQ(frame.At(130, 230), 0x0000FFu);
  EXPECT_EQ(frame.At(130, 190), 0x00FF00u);
}

// The filtering OpenGL holds for the texture of the last draw.
struct GlFilter {
  GLint min = 0, mag = 0;
  GLfloat anisotropy = 0;
};
// Needs the device's OpenGL context to be current and the drawn texture still bound to unit 0, so
// call it straight after a draw.
GlFilter DrawnTextureFilter() {
  GlFilter f;
  glActiveTexture(GL_TEXTURE0);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &f.min);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &f.mag);
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &f.anisotropy);
  // Where the extension is missing, the anisotropy query raises an error and leaves the field at
  // 0. The loop empties the error state so that it does not surface in a later check.
  while (glGetError() != GL_NO_ERROR) {
  }
  return f;
}

// "Anisotropic" in a render-state script draws with OpenGL's anisotropic
// filtering at the driver's largest level. A second run of this test hides
// the extensions from Mesa: the filtering is linear there, said once.
TEST_F(DeviceDraw, AnisotropicFilteringReachesOpenGL) {
  // Mesa reads this variable, and a name with a leading minus hides that extension. The test reads
  // it too, to know which of the two results to expect.
  const char* hidden = std::getenv("MESA_EXTENSION_OVERRIDE");
  const bool offered = !(hidden && std::strstr(hidden, "-GL_EXT_texture_filter_anisotropic"));
  const float largest = dev->Info()->maxAnisotropy;
  if (offered) {
    EXPECT_GE(largest, 2.0f) << "Mesa offers anisotropic filtering";
  } else {
    EXPECT_EQ(largest, 0.0f);
  }
  auto texture = Texture(4, 4, PixelFormat::Xrgb8888(), [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; });
  ASSERT_EQ(dev->SetTexture(0, texture.get()), 1);
  // OpenGL keeps one anisotropy level per texture, so the third case, with only the magnifying
  // filter anisotropic, still expects the largest level while the minifying filter stays at
  // nearest.
  struct Case {
    const char* script;
    GLint min, mag;
    bool anisotropic;
  } cases[] = {
      {"TSSMinFilter Anisotropic\nTSSMagFilter Anisotropic", GL_LINEAR, GL_LINEAR, true},
      {"TSSMinFilter Point\nTSSMagFilter Point", GL_NEAREST, GL_NEAREST, false},
      {"TSSMinFilter Point\nTSSMagFilter Anisotropic", GL_NEAREST, GL_LINEAR, true},
      {"TSSMinFilter Linear\nTSSMagFilter Linear", GL_LINEAR, GL_LINEAR, false},
  };
  // The capture has to begin before the first draw, because the notice is printed once and would
  // otherwise be missed.
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    RenderStateBlock block;
    // The defaults go in first and the script then overrides the filters it names.
    SetDefaultRenderStates(block, "Anisotropic");
    ParseRenderStateScript(block, c.script);
    r.ApplyRenderStateBlock(block);
    DrawScreenQuad(0xFFFFFFFF);
    const GlFilter f = DrawnTextureFilter();
    EXPECT_EQ(f.min, c.min);
    EXPECT_EQ(f.mag, c.mag);
    if (offered) {
      // A level of 1 means no anisotropy. All cases draw the same texture, so the second and
      // fourth also show that the level set by the case before is taken back.
      EXPECT_EQ(f.anisotropy, c.anisotropic ? largest : 1.0f);
    }
  }
  const std::string said = testing::internal::GetCapturedStderr();
  // Counts how often the notice appears. Two cases ask for anisotropic filtering, yet without the
  // extension it may be printed just once.
  size_t times = 0;
  for (size_t at = said.find("no anisotropic filtering"); at != std::string::npos;
       at = said.find("no anisotropic filtering", at + 1))
    ++times;
  EXPECT_EQ(times, offered ? 0u : 1u) << said;
}

TEST_F(DeviceDraw, DrawingOutsideASceneReachesTheBackBufferAtOnceAndBadCallsAreRefused) {
  r.SetRenderState(gl::rs::kLighting, 0);
  r.SetTextureStageState(0, gl::tss::kColorOp, gl::tv::kSelectArg1);
  r.SetTextureStageState(0, gl::tss::kColorArg1, gl::tv::kArgDiffuse);
  // There is no BeginScene before this draw, and the pixel is read with no EndScene after it.
  DrawScreenQuad(0xFFFFFF00);
  EXPECT_EQ(At(1, 1), 0xFFFF00u);

  // Three vertices allow indices 0 to 2; the 3 would reach past the array, so the whole call is
  // refused.
  const uint16_t outside[3] = {0, 1, 3};
  EXPECT_EQ(dev->DrawIndexedPrimitive(gl::prim::kTriangleList, gl::fvf::kLitVertex, kTriangle, 3, outside, 3), 0);
  EXPECT_EQ(dev->DrawPrimitive(gl::prim::kTriangleList, 0x00E, kTriangle, 3), 0) << "blend weights";
  EXPECT_EQ(dev->DrawPrimitive(9, gl::fvf::kLitVertex, kTriangle, 3), 0);
  EXPECT_EQ(dev->DrawPrimitive(gl::prim::kTriangleList, gl::fvf::kLitVertex, nullptr, 3), 0);
  const uint16_t inside[3] = {0, 1, 2};
  // A valid call after the refusals shows that they did not leave the device unable to draw.
  EXPECT_EQ(dev->DrawIndexedPrimitive(gl::prim::kTriangleList, gl::fvf::kLitVertex, kTriangle, 3, inside, 3), 1);
}

}  // namespace
}  // namespace bwtest
