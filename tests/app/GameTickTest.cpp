// The frame tick: order of the steps, message numbers, frame time and FPS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/GameApp.h"
#include "app/GameRendererHost.h"
#include "core/net/NetSession.h"
#include "render/Image2D.h"
#include "render/PixelFormat.h"
#include "render/Surface.h"
#include "platform/Events.h"
#include "platform/Time.h"
#include "tests/app/GameFakes.h"

namespace bwtest {
namespace {

class TickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    now = 5000;
    platform::SetTickSource([this] { return now; });
    platform::SetSleepHook([this](uint32_t ms) { sleeps.push_back(ms); });
  }
  void TearDown() override {
    platform::SetTickSource({});
    platform::SetSleepHook({});
    platform::ClearMessages();
  }
  // Runs one tick and returns what it logged.
  Log TickLog() {
    fake.log.clear();
    fake.game.Tick();
    return fake.log;
  }
  uint32_t now;
  std::vector<uint32_t> sleeps;
  FakeGame fake;
};

TEST_F(TickTest, StepsRunInOrderWithTheirMessageNumbers) {
  fake.game.Tick();  // first tick: nothing pressed yet
  fake.input->SetState(30, 0x80);
  fake.input->SetMouse(3, 0, 0, 0, 100, 200);
  fake.input->Press(30);
  now += 16;
  Log log = TickLog();
  Log expected = {"msg 256 30 0", "input update", "frame 1024", "step 0.016", "present", "sound update",
                  Fmt("msg 512 0 %ld", 100 | (200 << 16)), Fmt("msg 258 %ld 0", 'a')};
  EXPECT_EQ(log, expected);
}

TEST_F(TickTest, FrameTimeIsClampedAndWrapSafe) {
  fake.game.Tick();
  EXPECT_EQ(FrameMilliseconds, 0);  // the first tick measures nothing
  now += 250;
  Log log = TickLog();
  EXPECT_EQ(FrameMilliseconds, 100);
  EXPECT_NE(std::find(log.begin(), log.end(), "step 0.100"), log.end());

  now = 0xFFFFFFF0u;
  fake.game.Tick();
  now = 0x10;
  fake.game.Tick();
  EXPECT_EQ(FrameMilliseconds, 32);
}

TEST_F(TickTest, FpsTextAppearsAfterTheFirstSecondFromTheRingOfTenFrames) {
  fake.setup->AddPlayerRecord("Ada");
  fake.game.Tick();  // starts the one-second wait
  for (int i = 1; i <= 50; ++i) {
    now += 20;
    fake.game.Tick();
    EXPECT_STREQ(fake.game.FpsText(), "") << i;  // not more than 1000 ms yet
  }
  now += 20;
  fake.game.Tick();
  EXPECT_STREQ(fake.game.FpsText(), " 50.0 FPS Ada");
}

// Where the display does not hold the frames, the tick does: an idle menu
// then costs a small share of a processor.
TEST_F(TickTest, ActiveTicksAreHeldToTheFrameRateLimit) {
  platform::SetSleepHook([this](uint32_t ms) {
    sleeps.push_back(ms);
    now += ms;
  });
  fake.game.SetFrameRateLimit(50);
  for (int i = 0; i < 5; ++i) {
    now += 2;  // the frame's own work
    fake.game.Tick();
  }
  EXPECT_EQ(sleeps, (std::vector<uint32_t>{18, 18, 18, 18}));  // the first only starts the cadence
  EXPECT_EQ(FrameMilliseconds, 20);
}

TEST_F(TickTest, InactiveWindowOnlyPresentsAndSleeps) {
  fake.game.SetInactive(1);
  fake.input->SetState(1, 0x80);
  Log log = TickLog();
  EXPECT_EQ(log, Log{"present"});
  EXPECT_EQ(sleeps, std::vector<uint32_t>{300});
}

TEST_F(TickTest, AnInactiveWindowWithAnOpenNetworkSessionRunsOn) {
  // Hosting on any free loopback port, searching nowhere else.
  setenv("BRAWLWORKS_NET", "port=0,game=0,search=127.0.0.1", 1);
  NetSession* session = fake.game.NetSession();
  unsetenv("BRAWLWORKS_NET");
  session->SelectTcpIpConnection();
  NetSessionInfo info;
  info.SetName("tick");
  session->Host(info);
  ASSERT_TRUE(session->IsOpen());
  fake.game.SetInactive(1);
  Log log = TickLog();
  EXPECT_NE(log, Log{"present"});
  EXPECT_TRUE(sleeps.empty());
  // It is drawn on too: its peers' fight shows as it goes.
  EXPECT_FALSE(GameRendererHostInstance()->IsInactive());
  fake.game.EndNetSession();
  EXPECT_EQ(TickLog(), Log{"present"});
  EXPECT_EQ(sleeps, std::vector<uint32_t>{300});
  EXPECT_TRUE(GameRendererHostInstance()->IsInactive());
}

TEST_F(TickTest, HeldKeysAndJoystickButtonsGiveOneEdgeEach) {
  fake.input->SetState(57, 0x80);
  fake.input->SetState(279, 0x80);
  Log first = TickLog();
  EXPECT_EQ(first[0], "msg 256 279 0");  // codes are scanned from 288 down
  EXPECT_EQ(first[1], "msg 256 57 0");
  Log held = TickLog();
  EXPECT_EQ(held.front(), "input update");
  fake.input->SetState(57, 0);
  fake.input->SetState(279, 0);
  Log released = TickLog();
  EXPECT_EQ(released[0], "msg 257 279 0");
  EXPECT_EQ(released[1], "msg 257 57 0");
}

struct CharCase {
  std::vector<std::pair<int, uint8_t>> states;  // state bytes held during the press
  uint32_t code;
  int expected;  // character, or -1 for none
};

TEST_F(TickTest, KeyPressesBecomeCharacters) {
  const CharCase cases[] = {
      {{}, 3, '2'},
      {{{42, 0x80}}, 3, '@'},
      {{{54, 0x80}}, 40, '"'},
      {{}, 30, 'a'},
      {{{58, 0x01}}, 30, 'A'},
      {{{58, 0x01}, {42, 0x80}}, 30, 'A'},
      {{{58, 0x01}}, 2, '1'},  // Caps Lock shifts letters only
      {{}, 71, -1},            // number pad without Num Lock
      {{{69, 0x01}}, 71, '7'},
      {{}, 181, '/'},
      {{}, 1, 1},
      {{}, 14, 14},
      {{}, 15, 15},
      {{}, 156, 28},
      {{}, 57, ' '},
      {{}, 59, -1},  // F1 has no character
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 256; ++i) fake.input->SetState(i, 0);
    fake.game.Tick();  // settle the edges
    for (auto [code, v] : c.states) fake.input->SetState(code, v);
    fake.input->Press(c.code);
    fake.input->Release(c.code);
    Log log = TickLog();
    std::vector<std::string> chars;
    for (auto& l : log)
      if (l.rfind("msg 258 ", 0) == 0) chars.push_back(l);
    if (c.expected < 0) {
      EXPECT_TRUE(chars.empty()) << "code " << c.code;
    } else {
      ASSERT_EQ(chars.size(), 1u) << "code " << c.code;
      EXPECT_EQ(chars[0], Fmt("msg 258 %ld 0", c.expected)) << "code " << c.code;
    }
  }
}

TEST_F(TickTest, F8SavesAScreenshotAndLeavesLaterKeysForTheNextTick) {
  fake.input->Press(66);
  fake.input->Press(30);
  Log log = TickLog();
  EXPECT_EQ(log.back(), "screenshot BrawlworksScnShot");
  EXPECT_EQ(fake.input->events.size(), 1u);
  Log next = TickLog();
  EXPECT_EQ(next.back(), Fmt("msg 258 %ld 0", 'a'));
}

TEST_F(TickTest, MouseButtonGivesDownAndUpMessages) {
  fake.input->SetMouse(0, 0, 0, 1, 10, 20);
  Log down = TickLog();
  EXPECT_EQ(down.back(), Fmt("msg 513 1 %ld", 10 | (20 << 16)));
  fake.input->SetMouse(0, 0, 120, 0, 10, 20);
  Log up = TickLog();
  ASSERT_GE(up.size(), 2u);
  EXPECT_EQ(up[up.size() - 2], Fmt("msg 512 0 %ld", 10 | (20 << 16)));
  EXPECT_EQ(up.back(), Fmt("msg 514 0 %ld", 10 | (20 << 16)));
}

TEST_F(TickTest, TickInsideAModalWaitLeavesTheOuterTickWhole) {
  fake.game.Tick();
  int depth = 0;
  fake.screens->onTick = [&] {
    if (depth++ > 0) return;
    // A modal dialog's wait loop: two passes, each a whole tick.
    now += 10;
    PumpPendingMessage();
    now += 10;
    PumpPendingMessage();
  };
  now += 16;
  Log log = TickLog();
  // The outer tick still steps its own frame time, once, after the nested ticks.
  Log steps;
  for (auto& l : log)
    if (l.rfind("step", 0) == 0 || l == "frame 1024") steps.push_back(l);
  EXPECT_EQ(steps, (Log{"frame 1024", "frame 1024", "step 0.010", "frame 1024", "step 0.010", "step 0.016"}));
  EXPECT_EQ(std::count(log.begin(), log.end(), "present"), 3);
}

TEST_F(TickTest, TheInterfaceFollowsTheDisplayModesMouseRange) {
  // The interface plays its sounds and loads its pictures through the game.
  ASSERT_NE(GetUiServices(), nullptr);
  EXPECT_EQ(GetUiServices()->TextureSource(), fake.renderer);
  fake.renderer->SetDisplaySizes(640, 480, 1024, 768);
  fake.renderer->SetFullScreen(1);
  fake.game.EnterMatchDisplayMode();
  EXPECT_EQ(fake.input->MouseRangeWidth(), 1024);
  EXPECT_EQ(fake.input->MouseRangeHeight(), 768);
  fake.game.EnterInterfaceDisplayMode();
  EXPECT_EQ(fake.input->MouseRangeWidth(), 640);
  EXPECT_EQ(fake.input->MouseRangeHeight(), 480);
  // A window's fights keep the menus' size.
  fake.renderer->SetFullScreen(0);
  fake.game.EnterMatchDisplayMode();
  EXPECT_EQ(fake.input->MouseRangeWidth(), 640);
  EXPECT_EQ(fake.game.Display3DHeight(), 480);
}

TEST_F(TickTest, TheInterfaceWaitsInTheGamesLoopAndFollowsItsDisplay) {
  UiServices* services = GetUiServices();
  ASSERT_NE(services, nullptr);
  fake.log.clear();
  EXPECT_TRUE(services->PumpPendingMessage());
  EXPECT_NE(std::find(fake.log.begin(), fake.log.end(), "frame 1024"), fake.log.end()) << "one whole frame";
  fake.renderer->SetDisplaySizes(800, 600, 1024, 768);
  EXPECT_EQ(services->DisplayWidth(), 800);
  EXPECT_EQ(services->DisplayHeight(), 600);
  EXPECT_EQ(services->Setup(), fake.setup);
  // The renderer makes and drops the interface's surface with its display.
  SurfaceDevice device(PixelFormat::Xrgb8888());
  SetSharedSurfaceDevice(&device);
  RendererHost* host = GameRendererHostInstance();
  host->CreateUiSurface();
  ASSERT_NE(host->ScreenImage(), nullptr);
  EXPECT_EQ(host->ScreenImage(), fake.game.ScreenImage());
  EXPECT_EQ(host->ScreenImage()->Width(), 800);
  host->ReleaseUiSurface();
  EXPECT_EQ(host->ScreenImage(), nullptr);
  SetSharedSurfaceDevice(nullptr);
}

TEST_F(TickTest, QuitInsideAModalWaitClosesTheDialogsAndReachesTheOuterLoop) {
  UiWindow parent;
  UiDialog a, b;
  a.running = b.running = 1;
  a.SetParent(&parent);
  b.SetParent(&a);
  fake.screens->openDialogs = {&a, &b};
  platform::PostQuitMessage(0);
  PumpPendingMessage();
  EXPECT_EQ(a.running, 0);
  EXPECT_EQ(b.running, 0);
  EXPECT_EQ(a.IsVisible(), 0);
  EXPECT_EQ(FocusWindow(), &parent);
  platform::Message m;
  EXPECT_TRUE(platform::PeekMessage());
  EXPECT_FALSE(platform::GetMessage(m));  // the quit message is there again for the outer loop
  EXPECT_EQ(m.message, platform::WM_QUIT);
}

}  // namespace
}  // namespace bwtest
