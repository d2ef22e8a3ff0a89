// The back buffer in memory and the device's copy of it kept in step: rows
// go to the device only when they changed, a fill is a clear, and what the
// device drew comes back into memory only when the memory is used.
#include <gtest/gtest.h>

#include "render/Image2D.h"
#include "tests/render/SceneTestSupport.h"

namespace bwtest {
namespace {

// The screen content for the renderer: one red rectangle, or nothing when draw is false. The test
// changes both fields between frames to control exactly which rows differ.
class RectHost : public RendererHost {
 public:
  void DrawCurrentScreen(Image2D* target) override {
    if (draw) target->Fill(0xFF0000, &rect);
  }
  bool draw = true;
  Rect rect{10, 10, 20, 20};
};

class PresentPath : public VideoTest {};

TEST_F(PresentPath, OnlyChangedRowsGoToTheDeviceAndAOneColourFrameIsAClear) {
  RectHost host;
  TestRenderer r;
  r.SetHost(&host);
  ASSERT_EQ(r.InitDisplay(WindowSettings(640, 480), 1), 1) << r.LastError();
  // A reference to the running totals, so later reads see new values; first, fills and rows below
  // are copies to measure against.
  const D3DDevice::SyncCounts& counts = r.Device3D()->SyncCountsSoFar();
  ASSERT_EQ(r.PresentFrame(), 1);
  const int first = counts.rowsUploaded;
  EXPECT_GT(first, 0);
  ASSERT_EQ(r.PresentFrame(), 1);
  EXPECT_EQ(counts.rowsUploaded, first) << "the same frame again sends nothing";

  host.rect = Rect{10, 100, 20, 110};
  ASSERT_EQ(r.PresentFrame(), 1);
  // One span is sent: 10 rows to erase, 10 newly drawn and the 80 unchanged rows between them.
  EXPECT_EQ(counts.rowsUploaded - first, 100) << "rows 10 to 109: where the old and the new rectangle are";
  bmp::RgbImage frame;
  ASSERT_EQ(r.Device3D()->ReadFrame(frame), 1);
  EXPECT_EQ(frame.At(15, 15), 0x000000u);
  EXPECT_EQ(frame.At(15, 105), 0xFF0000u);

  host.draw = false;
  const int fills = counts.fills, rows = counts.rowsUploaded;
  // With nothing drawn the frame has one colour, so it goes over as one more fill and no rows,
  // although the old rectangle had to vanish.
  ASSERT_EQ(r.PresentFrame(), 1);
  EXPECT_EQ(counts.fills, fills + 1);
  EXPECT_EQ(counts.rowsUploaded, rows);
  ASSERT_EQ(r.Device3D()->ReadFrame(frame), 1);
  EXPECT_EQ(frame.At(15, 105), 0x000000u);
}

TEST_F(PresentPath, DrawingAfterTheSceneGoesOverItAndAWholeFillForgetsIt) {
  TestRenderer r;
  ASSERT_TRUE(r.SetUpWindow(64, 48)) << r.LastError();
  const Vector3 towardTheSquare(0, 0, 1);
  r.SetupLights(nullptr, &towardTheSquare);
  auto square = FacingSquare();
  ModelInstance instance;
  instance.SetModel(square.get());
  Surface& back = *r.BackBuffer();
  const D3DDevice::SyncCounts& counts = r.Device3D()->SyncCountsSoFar();

  back.Fill(0, nullptr);
  r.BuildBuckets(&instance, Matrix4::Identity());
  r.DrawBuckets();
  EXPECT_EQ(counts.readBacks, 0) << "nothing has used the memory yet";
  const Rect corner{30, 22, 34, 26};
  // This fill covers part of the buffer, so the pixels around it must survive and the drawn scene
  // has to be read back first. (32, 24) lies inside the corner, (20, 20) outside.
  back.Fill(0x0000FF, &corner);
  EXPECT_EQ(counts.readBacks, 1);
  EXPECT_EQ(PixelAt(back, 20, 20), 0xFFFFFFu) << "the scene came back into memory";
  ASSERT_EQ(r.Device3D()->Present(), 1);
  bmp::RgbImage frame;
  ASSERT_EQ(r.Device3D()->ReadFrame(frame), 1);
  EXPECT_EQ(frame.At(20, 20), 0xFFFFFFu);
  EXPECT_EQ(frame.At(32, 24), 0x0000FFu);

  // The buckets must be filled again, since DrawBuckets empties them.
  r.BuildBuckets(&instance, Matrix4::Identity());
  r.DrawBuckets();
  // Must drop the scene on the device as well, or the next Present would still show the square.
  back.Fill(0, nullptr);
  EXPECT_EQ(counts.readBacks, 1) << "a whole fill needs nothing of the scene";
  ASSERT_EQ(r.Device3D()->Present(), 1);
  ASSERT_EQ(r.Device3D()->ReadFrame(frame), 1);
  EXPECT_EQ(frame.At(20, 20), 0x000000u);
}

}  // namespace
}  // namespace bwtest
