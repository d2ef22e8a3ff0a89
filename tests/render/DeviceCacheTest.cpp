// The state caches in front of the 3D device and the light table.
#include <gtest/gtest.h>

#include "tests/render/DisplayTestSupport.h"

namespace bwtest {
namespace {

// Checks that the caches of render states and texture stage states hold what the device accepted
// and nothing else, and that the light table keeps its size within bounds. Each test begins with a
// renderer that has no device; SetUpWindow creates one, and calling it again replaces the device
// and empties both caches. A refused setting returns 0 and leaves the cached value as it was.
class DeviceCache : public VideoTest {
 protected:
  TestRenderer r;
};

TEST_F(DeviceCache, HoldsOnlyValuesTheDeviceTook) {
  const RenderStateCache& rs = r.RenderStates();
  const TextureStageCache& ts = r.TextureStages();
  // Without a device nothing is sent and nothing is kept.
  EXPECT_EQ(r.SetRenderState(gl::rs::kAlphaBlendEnable, 1), 0);
  EXPECT_EQ(r.SetTextureStageState(0, gl::tss::kColorOp, gl::tv::kAdd), 0);
  EXPECT_FALSE(rs.Known(gl::rs::kAlphaBlendEnable));
  EXPECT_FALSE(ts.Known(TextureStageCache::Slot(0, gl::tss::kColorOp)));

  ASSERT_TRUE(r.SetUpWindow(64, 48)) << r.LastError();
  EXPECT_EQ(r.SetRenderState(gl::rs::kAlphaBlendEnable, 1), 1);
  EXPECT_TRUE(rs.Holds(gl::rs::kAlphaBlendEnable, 1));
  // Repeating a held value also reports success, so callers need not know whether it was already
  // set.
  EXPECT_EQ(r.SetRenderState(gl::rs::kAlphaBlendEnable, 1), 1);

  EXPECT_EQ(r.SetRenderState(gl::rs::kCullMode, 2), 1);
  EXPECT_EQ(r.SetRenderState(gl::rs::kCullMode, 7), 0) << "no such cull mode";
  EXPECT_TRUE(rs.Holds(gl::rs::kCullMode, 2));
  EXPECT_EQ(r.SetRenderState(200, 1), 0) << "no such state";

  EXPECT_EQ(r.SetTextureStageState(0, gl::tss::kColorOp, gl::tv::kAdd), 1);
  EXPECT_TRUE(ts.Holds(TextureStageCache::Slot(0, gl::tss::kColorOp), gl::tv::kAdd));
  EXPECT_EQ(r.SetTextureStageState(0, gl::tss::kColorOp, 99), 0);
  EXPECT_TRUE(ts.Holds(TextureStageCache::Slot(0, gl::tss::kColorOp), gl::tv::kAdd));
  // Stages and types beyond the cache are sent every time, never kept.
  EXPECT_EQ(r.SetTextureStageState(5, gl::tss::kColorOp, gl::tv::kDisable), 1);
  // The device itself sets the limit here: it takes stage 5 but refuses stage 9 and, below, type
  // 40.
  EXPECT_EQ(r.SetTextureStageState(9, gl::tss::kColorOp, gl::tv::kDisable), 0);
  EXPECT_EQ(r.SetTextureStageState(0, 40, 1), 0);
}

TEST_F(DeviceCache, ANewDeviceForgetsTheCacheSoItsFirstSettingsAreSent) {
  ASSERT_TRUE(r.SetUpWindow(64, 48));
  ASSERT_EQ(r.SetRenderState(gl::rs::kLighting, 0), 1);
  ASSERT_EQ(r.SetTextureStageState(0, gl::tss::kColorOp, gl::tv::kSelectArg1), 1);
  ASSERT_TRUE(r.SetUpWindow(64, 48));  // the display made again: a new device with lighting on
  // A value surviving from the old device would make the next identical setting look redundant,
  // and the new device would stay lit.
  EXPECT_FALSE(r.RenderStates().Known(gl::rs::kLighting));
  EXPECT_FALSE(r.TextureStages().Known(TextureStageCache::Slot(0, gl::tss::kColorOp)));

  // The same values again must reach the new device: unlit, the colour shows.
  ASSERT_EQ(r.SetRenderState(gl::rs::kLighting, 0), 1);
  ASSERT_EQ(r.SetTextureStageState(0, gl::tss::kColorOp, gl::tv::kSelectArg1), 1);
  ASSERT_EQ(r.SetTextureStageState(0, gl::tss::kColorArg1, gl::tv::kArgDiffuse), 1);
  // The normals are zero, so directional light could add no diffuse colour; full red at the centre
  // shows that the unlit setting arrived.
  const LitVertex v[3] = {{0, 20, 0, 0, 0, 0, 0xFFFF0000, 0, 0},
                          {17.3f, -10, 0, 0, 0, 0, 0xFFFF0000, 0, 0},
                          {-17.3f, -10, 0, 0, 0, 0, 0xFFFF0000, 0, 0}};
  ASSERT_EQ(r.Device3D()->DrawPrimitive(gl::prim::kTriangleList, gl::fvf::kLitVertex, v, 3), 1);
  EXPECT_EQ(PixelAt(*r.BackBuffer(), 32, 24), 0xFF0000u);
}

TEST_F(DeviceCache, TheLightTableIsBoundedAndSentAgainOnRequest) {
  ASSERT_TRUE(r.SetUpWindow(64, 48));
  ASSERT_EQ(r.LightCount(), 1);
  gl::LightRecord l;
  l.type = gl::light::kPoint;
  l.range = 10;
  // With a count of 1 the last valid index is 0, so this call is ignored and Light(1) is null.
  r.SetLight(1, l);
  EXPECT_EQ(r.Light(1), nullptr);
  EXPECT_EQ(r.Light(0)->type, gl::light::kDirectional);

  r.SetLightCount(3);
  ASSERT_EQ(r.LightCount(), 3);
  EXPECT_EQ(r.Light(2)->type, gl::light::kNone) << "new records light nothing until set";
  r.SetLight(2, l);
  EXPECT_EQ(r.Light(2)->range, 10.0f);
  r.ReapplyLights();
  // Counts out of range are clamped, not refused: -4 becomes 0 and 1 << 30 becomes kMaxLightCount.
  r.SetLightCount(-4);
  EXPECT_EQ(r.LightCount(), 0);
  r.SetLightCount(1 << 30);
  EXPECT_EQ(r.LightCount(), RenderDevice::kMaxLightCount);
}

}  // namespace
}  // namespace bwtest
