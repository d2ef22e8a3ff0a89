// Display drivers, their modes, and stepping through drivers, modes and filters.
#include <gtest/gtest.h>

#include "render/DisplayDriver.h"
#include "tests/render/DisplayTestSupport.h"

namespace bwtest {
namespace {

// The 8-bit mode and 700 x 500 are not rows of the table and drop out. The other four are sorted,
// so an index need not match the place in the source: 640 x 480 x 32 is at 1 there and gets index
// 2.
TEST(DisplayDriver, KeepsOnlyTableModesSortedByWidthHeightAndBits) {
  DriverSource source = FakeDriver(
      "card", {{640, 480, 8}, {640, 480, 32}, {640, 480, 16}, {320, 240, 32}, {1600, 1024, 24}, {700, 500, 16}});
  DisplayDriver driver(source, SupportedDisplayModes());
  ASSERT_TRUE(driver.IsUsable());
  ASSERT_EQ(driver.ModeCount(), 4);
  const char* expected[] = {"320 x 240 x 32", "640 x 480 x 16", "640 x 480 x 32", "1600 x 1024 x 24"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(driver.ModeName(i), expected[i]);
  EXPECT_EQ(driver.ModeName(4), "");
  EXPECT_EQ(driver.ModeName(-1), "");
  EXPECT_EQ(driver.FindMode(640, 480, 32), 2);
  EXPECT_EQ(driver.FindMode(640, 480, 8), -1);
  int w = 0, h = 0, b = 0;
  EXPECT_EQ(driver.GetMode(4, w, h, b), 0);
  ASSERT_EQ(driver.GetMode(3, w, h, b), 1);
  EXPECT_EQ(w, 1600);
  EXPECT_EQ(h, 1024);
  EXPECT_EQ(b, 24);
  EXPECT_EQ(driver.CurrentMode(), 0);
  // A listed mode moves the current index from 0 to 1; a mode not in the list gives 0 and leaves
  // the index alone.
  EXPECT_EQ(driver.SetDisplayMode(640, 480, 16), 1);
  EXPECT_EQ(driver.CurrentMode(), 1);
  EXPECT_EQ(driver.SetDisplayMode(700, 500, 16), 0);
  EXPECT_EQ(driver.CurrentMode(), 1);
}

TEST(DisplayDriver, DriversThatCannotOpenOrRenderAreKeptButNotUsed) {
  DriverSource broken = FakeDriver("broken", {{640, 480, 16}});
  broken.ok = false;
  DisplayDriver b(broken, SupportedDisplayModes());
  EXPECT_FALSE(b.IsUsable());
  EXPECT_EQ(b.ModeCount(), 0);
  EXPECT_EQ(b.Description(), "broken");

  DriverSource eightBit = FakeDriver("8-bit only", {{640, 480, 16}});
  // With these depths the only device is dropped while the driver stays usable, so IsUsable does
  // not promise a device.
  eightBit.devices[0].caps.renderBitDepths = 0x800;
  DisplayDriver e(eightBit, SupportedDisplayModes());
  EXPECT_TRUE(e.IsUsable());
  EXPECT_TRUE(e.Devices().empty());
  EXPECT_FALSE(e.HasHardwareDevice());

  DriverSource hardware = FakeDriver("card", {{640, 480, 16}});
  hardware.devices[0].caps.deviceCaps = 0x80000;
  EXPECT_TRUE(DisplayDriver(hardware, SupportedDisplayModes()).HasHardwareDevice());
}

// Rows 2 and 5 are equal, and removing one would shift the rows after it. A driver offering 320 x
// 240 x 32 still lists it once, as the four modes of the first test show.
TEST(DisplayDriver, SupportedTableHasItsTwentyFourRows) {
  const auto& t = SupportedDisplayModes();
  ASSERT_EQ(t.size(), 24u);
  EXPECT_EQ(t[2], (DisplayModeRow{320, 240, 32}));
  EXPECT_EQ(t[5], (DisplayModeRow{320, 240, 32}));
  EXPECT_EQ(t[23], (DisplayModeRow{1600, 1200, 32}));
}

// Works on the displays of the machine running the tests, so it checks rules that must hold
// anywhere instead of exact lists.
class MachineDrivers : public VideoTest {};

TEST_F(MachineDrivers, OneDriverPerDisplayWithEveryDepthFrom640x480AndAConfigSafeDescription) {
  std::vector<DriverSource> drivers = MachineDisplayDrivers();
  ASSERT_FALSE(drivers.empty());
  for (const DriverSource& d : drivers) {
    EXPECT_EQ(d.description.find(','), std::string::npos) << d.description;
    EXPECT_EQ(d.description.find('='), std::string::npos) << d.description;
    ASSERT_TRUE(d.ok) << "no OpenGL renderer";
    ASSERT_EQ(d.devices.size(), 1u);
    DisplayDriver driver(d, SupportedDisplayModes());
    // The set-up falls back to 640 x 480 at 16 bits when a full-screen mode is refused, so that
    // mode has to be there.
    for (int bits : {16, 24, 32}) EXPECT_GE(driver.FindMode(640, 480, bits), 0) << bits;
    // Nothing smaller than the interface: a fight's display holds it whole.
    for (int i = 0; i < driver.ModeCount(); ++i) {
      int w = 0, h = 0, bits = 0;
      ASSERT_TRUE(driver.GetMode(i, w, h, bits));
      EXPECT_TRUE(w >= 640 && h >= 480) << driver.ModeName(i);
    }
  }
}

// Use replaces the driver source and enumerates it but selects nothing; a test calls SelectDriver
// when it needs a current driver. Each fake driver has modes 0 to 2: 640 x 480 x 16, 800 x 600 x
// 16 and 800 x 600 x 32.
class DriverTable : public ::testing::Test {
 protected:
  void Use(int count) {
    // The count is captured by value because the renderer holds this function after Use has
    // returned.
    renderer.drivers = [count] {
      std::vector<DriverSource> list;
      for (int i = 0; i < count; ++i)
        list.push_back(FakeDriver("driver " + std::to_string(i), {{640, 480, 16}, {800, 600, 16}, {800, 600, 32}}));
      return list;
    };
    renderer.EnumerateDrivers(SupportedDisplayModes());
  }
  TestRenderer renderer;
};

// The seventh driver is dropped. An index outside 0 to 5 gives a fixed text, a name differing in
// case gives -1, and a null name gives 0, the same as a match on the first driver.
TEST_F(DriverTable, KeepsSixDriversAndNamesThem) {
  Use(7);
  EXPECT_EQ(renderer.DriverCount(), 6);
  EXPECT_EQ(renderer.DriverName(5), "driver 5");
  EXPECT_EQ(renderer.DriverName(-1), "No Drivers Available");
  EXPECT_EQ(renderer.DriverName(6), "No Drivers Available");
  EXPECT_EQ(renderer.FindDriver("driver 3"), 3);
  EXPECT_EQ(renderer.FindDriver("Driver 3"), -1);
  EXPECT_EQ(renderer.FindDriver(nullptr), 0);
}

TEST_F(DriverTable, SelectsTheConfiguredDriverOrTheFirst) {
  Use(3);
  renderer.SetDriverSetting("driver 2");
  renderer.SelectDriver();
  EXPECT_EQ(renderer.CurrentDriverIndex(), 2);
  // An unknown name goes back to the first driver; the earlier choice of 2 is not kept.
  renderer.SetDriverSetting("a card long gone");
  renderer.SelectDriver();
  EXPECT_EQ(renderer.CurrentDriverIndex(), 0);
}

TEST_F(DriverTable, StepsWrapAroundAndNeedACurrentDriver) {
  Use(2);
  // Both indices start on their last entry, so one step forward must wrap to 0 and one step back
  // must return.
  int mode = 2, driver = 1;
  renderer.NextDisplayMode(mode);
  renderer.NextDriver(driver);
  EXPECT_EQ(mode, 2) << "no current driver yet";
  EXPECT_EQ(driver, 1);
  EXPECT_EQ(renderer.CurrentDisplayMode(), -1);
  EXPECT_EQ(renderer.DisplayModeName(0), "");
  EXPECT_EQ(renderer.FindDisplayMode(640, 480, 16), -1);

  renderer.SelectDriver();
  renderer.NextDisplayMode(mode);
  EXPECT_EQ(mode, 0);
  renderer.PreviousDisplayMode(mode);
  EXPECT_EQ(mode, 2);
  renderer.NextDriver(driver);
  EXPECT_EQ(driver, 0);
  renderer.PreviousDriver(driver);
  EXPECT_EQ(driver, 1);
  EXPECT_EQ(renderer.DisplayModeName(2), "800 x 600 x 32");
  EXPECT_EQ(renderer.FindDisplayMode(800, 600, 16), 1);
}

// The ring runs Point, Linear, Anisotropic and back to Point. Names outside it, including the
// empty one and the lower-case linear, come back unchanged.
TEST(TextureFilters, CycleBothWaysAndLeaveUnknownNames) {
  struct Row {
    const char* from;
    const char* next;
    const char* previous;
  } rows[] = {{"Point", "Linear", "Anisotropic"},
              {"Linear", "Anisotropic", "Point"},
              {"Anisotropic", "Point", "Linear"},
              {"", "", ""},
              {"linear", "linear", "linear"}};
  for (const Row& r : rows) {
    std::string n = r.from, p = r.from;
    RenderDevice::NextTextureFilter(n);
    RenderDevice::PreviousTextureFilter(p);
    EXPECT_EQ(n, r.next) << r.from;
    EXPECT_EQ(p, r.previous) << r.from;
  }
}

}  // namespace
}  // namespace bwtest
