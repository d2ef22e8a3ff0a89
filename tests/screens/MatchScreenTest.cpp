// The match screen on a fake clock: the countdown stages, the end of a fight
// by time and by mode, a result that survives quitting on the match screen,
// the time-out judgement, the chat line's caps, the match keys and the mouse
// camera; and the cameras staying finite where their subjects meet.
#include <gtest/gtest.h>

#include <algorithm>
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

constexpr float kPi = 3.14159265358979f;

// The screen's services as plain fields: a test sets mode, seconds, dt, the mouse delta or the
// display size, and the screen reads them through the getters. Setters store what they are given
// and the counts and sums grow, so a call that should not have come shows as a changed value.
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
  Matrix4 ArenaCamera() override { return arenaCamera; }
  void SetCameraEye(const Vector3& at) override { eye = at; }
  void SetCameraOffset(float a, float b, float c) override { angles = Vector3(a, b, c); }
  void SetCameraMode(int m) override { cameraMode = m; }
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
  Matrix4 arenaCamera = Matrix4::Identity();
  Vector3 eye{-1, -1, -1}, angles{9, 9, 9};
  int cameraMode = 0;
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
  // The screen is deleted while the services are still set, so its destructor can still reach
  // them. The match result lives outside the screen; a pending one left here would be seen by the
  // next test.
  void TearDown() override {
    delete screen;
    SetMatchScreenServices(nullptr);
    CurrentMatchResult() = MatchResult{};
  }
  // Ticks until `seconds` of the fake clock have passed.
  void Run(float seconds) {
    // Sums of float steps can end a hair under the target, and without the 1e-4 slack the loop
    // would then tick once too often. With dt at 0.1, Run(0.2f) gives two ticks; a time that is no
    // multiple of dt is rounded up to a whole tick.
    for (float t = 0; t < seconds - 1e-4f; t += game.dt) screen->WindowProc(MSG_TICK, 0, 0);
  }
  void Key(int code) {
    screen->WindowProc(WM_KEYDOWN, static_cast<uintptr_t>(code), 0);
    screen->WindowProc(WM_KEYUP, static_cast<uintptr_t>(code), 0);
  }
  void Char(int code) { screen->WindowProc(WM_CHAR, static_cast<uintptr_t>(code), 0); }

  // Members are built in this order and destroyed in reverse: the directory exists before the test
  // moves into it and is left before it is removed. The relative player.bwp is thus written inside
  // it.
  bwtest::TempDir dir;
  bwtest::ScopedChdir here{dir.Path()};
  FakeGame game;
  MainGameScreen* screen = nullptr;
};

TEST_F(MatchScreenTest, TheCountdownRunsGetReadyBeginAndHideOnTheClock) {
  // Get ready comes at about 1.0 s, begin at about 2.5 s, and the panel goes at about 5.5 s. The
  // checks stand at least one tick of 0.1 s away from these, because a stage can only fire on a
  // tick.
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
  // Begin at 2.5 s and now 5.7 s makes 3.2 s off the 300. The tolerance of 0.15 covers the tick on
  // which the stage fires.
  EXPECT_NEAR(screen->matchClock.GetTime(), 300.0f - 3.2f, 0.15f) << "the clock runs from the begin stage";
}

TEST_F(MatchScreenTest, EachFightIsLaidOutForItsOwnDisplaySize) {
  // A larger size, then the first again: nothing of the one before stays.
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{800, 600}, std::pair{640, 480}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    game.width = w;
    game.height = h;
    // The same screen is activated again, so its windows already exist and have to be placed anew:
    // at 1024 wide the clock stands at 874 and the banner at 320, at 640 wide at 490 and 128.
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
    // The clock starts with begin at about 2.5 s and has 2 s to run, so the end is due at about
    // 4.5 s: not yet at 4.0, past at 5.0.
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

  // The stake of 800 leaves 1000 - 800 = 200. Until this call the result is only pending, so
  // leaving the program on this screen has to come through here too.
  MainGameScreen::ApplyPendingResult();  // what the game's shutdown does
  EXPECT_EQ(game.player.GetMoney(), 200);
  EXPECT_FALSE(CurrentMatchResult().pending);
  Player saved("player.bwp");
  EXPECT_EQ(saved.GetMoney(), 200);

  screen->WindowProc(MSG_MATCH_TIE, 0, 0);
  EXPECT_EQ(screen->result, kOutcomeLost) << "a tie message after the end changes nothing";
}

TEST_F(MatchScreenTest, AWinFadesToTheTrophyAndTheChampionGetsTheLastDialog) {
  // The tournament case starts at ladder level 7, from which a win makes the champion and opens
  // the final dialog in place of the end-game one. The last case repeats the first without a
  // trophy model: the presentation must still come.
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
    // The second case leaves the player champion, and the third expects them not to be.
    game.player.SetChampion(false);
    ASSERT_EQ(screen->Activate(SCREEN_CHOOSE_BOT), 1);
    EXPECT_EQ(screen->trophy != nullptr, c.trophy);
    Run(3.0f);
    screen->OnPeerLeft("Bob");
    ASSERT_TRUE(MainGameScreen::MatchOver);
    EXPECT_EQ(screen->chatPanel.FirstLine()->text, "<Announcer> Bob покинул игру! Ты выиграл.");
    EXPECT_FALSE(screen->readyPanel.visible);
    EXPECT_FALSE(screen->endGameDialog->IsVisible()) << "a win shows the trophy first";
    // The presentation starts about 6.5 s after the win: not by 6.4, but by 6.6.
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

TEST_F(MatchScreenTest, TheTrophyIsShownFromTheArenasCameraFixed) {
  // A camera modelled looking down its local -y with z up: its node
  // transform's rows are the turned x, y and z axes.
  const float s = std::sin(0.3f), c = std::cos(0.3f), sy = std::sin(0.5f), cy = std::cos(0.5f);
  // The view direction is the negated second row, the up vector the third. In the second case that
  // is (0, -sin 0.3, cos 0.3): along +z, dropping by 0.3, hence pitch -0.3. The third looks along
  // -z and is written as pitching right over with a roll of pi: its pitch comes out at -pi - 0.3 =
  // -3.44, and a whole turn makes it 2.84.
  const struct {
    const char* what;
    Matrix4 camera;
    Vector3 angles;  // pitch, yaw, roll
  } cases[] = {
      {"no camera object: from the origin, straight down", Matrix4::Identity(), {-kPi / 2, 0, 0}},
      {"looking along +z, 0.3 down", Matrix4(1, 0, 0, 0, 0, s, -c, 0, 0, c, s, 0, 10, 70, -300, 1), {-0.3f, 0, 0}},
      // The pitch, below -pi at first, is raised by a whole turn.
      {"looking along -z, 0.3 down", Matrix4(-1, 0, 0, 0, 0, s, c, 0, 0, c, -s, 0, 5, 60, 300, 1),
       {kPi - 0.3f, 0, kPi}},
      {"level, turned by 0.5", Matrix4(cy, 0, sy, 0, sy, 0, -cy, 0, 0, 1, 0, 0, 0, 40, 0, 1), {0, 0.5f, 0}},
  };
  game.mode = kModeChallenge;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    game.arenaCamera = k.camera;
    ASSERT_EQ(screen->Activate(SCREEN_CHOOSE_BOT), 1);
    Run(3.0f);
    screen->result = kOutcomeWon;
    screen->EndMatch(true, false);
    Run(6.6f);
    ASSERT_TRUE(MainGameScreen::EndPresentation);
    EXPECT_EQ(game.eye, Vector3(k.camera.m[12], k.camera.m[13], k.camera.m[14]));
    EXPECT_NEAR(game.angles.x, k.angles.x, 1e-4f);
    EXPECT_GE(game.angles.x, -kPi);
    // Yaw and roll may differ by whole turns and still mean the same view, so only the remainder
    // is compared: pi and -pi pass as equal. Pitch gets no such allowance, since it has to land in
    // range itself.
    EXPECT_NEAR(std::remainder(game.angles.y - k.angles.y, 2 * kPi), 0, 1e-4f);
    EXPECT_NEAR(std::remainder(game.angles.z - k.angles.z, 2 * kPi), 0, 1e-4f);
    EXPECT_EQ(game.cameraMode, 4) << "fixed";
    MainGameScreen::ApplyPendingResult();
  }
}

TEST_F(MatchScreenTest, TheTimeOutJudgementDividesOnlyByDamageThatWasDone) {
  // The inputs are the damage each side has taken, so the lower one wins. The larger fills its bar
  // to 78 and the other is scaled to it: 5 against 10 gives 78 and 78 * 5 / 10 = 39. Equal damage
  // leaves both bars at 0. For -5 against 0 the larger is 0 and cannot be the divisor; the
  // negative side is drawn as 0.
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
  // A shared low of 5 is beaten by a later 1, so a draw noted on the way must be taken back.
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
  // More than the cap can hold. The cap counts only typed text, so the 6 characters of the prefix
  // come on top.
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
  // The escape character and the line break are gone, but the printable rest of the sequence
  // stays: 6 characters of name, 7 of [31mred, then the first y.
  EXPECT_EQ(shown.substr(0, 14), "<Bob> [31mredy");
  for (int i = 0; i < 100; ++i) screen->AddChatLine("spam");
  EXPECT_EQ(screen->chatPanel.LineCount(), static_cast<int>(MessagePanel::kMaxLines));
}

// The contrast ratio (1 to 21) of a text colour on a see-through panel
// colour (ARGB) laid over a backdrop (RGB).
double Contrast(uint32_t text, uint32_t panel, uint32_t backdrop) {
  // Undoes the sRGB curve, as the WCAG contrast formula asks before the channels are weighed: 128
  // of 255 becomes about 0.22, not 0.5.
  const auto linear = [](double v) {
    v /= 255;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const auto luminance = [&](double r, double g, double b) {
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  const double a = (panel >> 24) / 255.0;
  // Blends the stored byte values, and only then is the result made linear. A panel channel of 0
  // at alpha 0x80 over 0xFF gives about 127. The text's own alpha is ignored.
  const auto mix = [&](int shift) { return a * ((panel >> shift) & 0xFF) + (1 - a) * ((backdrop >> shift) & 0xFF); };
  const double onPanel = luminance(mix(16), mix(8), mix(0));
  const double ink = luminance((text >> 16) & 0xFF, (text >> 8) & 0xFF, text & 0xFF);
  return (std::max(onPanel, ink) + 0.05) / (std::min(onPanel, ink) + 0.05);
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
  // The movement is taken from the services' mouse delta, not from these zero arguments. Each
  // count turns by 0.01: 10 across gives a yaw of -0.1, and -20 in y gives a pitch of -0.2.
  EXPECT_EQ(screen->OnMouseMove(0, 0, 0), 1);
  EXPECT_EQ(game.manual, 1);
  EXPECT_FLOAT_EQ(game.pitch, -0.2f);
  EXPECT_FLOAT_EQ(game.yaw, -0.1f);

  Key(59);  // F1
  EXPECT_TRUE(screen->helpPanel.IsVisible());
  EXPECT_EQ(screen->helpPanel.FirstLine()->text, "Общие клавиши:");
  // Headings and keys are readable on the panel whatever the arena behind it.
  for (int i = 0; i < screen->helpPanel.LineCount(); ++i)
    for (uint32_t backdrop : {0x000000u, 0x808080u, 0xFFFFFFu})
      EXPECT_GE(Contrast(screen->helpPanel.LineAt(i)->colour, screen->helpPanel.Colour(), backdrop), 3.0)
          << screen->helpPanel.LineAt(i)->text << " over " << std::hex << backdrop;
  Key(59);
  EXPECT_FALSE(screen->helpPanel.IsVisible());

  screen->WindowProc(MSG_SESSION_LOST, 0, 0);
  ASSERT_TRUE(MainGameScreen::MatchOver);
  EXPECT_EQ(screen->result, kOutcomeTie);
  EXPECT_TRUE(screen->damageStrip.visible);
  // A judged tie would set the bars to 0, as JudgeDamage does; a lost session judges nothing and
  // leaves them at full width.
  EXPECT_FLOAT_EQ(screen->damageDealtBar.width, 78.0f) << "no comparison was made";
  Char(15);
  EXPECT_EQ(game.cycles, 2);
  EXPECT_EQ(screen->OnMouseMove(0, 0, 0), 0);
  EXPECT_FLOAT_EQ(game.pitch, -0.2f);
  Key(60);
  EXPECT_TRUE(screen->chatOpen) << "the chat still opens after the end";
}

// Both robots stand on one point, so the line between them has length zero, and dividing by that
// would give values that are not finite. Several updates run because a camera that starts from its
// last position would carry such a value on.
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
