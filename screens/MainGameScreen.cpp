/*
 * Runs one fight from set-up to result. Activate prepares the world, the head-up display and the
 * dialogs; queued stages then count down to the start, and each tick updates the match and looks
 * for a decision. A decision sets result and calls EndMatch, which stops the fight, records the
 * outcome and opens a dialog or, after a win outside practice, schedules the trophy presentation.
 * LeaveMatch applies the record, clears the arena and switches screens. The flags MatchOver,
 * FightBegun and EndPresentation decide which input, updates and drawing are active.
 */
#include "screens/MainGameScreen.h"

#include <cmath>
#include <optional>

#include "core/DataFileLocator.h"
#include "core/ScreenSwitch.h"
#include "core/input/InputManager.h"
#include "core/math/Random.h"
#include "match/MatchWorld.h"
#include "match/protocol/NetGame.h"
#include "robots/Bot.h"
#include "robots/BotComponent.h"
#include "robots/ComponentControl.h"
#include "robots/GameMessage.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "screens/MatchScreenServices.h"
#include "screens/ScreenKit.h"
#include "ui/ScreenManager.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiResources.h"
#include "world/GameObject.h"

// FightBegun is set by the begin stage, MatchOver by EndMatch and EndPresentation by the trophy
// stage. They are static and outlive a visit, so Activate has to clear all three.
bool MainGameScreen::MatchOver = false;
bool MainGameScreen::FightBegun = false;
bool MainGameScreen::EndPresentation = false;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kFixedCamera = 4;
constexpr uint32_t kChatColour = 0xFFFFFF00;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kOrange = 0xFFFF5900;
constexpr uint32_t kPanelColour = 0xCCBF7F1F;
constexpr uint32_t kHelpPanelColour = 0xCC000000;
constexpr int kKeyF1 = 59;
constexpr int kKeyF2 = 60;
// These are not the ASCII codes (Escape would be 27, backspace 8, tab 9, Enter 13): the WM_CHAR
// handling here compares with 1, 14, 15 and 28. All lie below 0x20, so they cannot be confused
// with text typed into the chat.
constexpr int kCharEscape = 1;
constexpr int kCharBackspace = 14;
constexpr int kCharTab = 15;
constexpr int kCharEnter = 28;
constexpr int kDialogYes = 6;
constexpr int kDialogNo = 7;
constexpr const char* kFolder = "Graphics\\Main Game\\";
constexpr const char* kDiagnosticTransmitter = "Диагност.передатчик";
constexpr const char* kVideoCamera = "Видеокамера";

MainGameScreen* g_screen = nullptr;

std::string GameFile(const char* name) { return std::string(kFolder) + name; }

// Resets the quad first, so visibility, colour, texture offsets and child must be set after this
// call. A null texture name gives -1, no texture.
void SetQuad(HudQuad& q, MatchScreenServices& game, const char* texture, float x, float y, float w, float h,
             int texW, int texH) {
  q.SetDefaults();
  q.x = x;
  q.y = y;
  q.width = w;
  q.height = h;
  q.textureWidth = texW;
  q.textureHeight = texH;
  q.SetTexture(texture ? game.LoadTexture(GameFile(texture).c_str()) : -1);
}

void SetPlain(HudQuad& q, float x, float y, float w, float h, uint32_t colour) {
  q.SetDefaults();
  q.x = x;
  q.y = y;
  q.width = w;
  q.height = h;
  q.colour = colour;
}

// Only the clicked state has a picture of its own; the other three share the normal one.
UiButton* PictureButton(int x, int y, const char* normal, const char* clicked, UiWindow* parent) {
  auto* button = new UiButton(x, y, normal, normal, clicked, normal, parent);
  button->SetColorKey(kMagenta);
  button->SetHoverSound(UiHoverSound());
  button->SetClickSound(UiClickSound());
  return button;
}

}  // namespace

// ---- Dialogs.

EndGameDialog::EndGameDialog(const char* picturePath, UiWindow* parent) : UiDialog(0, 0, picturePath, parent) {
  SetColorKey(kMagenta);
  playAgainButton = PictureButton(20, 30, "\\graphics\\Main Game\\UI_PlayAgain_N.bmp",
                                  "\\graphics\\Main Game\\UI_PlayAgain_C.bmp", this);
  mainMenuButton = PictureButton(20, 65, "\\graphics\\Main Game\\UI_Endgame_MainMenu_N.bmp",
                                 "\\graphics\\Main Game\\UI_Endgame_MainMenu_C.bmp", this);
}

// Both buttons become MSG_LEAVE_MATCH, sent through this same procedure and passed on to the
// parent. The wParam tells them apart: 0 goes back to the screen before the fight, 1 to the main
// menu.
intptr_t EndGameDialog::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_COMMAND) {
    const bool clicked = CommandCode(wParam) == NC_CLICKED;
    if (CommandFrom(wParam, lParam, playAgainButton)) {
      if (clicked) return WindowProc(MSG_LEAVE_MATCH, 0, 0);
      return 1;
    }
    if (clicked && CommandFrom(wParam, lParam, mainMenuButton)) return WindowProc(MSG_LEAVE_MATCH, 1, 0);
  }
  if (message == MSG_LEAVE_MATCH && parent_) return parent_->WindowProc(message, wParam, lParam);
  return UiWindow::WindowProc(message, wParam, lParam);
}

ExitArenaDialog::ExitArenaDialog(const char* picturePath, UiWindow* parent) : UiDialog(0, 0, picturePath, parent) {
  SetColorKey(kMagenta);
  yesButton = CreateSharedButton(60, 50, 10, this);
  noButton = CreateSharedButton(148, 50, 11, this);
}

// Yes and No end the modal loop that ToggleExitDialog waits in. No also switches the interface
// cursor off again, because the fight goes on.
intptr_t ExitArenaDialog::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_COMMAND) {
    const bool clicked = CommandCode(wParam) == NC_CLICKED;
    if (CommandFrom(wParam, lParam, yesButton)) {
      if (clicked) EndDialog(kDialogYes);
      return 1;
    }
    if (clicked && CommandFrom(wParam, lParam, noButton)) {
      EndDialog(kDialogNo);
      if (ScreenManager* manager = ScreenManager::Active()) manager->SetActive(0);
      return 1;
    }
  }
  return UiWindow::WindowProc(message, wParam, lParam);
}

FinalWinDialog::FinalWinDialog(const char* picturePath, UiWindow* parent) : UiDialog(0, 0, picturePath, parent) {
  SetColorKey(kMagenta);
  mainMenuButton = PictureButton(390, 276, "\\graphics\\Main Game\\UI_Endgame_MainMenu_N.bmp",
                                 "\\graphics\\Main Game\\UI_Endgame_MainMenu_C.bmp", this);
}

// The one button leads to the main menu, so it sends wParam 1 to the parent. Without a parent the
// click is simply taken.
intptr_t FinalWinDialog::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_COMMAND && CommandCode(wParam) == NC_CLICKED && CommandFrom(wParam, lParam, mainMenuButton))
    return parent_ ? parent_->WindowProc(MSG_LEAVE_MATCH, 1, 0) : 1;
  return UiWindow::WindowProc(message, wParam, lParam);
}

// ---- The screen.

MainGameScreen* GetMainGameScreen() { return g_screen; }

// Registers the screen for GetMainGameScreen and for the stage callbacks, which reach it through
// this pointer.
MainGameScreen::MainGameScreen() { g_screen = this; }

MainGameScreen::~MainGameScreen() {
  // If another screen has registered itself since, its registration is left in place.
  if (g_screen == this) g_screen = nullptr;
  if (trophy) Game().EnablePhysics(0);
  trophy.reset();
}

MatchScreenServices& MainGameScreen::Game() const { return MatchScreenGame(); }

Bot* MainGameScreen::LocalBot() const {
  Player* player = Game().CurrentPlayer();
  return player ? player->GetCurrentBot() : nullptr;
}

Bot* MainGameScreen::OpponentBot() const {
  MatchWorld* match = Game().Match();
  return match ? match->OpponentBot() : nullptr;
}

void MainGameScreen::SetInterfaceCursor(bool on) {
  if (ScreenManager* manager = ScreenManager::Active()) manager->SetActive(on ? 1 : 0);
}

// Shows the dialog without a loop of its own: the call returns at once while focus and capture
// stay with the dialog until HideDialog gives them back to the screen. The exit dialog is opened
// with RunModalDialog instead.
void MainGameScreen::ShowDialog(UiDialog* dialog) {
  if (!dialog) return;
  dialog->running = 0;
  dialog->result = 0;
  dialog->SetVisible(1);
  SetFocusWindow(dialog);
  SetCaptureWindow(dialog);
  dialog->Activate(0);
}

void MainGameScreen::HideDialog(UiDialog* dialog) {
  if (!dialog) return;
  dialog->running = 0;
  dialog->result = 0;
  dialog->SetVisible(0);
  SetFocusWindow(this);
  SetCaptureWindow(this);
}

// Clears the queue first, so one stage at most is waiting: the trophy stage, for example, replaces
// a countdown stage still pending. The callback asks g_screen again when it fires and does nothing
// if the screen is gone.
void MainGameScreen::Schedule(int stage, float delay, float duration) {
  stageQueue.Clear();
  stageQueue.Schedule(stage, delay, duration, [](int id) {
    if (g_screen) g_screen->RunMatchStage(id);
  });
}

// Runs at every entry, because positions depend on the size of the fight's display and the last
// fight leaves panels, clocks and banners changed. Elements that need a moment of their own stay
// hidden until a stage or EndMatch shows them.
void MainGameScreen::SetUpHud() {
  MatchScreenServices& game = Game();
  const float w = static_cast<float>(game.Display3DWidth());
  const float h = static_cast<float>(game.Display3DHeight());

  SetQuad(trophyGlow, game, "whiteglow.tga", 0, 0, 256, 256, 32, 32);
  trophyGlow.useSubRect = false;
  SetQuad(robotGlow, game, "blackglow.tga", 0, 0, 350, 350, 32, 32);
  robotGlow.useSubRect = false;
  SetQuad(staticNoise, game, "Static.bmp", 0, 0, w, h, 512, 512);
  staticNoise.visible = true;

  static const char* const icons[4] = {"GameIcon_Mobility.bmp", "GameIcon_Power.bmp", "GameIcon_Armor.bmp",
                                       "GameIcon_Air.bmp"};
  static const uint32_t barColours[4] = {0xFFFFA000, 0xFF00FF00, 0xFFCCFF00, 0xFF00AFFF};
  for (int i = 0; i < 4; ++i) {
    // Icons stand 37 pixels apart, at x 10, 47, 84 and 121. Each carries its level bar as a child,
    // so drawing the icon draws both; the order (drive, power, chassis, air) must match the levels
    // set in AdvanceFrame.
    SetQuad(statusIcons[i], game, icons[i], 10.0f + 37.0f * static_cast<float>(i), h - 39.0f, 32, 32, 32, 32);
    statusIcons[i].visible = true;
    SetPlain(statusBars[i], 23, 4, 5, 24, barColours[i]);
    statusBars[i].visible = true;
    statusBars[i].SetLevel(1.0f);
    statusIcons[i].child = &statusBars[i];
  }
  SetQuad(radioJamIcon, game, "GameIcon_RadioJam.bmp", w * 0.5f - 16.0f, h - 39.0f, 32, 32, 32, 32);

  opponentBars.SetDefaults();
  opponentBars.x = 320;
  opponentBars.y = 240;
  opponentBars.width = 100;
  opponentBars.height = 8;
  opponentBars.visible = true;
  // Values and colours are filled in once; on later visits the bars keep them until AdvanceFrame
  // writes the opponent's levels.
  if (opponentBars.count == 0) {
    opponentBars.values = {1.0f, 1.0f};
    opponentBars.colours = {ColorRGBA{1.0f, 0.63f, 0.0f, 1.0f}, ColorRGBA{0.8f, 1.0f, 0.0f, 1.0f}};
    opponentBars.count = 2;
  }

  chatPanel.Clear();
  chatPanel.Init(kPanelColour, 10, 15, 320, 100);
  chatInputPanel.Clear();
  chatInputPanel.Init(kPanelColour, static_cast<int>(w * 0.5f - 160.0f), static_cast<int>(h * 0.8f), 320, 50);
  chatInputPanel.SetVisible(false);
  cameraNamePanel.Clear();
  cameraNamePanel.Init(0x7F000000, 0, 0, 80, 20);
  helpPanel.Clear();
  // Dark, so that its orange headings and white lines stand out over any arena.
  helpPanel.Init(kHelpPanelColour, static_cast<int>(w - 250.0f), 15, 240, 100);
  helpPanel.SetVisible(false);

  SetQuad(matchClock, game, "Time.bmp", w - 150.0f, h - 40.0f, 128, 128, 128, 128);
  const int limit = game.TimeLimitSeconds();
  // A fight without a limit still gets a clock, hidden and starting at 10000. Starting at 0 would
  // make AdvanceFrame judge the fight as timed out at once, and EndMatch needs the clock to work
  // out the fight time.
  matchClock.SetTime(limit != 0 ? static_cast<float>(limit) : 10000.0f);
  matchClock.visible = limit != 0;
  matchClock.running = false;

  fadeQuad.SetDefaults();
  fadeQuad.width = w;
  fadeQuad.height = h;
  fadeQuad.visible = false;
  fadeQuad.Start(0, 0, ColorRGBA{0, 0, 0, 0}, ColorRGBA{0, 0, 0, 0});
  stageQueue.Clear();

  SetQuad(resultBanner, game, "winlose.tga", w * 0.5f - 192.0f, h * 0.25f - 64.0f, 384, 128, 512, 512);
  // Four cut-outs of one texture, chosen in EndMatch: 0 won with a prize, 1 lost with a prize, 2
  // won without, 3 lost without.
  resultBanner.AddEntry(0, 0, 0, 384, 128);
  resultBanner.AddEntry(1, 0, 128, 384, 128);
  resultBanner.AddEntry(2, 0, 256, 384, 95);
  resultBanner.AddEntry(3, 0, 352, 384, 95);
  // The banner carries the fight time, and that carries the prize, so Update draws the whole chain
  // by drawing the banner.
  resultBanner.child = &fightTimeClock;
  SetQuad(fightTimeClock, game, "Time.bmp", 195, 52, 128, 128, 128, 128);
  fightTimeClock.SetTime(120);
  fightTimeClock.running = false;
  fightTimeClock.showIcon = false;
  fightTimeClock.colour = 0xFF1919E5;
  fightTimeClock.visible = true;
  fightTimeClock.child = &prizeCounter;
  SetQuad(prizeCounter, game, "Time.bmp", -75, 37, 128, 128, 128, 128);
  prizeCounter.colour = 0xFF00E519;
  SetQuad(tiePicture, game, "tie.tga", w * 0.5f - 128.0f, h * 0.25f - 64.0f, 256, 128, 256, 256);
  SetQuad(damageStrip, game, "winlose.tga", w * 0.5f - 192.0f, h * 0.25f - 114.0f, 384, 46, 512, 512);
  // The strip's picture lies in the same texture below the last banner entry, which ends at row
  // 352 + 95 = 447.
  damageStrip.v0 = 450.0f / 512.0f;
  damageStrip.child = &damageDealtBar;
  SetPlain(damageDealtBar, 275, 10, 78, 6, 0xFF0000FF);
  damageDealtBar.visible = true;
  damageDealtBar.child = &damageTakenBar;
  SetPlain(damageTakenBar, 0, 20, 78, 6, 0xFFFF0000);
  damageTakenBar.visible = true;

  SetQuad(readyPanel, game, "ready_begin.tga", w * 0.5f - 64.0f, h * 0.5f - 64.0f, 128, 78, 128, 128);
  readyPanel.visible = true;
  // The panel has one child at a time: the begin stage swaps this caption for the other. Both are
  // cut from the rows under the 78-row panel picture, at 78 and 102.
  readyPanel.child = &getReadyCaption;
  SetQuad(getReadyCaption, game, "ready_begin.tga", 6, 11, 114, 22, 128, 128);
  getReadyCaption.u0 = 6.0f / 128.0f;
  getReadyCaption.v0 = 78.0f / 128.0f;
  SetQuad(beginCaption, game, "ready_begin.tga", 6, 42, 114, 22, 128, 128);
  beginCaption.u0 = 6.0f / 128.0f;
  beginCaption.v0 = 102.0f / 128.0f;
}

int MainGameScreen::Activate(int transition) {
  // The id of the screen the player came from; LeaveMatch uses it to find the way back.
  previousScreen = transition;
  MatchScreenServices& game = Game();
  // The window and the dialogs are made once and reused; everything after this block is done again
  // for each fight.
  if (!created) {
    if (!CreateScreenWindow(this, "Main Game Screen")) return 0;
    endGameDialog = new EndGameDialog(FindDataFile("graphics\\Main Game\\UI_Endgame_Dialog.bmp").c_str(), this);
    exitArenaDialog =
        new ExitArenaDialog(FindDataFile("graphics\\Main Game\\UI_ExitArena_Dialog.bmp").c_str(), this);
    finalWinDialog = new FinalWinDialog(FindDataFile("graphics\\Main Game\\UI_FinalWinDialog.bmp").c_str(), this);
  }
  const int w = game.Display3DWidth(), h = game.Display3DHeight();
  game.SetMousePosition(w / 2, h / 2);
  game.EnterMatchDisplayMode();
  // The screen covers the fight's display, whatever size the last one had:
  // its dialogs and clicks reach to its edges.
  SetRect(0, 0, w, h);

  // A missing trophy model only means no trophy in the presentation.
  trophy.reset();
  trophy = game.LoadTrophy();

  SetUpHud();
  // Each end dialog in its place, all hidden.
  auto place = [&](UiDialog* d, bool corner) {
    if (!d) return;
    const int dw = d->Width(), dh = d->Height();
    // The end dialog keeps 4 pixels from the lower right corner: 200 by 100 on a 640 by 480
    // display goes to (436, 376). The other two are centred.
    if (corner) d->MoveTo(w - dw - 4, h - dh - 4);
    else d->MoveTo((w - dw) / 2, (h - dh) / 2);
    HideDialog(d);
  };
  place(endGameDialog, true);
  place(exitArenaDialog, false);
  place(finalWinDialog, false);

  // A result a previous fight left unapplied goes to its player first.
  ApplyPendingResult();
  // Has to follow ApplyPendingResult, since blanking the record earlier would lose a result still
  // waiting in it.
  CurrentMatchResult() = MatchResult{};
  EndPresentation = MatchOver = FightBegun = false;
  result = 0;
  chatOpen = false;
  waitingForPeers = false;
  winnerName.clear();
  winnerNoted_ = false;
  setupError.clear();
  setupReported_ = false;
  trophyAngle_ = 0.0f;

  MatchWorld* match = game.Match();
  Player* player = game.CurrentPlayer();
  if (match) {
    // A failed set-up does not stop Activate: the text is kept, and the first OnTick shows it and
    // leaves. Only the host of a network game sends the start positions.
    if (!match->StartMatch(game.LoadCurrentArena(), player, game.Setup())) {
      setupError = match->SetupError();
    } else if (game.IsHosting() && !game.IsSinglePlayer()) {
      if (NetGame* net = game.Net()) net->SendStartPositions(match->CollectStartPositions());
    }
  }
  Bot* own = LocalBot();
  Bot* other = OpponentBot();
  game.ResetMatchCamera(own ? own->Body() : nullptr, other ? other->Body() : nullptr);

  // The totals before the fight, from which JudgeByDamage works out the damage to both robots.
  playerStartHealth = own ? own->TotalHealth() : 0;
  opponentStartHealth = other ? other->TotalHealth() : 0;
  hasDiagnosticTransmitter = own && own->HasComponentNamed(kDiagnosticTransmitter);
  if (own) {
    // Asks for the robot's first, second and further video camera until none is found; they are
    // numbered from 1 for the camera list.
    for (int n = 0;; ++n) {
      BotComponent* camera = own->FindComponentNamed(kVideoCamera, n);
      if (!camera) break;
      game.AddMountedCamera(camera->PartObject(), n + 1);
    }
  }

  // Alone, the countdown starts after half a second. In a network game this side reports ready,
  // and OnTick starts the countdown once all peers have done so.
  if (game.IsSinglePlayer()) {
    Schedule(kStageGetReady, 0.5f, 0.5f);
  } else {
    if (NetGame* net = game.Net()) net->SendReady();
    waitingForPeers = true;
  }
  // Withdraws any proposal left from an earlier fight, which would otherwise pass for an agreement
  // in this one. No value means no proposal, 0 a draw, and another number the winner's match id.
  if (NetGame* net = game.Net()) net->ProposeWinner(std::nullopt);
  SetInterfaceCursor(false);
  return 1;
}

void MainGameScreen::RunMatchStage(int stage) {
  MatchScreenServices& game = Game();
  switch (stage) {
    case kStageGetReady:
      getReadyCaption.visible = true;
      Schedule(kStageBegin, 1.0f, 0.5f);
      game.PlaySoundOnce("sounds\\game_getready.wav");
      break;
    case kStageBegin:
      getReadyCaption.visible = false;
      beginCaption.visible = true;
      readyPanel.child = &beginCaption;
      // The clock and FightBegun start together; until then OnTick holds the match back and keys
      // do not reach the robots.
      matchClock.running = true;
      Schedule(kStageHide, 2.5f, 0.5f);
      FightBegun = true;
      // Health at the start by match id, for all robots with a player. TimeOutProposal needs it
      // because a network fight can have more than two.
      startHealth_.clear();
      if (MatchWorld* match = game.Match()) {
        for (int i = 0; i < match->PlayerCount(); ++i)
          if (Bot* bot = match->PlayerAt(i)->GetCurrentBot()) startHealth_[bot->MatchId()] = bot->TotalHealth();
      }
      game.PlaySoundOnce("sounds\\game_begin.wav");
      break;
    case kStageHide:
      readyPanel.visible = false;
      stageQueue.Clear();
      break;
    case kStageTrophy: {
      fadeQuad.Start(1.0f, 0.5f, ColorRGBA{0, 0, 0, 1}, ColorRGBA{0, 0, 0, 0});
      // Seen from the arena's own camera, fixed. A modelled camera looks
      // down its local axis, a quarter turn below the view's level: the
      // pitch is turned up by that (and kept from -pi on), the yaw mirrored.
      Matrix4 view = game.ArenaCamera();
      float a = 0.0f, b = 0.0f, c = 0.0f;
      view.ToEuler(a, b, c);
      // Works out as a - pi/2, turned up by full circles when below -pi: a = 0 gives -1.571, while
      // a = -2 gives -3.571 and then 2.712.
      float pitch = -(kPi * 0.5f - a);
      while (pitch < -kPi) pitch += 2.0f * kPi;
      // Elements 12 to 14 of the matrix hold its translation, here the camera's place in the
      // arena.
      game.SetCameraEye(Vector3(view.m[12], view.m[13], view.m[14]));
      game.SetCameraOffset(pitch, -b, c);
      game.SetCameraMode(kFixedCamera);
      // The robot to the right, the trophy to the left, on the ground before
      // the eye.
      const float w = static_cast<float>(game.Display3DWidth()), h = static_cast<float>(game.Display3DHeight());
      // The axes are read after the camera has been placed, so forward is the new line of sight;
      // the light below is given the same direction.
      Vector3 forward{0, 0, 1}, up{0, 1, 0};
      game.CameraAxes(forward, up);
      auto place = [&](GameObject* object, float sx, float sy, float heading, HudQuad& glow) {
        // Centres the glow on the same screen point as its object: at 0.6 of an 800 pixel display,
        // the robot's 350 pixel glow starts at x 305. If the point cannot be turned into a world
        // position, the object stays where it was.
        glow.x = sx - glow.width * 0.5f;
        glow.y = sy - glow.height * 0.5f;
        Vector3 world;
        if (object && game.ScreenToWorld(Vector3{sx, sy, 125.0f}, world, w, h)) {
          object->SetPosition(world.x, world.y, world.z);
          object->SetRotation(0.0f, heading, 0.0f);
        }
      };
      Bot* own = LocalBot();
      place(own ? own->Body() : nullptr, w * 0.6f, h * 0.7f, -b, robotGlow);
      place(trophy.get(), w * 0.3f, h * 0.7f, b, trophyGlow);
      Vector3 light = game.CameraEye();
      light.y += 50.0f;
      game.SetLight(&light, &forward);
      trophyGlow.visible = robotGlow.visible = true;
      // The exit dialog may still be open when the fight ends, so it is closed before the end
      // dialog takes focus and capture.
      HideDialog(exitArenaDialog);
      Player* player = game.CurrentPlayer();
      // EndMatch has already set the champion flag when this fight won the title, so the new
      // champion gets the final dialog here.
      const bool champion = game.GameMode() == kModeTournament && player && player->Champion();
      ShowDialog(champion ? static_cast<UiDialog*>(finalWinDialog) : endGameDialog);
      SetInterfaceCursor(true);
      EndPresentation = true;
      break;
    }
    default: break;
  }
}

// Called where the fight is decided by the match or by agreement between the peers; EndMatch does
// not call it itself.
void MainGameScreen::NotifyFightOver() {
  if (MatchWorld* match = Game().Match()) {
    match->CheckFlagVictory();
    GameMessage event;
    event.kind = GameMessage::kEndOfFight;
    match->NotifyAmbience(event);
  }
}

void MainGameScreen::OnTick() {
  MatchScreenServices& game = Game();
  if (!setupError.empty()) {
    // The fight could not be set up: nothing runs; said once (the box runs
    // ticks of its own meanwhile), and back where it started.
    if (setupReported_) return;
    setupReported_ = true;
    ShowMessageDialog(setupError.c_str(), 0x10);
    LeaveMatch(false);
    return;
  }
  const bool single = game.IsSinglePlayer();
  if (!single) game.PollNetwork();
  MatchWorld* match = game.Match();
  if (match) match->Update(MatchOver || !FightBegun);
  // Comes before the search for a winner: if the clock runs out in this tick, EndMatch has set
  // MatchOver by the time it returns, and the fight is not ended twice.
  AdvanceFrame(game.FrameSeconds());
  if (!MatchOver) {
    if (Player* winner = match ? match->DetermineWinner() : nullptr) {
      NotifyFightOver();
      NoteWinner(winner->GetCurrentBot());
      result = winner == game.CurrentPlayer() ? kOutcomeWon : kOutcomeLost;
      const int mode = game.GameMode();
      // A challenge is played for the wager whoever wins, so the prize shows either way; in a
      // tournament it shows only for a win.
      EndMatch(mode == kModeChallenge || (mode == kModeTournament && result == kOutcomeWon), false);
    } else if (NetGame* net = single ? nullptr : game.Net(); net && net->ProposedWinner() == 0) {
      // The peers agreed on a draw before this program's clock ran out.
      NotifyFightOver();
      // Reached only for an agreed 0. An optional without a value does not equal 0, so peers who
      // have not agreed yet are not taken for a draw.
      NoteWinner(nullptr);
      result = kOutcomeTie;
      EndMatch(false, true);
    }
    Bot* own = LocalBot();
    radioJamIcon.visible = own && own->match.jammed;
  }
  if (!single && waitingForPeers) {
    NetGame* net = game.Net();
    // Without a network game there is nobody to wait for, so the countdown starts as well.
    if (!net || net->AllPeersReady()) {
      Schedule(kStageGetReady, 0.5f, 0.5f);
      waitingForPeers = false;
    }
  }
}

// Moves everything that runs on time by dt seconds: stages, bars, clock, panels, fade and trophy.
// It also decides the fight when the clock runs out.
void MainGameScreen::AdvanceFrame(float dt) {
  MatchScreenServices& game = Game();
  stageQueue.Tick(dt);
  if (Bot* own = LocalBot()) {
    statusBars[0].SetLevel(own->DriveStatus(true));
    statusBars[1].SetLevel(own->PowerLevel());
    statusBars[2].SetLevel(own->ChassisStatus(true));
    statusBars[3].SetLevel(own->AirLevel());
  }
  for (auto& bar : statusBars) bar.Update(dt);
  if (Bot* other = OpponentBot()) {
    opponentBars.SetValue(0, other->DriveStatus(true));
    opponentBars.SetValue(1, other->ChassisStatus(true));
  }
  matchClock.Update(dt);
  // Holds in every frame from zero on until MatchOver is set. In multiplayer that can take several
  // frames, while the peers have not agreed.
  if (matchClock.GetTime() <= 0.0f && !MatchOver) {
    const int mode = game.GameMode();
    bool prize = mode == kModeChallenge;
    // Also sets the widths of the two damage bars, which is why it is called in multiplayer too,
    // although the agreed winner replaces its outcome there.
    result = JudgeByDamage();
    if (mode == kModeTournament && result == kOutcomeWon) prize = true;
    if (mode == kModeMultiplayer) {
      NetGame* net = game.Net();
      const std::optional<int32_t> agreed = net ? net->ProposedWinner() : std::nullopt;
      if (agreed) {
        NotifyFightOver();
        MatchWorld* match = game.Match();
        NoteWinner(match && *agreed != 0 ? match->FindBot(*agreed) : nullptr);
        Bot* own = LocalBot();
        // An agreed 0 is a tie, this robot's own id a win, and any other id a loss.
        result = *agreed == 0 ? kOutcomeTie : own && own->MatchId() == *agreed ? kOutcomeWon : kOutcomeLost;
        EndMatch(false, true);
      } else if (net) {
        // No agreement yet: this side's own verdict is proposed, and the next frame looks again.
        net->ProposeWinner(TimeOutProposal());
      }
    } else {
      EndMatch(prize, true);
    }
  }
  chatPanel.Update(dt);
  chatInputPanel.Update(dt);
  helpPanel.Update(dt);
  cameraNamePanel.Update(dt);
  fadeQuad.Update(dt);
  if (EndPresentation && trophy) {
    trophyAngle_ += dt;
    // trophyAngle_ counts seconds, and pi/2 per second makes a full turn every four.
    trophy->SetRotation(trophy->Pitch(), trophyAngle_ * kPi * 0.5f, trophy->Roll());
  }
}

// Gives the id with the least damage, or 0 for a draw or an empty list, so 0 cannot serve as a
// robot's id. A lower value clears an earlier tie: damage 10, 10, 5 gives the third robot, while
// 10, 5, 5 gives 0.
int32_t MainGameScreen::LeastDamaged(const std::vector<std::pair<int32_t, double>>& damage) {
  int32_t best = 0;
  double least = 0.0;
  bool shared = false;
  for (const auto& [id, taken] : damage) {
    if (best == 0 || taken < least) {
      best = id;
      least = taken;
      shared = false;
    } else if (taken == least) {
      shared = true;
    }
  }
  return shared ? 0 : best;
}

// Damage is the health at the start less the health now: 100 down to 60 counts as 40. A robot with
// no noted start is measured from its full health, and a player without a robot is left out.
int32_t MainGameScreen::TimeOutProposal() const {
  std::vector<std::pair<int32_t, double>> damage;
  if (MatchWorld* match = Game().Match()) {
    for (int i = 0; i < match->PlayerCount(); ++i) {
      const Bot* bot = match->PlayerAt(i)->GetCurrentBot();
      if (!bot) continue;
      const auto start = startHealth_.find(bot->MatchId());
      const int before = start != startHealth_.end() ? start->second : bot->TotalMaxHealth();
      damage.emplace_back(bot->MatchId(), static_cast<double>(before) - bot->TotalHealth());
    }
  }
  return LeastDamaged(damage);
}

// A missing robot counts as undamaged, since its start value stands in for its present health. The
// widths are passed by reference, so the judgement fills the bars of the damage strip directly.
int MainGameScreen::JudgeByDamage() {
  Bot* own = LocalBot();
  Bot* other = OpponentBot();
  const double playerDamage = static_cast<double>(playerStartHealth) - (own ? own->TotalHealth() : playerStartHealth);
  const double opponentDamage =
      static_cast<double>(opponentStartHealth) - (other ? other->TotalHealth() : opponentStartHealth);
  return JudgeDamage(playerDamage, opponentDamage, damageDealtBar.width, damageTakenBar.width);
}

// Whoever took less damage wins. The greater damage fills the full 78 pixels and the other its
// share: with 20 taken and 50 dealt the result is won, dealt 78, taken 31 (31.2 cut off). Equal
// damage is a tie with both bars empty.
int MainGameScreen::JudgeDamage(double playerDamage, double opponentDamage, float& dealtWidth, float& takenWidth) {
  // In floating point, and a share of a total that is not above 0 is none.
  auto share = [](double part, double whole) {
    if (whole <= 0.0 || part <= 0.0) return 0.0f;
    return std::trunc(static_cast<float>(part / whole * 78.0));
  };
  if (playerDamage < opponentDamage) {
    dealtWidth = 78;
    takenWidth = share(playerDamage, opponentDamage);
    return kOutcomeWon;
  }
  if (opponentDamage < playerDamage) {
    dealtWidth = share(opponentDamage, playerDamage);
    takenWidth = 78;
    return kOutcomeLost;
  }
  dealtWidth = takenWidth = 0;
  return kOutcomeTie;
}

// Marks the winner as known, so that EndMatch keeps this name instead of deriving it from result.
// With several robots in a network fight, the winner need not be the one OpponentBot returns.
void MainGameScreen::NoteWinner(const Bot* winner) {
  winnerName = winner ? winner->Name() : std::string();
  winnerNoted_ = true;
}

// The caller must have set result first. The prize flag shows the wager and picks the prize
// banners; forced means the fight ended without a robot winning it outright, and shows the damage
// strip.
void MainGameScreen::EndMatch(bool prize, bool forced) {
  MatchScreenServices& game = Game();
  MatchOver = true;
  // On a tie there is neither robot to name, so a name noted earlier is emptied.
  if (!winnerNoted_ || result == kOutcomeTie) {
    const Bot* winner = result == kOutcomeWon ? LocalBot() : result == kOutcomeLost ? OpponentBot() : nullptr;
    winnerName = winner ? winner->Name() : std::string();
  }
  game.EnablePhysics(0);
  if (Bot* other = OpponentBot()) other->StopMatchEffects();
  if (Bot* own = LocalBot()) own->StopMatchEffects();
  game.FreezeCamera();
  game.ClearCameraSubjects();
  game.PlaySoundOnce("sounds\\game_end.wav");
  // The countdown's last stage may never come now: its panel goes with the fight.
  readyPanel.visible = false;

  const bool won = result == kOutcomeWon;
  const bool tie = result == kOutcomeTie;
  // A tie takes entry 0 here, but ties come with forced set, and the block below then hides the
  // banner in favour of the tie picture.
  resultBanner.selected = tie ? 0 : won ? (prize ? 0 : 2) : (prize ? 1 : 3);
  resultBanner.visible = true;
  if (forced) {
    if (tie) {
      tiePicture.visible = true;
      resultBanner.visible = false;
    }
    damageStrip.visible = true;
  }
  GameSetup* setup = game.Setup();
  const int amount = setup ? setup->Wager() : 0;
  // The clock counts down, so the fight time is start less rest: 180 with 45 left gives 135.
  fightTimeClock.SetTime(matchClock.startTime - matchClock.GetTime());
  if (prize) prizeCounter.SetAmount(static_cast<float>(amount));
  prizeCounter.visible = prize;

  const int mode = game.GameMode();
  // Practice ends here, before a result is recorded, so neither ladder nor wager is touched and
  // there is no trophy presentation.
  if (mode == kModePractice) {
    HideDialog(exitArenaDialog);
    ShowDialog(endGameDialog);
    SetInterfaceCursor(true);
    return;
  }
  if (mode == kModeMultiplayer) {
    if (NetGame* net = game.Net()) net->ProposeWinner(std::nullopt);
  }
  Player* player = game.CurrentPlayer();
  MatchResult& record = CurrentMatchResult();
  // Decided now but applied later, in LeaveMatch or at the next Activate. Without a player, ladder
  // level 1 and no title are assumed.
  record = DecideMatchResult(mode, result, amount, player ? player->LadderLevel() : 1,
                             player && player->Champion());
  // The champion's dialog ends this very presentation.
  if (record.becomesChampion && player) player->SetChampion(true);
  if (won) {
    // The fade to black is over (5.0 + 0.5) before the trophy stage at 6.0, so robot and camera
    // are moved behind a black picture; that stage then fades back in.
    fadeQuad.Start(5.0f, 0.5f, ColorRGBA{0, 0, 0, 0}, ColorRGBA{0, 0, 0, 1});
    fadeQuad.visible = true;
    Schedule(kStageTrophy, 6.0f, 0.5f);
  } else {
    HideDialog(exitArenaDialog);
    ShowDialog(endGameDialog);
    SetInterfaceCursor(true);
  }
}

// Does nothing unless a result is pending, so both Activate and LeaveMatch can call it without
// checking.
void MainGameScreen::ApplyPendingResult() {
  MatchResult& record = CurrentMatchResult();
  if (!record.pending) return;
  MatchScreenServices& game = MatchScreenGame();
  MatchResultTarget target;
  target.player = game.CurrentPlayer();
  target.savePath = game.CurrentPlayerFilePath();
  target.reloadPlayer = [&game] { return game.ReloadCurrentPlayer(); };
  ApplyMatchResult(record, target);
}

// The order matters: cameras let go of the robots before these are removed, and the result goes to
// the player before ReloadCurrentPlayer loads that player anew.
void MainGameScreen::LeaveMatch(bool toMainMenu) {
  MatchScreenServices& game = Game();
  if (Bot* other = OpponentBot()) other->StopMatchEffects();
  if (Bot* own = LocalBot()) own->StopMatchEffects();
  // The cameras follow the robots' bodies and parts, which go now.
  game.ClearCameraSubjects();
  ApplyPendingResult();
  game.EnablePhysics(0);
  MatchWorld* match = game.Match();
  if (match) match->EndMatchCleanup();
  game.EnterInterfaceDisplayMode();
  if (match) match->RemoveOpponent();
  game.ReloadCurrentPlayer();
  if (GameSetup* setup = game.Setup()) {
    if (setup->Opponent()) setup->ReloadOpponent();
  }
  SetInterfaceCursor(true);
  const char* back = nullptr;
  // Worked through even when the main menu is wanted, because for the two network screens it also
  // ends the session. An origin not listed leaves back null and leads to the main menu.
  switch (previousScreen) {
    case SCREEN_CHOOSE_BOT: back = "CHOOSE_BOT"; break;
    case SCREEN_CHOOSE_ARENA: back = "CHOOSE_ARENA"; break;
    case SCREEN_WAGER_SCREEN: back = "WAGER_SCREEN"; break;
    case SCREEN_MULTIPLAY_HOST:
    case SCREEN_MULTIPLAY_JOIN:
      back = previousScreen == SCREEN_MULTIPLAY_HOST ? "MULTIPLAY_HOST" : "MULTIPLAY_JOIN";
      if (NetGame* net = game.Net()) net->ProposeWinner(std::nullopt);
      game.EndNetSession();
      break;
    default: break;
  }
  if (toMainMenu || !back) SwitchScreen("MAIN_MENU", kTransitionNone);
  else SwitchScreen(back, kTransitionBack);
}

// ---- Keys, chat, help.

intptr_t MainGameScreen::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  MatchScreenServices& game = Game();
  switch (message) {
    case WM_KEYDOWN: {
      const int code = static_cast<int>(wParam);
      // Tested before MatchOver, so the chat still opens and closes after the fight, when help and
      // robot controls no longer answer.
      if (code == kKeyF2) {
        SetChatOpen(!chatOpen);
        return 1;
      }
      if (MatchOver) return 1;
      if (code == kKeyF1) {
        ToggleHelp();
        return 1;
      }
      // While the chat is open, keys are text and must not drive the robot.
      if (chatOpen || !FightBegun) return 1;
      if (MatchWorld* match = game.Match()) match->OnControlInput(code, false);
      return 1;
    }
    // Does not ask for chatOpen, unlike the key going down: a control held when the chat was
    // opened still gets its release.
    case WM_KEYUP:
      if (!MatchOver && FightBegun) {
        if (MatchWorld* match = game.Match()) match->OnControlInput(static_cast<int>(wParam), true);
      }
      return 1;
    case WM_COMMAND: return 0;
    case WM_CHAR: OnMatchKey(static_cast<int>(wParam)); return 1;
    case MSG_TICK: OnTick(); return 1;
    case MSG_CHAT_LINE:
      // The lParam carries a pointer to the text; it is cleaned and cut to kMaxReceivedChat before
      // it is shown.
      if (lParam) {
        AddChatLine(CleanPanelText(reinterpret_cast<const char*>(lParam), kMaxReceivedChat));
        game.PlaySoundOnce("sounds\\chat.wav");
      }
      return 0;
    case MSG_PEER_LEFT:
      OnPeerLeft(wParam ? CleanPanelText(reinterpret_cast<const char*>(wParam), 40) : std::string());
      return 0;
    case MSG_SESSION_LOST:
      if (!MatchOver) {
        AddChatLine("<Announcer> Session lost.");
        // An outcome already noted is kept; the fight becomes a tie only when none is.
        if (result == 0) {
          result = kOutcomeTie;
          EndMatch(false, true);
        }
      }
      return 0;
    case MSG_LEAVE_MATCH: LeaveMatch(wParam == 1); return 1;
    case MSG_MATCH_TIE:
      if (result == 0) {
        result = kOutcomeTie;
        EndMatch(false, true);
      }
      return 1;
    default: break;
  }
  return UiWindow::WindowProc(message, wParam, lParam);
}

void MainGameScreen::OnMatchKey(int code) {
  switch (code) {
    case kCharEscape:
      // Escape closes the chat first; the exit dialog needs another press.
      if (chatOpen) SetChatOpen(false);
      else ToggleExitDialog();
      return;
    case kCharBackspace:
      if (chatOpen) OnChatKey(kCharBackspace);
      else ToggleExitDialog();
      return;
    case kCharTab: {
      if (MatchOver) return;
      MatchScreenServices& game = Game();
      game.CycleCamera();
      const std::string text = "Camera: " + game.CameraModeName();
      // Reuses the line on screen and restarts its three seconds, so quick presses of Tab do not
      // pile up lines.
      if (MessageLine* line = cameraNamePanel.FirstLine()) {
        line->text = text;
        line->time = 3.0f;
      } else {
        cameraNamePanel.AddLine(text, 3.0f, UiFontBoldWhite, kWhite);
      }
      return;
    }
    default:
      if (chatOpen) OnChatKey(code);
      return;
  }
}

void MainGameScreen::ToggleExitDialog() {
  if (!exitArenaDialog) return;
  // A second press while the dialog is open closes it and returns to the fight.
  if (exitArenaDialog->IsVisible()) {
    HideDialog(exitArenaDialog);
    SetInterfaceCursor(false);
    return;
  }
  if (MatchOver) return;
  SetInterfaceCursor(true);
  BringChildToFront(exitArenaDialog);
  const int answer = RunModalDialog(exitArenaDialog, this);
  // MatchOver is asked again because the fight may have ended while the dialog was waiting; a late
  // Yes must not turn that result into a loss.
  if (answer != kDialogYes || MatchOver) return;
  // Giving up counts as a loss. Practice is left at once, a challenge ends with its wager at
  // stake, and the other modes end without a prize.
  result = kOutcomeLost;
  switch (Game().GameMode()) {
    case kModePractice: LeaveMatch(false); break;
    case kModeChallenge: EndMatch(true, false); break;
    default: EndMatch(false, false); break;
  }
}

void MainGameScreen::SetChatOpen(bool open) {
  chatOpen = open;
  if (!open) {
    chatInputPanel.SetVisible(false);
    return;
  }
  chatInputPanel.SetVisible(true);
  chatInputPanel.Clear();
  Player* player = Game().CurrentPlayer();
  const std::string prefix = "<" + (player ? player->GetName() : std::string()) + "> ";
  MessageLine* line = chatInputPanel.AddLine(prefix, 200.0f, UiFontBoldWhite, kWhite);
  line->caretOn = true;
  // The prefix cannot be erased or sent: for a player called Ann it is "<Ann> ", 6 characters, and
  // typing starts after them.
  line->protectedLength = prefix.size();
}

void MainGameScreen::OnChatKey(int code) {
  MessageLine* line = chatInputPanel.FirstLine();
  if (!line) return;
  if (code == kCharBackspace) {
    // Takes one character off but stops at the prefix: with 6 protected, a length of 9 becomes 8,
    // and 6 stays 6.
    const size_t keep = line->text.size() > line->protectedLength ? line->text.size() - 1 : line->protectedLength;
    line->text.resize(keep);
    return;
  }
  if (code == kCharEnter) {
    MatchScreenServices& game = Game();
    // Peers get just the typed part, while the local panel shows the whole line with the name.
    const std::string said = line->text.substr(line->protectedLength);
    if (!game.IsSinglePlayer()) {
      // Without a local player in the session the line stays here; the
      // network game reports why it did not go.
      if (NetGame* net = game.Net()) net->SendChat(said);
    }
    AddChatLine(line->text);
    SetChatOpen(false);
    return;
  }
  const auto byte = static_cast<unsigned char>(code);
  // Takes single bytes from 0x20 to 0xFF except 0x7F, so letters above the ASCII range pass and
  // control codes do not.
  if (code < 0x20 || code > 0xFF || byte == 0x7F) return;
  // The limit counts the typed part alone, so a long name does not shorten what can be said.
  if (line->text.size() >= line->protectedLength + kMaxChatText) return;
  line->text.push_back(static_cast<char>(byte));
}

void MainGameScreen::AddChatLine(const std::string& text) { chatPanel.AddLine(text, 5.0f, UiFontBoldWhite, kChatColour); }

void MainGameScreen::OnPeerLeft(const std::string& name) {
  if (MatchOver) return;
  // With another peer still fighting, the fight goes on: the one robot left
  // standing, or the time-out, decides it.
  if (NetGame* net = Game().Net(); net && !net->CopyPeers().empty()) {
    AddChatLine("<Announcer> " + name + " покинул игру!");
    return;
  }
  AddChatLine("<Announcer> " + name + " покинул игру! Ты выиграл.");
  result = kOutcomeWon;
  // Reached when no other peer is left: the remaining player has won.
  EndMatch(Game().GameMode() == kModeChallenge, false);
}

void MainGameScreen::ToggleHelp() {
  helpPanel.SetVisible(!helpPanel.IsVisible());
  if (!helpPanel.IsVisible()) return;
  // The list is built anew each time the panel opens, from the components and keys the robot has
  // at that moment.
  helpPanel.Clear();
  helpPanel.AddLine("Общие клавиши:", 200.0f, UiFontBoldWhite, kOrange);
  for (const char* line : {"TAB   Смена камеры", "ESC   Выйти", "F2   Чат", "F1   Эта справка"})
    helpPanel.AddLine(line, 200.0f, UiFontBoldWhite, kWhite);
  helpPanel.AddLine("Управление:", 200.0f, UiFontBoldWhite, kOrange);
  Bot* own = LocalBot();
  if (!own) return;
  bool driveListed = false;
  for (int i = 0; i < own->ComponentCount(); ++i) {
    BotComponent* component = own->Component(i);
    if (!component) continue;
    const int type = component->TypeCode();
    const bool drive = type == 2 || type == 4 || type == 8;
    // Controls are listed for the first drive component alone; further components of types 2, 4
    // and 8 are passed over.
    if (drive && driveListed) continue;
    ControlList controls;
    component->AppendControlActions(controls);
    for (const auto& control : controls) {
      helpPanel.AddLine(GetInputName(control->Key()) + "   " + component->DisplayName() + " " + control->Name(),
                        200.0f, UiFontBoldWhite, kWhite);
    }
    if (drive) driveListed = true;
  }
}

// ---- Mouse and drawing.

int MainGameScreen::OnMouseMove(int, int, uintptr_t) {
  // The view stands still once the fight is over or while a dialog is open, when the mouse belongs
  // to the buttons.
  if (MatchOver) return 0;
  if (ScreenManager* manager = ScreenManager::Active(); manager && manager->GetOpenDialog()) return 0;
  MatchScreenServices& game = Game();
  int dx = 0, dy = 0;
  game.MouseDelta(dx, dy);
  game.SetCameraManual(1);
  // Ten pixels of movement turn the view by 0.1. Vertical movement goes to the first angle,
  // horizontal movement, negated, to the second.
  game.RotateCamera(static_cast<float>(dy) * 0.01f, -static_cast<float>(dx) * 0.01f, 0.0f);
  game.ZoomCameraByWheel();
  return 1;
}

void MainGameScreen::DrawHud() {
  MatchScreenServices& game = Game();
  for (auto& icon : statusIcons) game.DrawQuad(&icon);
  Bot* other = OpponentBot();
  // The opponent's bars are drawn only for a robot that carried the diagnostic transmitter when
  // the fight was set up.
  if (hasDiagnosticTransmitter && other && other->Body()) {
    Vector3 at = *other->Body()->Position();
    at.y += 50.0f;
    Vector3 screen;
    if (game.WorldToScreen(at, screen, static_cast<float>(game.Display3DWidth()),
                           static_cast<float>(game.Display3DHeight())) &&
        screen.z > 0.0f && screen.z < 1.0f) {
      // Centred on a point 50 units above the opponent: at screen x 400 the 100 pixel bar starts
      // at 350. Depths outside 0 to 1 were turned away above.
      opponentBars.x = screen.x - opponentBars.width * 0.5f;
      opponentBars.y = screen.y;
      game.DrawQuad(&opponentBars);
    }
  }
  game.DrawQuad(&matchClock);
  game.DrawQuad(&radioJamIcon);
}

void MainGameScreen::DrawMatchWorld(MatchWorld& match) {
  // The presentation shows the winner alone with the trophy: whoever lost
  // stays out of the picture, wherever the fight left it.
  std::vector<GameObject*> leftOut;
  if (EndPresentation) {
    const Bot* own = LocalBot();
    for (int i = 0; i < match.PlayerCount(); ++i) {
      Bot* bot = match.PlayerAt(i) ? match.PlayerAt(i)->GetCurrentBot() : nullptr;
      GameObject* body = bot && bot != own ? bot->Body() : nullptr;
      // Only bodies hidden here are noted, so one that was already invisible stays so when the
      // rest are shown again after drawing.
      if (body && body->visible) {
        body->visible = false;
        leftOut.push_back(body);
      }
    }
  }
  match.Draw();
  for (GameObject* body : leftOut) body->visible = true;
}

int MainGameScreen::Update(Image2D* surface, const Rect* destination, int extra) {
  MatchScreenServices& game = Game();
  const int w = game.Display3DWidth(), h = game.Display3DHeight();
  game.RenderMatchView(0, 0, w, h);
  if (MatchWorld* match = game.Match()) DrawMatchWorld(*match);
  game.RenderScene();
  if (game.MountedCameraLost()) {
    game.DrawQuad(&staticNoise);
    // Moves the noise to a random spot of its texture for the next frame, so the picture flickers.
    staticNoise.u0 = RandomFloat(1.0f);
    staticNoise.v0 = RandomFloat(1.0f);
  }
  if (MatchOver) {
    if (EndPresentation) {
      game.DrawQuad(&trophyGlow);
      game.DrawQuad(&robotGlow);
    }
  } else {
    DrawHud();
  }
  chatPanel.Draw(game);
  chatInputPanel.Draw(game);
  helpPanel.Draw(game);
  cameraNamePanel.Draw(game);
  if (MatchOver) {
    if (EndPresentation) {
      // Robot and trophy go through a second RenderScene after the glows, so that they appear in
      // front of them.
      if (trophy) game.AddModelToScene(trophy.get());
      if (Bot* own = LocalBot(); own && own->Body()) game.AddModelToScene(own->Body());
      game.RenderScene();
    }
    // Drawn before the banner, strip and tie picture, so the fade darkens the scene but leaves the
    // result readable.
    game.DrawQuad(&fadeQuad);
    game.DrawQuad(&resultBanner);
    game.DrawQuad(&damageStrip);
    game.DrawQuad(&tiePicture);
  }
  game.DrawQuad(&readyPanel);
  return UiWindow::Update(surface, destination, extra);
}
