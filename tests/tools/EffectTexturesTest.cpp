// The effect textures of the generated data set: the particles', the damage
// marks' and the weapon trail's, each found by the name the game asks for,
// a square picture with alpha that the game's TGA reader takes, transparent
// at its edges (quads and marks never show their borders), not empty; and
// each with a render-state script that draws it sorted and blended (marks
// clamped, so that a mark is never repeated across a face).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "render/RenderStateScript.h"
#include "render/TgaFile.h"
#include "render/particles/ParticleEffect.h"
#include "tests/support/TestSupport.h"

namespace {

bool HaveDataSet() { return std::filesystem::exists(bwtest::ProgramDir() + "/Graphics"); }

struct Texture {
  std::string name;  // as the game asks for it
  bool mark;         // a damage mark
};

std::vector<Texture> EffectTextures() {
  std::vector<Texture> list;
  for (const char* n : {"spark", "smoke0", "radiowave", "firepuff_white", "firelick_white"})
    list.push_back({std::string("Graphics\\Main Game\\") + n + ".tga", false});
  // The explosion's eight frames, named as the effect names them.
  for (int k = 0; k < 8; ++k)
    list.push_back({ParticleFrameName("Graphics\\Main Game\\ExplosionB000.tga", k), false});
  for (const char* n : {"batter01", "batter02", "pierce01", "pierce02", "slash01", "slash02", "fire"})
    list.push_back({std::string("\\Graphics\\Main Game\\ch_damage_") + n + ".tga", true});
  list.push_back({"\\models\\other\\maps\\Swoosh.tga", false});
  return list;
}

TEST(DatasetEffects, TexturesAreSquarePicturesWithAlphaClearAtTheirEdges) {
  ASSERT_TRUE(HaveDataSet()) << "the data set has not been generated";
  for (const Texture& t : EffectTextures()) {
    SCOPED_TRACE(t.name);
    const std::string path = platform::ResolveDataPath(bwtest::ProgramDir(), t.name);
    ASSERT_FALSE(path.empty()) << "not found";
    tga::Image image;
    std::string why;
    ASSERT_TRUE(tga::Decode(bwtest::ReadFileBytes(path), image, &why)) << why;
    const int w = image.header.width, h = image.header.height;
    EXPECT_EQ(image.header.pixelDepth, 32);
    EXPECT_EQ(w, h);
    EXPECT_TRUE(w == 32 || w == 64) << w;
    auto alpha = [&](int x, int y) { return image.pixels[(static_cast<size_t>(y) * w + x) * 4 + 3]; };
    int seen = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) seen += alpha(x, y) > 32 ? 1 : 0;
    EXPECT_GT(seen, 0) << "something shows";
    // A ribbon reaches its ends; everything else fades out before its edges.
    if (t.name.find("Swoosh") == std::string::npos) {
      int edge = 0;
      for (int i = 0; i < w; ++i) edge = std::max({edge, int{alpha(i, 0)}, int{alpha(i, h - 1)}, int{alpha(0, i)},
                                                   int{alpha(w - 1, i)}});
      EXPECT_LE(edge, t.mark ? 0 : 16);
    }
  }
}

TEST(DatasetEffects, ScriptsDrawThemSortedAndBlended) {
  ASSERT_TRUE(HaveDataSet()) << "the data set has not been generated";
  for (const Texture& t : EffectTextures()) {
    SCOPED_TRACE(t.name);
    const std::string script =
        platform::ResolveDataPath(bwtest::ProgramDir(), RenderStateScriptPath(t.name));
    ASSERT_FALSE(script.empty()) << "no script";
    RenderStateBlock block;
    SetDefaultRenderStates(block, "Linear");
    ASSERT_EQ(LoadRenderStateScript(block, script.c_str()), 1);
    EXPECT_EQ(block.sortType, 1);
    EXPECT_EQ(block.alphaBlend, 1);
    EXPECT_EQ(block.zWrite, 0);
    EXPECT_EQ(block.cullMode, 1) << "both sides";
    if (t.mark) {
      EXPECT_EQ(block.tssAddress, 3) << "clamped";
    } else {
      EXPECT_EQ(block.lighting, 0) << "particles and trails are not lit";
    }
  }
}

}  // namespace
