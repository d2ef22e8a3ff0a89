// Render-state scripts: the words of each key, the token pairing, the file
// beside a texture, and applying a block through the caches.
#include <gtest/gtest.h>

#include "render/RenderStateScript.h"
#include "tests/render/DisplayTestSupport.h"
#include "tests/support/TestSupport.h"

namespace bwtest {
namespace {

// Sets the defaults first and lets the script overwrite them, so a field no valid pair names keeps
// its default. The tests use this to tell a key that was read from one that was skipped.
RenderStateBlock Parsed(std::string_view script, std::string_view filtering = "Linear") {
  RenderStateBlock b;
  SetDefaultRenderStates(b, filtering);
  ParseRenderStateScript(b, script);
  return b;
}

TEST(RenderStateScript, DefaultsDependOnTheFilterSetting) {
  // Only Linear gives 2. Anisotropic falls back to 1 like Point, although a script can ask for
  // anisotropic filtering by name.
  for (auto [setting, filter] : {std::pair{"Linear", 2}, std::pair{"Point", 1}, std::pair{"Anisotropic", 1}}) {
    RenderStateBlock b = Parsed("", setting);
    EXPECT_EQ(b.tssMinFilter, filter) << setting;
    EXPECT_EQ(b.tssMagFilter, filter) << setting;
    EXPECT_EQ(b.alphaFunc, 1);
    EXPECT_EQ(b.cullMode, 3);
    EXPECT_EQ(b.srcBlend, 2);
    EXPECT_EQ(b.dstBlend, 1);
    EXPECT_EQ(b.zFunc, 2);
    EXPECT_EQ(b.lighting, 1);
    EXPECT_EQ(b.colorKeyHigh, 0xFFFFFFFFu);
  }
}

// Words are matched by exact case: TRUE and t switch alpha on, True does not. A word that is not
// known still writes a value, and not always the default: D3DCMP_Less sets zFunc to 1, where the
// default is 2. Numbers are read up to the first other character, so 3abc is 3 and x is 0.
TEST(RenderStateScript, EachKeyReadsItsWords) {
  struct Case {
    const char* script;
    // A pointer to the member the key should set, which lets one loop check fields of different
    // names. It only fits the int32_t fields; the colour keys have their own test.
    int32_t RenderStateBlock::*field;
    int32_t value;
  } cases[] = {
      {"EnableAlpha TRUE", &RenderStateBlock::alphaBlend, 1},
      {"EnableAlpha True", &RenderStateBlock::alphaBlend, 0},
      {"EnableAlpha t", &RenderStateBlock::alphaBlend, 1},
      {"EnableLight Not On Your Life, Charlie!", &RenderStateBlock::lighting, 0},
      {"ZWrite false", &RenderStateBlock::zWrite, 0},
      {"AlphaFunc D3DCMP_GREATEREQUAL", &RenderStateBlock::alphaFunc, 7},
      {"ZFunc D3DCMP_Less", &RenderStateBlock::zFunc, 1},
      {"CullMode D3DCULL_CW", &RenderStateBlock::cullMode, 2},
      {"CullMode none", &RenderStateBlock::cullMode, 1},
      {"SrcBlend D3DBLEND_SRCALPHA", &RenderStateBlock::srcBlend, 5},
      {"DstBlend D3DBLEND_BOTHINVSRCALPHA", &RenderStateBlock::dstBlend, 13},
      {"DstBlend ZERO", &RenderStateBlock::dstBlend, 2},
      {"AlphaRef 128", &RenderStateBlock::alphaRef, 128},
      {"AlphaRef x", &RenderStateBlock::alphaRef, 0},
      {"ZBias 3abc", &RenderStateBlock::zBias, 3},
      {"FillMode WIREFRAME", &RenderStateBlock::fillMode, 2},
      {"FillMode lines", &RenderStateBlock::fillMode, 3},
      {"SortType ALPHA", &RenderStateBlock::sortType, 1},
      {"SortType 1", &RenderStateBlock::sortType, 1},
      {"SortType 2", &RenderStateBlock::sortType, 0},
      {"TSSAddress CLAMP", &RenderStateBlock::tssAddress, 3},
      {"TSSAddress 4", &RenderStateBlock::tssAddress, 4},
      {"TSSColorOp MODULATE2X", &RenderStateBlock::tssColorOp, 5},
      {"TSSAlphaOp DOTPRODUCT3", &RenderStateBlock::tssAlphaOp, 24},
      {"TSSAlphaOp Modulate", &RenderStateBlock::tssAlphaOp, 2},
      {"TSSColorArg1 DIFFUSE", &RenderStateBlock::tssColorArg1, 0},
      {"TSSColorArg2 ALPHAREPLICATE", &RenderStateBlock::tssColorArg2, 32},
      {"TSSAlphaArg2 nothing", &RenderStateBlock::tssAlphaArg2, 2},
      {"TSSMinFilter Anisotropic", &RenderStateBlock::tssMinFilter, 3},
      {"TSSMagFilter Anisotropic", &RenderStateBlock::tssMagFilter, 5},
      {"TSSMagFilter GaussianCubic", &RenderStateBlock::tssMagFilter, 4},
      {"TSSMinFilter FlatCubic", &RenderStateBlock::tssMinFilter, 1},
  };
  // In the EnableLight case the words after Not form two more pairs, On with Your and Life, with
  // Charlie!, whose keys are unknown and change nothing.
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.script).*c.field, c.value) << c.script;
}

TEST(RenderStateScript, ColourKeysReadHexAndPixelPositions) {
  RenderStateBlock b = Parsed("ColorKeyEnable TRUE\nColorKeyValue FF00FF");
  EXPECT_EQ(b.colorKeyEnable, 1);
  EXPECT_EQ(b.colorKeyValue, 0xFF00FFu);
  EXPECT_EQ(Parsed("ColorKeyValue 0x00ff00").colorKeyValue, 0x00FF00u);
  // Ten digits do not fit 32 bits; the leading 1 and 2 drop out.
  EXPECT_EQ(Parsed("ColorKeyValue 123456789A").colorKeyValue, 0x3456789Au) << "the last eight digits";
  // Read as hex without a prefix, so 10 is sixteen.
  EXPECT_EQ(Parsed("ColorKeyHigh 10").colorKeyHigh, 0x10u);

  b = Parsed("ColorKeyPixel 3,4");
  // The key does two things: it sets the flag and stores the position. A comma does not separate
  // tokens, so 3,4 arrives as one value.
  EXPECT_EQ(b.colorKeyPixel, 1);
  EXPECT_EQ(b.keyPixelX, 3);
  EXPECT_EQ(b.keyPixelY, 4);
  // "3 4" is two tokens: pixel (3, 0), then "4" is a key without a value.
  b = Parsed("ColorKeyPixel 3 4");
  EXPECT_EQ(b.keyPixelX, 3);
  EXPECT_EQ(b.keyPixelY, 0);
}

TEST(RenderStateScript, TokensPairAcrossSeparatorsAsTheyFall) {
  RenderStateBlock two = Parsed("EnableAlpha TRUE\nSrcBlend D3DBLEND_SRCALPHA\n");
  EXPECT_EQ(two.alphaBlend, 1);
  EXPECT_EQ(two.srcBlend, 5);

  // An empty line is an empty token: the pairing shifts by one.
  RenderStateBlock shifted = Parsed("EnableAlpha TRUE\n\nSrcBlend D3DBLEND_SRCALPHA\nZWrite FALSE\n");
  // The pairs are EnableAlpha with TRUE, the empty token with SrcBlend, and D3DBLEND_SRCALPHA with
  // ZWrite; FALSE is left over as a key. srcBlend and zWrite therefore keep their defaults of 2
  // and 1.
  EXPECT_EQ(shifted.alphaBlend, 1);
  EXPECT_EQ(shifted.srcBlend, 2) << "SrcBlend was a value";
  EXPECT_EQ(shifted.zWrite, 1) << "ZWrite was a value";

  // A tab is part of a token.
  RenderStateBlock tab = Parsed("EnableAlpha\tTRUE ZWrite FALSE");
  // The first token is the whole of EnableAlpha, tab, TRUE, and it takes ZWrite as its value.
  // FALSE then has no partner, so neither state changes.
  EXPECT_EQ(tab.alphaBlend, 0);
  EXPECT_EQ(tab.zWrite, 1);

  // Carriage returns never reach a token; the last token needs no line end.
  RenderStateBlock crlf = Parsed("EnableAlpha TRUE\r\nZWrite FALSE");
  EXPECT_EQ(crlf.alphaBlend, 1);
  EXPECT_EQ(crlf.zWrite, 0);

  // Later pairs win; a token of more than 127 characters ends the script.
  const std::string longToken(128, 'x');
  // If the long token were merely an unknown key, it would pair with x and EnableAlpha would still
  // be read. The alpha of 0 shows that reading stopped there, while the pairs before it stay in
  // force.
  RenderStateBlock cut = Parsed("ZWrite FALSE ZWrite TRUE " + longToken + " x EnableAlpha TRUE");
  EXPECT_EQ(cut.zWrite, 1);
  EXPECT_EQ(cut.alphaBlend, 0);
  const std::string limit(127, 'x');
  // 127 characters is the longest token allowed: it pairs with x, is ignored as an unknown key,
  // and reading goes on.
  EXPECT_EQ(Parsed(limit + " x EnableAlpha TRUE").alphaBlend, 1);
}

TEST(RenderStateScript, ParseLineKnowsItsKeys) {
  RenderStateBlock b;
  EXPECT_EQ(ParseRenderStateLine(b, "ZBias", "2"), 1);
  // The result tells a known key from an unknown one, and case counts. A refused line leaves the
  // block alone, so zBias is still 2 at the end.
  EXPECT_EQ(ParseRenderStateLine(b, "zbias", "5"), 0);
  EXPECT_EQ(ParseRenderStateLine(b, nullptr, "5"), 0);
  EXPECT_EQ(b.zBias, 2);
}

TEST(RenderStateScript, TheFileBesideATextureIsReadInTextMode) {
  // The last three letters are replaced only where a dot stands just before them. A longer
  // extension, or no dot at all, gives an empty path.
  EXPECT_EQ(RenderStateScriptPath("models\\bots\\maps\\Saw.tga"), "models\\bots\\maps\\Saw.txt");
  EXPECT_EQ(RenderStateScriptPath("Saw.jpeg"), "");
  EXPECT_EQ(RenderStateScriptPath("tga"), "");

  TempDir dir;
  const std::string path = dir.Write("Glass.txt", "SortType ALPHA\r\nEnableAlpha TRUE\r\nAlphaRef 200\r\n");
  RenderStateBlock b;
  SetDefaultRenderStates(b, "Linear");
  EXPECT_EQ(LoadRenderStateScript(b, path.c_str()), 1);
  EXPECT_EQ(b.sortType, 1);
  EXPECT_EQ(b.alphaBlend, 1);
  EXPECT_EQ(b.alphaRef, 200);

  RenderStateBlock untouched;
  SetDefaultRenderStates(untouched, "Linear");
  const RenderStateBlock before = untouched;
  // A missing file returns 0 and leaves the block untouched, so the caller has to set the defaults
  // before loading.
  EXPECT_EQ(LoadRenderStateScript(untouched, dir.File("Missing.txt").c_str()), 0);
  EXPECT_EQ(untouched, before);
}

class RenderStateApply : public VideoTest {};

TEST_F(RenderStateApply, ABlockGoesThroughTheCachesAndKeysItsTexture) {
  TestRenderer r;
  ASSERT_TRUE(r.SetUpWindow(64, 48));
  // One line of blanks works as well as separate lines. The blank at the end of the first literal
  // matters: the two literals are joined, and without it D3DBLEND_INVSRCALPHA and EnableLight
  // would become one token.
  RenderStateBlock b = Parsed("EnableAlpha TRUE SrcBlend D3DBLEND_SRCALPHA DstBlend D3DBLEND_INVSRCALPHA "
                              "EnableLight FALSE TSSColorOp SELECTARG1 ColorKeyEnable TRUE ColorKeyValue FF00FF");
  r.ApplyRenderStateBlock(b);
  const RenderStateCache& rs = r.RenderStates();
  EXPECT_TRUE(rs.Holds(gl::rs::kAlphaBlendEnable, 1));
  EXPECT_TRUE(rs.Holds(gl::rs::kSrcBlend, 5));
  EXPECT_TRUE(rs.Holds(gl::rs::kDestBlend, 6));
  EXPECT_TRUE(rs.Holds(gl::rs::kLighting, 0));
  EXPECT_TRUE(rs.Holds(gl::rs::kColorKeyEnable, 1));
  // The script does not mention ZFunc: the whole block is applied, defaults included, so states of
  // an earlier texture do not linger.
  EXPECT_TRUE(rs.Holds(gl::rs::kZFunc, 2));
  EXPECT_TRUE(r.TextureStages().Holds(TextureStageCache::Slot(0, gl::tss::kColorOp), 2));
  EXPECT_TRUE(r.TextureStages().Holds(TextureStageCache::Slot(0, gl::tss::kMagFilter), 2));

  Surface texture;
  ASSERT_EQ(texture.CreateOffscreen(&r.Surfaces(), 4, 4, surfcaps::kTexture, 0), 1);
  // The key colour belongs to the surface, not to the state caches, so it takes this separate call
  // besides applying the block.
  EXPECT_EQ(RenderDevice::ApplyColorKey(b, texture), 1);
  EXPECT_TRUE(texture.IsKeyed());
  EXPECT_EQ(texture.ColorKey(), 0xFF00FFu);
  Surface plain;
  ASSERT_EQ(plain.CreateOffscreen(&r.Surfaces(), 4, 4, surfcaps::kTexture, 0), 1);
  // A key colour without ColorKeyEnable has no effect: the call returns 0 and the surface stays
  // unkeyed.
  EXPECT_EQ(RenderDevice::ApplyColorKey(Parsed("ColorKeyValue FF00FF"), plain), 0);
  EXPECT_FALSE(plain.IsKeyed());
}

}  // namespace
}  // namespace bwtest
