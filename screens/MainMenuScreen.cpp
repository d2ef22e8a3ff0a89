/*
 * Runs the main menu: the window with its sweeping spotlights and two sliding panels of buttons is
 * built on the first activation and reused on later ones. Activation slides the panels in, redraws
 * the background and shows the current player's name. Button clicks come back to the window
 * procedure as commands; those for the fight set-up and the options first slide the panels out and
 * switch screens when the slide ends, while the others act at once. Choosing a player happens in a
 * child dialog, whose closing message refreshes the player and the name.
 */
#include "screens/MainMenuScreen.h"

#include <cstdio>

#include "core/ScreenSwitch.h"
#include "render/Image2D.h"
#include "render/Texture.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "screens/FrontEndServices.h"
#include "screens/PlayerSelectScreen.h"
#include "screens/ScreenKit.h"
#include "ui/ScreenManager.h"
#include "ui/controls/UiAnimation.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiResources.h"

const char MainMenuScreen::kNeedRobot[] = "Тебе нужно построить робота в Лаборатории, прежде чем продолжить.";
const char MainMenuScreen::kSaveFailed[] = "Не удалось сохранить игрока: изменения будут потеряны. Выйти всё равно?";

namespace {

// Shared by both panels in both directions, so the side box has finished its slide when the gadget
// panel's callback switches the screen.
constexpr uint32_t kPanelSlideMs = 700;

// Frames 0..last from the pattern, then last..0 again as copies: a sweep
// there and back.
void LoadSpotlight(UiAnimation* animation, const char* pattern, int last) {
  char path[160];
  for (int i = 0; i <= last; ++i) {
    std::snprintf(path, sizeof path, pattern, i);
    animation->AddFrame(path);
  }
  // With last = 29, frames 0 to 29 are followed by copies of 29 down to 0: 60 frames if every
  // picture loads, with both end positions held for two frames so the loop has no jump.
  const int loaded = static_cast<int>(animation->frames.size());
  for (int i = loaded - 1; i >= 0; --i) animation->AddFrameCopy(i);
  animation->SetColorKey(kMagenta);
  animation->Start(75);
}

}  // namespace

MainMenuScreen::MainMenuScreen() = default;

MainMenuScreen::~MainMenuScreen() {
  // A negative handle means no sound was loaded, and the services may already be gone at shutdown.
  if (crowdSound >= 0)
    if (UiServices* services = GetUiServices()) services->ReleaseSound(crowdSound);
}

int MainMenuScreen::Build() {
  hoverSound = UiHoverSound();
  clickSound = UiClickSound();
  if (!CreateScreenWindow(this, "Main Menu Screen")) return 0;
  backgroundPicture_ = LoadUiPicture("\\graphics\\main menu\\UI_MainBackground.bmp");
  leftSpotlight = new UiAnimation(0, 16, 128, 128, this);
  LoadSpotlight(leftSpotlight, "\\graphics\\main menu\\spotlights\\left\\UI_SpotLight1_%.3d.bmp", 29);
  rightSpotlight = new UiAnimation(475, 16, 136, 128, this);
  LoadSpotlight(rightSpotlight, "\\graphics\\main menu\\spotlights\\right\\UI_SpotLight2_%.3d.bmp", 23);
  titleWindow = CreateCommonPicture(128, 32, 1, this);
  bladeWindow = CreateCommonPicture(132, 352, 2, this);
  gadgetPanel = CreateCommonPicture(136, 232, 3, this);
  sideBox = CreateCommonPicture(536, 300, 4, this);
  // Buttons are children of a panel and placed relative to it, so they travel with its slide:
  // (200, 20) on a panel at (136, 232) is (336, 252) on the screen.
  arenaButton = CreateSharedButton(200, 20, 0, gadgetPanel);
  botLabButton = CreateSharedButton(280, 20, 1, gadgetPanel);
  optionsButton = CreateSharedButton(15, 12, 2, sideBox);
  helpButton = CreateSharedButton(15, 42, 3, sideBox);
  creditsButton = CreateSharedButton(15, 80, 4, sideBox);
  exitButton = CreateSharedButton(15, 110, 5, sideBox);
  changePlayerButton = CreateSharedButton(10, 54, 6, gadgetPanel);
  for (UiButton* b : {arenaButton, botLabButton, optionsButton, helpButton, creditsButton, exitButton,
                      changePlayerButton}) {
    b->SetHoverSound(hoverSound);
    b->SetClickSound(clickSound);
  }
  playerNameLabel = new UiLabel();
  const int labelId = NextControlId();
  char labelName[40];
  std::snprintf(labelName, sizeof labelName, "GraphicOptControl%d", labelId);
  if (!playerNameLabel->Create(labelName, WS_UI_VISIBLE | WS_UI_CHILD, 1, 18, 35, 156, 18, gadgetPanel, labelId)) {
    // The null pointer left here is what makes Activate refuse a screen whose build stopped at
    // this point.
    delete playerNameLabel;
    playerNameLabel = nullptr;
    return 0;
  }
  playerNameLabel->normalFont = UiFontBoldWhite;
  playerNameLabel->hoverFont = UiFontBoldWhite;
  playerNameLabel->currentFont = UiFontBoldWhite;
  playerNameLabel->SetCaption("The Bot Master");
  playerSelect = new PlayerSelectScreen(116, 116, "\\graphics\\player\\UI_SelectPlayer.bmp", this);
  playerSelect->SetColorKey(kMagenta);
  if (UiServices* services = GetUiServices()) {
    // Started here rather than in Activate, so coming back to the menu does not start the sound
    // again.
    crowdSound = services->LoadSound("\\sounds\\crowd.wav", 0x1000E0);
    if (crowdSound >= 0) services->PlaySound(crowdSound, 0);
  }
  return 1;
}

int MainMenuScreen::Activate(int) {
  if (!created && !Build()) return 0;
  if (!playerNameLabel) return 0;
  SlideWindow(sideBox, kPanelSlideMs, 700, 300, 536, 300);
  SlideWindow(gadgetPanel, kPanelSlideMs, 136, 500, 136, 240);
  // The surface is shared between screens, so the picture is copied onto it at every activation;
  // the picture itself was loaded once in Build.
  if (SurfaceImage* shared = SharedScreenImage()) {
    SetBackground(shared);
    if (backgroundPicture_) shared->LoadPicture(backgroundPicture_.get());
  }
  ShowPlayerName();
  return 1;
}

// The current player's own name comes first, then the one held by the set-up; with neither, the
// caption stays as it was.
void MainMenuScreen::ShowPlayerName() {
  if (!playerNameLabel) return;
  if (Player* player = FrontEnd().CurrentPlayer()) {
    playerNameLabel->SetCaption(player->GetName().c_str());
  } else if (GameSetup* setup = FrontEnd().Setup()) {
    playerNameLabel->SetCaption(setup->CurrentPlayerName().c_str());
  }
}

// Slides the panels out along the path they came in by. The data value says which screen follows
// and travels through the callback to OnSlideEnd, so the switch waits until the panels have left.
void MainMenuScreen::StartExitSlide(int data) {
  SlideWindow(sideBox, kPanelSlideMs, 536, 300, 700, 300);
  SlideWindow(gadgetPanel, kPanelSlideMs, 136, 240, 136, 500);
  gadgetPanel->SetAnimCallback([this](int d) { OnSlideEnd(d); }, data);
}

void MainMenuScreen::OnSlideEnd(int data) {
  if (data == kToGameSetup) SwitchScreen("GAME_SETUP", kTransitionForward);
  else if (data == kToOptions) SwitchScreen("OPTIONS", kTransitionForward);
}

// Having no player and having a player without a current robot both end in the same message, and
// the menu stays.
void MainMenuScreen::OnPlay() {
  Player* player = FrontEnd().CurrentPlayer();
  if (player && player->GetCurrentBot()) {
    StartExitSlide(kToGameSetup);
    return;
  }
  ShowMessageDialog(kNeedRobot, 0);
}

void MainMenuScreen::OnExit() {
  Player* player = FrontEnd().CurrentPlayer();
  GameSetup* setup = FrontEnd().Setup();
  // The save is tried only when there is both a player and a set-up to give the file path;
  // otherwise the program quits without a question.
  if (player && setup && !player->Save(setup->CurrentPlayerFilePath())) {
    // OK quits without the save; Cancel (or a box closed from outside) stays.
    if (ShowMessageDialog(kSaveFailed, 0x10 | 1) != 1) return;
  }
  FrontEnd().Quit();
}

void MainMenuScreen::OpenPlayerSelect() {
  // State left from an earlier opening is cleared before the dialog is shown and activated. The
  // outcome is not awaited here: it arrives later as MSG_PLAYER_SELECT_CLOSED.
  playerSelect->running = 0;
  playerSelect->result = 0;
  playerSelect->SetVisible(1);
  SetFocusWindow(playerSelect);
  SetCaptureWindow(playerSelect);
  BringChildToFront(playerSelect);
  playerSelect->Activate(0);
}

// A command from one of the menu's controls returns 1 even when it is not a click, so the base
// class sees only the rest.
intptr_t MainMenuScreen::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_COMMAND) {
    const bool clicked = CommandCode(wParam) == NC_CLICKED;
    auto from = [&](const UiWindow* control) { return CommandFrom(wParam, lParam, control); };
    if (from(arenaButton)) {
      if (clicked) OnPlay();
      return 1;
    }
    if (from(botLabButton)) {
      if (clicked) SwitchScreen("BOT_MANAGER", kTransitionNone);
      return 1;
    }
    if (from(optionsButton)) {
      if (clicked) StartExitSlide(kToOptions);
      return 1;
    }
    if (from(helpButton)) {
      if (clicked) SwitchScreen("GAME_HELP", SCREEN_MAIN_MENU);
      return 1;
    }
    if (from(creditsButton)) {
      if (clicked) SwitchScreen("GAME_CREDITS", kTransitionNone);
      return 1;
    }
    if (from(exitButton)) {
      if (clicked) OnExit();
      return 1;
    }
    // The name label works as a second Change Player button.
    if (from(changePlayerButton) || from(playerNameLabel)) {
      if (clicked) OpenPlayerSelect();
      return 1;
    }
  }
  if (message == MSG_PLAYER_SELECT_CLOSED) {
    // The player is set up before the name is read, so the label shows the new choice. The message
    // then still goes on to the base class.
    FrontEnd().SetupCurrentPlayer();
    if (GameSetup* setup = FrontEnd().Setup()) playerNameLabel->SetCaption(setup->CurrentPlayerName().c_str());
  }
  return UiWindow::WindowProc(message, wParam, lParam);
}
