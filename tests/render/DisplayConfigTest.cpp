// The graphics settings: their section of the configuration file, equality
// and the repair of values no display can have.
#include <gtest/gtest.h>

#include "render/GraphicsSettings.h"
#include "tests/render/DisplayTestSupport.h"
#include "tests/support/TestSupport.h"

namespace bwtest {
namespace {

// The Sound section holds a correctly spelt FullScreen=1 and the graphics section only a
// lower-case one, so fullScreen stays 0 unless sections or letter case are ignored. CRLF line ends
// and spaces around an equals sign must not disturb the values.
TEST(GraphicsConfig, ReadsTheSectionsKeysExactly) {
  TempDir dir;
  const std::string path = dir.Write("Brawlworks.cfg",
                                     "[Begin Sound Config]\r\nFullScreen=1\r\n[End Sound Config]\r\n"
                                     "[Begin Graphics Config]\r\n"
                                     "3DHardware=0\r\n"
                                     "fullscreen=1\r\n"
                                     "FSDisplayWidth = 800\r\n"
                                     "FSDisplayHeight=600\r\n"
                                     "FS3DDisplayWidth=1024\r\n"
                                     "BitsPerPixel=32\r\n"
                                     "GfxDetail=x\r\n"
                                     "MagMinFiltering=Point\r\n"
                                     "DisplayDriver=Fast Card - Display 2\r\n"
                                     "[End Graphics Config]\r\n");
  // The starting sizes differ from the file's, so a match proves a read; FS3DDisplayHeight is not
  // in the file and keeps the 480 from here.
  GraphicsSettings s = WindowSettings(640, 480);
  // Starting at 1 tells GfxDetail=x being read as 0 apart from the key being skipped, which would
  // leave the 1.
  s.gfxDetail = 1;
  ASSERT_EQ(graphics_config::Read(path, s), 1);
  EXPECT_EQ(s.hardware3D, 0);
  EXPECT_EQ(s.fullScreen, 0) << "keys are case-sensitive";
  EXPECT_EQ(s.fsDisplayWidth, 800);
  EXPECT_EQ(s.fsDisplayHeight, 600);
  EXPECT_EQ(s.fs3DDisplayWidth, 1024);
  EXPECT_EQ(s.fs3DDisplayHeight, 480) << "absent keys keep their values";
  EXPECT_EQ(s.bitsPerPixel, 32);
  EXPECT_EQ(s.gfxDetail, 0) << "no digits read as 0";
  EXPECT_EQ(s.magMinFiltering, "Point");
  EXPECT_EQ(s.displayDriver, "Fast Card - Display 2");

  // A missing file, an empty path and a file without the section all give 0.
  EXPECT_EQ(graphics_config::Read(dir.File("missing.cfg"), s), 0);
  EXPECT_EQ(graphics_config::Read("", s), 0);
  EXPECT_EQ(graphics_config::Read(dir.Write("other.cfg", "[Begin Sound Config]\n[End Sound Config]\n"), s), 0);
}

// The old section has one key and the new one ten in a fixed order, put in the old one's place
// while the sections around it stay byte for byte. The whole file is compared, so a changed key
// order fails.
TEST(GraphicsConfig, WritesTheSectionInItsOrderKeepingTheRest) {
  TempDir dir;
  const std::string path = dir.Write("Brawlworks.cfg",
                                     "[Begin Game Config]\nForces=1\n[End Game Config]\n"
                                     "[Begin Graphics Config]\nFullScreen=1\n[End Graphics Config]\n"
                                     "[Begin Sound Config]\nVolume=3\n[End Sound Config]\n");
  GraphicsSettings s = WindowSettings(800, 600, 32);
  s.fs3DDisplayWidth = 1024;
  s.fs3DDisplayHeight = 768;
  s.hardware3D = 0;
  s.gfxDetail = 1;
  s.magMinFiltering = "Anisotropic";
  // The driver line takes the name passed here, which is why s.displayDriver is filled in by hand
  // before the comparison below.
  ASSERT_EQ(graphics_config::Write(path, s, "Fast Card - Display 1"), 1);
  EXPECT_EQ(ReadFileBytes(path),
            "[Begin Game Config]\nForces=1\n[End Game Config]\n"
            "[Begin Graphics Config]\n3DHardware=0\nFullScreen=0\nFSDisplayWidth=800\nFSDisplayHeight=600\n"
            "FS3DDisplayWidth=1024\nFS3DDisplayHeight=768\nBitsPerPixel=32\nGfxDetail=1\n"
            "MagMinFiltering=Anisotropic\nDisplayDriver=Fast Card - Display 1\n[End Graphics Config]\n"
            "[Begin Sound Config]\nVolume=3\n[End Sound Config]\n");
  GraphicsSettings back = WindowSettings(1, 1, 1);
  ASSERT_EQ(graphics_config::Read(path, back), 1);
  // The path is not a key of the section, so it is copied to keep it out of the comparison.
  s.configPath = back.configPath;
  s.displayDriver = "Fast Card - Display 1";
  EXPECT_TRUE(GraphicsSettingsEqual(s, back));
}

TEST(GraphicsConfig, TheDriverLineKeepsTheChosenDriverWithoutACurrentOne) {
  TempDir dir;
  // The bare file names below land in the temporary directory only because it is the working
  // directory.
  ScopedChdir here(dir.Path());
  {
    TestRenderer r;
    r.SetDriverSetting("Fast Card - Display 1");
    ASSERT_EQ(r.WriteGraphicsConfig("a.cfg"), 1);
    // With no setting and no drivers enumerated, the line is still written, with a fixed text in
    // place of a name.
    TestRenderer none;
    ASSERT_EQ(none.WriteGraphicsConfig("b.cfg"), 1);
    EXPECT_EQ(none.WriteGraphicsConfig(""), 0);
    EXPECT_EQ(none.WriteGraphicsConfig(nullptr), 0);
  }
  EXPECT_NE(ReadFileBytes(dir.File("a.cfg")).find("DisplayDriver=Fast Card - Display 1\n"), std::string::npos);
  EXPECT_NE(ReadFileBytes(dir.File("b.cfg")).find("DisplayDriver=None Selected\n"), std::string::npos);
}

// Each change goes to a fresh copy of base, so one field differs per round and a field missed by
// the comparison shows up by its index. Changing deviceId at element 3 reaches past its first
// element. A new field in GraphicsSettings needs its own entry here to be covered.
TEST(GraphicsSettings, EqualOnlyWhenEveryFieldIs) {
  GraphicsSettings base = WindowSettings(640, 480);
  base.displayDriver = "card";
  base.configPath = "Brawlworks.cfg";
  EXPECT_TRUE(GraphicsSettingsEqual(base, base));
  EXPECT_FALSE(GraphicsSettingsDiffer(base, base));
  std::vector<std::function<void(GraphicsSettings&)>> changes = {
      [](GraphicsSettings& s) { s.fsDisplayWidth = 800; },   [](GraphicsSettings& s) { s.fsDisplayHeight = 1; },
      [](GraphicsSettings& s) { s.fs3DDisplayWidth = 1; },   [](GraphicsSettings& s) { s.fs3DDisplayHeight = 1; },
      [](GraphicsSettings& s) { s.bitsPerPixel = 32; },      [](GraphicsSettings& s) { s.hardware3D = 0; },
      [](GraphicsSettings& s) { s.fullScreen = 1; },         [](GraphicsSettings& s) { s.deviceId[3] = 1; },
      [](GraphicsSettings& s) { s.displayDriver = "Card"; }, [](GraphicsSettings& s) { s.magMinFiltering = "linear"; },
      [](GraphicsSettings& s) { s.configPath = "x.cfg"; },   [](GraphicsSettings& s) { s.gfxDetail = 0; }};
  for (size_t i = 0; i < changes.size(); ++i) {
    GraphicsSettings other = base;
    changes[i](other);
    EXPECT_FALSE(GraphicsSettingsEqual(base, other)) << "change " << i;
    EXPECT_TRUE(GraphicsSettingsDiffer(other, base)) << "change " << i;
  }
}

// The result tells whether anything was changed. The two sizes are judged separately, each as a
// pair: a width of 0 discards the valid 768 as well and gives 640 x 480, while 1600 x 1024 stays.
TEST(GraphicsSettings, RepairReplacesWhatNoDisplayCanHave) {
  GraphicsSettings good = WindowSettings(1024, 768, 24);
  good.fs3DDisplayWidth = 1600;
  good.fs3DDisplayHeight = 1200;
  GraphicsSettings s = good;
  EXPECT_FALSE(graphics_config::Repair(s));
  EXPECT_TRUE(GraphicsSettingsEqual(s, good));

  s.fsDisplayWidth = 0;
  s.fs3DDisplayHeight = 1024;  // 1600 x 1024 is supported
  s.bitsPerPixel = 7;
  s.magMinFiltering = "Bilinear";
  s.fullScreen = 5;
  EXPECT_TRUE(graphics_config::Repair(s));
  EXPECT_EQ(s.fsDisplayWidth, 640);
  EXPECT_EQ(s.fsDisplayHeight, 480);
  EXPECT_EQ(s.fs3DDisplayWidth, 1600);
  EXPECT_EQ(s.fs3DDisplayHeight, 1024);
  EXPECT_EQ(s.bitsPerPixel, 16);
  EXPECT_EQ(s.magMinFiltering, "Linear");
  EXPECT_EQ(s.fullScreen, 1);

  // A size of the table smaller than the interface (an older settings file).
  s = good;
  s.fs3DDisplayWidth = 320;
  s.fs3DDisplayHeight = 240;
  // The other fields come from good, so the true result is due to the 320 x 240 size alone.
  EXPECT_TRUE(graphics_config::Repair(s));
  EXPECT_EQ(s.fs3DDisplayWidth, 640);
  EXPECT_EQ(s.fs3DDisplayHeight, 480);
}

}  // namespace
}  // namespace bwtest
