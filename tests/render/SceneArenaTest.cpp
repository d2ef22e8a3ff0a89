// The arena scene: loading an arena folder, its start and hazard points and
// its lights; the lighting the device gives lit geometry; and a picture of
// the generated arena with robots, as the match camera sees it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "core/FrameTime.h"
#include "core/math/MatrixStack.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "render/BitmapReader.h"
#include "render/Font.h"
#include "render/ImpactDecal.h"
#include "render/RenderReport.h"
#include "render/RenderReportTesting.h"
#include "render/SceneMath.h"
#include "tests/render/SceneTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/scene-shot/DemoScene.h"

namespace bwtest {
namespace {

namespace gl = platform::gl;

// Builds arena models in memory or loads the generated data, puts them through the renderer, and
// checks the resulting records and pixels. The small builders feed SceneModel; the first test
// writes its bytes to a temporary folder and loads them back, so points and lights go in as file
// coordinates and come out in game coordinates. Two picture tests draw one view with and without
// robots or effects, and comparing them makes sense only while the camera stays the same. The tool
// tests run the scene-shot program as a process and decode the file it saves.
std::unique_ptr<VX_AttachmentPt> Point(const std::string& name, Vector3 at, const std::string& user = "") {
  auto p = std::make_unique<VX_AttachmentPt>();
  p->name = name;
  p->nodeTM.SetTranslation(at.x, at.y, at.z);
  if (!user.empty()) p->SetUserText(user);
  return p;
}

// Falloff and target distance are the same for every light, so the tests can look for 0.5 and 123
// in the device records. Position and target are in the coordinates of the model that will hold
// the light.
std::unique_ptr<VX_Light> Light(int kind, Vector3 at, Vector3 target, uint32_t colour, float intensity) {
  auto l = std::make_unique<VX_Light>();
  l->name = "light";
  l->kind = kind;
  l->nodeTM.SetTranslation(at.x, at.y, at.z);
  l->hasTarget = 1;
  l->target.SetTranslation(target.x, target.y, target.z);
  // The lowest byte is red, as in the scene ambient: 0x0000FF is expected back as a diffuse red of
  // 0.5 at intensity 0.5, with no blue.
  l->color = static_cast<int32_t>(colour);
  l->intensity = intensity;
  l->falloff = 0.5f;
  l->targetDistance = 123;
  return l;
}

std::unique_ptr<VX_CollisionBox> FloorBox() {
  auto b = std::make_unique<VX_CollisionBox>();
  b->name = "floor_collision";
  b->length = b->width = 100;
  b->height = 10;
  return b;
}

class HostWithPhysics : public RendererHost {
 public:
  // The test creates the host before the renderer and the arena, so the world is destroyed after
  // both.
  PhysicsWorld world;
  PhysicsWorld* Physics() override { return &world; }
};

// The objects stand for rules of the loader: names that do and do not count as start points, light
// kinds with and without an effect.
TEST(ArenaScene, AnArenaFolderGivesItsObjectPointsLightsAndUnlitTextures) {
  TempDir dir;
  ScopedChdir cd(dir.Path());
  dir.Write("Models/Arenas/ring/Maps/floor.bmp", BmpOf(8, 8, 0x606060));
  // Asks for lighting on purpose: the record is expected to say 0 all the same, which shows that
  // the arena load overrides the script.
  dir.Write("Models/Arenas/ring/Maps/floor.txt", "EnableLight TRUE\n");
  // File space is Z-up: (x, y, z) is (x, z, y) in the game.
  auto model = SceneModel("ring.vxf")
                   .AddMaterial(Material("floor.bmp"))
                   .Add(MeshObject("floor", {Vector3(-50, -50, 0), Vector3(50, -50, 0), Vector3(-50, 50, 0)},
                                   {VxfFace{0, 1, 2, 0}}, 0, true))
                   .Add(Point("StartPoint01", Vector3(0, 40, 0)))
                   .Add(Point("HazardPoint01", Vector3(30, 30, 0), "type=SP\r\n"))
                   .Add(Point("START_POINT", Vector3(1, 1, 0)))
                   .Add(Point("startpoint3", Vector3(0, -40, 2)))
                   .Add(Light(VX_Light::kOmni, Vector3(1, 2, 3), Vector3(), 0x0000FF, 0.5f))
                   .Add(Light(VX_Light::kDirectional, Vector3(0, 0, 100), Vector3(0, 0, 0), 0xFFFFFF, 1.0f))
                   .Add(Light(VX_Light::kTarget, Vector3(5, 5, 5), Vector3(), 0xFFFFFF, 1.0f))
                   .Add(Light(VX_Light::kDirectional, Vector3(7, 7, 7), Vector3(7, 7, 7), 0xFFFFFF, 1.0f))
                   .Add(FloorBox())
                   .Build(false);
  model->scene = std::make_unique<VX_Scene>();
  model->scene->ambientColor = 0x00402010;  // red in the lowest byte
  dir.Write("Models/Arenas/ring/ring.vxf", model->WriteBytes());

  HostWithPhysics host;
  TestRenderer r;
  r.SetHost(&host);
  std::unique_ptr<GameObject> arena = r.LoadArenaScene("ring.vxf", "Models\\Arenas\\ring");
  ASSERT_NE(arena, nullptr);
  EXPECT_EQ(arena->name, "Arena");
  EXPECT_EQ(arena->ContactDamage().batter, 2);
  EXPECT_EQ(arena->ContactDamage().pierce + arena->ContactDamage().slash, 0);
  ASSERT_NE(arena->GetImpactHandler(), nullptr);
  ASSERT_NE(arena->Body(), nullptr);
  EXPECT_EQ(arena->Body()->category, 1u);
  // 0x8016 has bits 1, 2, 4 and 15 set; bit 0, the arena's own category, is not among them.
  EXPECT_EQ(arena->Body()->mask, 0x8016u);
  EXPECT_EQ(host.world.BodyCount(), 1);

  EXPECT_EQ(SceneRenderer::CountStartPoints(arena.get()), 2) << "STARTPOINT in any case, not START_POINT";
  Matrix4 m = MakeTranslation(9, 9, 9);
  // Index 1 is the second match in the order added, startpoint3, whatever the number in its name.
  // Its file position (0, -40, 2) becomes (0, 2, -40).
  ASSERT_TRUE(SceneRenderer::StartPoint(m, arena.get(), 1));
  EXPECT_FLOAT_EQ(m.m[12], 0.0f);
  EXPECT_FLOAT_EQ(m.m[13], 2.0f);
  EXPECT_FLOAT_EQ(m.m[14], -40.0f);
  // Index 2 is one past the last start point: the call reports false and leaves the caller's
  // matrix alone.
  Matrix4 untouched = MakeTranslation(9, 9, 9);
  EXPECT_FALSE(SceneRenderer::StartPoint(untouched, arena.get(), 2));
  EXPECT_FLOAT_EQ(untouched.m[12], 9.0f);
  EXPECT_EQ(SceneRenderer::CountHazardPoints(arena.get()), 1);
  // The file position (30, 30, 0) becomes (30, 0, 30). The matrix is reused, and its earlier z of
  // -40 would show up if the call wrote nothing.
  ASSERT_TRUE(SceneRenderer::HazardPoint(m, arena.get(), 0));
  EXPECT_FLOAT_EQ(m.m[14], 30.0f);
  ASSERT_NE(SceneRenderer::HazardPointRecord(arena.get(), 0), nullptr);
  EXPECT_EQ(SceneRenderer::PickHazardType(arena.get(), 0), HAZARD_FLOOR_SPIKES);
  EXPECT_EQ(SceneRenderer::PickHazardType(arena.get(), 1), -1);
  EXPECT_EQ(SceneRenderer::CountStartPoints(nullptr), 0);

  // The scene ambient by channel: 0x10 / 255 is about 0.063. The material ambient lies halfway
  // between that and 1, so red is 1 - 0.937 * 0.5, about 0.531, and blue about 0.625.
  const float r0 = 0x10 / 255.0f, g0 = 0x20 / 255.0f, b0 = 0x40 / 255.0f;
  const gl::MaterialRecord& material = r.SceneMaterial();
  EXPECT_FLOAT_EQ(material.ambient.r, 1 - (1 - r0) * 0.5f);
  EXPECT_FLOAT_EQ(material.ambient.b, 1 - (1 - b0) * 0.5f);
  EXPECT_FLOAT_EQ(material.diffuse.r, 0.0f);
  // Each light object takes a slot in the order added, even the unsupported kind, so the indices
  // below match the order of the Add calls.
  ASSERT_EQ(r.LightCount(), 4);
  const gl::LightRecord* omni = r.Light(0);
  EXPECT_EQ(omni->type, gl::light::kPoint);
  EXPECT_FLOAT_EQ(omni->diffuse.r, 0.5f);
  EXPECT_FLOAT_EQ(omni->diffuse.b, 0.0f);
  // The scene ambient reaches the light as it is; the intensity of 0.5 scales the diffuse colour
  // but not this.
  EXPECT_FLOAT_EQ(omni->ambient.g, g0);
  // About the largest range whose square still fits in a float.
  EXPECT_FLOAT_EQ(omni->range, std::sqrt(FLT_MAX));
  EXPECT_FLOAT_EQ(omni->attenuation0, 1.0f);
  EXPECT_FLOAT_EQ(omni->position.y, 3.0f);
  const gl::LightRecord* sun = r.Light(1);
  EXPECT_EQ(sun->type, gl::light::kDirectional);
  EXPECT_FLOAT_EQ(sun->direction.y, -1.0f);
  EXPECT_FLOAT_EQ(sun->range, 123.0f);
  EXPECT_FLOAT_EQ(sun->falloff, 0.5f);
  EXPECT_EQ(r.Light(2)->type, gl::light::kNone) << "other kinds light nothing";
  // Light and target coincide, so there is no length to normalise by; dividing zero by zero would
  // give NaN, which fails this comparison.
  EXPECT_EQ(r.Light(3)->direction.x, 0.0f) << "a target on the light keeps the zero direction";

  const VX_Texture* floor = arena->GetModel()->materialList->Item(0)->Texture(0);
  ASSERT_GE(floor->textureIndex, 0);
  EXPECT_EQ(r.TextureRecordAt(floor->textureIndex)->block.lighting, 0) << "arena textures are unlit";
  EXPECT_EQ(arena->GetRenderObject()->MaterialTexture(0, -1, 0), floor->textureIndex);
}

// One file is missing and one has unreadable contents; both give null, with two reports in all,
// and neither leaves a body in the world.
TEST(ArenaScene, AnArenaModelThatCannotBeLoadedIsAFailure) {
  TempDir dir;
  ScopedChdir cd(dir.Path());
  dir.Write("Models/Arenas/bad/bad.vxf", "not a model");
  HostWithPhysics host;
  TestRenderer r;
  r.SetHost(&host);
  std::vector<std::string> reports;
  // The sink captures the vector by reference, so it is taken out again below before the vector
  // goes away.
  SetRenderReportSink([&](const std::string& t) { reports.push_back(t); });
  EXPECT_EQ(r.LoadArenaScene("gone.vxf", "Models\\Arenas\\gone"), nullptr);
  EXPECT_EQ(r.LoadArenaScene("bad.vxf", "Models\\Arenas\\bad"), nullptr);
  SetRenderReportSink(nullptr);
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_EQ(host.world.BodyCount(), 0);
}

class ScenePicture : public VideoTest {};

// A square facing the eye, lit by one white directional light of intensity
// 0.5 at an angle, with a scene ambient colour: the device adds the material
// ambient times the lights' ambient to vertex colour times diffuse times the
// cosine.
TEST_F(ScenePicture, LitGeometryTakesTheAmbientAndDiffuseSums) {
  // Worked cases: straight on, 0.5 * cos 0 is 0.5; at pi/3 the cosine halves it to 0.25. The
  // ambient 0x40 gives 0.251, the material ambient 0.625, and their product 0.157 is added to 0.5.
  // From behind the cosine is negative and counts as 0.
  struct Case {
    float angle;       // of the light from the view axis
    uint32_t ambient;  // of the scene
    float expected;    // grey level 0..1
  } cases[] = {
      {0.0f, 0x000000, 0.5f},
      {1.0471976f, 0x000000, 0.25f},
      {0.0f, 0x404040, 0.5f + (1 - (1 - 0x40 / 255.0f) * 0.5f) * (0x40 / 255.0f)},
      {3.1415927f, 0x000000, 0.0f},  // from behind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    TestRenderer r;
    ASSERT_TRUE(r.SetUpWindow(64, 48)) << r.LastError();
    // The set-up view looks along +z from z = -50.
    auto lights = SceneModel()
                      .Add(Light(VX_Light::kDirectional, Vector3(0, 0, -100),
                                 Vector3(100 * std::sin(c.angle), 0, -100 + 100 * std::cos(c.angle)), 0xFFFFFF,
                                 0.5f))
                      .Build();
    lights->scene = std::make_unique<VX_Scene>();
    lights->scene->ambientColor = static_cast<int32_t>(c.ambient);
    // The lights come from one model and the square from another: the light set belongs to the
    // renderer, not to the model drawn.
    r.SetupSceneLights(lights.get());
    auto square = FacingSquare();
    ModelInstance instance;
    instance.SetModel(square.get());
    r.BuildBuckets(&instance, Matrix4::Identity());
    r.DrawBuckets();
    const int level = static_cast<int>(std::lround(c.expected * 255));

    // Multiplying by 0x010101 copies the level into all three channels: 0.5 gives 128 and so
    // 0x808080. (32, 24) is the middle of the 64 by 48 view.
    EXPECT_TRUE(NearRgb(PixelAt(*r.BackBuffer(), 32, 24), static_cast<uint32_t>(level * 0x010101), 3));
  }
}

// The arena and robots of the generated data set, drawn as the match camera
// (lining the first robot up against the second) sees them.
TEST_F(ScenePicture, TheGeneratedArenaShowsItsFloorAndRobotsLitAndTextured) {
  ScopedChdir cd(ProgramDir());
  std::string error;
  demo::Renderer r;
  ASSERT_TRUE(r.Start(640, 480, &error)) << error;
  FrameMilliseconds = 16;
  // Loads the scene afresh for each picture. The checks inside are EXPECT because ASSERT returns
  // without a value and so cannot be used in a lambda that returns one.
  auto frame = [&](bool withRobots) {
    demo::Scene scene;
    EXPECT_TRUE(scene.Load(r, "th1L1", 2, &error)) << error;
    std::vector<Vector3> centres = {scene.RobotCentre(0), scene.RobotCentre(1)};
    // The camera follows stand-ins where the robots stand, so that both
    // pictures are taken from the same place.
    GameObject first, second;
    first.SetPosition(scene.robots[0]->PositionX(), scene.robots[0]->PositionY(), scene.robots[0]->PositionZ());
    second.SetPosition(scene.robots[1]->PositionX(), scene.robots[1]->PositionY(), scene.robots[1]->PositionZ());
    r.CreateDefaultCameras();
    r.SetCameraSubject(&first);
    r.SetCameraOpponent(&second);
    // Has to come after the centres and positions above have been read from the robots.
    if (!withRobots) scene.robots.clear();
    scene.Draw(r, 640, 480);
    bmp::RgbImage picture;
    EXPECT_TRUE(r.Device3D()->ReadFrame(picture));
    return std::make_pair(picture, centres);
  };
  auto [withRobots, centres] = frame(true);
  auto [empty, unused] = frame(false);
  ASSERT_EQ(withRobots.width, 640);

  auto brightness = [](uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
  // The first robot stands between the camera and the middle, the second
  // beyond: where each projects, the picture differs from the empty arena.
  for (const Vector3& c : centres) {
    Vector3 s;
    // Projects with the view left by the last picture, which both pictures share.
    ASSERT_EQ(r.WorldToScreen(s, c, 640, 480), 1);
    const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
    ASSERT_TRUE(x >= 0 && x < 640 && y >= 0 && y < 480) << x << "," << y;
    EXPECT_NE(withRobots.At(x, y), empty.At(x, y)) << "a robot at " << x << "," << y;
    EXPECT_GT(brightness(withRobots.At(x, y)), 60) << "lit, not black";
  }
  // The floor in the middle of the arena: textured (its pixels vary), not black.
  Vector3 s;
  ASSERT_EQ(r.WorldToScreen(s, Vector3(30, 0, 30), 640, 480), 1);
  int low = 765, high = 0;
  // Reads 81 pixels, 9 by 9; a floor of one flat colour would give a difference of 0 below.
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      const int b = brightness(empty.At(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy));
      low = std::min(low, b);
      high = std::max(high, b);
    }
  EXPECT_GT(low, 90);
  EXPECT_GT(high - low, 6);
  // Far from both robots the pictures agree.
  EXPECT_EQ(withRobots.At(20, 460), empty.At(20, 460));
}

// Success is exit status 0 and a readable 640 by 480 bitmap; a run without arguments has to end in
// a failing status.
TEST(SceneShot, TheToolSavesAPictureOfTheArena) {
  TempDir dir;
  const std::string out = dir.File("shot.bmp");
  const std::string command =
      "cd '" + ProgramDir() + "' && BRAWLWORKS_HEADLESS=1 '" + SCENE_SHOT_PROGRAM + "' '" + out + "' --robots 3";
  ASSERT_EQ(std::system(command.c_str()), 0);
  bmp::DecodedBitmap picture;
  ASSERT_TRUE(bmp::Decode(ReadFileBytes(out), picture));
  EXPECT_EQ(picture.image.width, 640);
  EXPECT_EQ(picture.image.height, 480);
  EXPECT_NE(std::system(("'" + std::string(SCENE_SHOT_PROGRAM) + "' 2>/dev/null").c_str()), 0);
}

}  // namespace
}  // namespace bwtest

namespace bwtest {
namespace {

// The effects of a fight in the generated arena: smoke from one robot, a hit
// on the other (sparks and a damage mark), a text line and a status bar,
// against the same view without them.
TEST_F(ScenePicture, SmokeSparksAMarkTextAndABarShowWhereTheyBelong) {
  ScopedChdir cd(ProgramDir());
  std::string error;
  demo::Renderer r;
  ASSERT_TRUE(r.Start(640, 480, &error)) << error;
  FrameMilliseconds = 16;
  std::unique_ptr<Font> font = demo::LoadMessageFont();
  // Both runs set up the same scene and draw it twice, so that only the effects, their time step
  // and the overlay differ. The two pointers are written only when effects is true, so the plain
  // run may pass null.
  auto frame = [&](bool effects, Vector3* contact, Vector3* smoke) {
    demo::Scene scene;
    EXPECT_TRUE(scene.Load(r, "th1L1", 2, &error)) << error;
    scene.BringTogether(0.35f);
    scene.AimCamera(r);
    scene.Draw(r, 640, 480);
    if (effects) {
      *contact = scene.AddEffects(r);
      *smoke = scene.RobotCentre(0) + Vector3(0, 25, 0);
      // The cast gives null both for no decal and for a decal of another kind, so the check covers
      // either.
      const auto* mark = dynamic_cast<const ImpactDecal*>(scene.robots[1]->Decal(0));
      EXPECT_TRUE(mark && !mark->triangles.empty()) << "the hit marks the robot";
      scene.Advance(0.05f, 4);
      scene.Draw(r, 640, 480, [&] { demo::DrawOverlay(r, font.get()); });
    } else {
      scene.Draw(r, 640, 480);
    }
    bmp::RgbImage picture;
    EXPECT_TRUE(r.Device3D()->ReadFrame(picture));
    return picture;
  };
  Vector3 contact, smoke;
  const bmp::RgbImage plain = frame(false, nullptr, nullptr);
  const bmp::RgbImage shown = frame(true, &contact, &smoke);

  auto brightness = [](uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
  // Counts the pixels that differ in a square of side 2 * radius + 1 around a projected point: 49
  // for radius 3, 169 for radius 6. A point that cannot be projected counts as 0, which fails the
  // checks, and pixels off the screen are passed over.
  auto changed = [&](const Vector3& world, int radius) {
    Vector3 s;
    if (!r.WorldToScreen(s, world, 640, 480)) return 0;
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        const int x = static_cast<int>(s.x) + dx, y = static_cast<int>(s.y) + dy;
        if (x >= 0 && x < 640 && y >= 0 && y < 480 && shown.At(x, y) != plain.At(x, y)) ++n;
      }
    return n;
  };
  EXPECT_GT(changed(contact, 3), 20) << "the mark and the sparks where the hit landed";
  EXPECT_GT(changed(smoke, 6), 80) << "smoke above the first robot";
  // Counts near-white pixels, above 700 of 765, in 12 rows by 200 columns. Those that are the same
  // in the plain picture are left out, so a bright floor cannot pass for text.
  int white = 0;
  for (int y = demo::kOverlayText.top; y < demo::kOverlayText.top + 12; ++y)
    for (int x = demo::kOverlayText.left; x < demo::kOverlayText.left + 200; ++x)
      white += brightness(shown.At(x, y)) > 700 && shown.At(x, y) != plain.At(x, y) ? 1 : 0;
  EXPECT_GT(white, 100) << "the text line";
  const Rect& bar = demo::kOverlayBar;
  EXPECT_EQ(shown.At((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2), 0x00FF00u) << "the status bar";
  EXPECT_EQ(shown.At(600, 470), plain.At(600, 470)) << "the rest of the view is as it was";
}

TEST(SceneShot, TheToolShowsTheEffectsOfAFight) {
  TempDir dir;
  const std::string out = dir.File("fight.bmp");
  const std::string command =
      "cd '" + ProgramDir() + "' && BRAWLWORKS_HEADLESS=1 '" + SCENE_SHOT_PROGRAM + "' '" + out + "' --effects 1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  bmp::DecodedBitmap picture;
  ASSERT_TRUE(bmp::Decode(ReadFileBytes(out), picture));
  // The position is written out rather than taken from kOverlayBar, so it has to be kept inside
  // the bar if the overlay moves.
  EXPECT_EQ(picture.image.At(96, 446), 0x00FF00u) << "the status bar";
}

}  // namespace
}  // namespace bwtest
