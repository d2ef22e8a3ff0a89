// Helpers of the surface, picture and font tests: small surfaces in a chosen
// format, raw pixel access, and a shared surface device for the test's life.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "render/PixelFormat.h"
#include "render/Surface.h"

namespace rendertest {

// A surface of the format, registered in no list.
inline std::unique_ptr<Surface> MakeSurface(SurfaceDevice& device, const PixelFormat& f, int w, int h) {
  auto s = std::make_unique<Surface>();
  SurfaceDesc d;
  d.flags = surfdesc::kCaps | surfdesc::kWidth | surfdesc::kHeight | surfdesc::kPixelFormat;
  d.caps = surfcaps::kOffscreenPlain | surfcaps::kSystemMemory;
  d.width = w;
  d.height = h;
  d.pixelFormat = f;
  EXPECT_EQ(s->Create(&device, d, 0), 1);
  return s;
}

inline uint32_t Get(const Surface& s, int x, int y) {
  const SurfaceBuffer& b = *s.Buffer();
  return ReadPixel(b.Row(y) + x * b.format.BytesPerPixel(), b.format.BytesPerPixel());
}

inline void Set(Surface& s, int x, int y, uint32_t v) {
  SurfaceBuffer& b = *s.Buffer();
  WritePixel(b.Row(y) + x * b.format.BytesPerPixel(), b.format.BytesPerPixel(), v);
}

inline void FillRaw(Surface& s, uint32_t v) {
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) Set(s, x, y, v);
}

// A shared surface device (5-6-5 display) for the life of a test.
class SharedDeviceTest : public ::testing::Test {
 protected:
  SharedDeviceTest() : device(PixelFormat::Rgb565()) { SetSharedSurfaceDevice(&device); }
  ~SharedDeviceTest() override { SetSharedSurfaceDevice(nullptr); }
  SurfaceDevice device;
};

// Runs ImageMagick's convert; false when it is not installed or fails.
inline bool HaveConvert() { return std::system("command -v convert >/dev/null 2>&1") == 0; }
inline bool Convert(const std::string& args) { return std::system(("convert " + args + " 2>/dev/null").c_str()) == 0; }

}  // namespace rendertest
