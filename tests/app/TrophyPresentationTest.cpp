// The trophy presentation as the game shows it: a fight won in an arena of
// the data set, on the renderer and the off-screen display, with the real
// match world, physics and match screen; the frame of the presentation is
// read back from the display.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Game.h"
#include "app/GameMatchServices.h"
#include "app/PracticeFight.h"
#include "assets/vxf/Model.h"
#include "core/FrameTime.h"
#include "platform/Platform.h"
#include "render/BitmapWriter.h"
#include "render/D3DDevice.h"
#include "robots/Bot.h"
#include "robots/components/Chassis.h"
#include "robots/Player.h"
#include "screens/MainGameScreen.h"
#include "tests/app/GameFakes.h"
#include "tests/support/TestSupport.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace bwtest {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 640, kHeight = 480;

// The match screen drawn as the game's frame draws the current screen.
class ScreenHost : public RendererHost {
 public:
  void DrawCurrentScreen(Image2D* target) override {
    if (screen) screen->Update(target, nullptr, 0);
  }
  PhysicsWorld* Physics() override { return Game::Physics(); }
  MainGameScreen* screen = nullptr;
};

// The game with its real match world and physics; the test sets up the display.
struct MatchGame {
  Log log;
  FakeRenderer* renderer = new FakeRenderer(log);
  FakeScreens* screens = new FakeScreens(log);
  FakeSound* sound = new FakeSound(log);
  PhysicsWorld* physics = new PhysicsWorld();
  FakeInput* input = new FakeInput(log);
  GameSetup* setup = new GameSetup();
  MatchWorld* match = new MatchWorld(GameMatchServicesInstance());
  Game game{GameParts{renderer, screens, sound, physics, input, setup, match}};
  ~MatchGame() { game.Shutdown(); }
};

GraphicsSettings Settings() {
  GraphicsSettings s;
  s.fsDisplayWidth = s.fs3DDisplayWidth = kWidth;
  s.fsDisplayHeight = s.fs3DDisplayHeight = kHeight;
  s.bitsPerPixel = 32;
  s.hardware3D = 1;
  s.magMinFiltering = "Linear";
  s.gfxDetail = 1;
  return s;
}

// What two frames of the same moment show differently between two columns:
// where what the first alone shows stands, and how it looks there.
struct Difference {
  int count = 0;
  double centreX = 0, centreY = 0;
  double brightness = 0;  // mean of the first frame's changed pixels, 0..255
  double nearBlack = 0;   // share of them darker than 24 on every channel
  double goldShare = 0;   // share of them red above blue by a third
};

Difference Compare(const bmp::RgbImage& with, const bmp::RgbImage& without, int fromX = 0, int toX = 1 << 30) {
  Difference d;
  for (int y = 0; y < with.height; ++y) {
    for (int x = std::max(fromX, 0); x < std::min(toX, with.width); ++x) {
      const uint32_t p = with.At(x, y);
      if (p == without.At(x, y)) continue;
      const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      ++d.count;
      d.centreX += x;
      d.centreY += y;
      d.brightness += (r + g + b) / 3.0;
      d.nearBlack += r < 24 && g < 24 && b < 24;
      d.goldShare += r > b + 85;
    }
  }
  if (d.count > 0) {
    d.centreX /= d.count;
    d.centreY /= d.count;
    d.brightness /= d.count;
    d.nearBlack /= d.count;
    d.goldShare /= d.count;
  }
  return d;
}

class TrophyPresentation : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(platform::Init()); }

  TrophyPresentation() : cd(dir.Path()) {
    // The data set where the game reads it; players and settings stay here.
    for (const auto& entry : fs::directory_iterator(ProgramDir())) {
      const std::string name = entry.path().filename().string();
      if (name == "save" || name == "Brawlworks.cfg") continue;
      fs::create_symlink(entry.path(), fs::path(dir.Path()) / name);
    }
  }
  ~TrophyPresentation() override {
    screen.reset();
    g.reset();
    FrameMilliseconds = 0;
  }

  // A fight in the arena that this program's robot (Practice3.bot) wins on
  // time against Practice1.bot, run on until the presentation shows. A
  // multiplayer fight ends as when the peers agreed on the winner.
  void Win(const char* arena, int mode) {
    g = std::make_unique<MatchGame>();
    g->renderer->SetHost(&host);
    ASSERT_EQ(g->renderer->SceneRenderer::InitDisplay(Settings(), 1), 1) << g->renderer->LastError();
    ASSERT_TRUE(g->setup->LoadPlayers());
    g->game.SetupCurrentPlayer();
    std::string why;
    ASSERT_TRUE(PreparePracticeFight(
        g->game, std::string("robot=Practice3.bot,opponent=Practice1.bot,mode=challenge,seconds=2,arena=") + arena,
        why))
        << why;
    g->game.SetGameMode(mode);
    screen = std::make_unique<MainGameScreen>();
    host.screen = screen.get();
    ASSERT_EQ(screen->Activate(SCREEN_CHOOSE_BOT), 1);
    winner = g->game.CurrentPlayer()->GetCurrentBot();
    loser = g->match->OpponentBot();
    ASSERT_TRUE(winner && loser && screen->trophy);
    Run(3.0f);
    loser->FindChassis()->health /= 2;
    if (mode == kModeMultiplayer) {
      screen->result = kOutcomeWon;
      screen->EndMatch(false, true);
    }
    Run(2.0f);
    ASSERT_TRUE(MainGameScreen::MatchOver);
    ASSERT_EQ(screen->result, kOutcomeWon);
    // The presentation comes 6.5 s after the end and fades in over 1.5 s.
    Run(8.0f);
    ASSERT_TRUE(MainGameScreen::EndPresentation);
  }
  // Frames of 0.1 s until `seconds` have passed.
  void Run(float seconds) {
    FrameMilliseconds = 100;
    for (float t = 0; t < seconds - 1e-3f; t += 0.1f) screen->WindowProc(MSG_TICK, 0, 0);
  }
  // The frame as the game shows it (nothing moves between two of them).
  bmp::RgbImage Picture() {
    bmp::RgbImage image;
    g->renderer->PresentFrame();
    EXPECT_EQ(g->renderer->Device3D()->ReadFrame(image), 1);
    return image;
  }
  // How far an object stands above the ground under it: what a ray from high
  // above meets first of the arena (floor, walls, stands, blocks) is the
  // ground. (The world answers only while it runs; the end of the fight
  // stopped it.)
  float AboveGround(const GameObject& object) {
    const Vector3 from(object.PositionX(), 500, object.PositionZ()), to(from.x, -100, from.z);
    g->game.EnablePhysics(1);
    const float f = g->game.RayFraction(from, to, winner->Body(), 1);
    g->game.EnablePhysics(0);
    return object.PositionY() - (from.y + f * (to.y - from.y));
  }

  TempDir dir;
  ScopedChdir cd;
  ScreenHost host;
  std::unique_ptr<MatchGame> g;
  std::unique_ptr<MainGameScreen> screen;
  Bot* winner = nullptr;
  Bot* loser = nullptr;
};

// Every arena's camera object: the presentation is seen from it, fixed, and
// the robot and the trophy stand on the floor before it (a robot's body rests
// about two units up), not on a wall, the stands or a block.
TEST_F(TrophyPresentation, EachArenasCameraShowsThemOnItsFloor) {
  for (const char* arena : {"th1L1", "th1L2", "th2L1", "th2L2", "th2L3", "th3L2", "th3L3"}) {
    SCOPED_TRACE(arena);
    Win(arena, kModeChallenge);
    if (HasFatalFailure()) return;
    const Model* model = g->match->Arena()->GetRenderObject()->GetModel();
    ASSERT_NE(model->CameraObject(0), nullptr);
    EXPECT_NEAR(Length(g->game.CameraEye() - model->CameraObject(0)->nodeTM.Translation()), 0, 1e-3f);
    EXPECT_EQ(g->game.CameraModeName(), "Fixed");
    EXPECT_NEAR(winner->Body()->PositionY(), 2, 0.5f) << "the floor is at 0";
    EXPECT_NEAR(AboveGround(*winner->Body()), 2, 0.5f);
    EXPECT_NEAR(AboveGround(*screen->trophy), 2, 0.5f);
  }
}

// The frame after a challenge and after a multiplayer win: the winner and the
// trophy where they were put, large enough to see and lit by the
// presentation's light rather than dark, and no loser even where the camera
// looks.
TEST_F(TrophyPresentation, TheFrameShowsTheLitWinnerAndTrophyAndNoLoser) {
  const struct {
    const char* arena;
    int mode;
  } cases[] = {{"th1L1", kModeChallenge}, {"th3L2", kModeMultiplayer}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.arena << ", mode " << c.mode);
    Win(c.arena, c.mode);
    if (HasFatalFailure()) return;
    Vector3 inView;
    ASSERT_TRUE(g->game.ScreenToWorld(Vector3(kWidth * 0.45f, kHeight * 0.45f, 200), inView, kWidth, kHeight));
    loser->Body()->SetPosition(inView.x, 0, inView.z);
    const bmp::RgbImage shown = Picture();
    loser->Body()->SetPosition(inView.x, -5000, inView.z);
    EXPECT_EQ(Compare(shown, Picture()).count, 0) << "the loser shows";

    // The robot on the right of the picture, the trophy on the left.
    GameObject& trophy = *screen->trophy;
    winner->Body()->visible = trophy.visible = false;
    const bmp::RgbImage without = Picture();
    winner->Body()->visible = trophy.visible = true;
    const Difference r = Compare(shown, without, kWidth * 45 / 100, kWidth);
    const Difference t = Compare(shown, without, 0, kWidth * 45 / 100);
    EXPECT_GT(r.count, 4000);
    EXPECT_NEAR(r.centreX, kWidth * 0.6, 40);
    EXPECT_NEAR(r.centreY, kHeight * 0.7, 60);
    EXPECT_GT(r.brightness, 50);
    EXPECT_LT(r.nearBlack, 0.35);
    EXPECT_GT(t.count, 1000);
    EXPECT_NEAR(t.centreX, kWidth * 0.3, 30);
    EXPECT_NEAR(t.centreY, kHeight * 0.7 - 20, 40);
    EXPECT_GT(t.brightness, 35);
    EXPECT_GT(t.goldShare, 0.15) << "a gold cup on a dark plinth";
  }
}

}  // namespace
}  // namespace bwtest
