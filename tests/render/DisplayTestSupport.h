// Shared pieces of the display and device tests: a renderer with drivers the
// test chooses, the vertex layouts, and pixel reading.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/gl/DeviceTypes.h"
#include "render/SceneRenderer.h"

namespace bwtest {

namespace gl = platform::gl;

// A vertex in screen pixels (layout 0x1C4).
struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float u, v;
};

// A vertex to transform and light (layout 0x152).
struct LitVertex {
  float x, y, z, nx, ny, nz;
  uint32_t diffuse;
  float u, v;
};

// A renderer standing alone, with the machine's drivers unless the test
// hands in its own.
class TestRenderer : public SceneRenderer {
 public:
  TestRenderer() = default;
  ~TestRenderer() override = default;
  std::function<std::vector<DriverSource>()> drivers;
  DisplayState state = DisplayState::Ok;
  using SceneRenderer::DisplayState;
  using SceneRenderer::driversEnumerated_;
  void SetDriverSetting(const std::string& description) { displayDriver_ = description; }
  void SetDetail(int detail) { gfxDetail_ = detail; }
  // The display without the settings' checks: the machine's drivers, a window
  // of its own.
  bool SetUpWindow(int width, int height) {
    EnumerateDrivers(SupportedDisplayModes());
    return InitWindowed(width, height) == 1;
  }
  bool SetUpFullScreen(int width, int height, int bits) {
    EnumerateDrivers(SupportedDisplayModes());
    return InitFullScreen(width, height, bits) == 1;
  }

 protected:
  std::vector<DriverSource> QueryDrivers() override { return drivers ? drivers() : SceneRenderer::QueryDrivers(); }
  DisplayState TestDisplay() override { return state; }
};

// A driver offering these modes and one software device.
inline DriverSource FakeDriver(const std::string& description, std::vector<DisplayModeRow> modes) {
  DriverSource d;
  d.description = description;
  d.name = "fake";
  d.modes = std::move(modes);
  DriverSource::Device dev;
  dev.name = "fake device";
  dev.caps.renderBitDepths = 0x100 | 0x200 | 0x400;
  d.devices.push_back(dev);
  return d;
}

inline GraphicsSettings WindowSettings(int width = 64, int height = 48, int bits = 16) {
  GraphicsSettings s;
  s.fsDisplayWidth = s.fs3DDisplayWidth = width;
  s.fsDisplayHeight = s.fs3DDisplayHeight = height;
  s.bitsPerPixel = bits;
  s.hardware3D = 1;
  s.magMinFiltering = "Linear";
  s.gfxDetail = 1;
  return s;
}

// The pixel of a surface as 0x00RRGGBB.
inline uint32_t PixelAt(Surface& s, int x, int y) {
  LockedSurface l;
  if (s.Lock(l) != 0) return 0xFFFFFFFFu;
  const PixelLayout layout(l.format);
  const int bytes = l.format.BytesPerPixel();
  uint32_t p = ReadPixel(l.bits + static_cast<size_t>(y) * l.pitch + x * bytes, bytes);
  s.Unlock(false);
  return layout.ToArgb(p) & 0x00FFFFFFu;
}

inline int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

// Each channel within tolerance.
inline ::testing::AssertionResult NearRgb(uint32_t actual, uint32_t expected, int tolerance) {
  for (int shift : {16, 8, 0})
    if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not within " << std::dec
                                           << tolerance << " of 0x" << std::hex << expected;
  return ::testing::AssertionSuccess();
}

// A fixture that starts the video subsystem (the off-screen driver).
class VideoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(platform::Init()); }
};

}  // namespace bwtest
