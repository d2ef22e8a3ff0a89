// The match screen on a fake clock: the countdown stages, the end of a fight
// by time and by mode, a result that survives quitting on the match screen,
// the time-out judgement, the chat line's caps, the match keys and the mouse
// camera; and the cameras staying finite where their subjects meet.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/Camera.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "screens/MainGameScreen.h"
#include "screens/MatchScreenServices.h"
#include "tests/support/TestSupport.h"
#include "ui/ScreenManager.h"
#include "ui/controls/UiDialog.h"
#include "world/GameObject.h"

namespace {

class FakeGame : public MatchScreenServices {
 public:
  Player* CurrentPlayer() override { return &player; }
  GameSetup* Setup() override { return &setup; }
  int GameMode() override { return mode; }
  int TimeLimitSeconds() override { return seconds; }
  float FrameSeconds() override { return dt; }
  std::string CurrentPlayerFilePath() override { return "player.bwp"; }
  void CycleCamera() override { ++cycles; }
  std::string CameraModeName() override { return cycles % 2 ? "Orbiting" : "Line Up"; }
  void SetCameraManual(int on) override { manual = on; }
  void RotateCamera(float a, float b, float) override {
    pitch += a;
    yaw += b;
  }
  void MouseDelta(int& dx, int& dy) override {
    dx = mouseDx;
    dy = mouseDy;
  }
  void PlaySoundOnce(const char* path) override { sounds.push_back(path); }
  std::unique_ptr<GameObject> LoadTrophy() override {
    return withTrophy ? std::make_unique<GameObject>() : nullptr;
  }
  int Display3DWidth() override { return width; }
  int Display3DHeight() override { return height; }

  Player player;
  GameSetup setup;
  int mode = 0;
  int seconds = 300;
  float dt = 0.1f;
  int cycles = 0;
  int manual = 0;
  float pitch = 0, yaw = 0;
  int mouseDx = 0, mouseDy = 0;
  std::vector<std::string> sounds;
  bool withTrophy = true;
  int width = 640, height = 480;
};

class MatchScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    SetMatchScreenServices(&game);
    game.player.SetName("Ann");
    screen = new MainGameScreen();
    ASSERT_EQ(screen->Activate(SCREEN_CHOOSE_BOT), 1);
  }
  void TearDown() override {
    delete screen;
    SetMatchScreenServices(nullptr);
    CurrentMatchResult() = MatchResult{};
  }
  // Ticks until `seconds` of the fake clock have passed.
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += game.dt) screen->WindowProc(MSG_TICK, 0, 0);
  }
  void Key(int code) {
    screen->WindowProc(WM_KEYDOWN, static_cast<uintptr_t>(code), 0);
    screen->WindowProc(WM_KEYUP, static_cast<uintptr_t>(code), 0);
  }
  void Char(int code) { screen->WindowProc(WM_CHAR, static_cast<uintptr_t>(code), 0); }

  bwtest::TempDir dir;
  bwtest::ScopedChdir here{dir.Path()};
  FakeGame game;
  MainGameScreen* screen = nullptr;
};

TEST_F(MatchScreenTest, TheCountdownRunsGetReadyBeginAndHideOnTheClock) {
  Run(0.9f);
  EXPECT_FALSE(screen->getReadyCaption.visible);
  Run(0.2f);  // 1.1 s: past 0.5 + 0.5
  EXPECT_TRUE(screen->getReadyCaption.visible);
  EXPECT_FALSE(MainGameScreen::FightBegun);
  Run(1.3f);  // 2.4 s
  EXPECT_FALSE(MainGameScreen::FightBegun) << "begin comes 1.5 s after get ready";
  Run(0.3f);  // 2.7 s
  EXPECT_TRUE(MainGameScreen::FightBegun);
  EXPECT_FALSE(screen->getReadyCaption.visible);
  EXPECT_TRUE(screen->beginCaption.visible);
  EXPECT_EQ(screen->readyPanel.child, &screen->beginCaption);
  EXPECT_TRUE(screen->matchClock.running);
  EXPECT_TRUE(screen->readyPanel.visible);
  Run(3.0f);  // 5.7 s: 3.0 s after begin
  EXPECT_FALSE(screen->readyPanel.visible);
  EXPECT_EQ(game.sounds, (std::vector<std::string>{"sounds\\game_getready.wav", "sounds\\game_begin.wav"}));
  EXPECT_NEAR(screen->matchClock.GetTime(), 300.0f - 3.2f, 0.15f) << "the clock runs from the begin stage";
}

TEST_F(MatchScreenTest, EachFightIsLaidOutForItsOwnDisplaySize) {
  // A larger size, then the first again: nothing of the one before stays.
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{800, 600}, std::pair{640, 480}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    game.width = w;
    game.height = h;
    ASSERT_EQ(screen->Activate(SCREEN_CHOOSE_BOT), 1);
    EXPECT_EQ(screen->Width(), w) << "the dialogs and clicks reach the display's edges";
    EXPECT_EQ(screen->Height(), h);
    EXPECT_FLOAT_EQ(screen->statusIcons[0].y, h - 39.0f);
    EXPECT_FLOAT_EQ(screen->matchClock.x, w - 150.0f);
    EXPECT_FLOAT_EQ(screen->resultBanner.x, w * 0.5f - 192.0f);
    const Rect& end = screen->endGameDialog->rect;
    EXPECT_EQ(end.right, w - 4);
    EXPECT_EQ(end.bottom, h - 4);
  }
}

TEST_F(MatchScreenTest, TheTimeLimitEndsTheFightAsItsModeSays) {
  const struct {
    int mode;
    bool pending;
  } cases[] = {{0, false}, {1, true}, {2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    game.mode = c.mode;
    game.seconds = 2;
    ASSERT_EQ(screen->Activate(SCREEN_CHOOSE_BOT), 1);
    EXPECT_TRUE(screen->matchClock.visible);
    Run(4.0f);
    EXPECT_FALSE(MainGameScreen::MatchOver);
    Run(1.0f);
    ASSERT_TRUE(MainGameScreen::MatchOver);
    EXPECT_EQ(screen->result, kOutcomeTie) << "no damage on either side";
    EXPECT_TRUE(screen->tiePicture.visible);
    EXPECT_FALSE(screen->resultBanner.visible);
    EXPECT_TRUE(screen->damageStrip.visible);
    EXPECT_FLOAT_EQ(screen->damageDealtBar.width, 0.0f);
    EXPECT_TRUE(screen->endGameDialog->IsVisible());
    EXPECT_EQ(CurrentMatchResult().pending, c.pending);
    EXPECT_EQ(CurrentMatchResult().tied, c.pending ? 1 : 0);
    MainGameScreen::ApplyPendingResult();
  }
  game.seconds = 0;
  ASSERT_EQ(screen->Activate(SCREEN_CHOOSE_BOT), 1);
  EXPECT_FALSE(screen->matchClock.visible);
  EXPECT_FLOAT_EQ(screen->matchClock.GetTime(), 10000.0f) << "no limit: a clock far away";
}

TEST_F(MatchScreenTest, ALostStakeIsAppliedWhenTheProgramQuitsOnTheMatchScreen) {
  game.mode = kModeChallenge;
  game.setup.SetWager(800);
  game.player.SetMoney(1000);
  ASSERT_EQ(screen->Activate(SCREEN_WAGER_SCREEN), 1);
  Run(3.0f);
  screen->result = kOutcomeLost;  // the exit dialog's Yes
  screen->EndMatch(true, false);
  EXPECT_EQ(screen->resultBanner.selected, 1) << "lost, with the stake shown";
  EXPECT_TRUE(screen->prizeCounter.visible);
  ASSERT_TRUE(CurrentMatchResult().pending);
  EXPECT_EQ(game.player.GetMoney(), 1000) << "nothing applied while the screen shows";

  MainGameScreen::ApplyPendingResult();  // what the game's shutdown does
  EXPECT_EQ(game.player.GetMoney(), 200);
  EXPECT_FALSE(CurrentMatchResult().pending);
  Player saved("player.bwp");
  EXPECT_EQ(saved.GetMoney(), 200);

  screen->WindowProc(MSG_MATCH_TIE, 0, 0);
  EXPECT_EQ(screen->result, kOutcomeLost) << "a tie message after the end changes nothing";
}

TEST_F(MatchScreenTest, AWinFadesToTheTrophyAndTheChampionGetsTheLastDialog) {
  const struct {
    int mode, ladder;
    bool trophy;
    bool finalDialog;
  } cases[] = {{kModeChallenge, 1, true, false}, {kModeTournament, 7, true, true}, {kModeChallenge, 1, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.trophy ? "" : " without a trophy model"));
    game.mode = c.mode;
    game.withTrophy = c.trophy;
    game.player.SetLadderLevel(c.ladder);
    game.player.SetChampion(false);
    ASSERT_EQ(screen->Activate(SCREEN_CHOOSE_BOT), 1);
    EXPECT_EQ(screen->trophy != nullptr, c.trophy);
    Run(3.0f);
    screen->OnPeerLeft("Bob");
    ASSERT_TRUE(MainGameScreen::MatchOver);
    EXPECT_EQ(screen->chatPanel.FirstLine()->text, "<Announcer> Bob покинул игру! Ты выиграл.");
    EXPECT_FALSE(screen->readyPanel.visible);
    EXPECT_FALSE(screen->endGameDialog->IsVisible()) << "a win shows the trophy first";
    Run(6.4f);
    EXPECT_FALSE(MainGameScreen::EndPresentation);
    Run(0.2f);
    ASSERT_TRUE(MainGameScreen::EndPresentation);
    EXPECT_TRUE(screen->trophyGlow.visible);
    EXPECT_EQ(screen->finalWinDialog->IsVisible(), c.finalDialog);
    EXPECT_EQ(game.player.Champion(), c.finalDialog) << "made champion at the top of the ladder's win";
    EXPECT_EQ(screen->endGameDialog->IsVisible(), !c.finalDialog);
    if (c.trophy) {
      const float heading = screen->trophy->Heading();
      Run(0.5f);
      EXPECT_NE(screen->trophy->Heading(), heading) << "the trophy turns";
    }
    MainGameScreen::ApplyPendingResult();
  }
}

TEST_F(MatchScreenTest, TheTimeOutJudgementDividesOnlyByDamageThatWasDone) {
  const struct {
    double player, opponent;
    int outcome;
    float dealt, taken;
  } cases[] = {
      {5, 10, kOutcomeWon, 78, 39},  {0, 10, kOutcomeWon, 78, 0},   {10, 0, kOutcomeLost, 0, 78},
      {30, 20, kOutcomeLost, 52, 78}, {0, 0, kOutcomeTie, 0, 0},    {7, 7, kOutcomeTie, 0, 0},
      {-5, 0, kOutcomeWon, 78, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.player << " vs " << c.opponent);
    float dealt = -1, taken = -1;
    EXPECT_EQ(MainGameScreen::JudgeDamage(c.player, c.opponent, dealt, taken), c.outcome);
    EXPECT_FLOAT_EQ(dealt, c.dealt);
    EXPECT_FLOAT_EQ(taken, c.taken);
  }
}

TEST_F(MatchScreenTest, ANetworkTimeOutProposesTheOneLeastDamagedRobotOrADraw) {
  using D = std::vector<std::pair<int32_t, double>>;
  EXPECT_EQ(1002, MainGameScreen::LeastDamaged(D{{1001, 30}, {1002, 5}, {1003, 40}}));
  EXPECT_EQ(1001, MainGameScreen::LeastDamaged(D{{1001, 0}, {1002, 5}}));
  EXPECT_EQ(0, MainGameScreen::LeastDamaged(D{{1001, 5}, {1002, 5}, {1003, 40}})) << "shared: a draw";
  EXPECT_EQ(0, MainGameScreen::LeastDamaged(D{{1001, 40}, {1002, 5}, {1003, 5}})) << "shared: a draw";
  EXPECT_EQ(1003, MainGameScreen::LeastDamaged(D{{1001, 5}, {1002, 5}, {1003, 1}}));
  EXPECT_EQ(0, MainGameScreen::LeastDamaged(D{}));
}

TEST_F(MatchScreenTest, TheChatLineKeepsItsPrefixIsCappedAndReceivedLinesAreCleaned) {
  Key(60);  // F2
  ASSERT_TRUE(screen->chatOpen);
  MessageLine* line = screen->chatInputPanel.FirstLine();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text, "<Ann> ");
  Char(14);
  EXPECT_EQ(line->text, "<Ann> ") << "Backspace keeps the prefix";
  Char('h');
  Char(7);
  Char('i');
  EXPECT_EQ(line->text, "<Ann> hi");
  for (int i = 0; i < 500; ++i) Char('x');
  EXPECT_EQ(line->text.size(), 6 + MainGameScreen::kMaxChatText);
  Char(28);
  EXPECT_FALSE(screen->chatOpen);
  ASSERT_EQ(screen->chatPanel.LineCount(), 1);
  EXPECT_EQ(screen->chatPanel.FirstLine()->text.substr(0, 8), "<Ann> hi");

  const std::string received = "<Bob> \x1b[31mred\r\n" + std::string(1000, 'y');
  screen->WindowProc(MSG_CHAT_LINE, 0, reinterpret_cast<intptr_t>(received.c_str()));
  ASSERT_EQ(screen->chatPanel.LineCount(), 2);
  const std::string shown = screen->chatPanel.LineAt(1)->text;
  EXPECT_EQ(shown.size(), MainGameScreen::kMaxReceivedChat);
  EXPECT_EQ(shown.substr(0, 14), "<Bob> [31mredy");
  for (int i = 0; i < 100; ++i) screen->AddChatLine("spam");
  EXPECT_EQ(screen->chatPanel.LineCount(), static_cast<int>(MessagePanel::kMaxLines));
}

TEST_F(MatchScreenTest, TabNamesTheCameraTheMouseTurnsItAndNeitherWorksAfterTheEnd) {
  Char(15);
  EXPECT_EQ(game.cycles, 1);
  ASSERT_NE(screen->cameraNamePanel.FirstLine(), nullptr);
  EXPECT_EQ(screen->cameraNamePanel.FirstLine()->text, "Camera: Orbiting");
  Char(15);
  EXPECT_EQ(screen->cameraNamePanel.LineCount(), 1) << "the one line is reused";
  EXPECT_EQ(screen->cameraNamePanel.FirstLine()->text, "Camera: Line Up");

  game.mouseDx = 10;
  game.mouseDy = -20;
  EXPECT_EQ(screen->OnMouseMove(0, 0, 0), 1);
  EXPECT_EQ(game.manual, 1);
  EXPECT_FLOAT_EQ(game.pitch, -0.2f);
  EXPECT_FLOAT_EQ(game.yaw, -0.1f);

  Key(59);  // F1
  EXPECT_TRUE(screen->helpPanel.IsVisible());
  EXPECT_EQ(screen->helpPanel.FirstLine()->text, "Общие клавиши:");
  Key(59);
  EXPECT_FALSE(screen->helpPanel.IsVisible());

  screen->WindowProc(MSG_SESSION_LOST, 0, 0);
  ASSERT_TRUE(MainGameScreen::MatchOver);
  EXPECT_EQ(screen->result, kOutcomeTie);
  EXPECT_TRUE(screen->damageStrip.visible);
  EXPECT_FLOAT_EQ(screen->damageDealtBar.width, 78.0f) << "no comparison was made";
  Char(15);
  EXPECT_EQ(game.cycles, 2);
  EXPECT_EQ(screen->OnMouseMove(0, 0, 0), 0);
  EXPECT_FLOAT_EQ(game.pitch, -0.2f);
  Key(60);
  EXPECT_TRUE(screen->chatOpen) << "the chat still opens after the end";
}

TEST(MatchCameras, TwoRobotModesStayFiniteWhereTheRobotsMeet) {
  GameObject a, b;
  a.SetPosition(5, 0, 5);
  b.SetPosition(5, 0, 5);
  for (int mode : {Camera::kFraming, Camera::kLineUp}) {
    SCOPED_TRACE(mode);
    Camera c;
    c.SetMode(mode);
    c.subject = &a;
    c.secondSubject = &b;
    for (int i = 0; i < 5; ++i) c.Update(0.02f);
    for (float v : {c.position.x, c.position.y, c.position.z, c.angles.x, c.angles.y, c.angles.z})
      EXPECT_TRUE(std::isfinite(v));
  }
}

}  // namespace
