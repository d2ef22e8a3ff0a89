// The renderer's texture table: one record per file, scripts and colour
// keys, model textures, and indices that outlive display changes; and the
// menu and match display switches that leave a matching display alone.
#include <gtest/gtest.h>

#include "render/SceneMath.h"
#include "tests/render/SceneTestSupport.h"
#include "tests/support/TestSupport.h"

namespace bwtest {
namespace {

// Writes pictures and scripts into a temporary folder, asks the renderer for them by name, and
// checks the index, state block and surface they get. Models store the index, so a test asks again
// after a display change and expects the same one. The display test uses a faked driver and
// compares device pointers to tell a display left alone from one set up again.
class TextureTable : public VideoTest {
 protected:
  TempDir dir;
  // Declared after dir: it is initialised from dir's path and destroyed first.
  ScopedChdir cd{dir.Path()};
};

TEST_F(TextureTable, OneRecordPerFileWhoseIndexOutlivesDisplayChanges) {
  dir.Write("Maps/Rust.bmp", BmpOf(8, 8, 0x804020));
  dir.Write("Maps/glow.tga", TgaOf(16, 16, 0x80FF8000));
  TestRenderer r;
  // Before any display: a record whose surface waits for one.
  const int rust = r.FindOrLoadTexture("Maps\\Rust.bmp", 0);
  ASSERT_EQ(rust, 0);
  EXPECT_FALSE(r.TextureSurfaceAt(rust)->HasSurface());
  EXPECT_EQ(r.FindOrLoadTexture("maps\\RUST.BMP", 0), rust) << "the locator names one file one way";
  // A failed lookup gives -1 and adds no record, so the count below stays 1.
  EXPECT_EQ(r.FindOrLoadTexture("Maps\\missing.bmp", 0), -1);
  EXPECT_EQ(r.FindOrLoadTexture("", 0), -1);
  EXPECT_EQ(r.TextureCount(), 1);

  // Setting up a display also fills the surfaces of records loaded earlier.
  ASSERT_EQ(r.InitDisplay(WindowSettings(64, 48), 1), 1) << r.LastError();
  const TextureRecord* record = r.TextureRecordAt(rust);
  ASSERT_TRUE(record->surface->HasSurface());
  EXPECT_TRUE(NearRgb(PixelAt(*record->surface, 2, 2), 0x804020, 8));
  const int glow = r.FindOrLoadTexture("Maps\\glow.tga", 0);
  EXPECT_EQ(glow, 1);

  // A new display: the same records at the same indices, with their pictures.
  ASSERT_EQ(r.InitDisplay(WindowSettings(80, 60), 1), 1) << r.LastError();
  EXPECT_EQ(r.TextureCount(), 2);
  // The same address, not only the same index: the pointer taken before outlives both the second
  // texture and the new display.
  EXPECT_EQ(r.TextureRecordAt(rust), record);
  EXPECT_EQ(r.FindOrLoadTexture("Maps\\glow.tga", 0), glow);
  EXPECT_TRUE(r.TextureSurfaceAt(glow)->HasSurface());
  EXPECT_EQ(r.TextureRecordAt(2), nullptr);
  EXPECT_EQ(r.TextureRecordAt(-1), nullptr);
}

TEST_F(TextureTable, TheScriptBesideATextureSetsItsBlockAndColourKey) {
  // Magenta everywhere but the key pixel's colour, which is blue.
  bmp::RgbImage picture(8, 8, 0xFF00FF);
  // Column 1, row 2, the pixel the script names. The script also gives magenta as a value, so the
  // two disagree and the key shows which was used.
  picture.At(1, 2) = 0x0000FF;
  dir.Write("keyed.bmp", bmp::Encode24(picture));
  dir.Write("keyed.txt", "SortType ALPHA\nColorKeyEnable TRUE\nColorKeyValue 0x00FF00FF\nColorKeyPixel 1,2\n");
  dir.Write("plain.bmp", BmpOf(8, 8, 0x102030));
  dir.Write("plain.txt", "SortType ALPHA\n");
  dir.Write("noext", BmpOf(8, 8, 0));  // no ".xyz" at its end: no script
  TestRenderer r;
  ASSERT_EQ(r.InitDisplay(WindowSettings(64, 48), 1), 1) << r.LastError();
  const TextureRecord* keyed = r.TextureRecordAt(r.FindOrLoadTexture("keyed.bmp", 0));
  ASSERT_NE(keyed, nullptr);
  EXPECT_EQ(keyed->block.sortType, 1);
  EXPECT_TRUE(keyed->surface->IsKeyed());
  // Compared in the surface's own format, where conversion may have dropped bits of the colour.
  EXPECT_EQ(keyed->surface->NativeColorKey(), keyed->surface->ToNativeColor(0x0000FF)) << "the pixel wins";
  EXPECT_EQ(r.TextureRecordAt(r.FindOrLoadTexture("plain.bmp", 0))->block.sortType, 1);
  const TextureRecord* bare = r.TextureRecordAt(r.FindOrLoadTexture("noext", 0));
  ASSERT_NE(bare, nullptr);
  RenderStateBlock defaults;
  r.SetDefaultRenderStates(defaults);
  EXPECT_EQ(bare->block, defaults);
}

TEST_F(TextureTable, ModelTexturesGetIndicesAndOneScriptLineReachesThemAll) {
  dir.Write("Arena/Maps/floor.bmp", BmpOf(4, 4, 0x808080));
  dir.Write("Arena/Maps/floor.txt", "EnableLight TRUE\n");
  dir.Write("Arena/Maps/wall.bmp", BmpOf(4, 4, 0x404040));
  // An empty name gives a material without textures, so this one only carries its sub-materials.
  auto withSubs = Material("");
  withSubs->subMaterials.Add(Material("wall.bmp"));
  withSubs->subMaterials.Add(Material("gone.bmp"));
  auto model = SceneModel()
                   .AddMaterial(Material("floor.bmp"))
                   .AddMaterial(std::move(withSubs))
                   .AddMaterial(Material(std::string(300, 'x') + ".bmp"))
                   .Build();
  TestRenderer r;
  r.LoadModelTextures(model.get(), "Arena\\Maps\\");
  const VX_MaterialList& list = *model->materialList;
  const int floor = list.Item(0)->Texture(0)->textureIndex;
  const int wall = list.Item(1)->SubMaterial(0)->Texture(0)->textureIndex;
  EXPECT_GE(floor, 0);
  EXPECT_GE(wall, 0);
  EXPECT_NE(floor, wall);
  EXPECT_EQ(list.Item(1)->SubMaterial(1)->Texture(0)->textureIndex, -1);
  // 11 characters of folder and 304 of name make 315, over the limit; the texture gets -1 like a
  // missing file.
  EXPECT_EQ(list.Item(2)->Texture(0)->textureIndex, -1) << "a joined name of more than 255 characters";
  EXPECT_EQ(r.TextureRecordAt(floor)->block.lighting, 1);
  // Overrides the floor's script, which said TRUE, and also reaches the wall's texture inside the
  // sub-material, which has no script.
  r.SetModelTextureState(model.get(), "EnableLight", "FALSE", 0);
  EXPECT_EQ(r.TextureRecordAt(floor)->block.lighting, 0);
  EXPECT_EQ(r.TextureRecordAt(wall)->block.lighting, 0);
  // A null model has to be accepted; there is no result to check beyond the call returning.
  r.LoadModelTextures(nullptr, "Arena\\Maps\\");
}

class DisplayModes : public VideoTest {};

TEST_F(DisplayModes, MenuAndMatchSwitchesSetTheDisplayUpOnlyForAnotherSize) {
  // In full screen, where a fight has a size of its own.
  TestRenderer r;
  // A made-up card with two modes, so the result does not depend on the machine.
  r.drivers = [] { return std::vector<DriverSource>{FakeDriver("card", {{640, 480, 16}, {800, 600, 16}})}; };
  GraphicsSettings s = WindowSettings(640, 480);
  s.fullScreen = 1;
  ASSERT_EQ(r.InitDisplay(s, 1), 1) << r.LastError();
  const D3DDevice* device = r.Device3D();
  r.EnterMatchDisplayMode();
  r.EnterMenuDisplayMode();
  EXPECT_EQ(r.Device3D(), device) << "menus and match of one size share the display";

  s.fs3DDisplayWidth = 800;
  s.fs3DDisplayHeight = 600;
  ASSERT_EQ(r.InitDisplay(s, 1), 1);
  r.EnterMatchDisplayMode();
  EXPECT_EQ(r.BackBuffer()->Height(), 600);
  // Taken again because the change to 800 by 600 may have replaced the device; the repeated call
  // must then leave it alone.
  device = r.Device3D();
  r.EnterMatchDisplayMode();
  EXPECT_EQ(r.Device3D(), device);
  r.EnterMenuDisplayMode();
  EXPECT_EQ(r.BackBuffer()->Width(), 640);
  EXPECT_EQ(r.BackBuffer()->Height(), 480);
}

}  // namespace
}  // namespace bwtest
