/*
 * Offers the four game modes as a carousel of preview pictures and stores the choice for the
 * screens that follow. Build makes the windows once, and Activate slides them in according to the
 * transition. Next and Back start slides whose end calls OnSlideEnd with a code, and the screen
 * changes there, not in the click itself.
 */
#include "screens/GameSetupScreen.h"

#include "core/ScreenSwitch.h"
#include "robots/GameSetup.h"
#include "screens/FrontEndServices.h"
#include "screens/ScreenKit.h"
#include "ui/ScreenManager.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiResources.h"

int GameSetupScreen::Build() {
  hoverSound = UiHoverSound();
  clickSound = UiClickSound();
  if (!CreateScreenWindow(this, "Game Setup Screen")) return 0;
  topBar = CreateCommonPicture(0, 72, 0, this);
  bottomBar = CreateCommonPicture(0, 405, 0, this);
  titleBox = CreateCommonPicture(200, 0, 5, this);
  titleWindow = CreatePicture(titleBox, nullptr, 12, 32, 208, 24, "\\graphics\\Select Game\\UI_Title_SelectGame.bmp");
  carouselPanel = CreatePicture(this, nullptr, 156, 70, 328, 344, "\\graphics\\Select Game\\UI_SelectGame.bmp");
  // The order is that of the game mode numbers, 0 to 3, since the loop index is compared with the
  // mode.
  const char* files[4] = {"UI_PracticePreview.bmp", "UI_ChallengePreview.bmp", "UI_TournamentPreview.bmp",
                          "UI_MultiplayerPreview.bmp"};
  for (int mode = 0; mode < 4; ++mode) {
    const std::string path = std::string("\\graphics\\Select Game\\") + files[mode];
    previews[mode] = CreatePicture(carouselPanel, nullptr, 56, 77, 224, 144, path.c_str());
    previews[mode]->SetVisible(mode == 0);
  }
  carouselIndex = 0;
  navBar = CreateCommonPicture(290, 420, 6, this);
  leftArrow = CreateSharedButton(205, 225, 21, carouselPanel);
  rightArrow = CreateSharedButton(240, 225, 20, carouselPanel);
  helpButton = CreateSharedButton(13, 10, 16, navBar);
  backButton = CreateSharedButton(124, 10, 14, navBar);
  nextButton = CreateSharedButton(212, 10, 15, navBar);
  return 1;
}

int GameSetupScreen::Activate(int transition) {
  if (!created && !Build()) return 0;
  auto noAction = [](int) {};
  if (transition & kTransitionForward) {
    SlideWindow(carouselPanel, 600, 940, 70, 156, 70);
    // Replaces the callback that Next or Back put on this panel, so its arrival switches no
    // screen.
    carouselPanel->SetAnimCallback(noAction, -1);
    SlideWindow(topBar, 200, 0, 0, 0, 72);
    SlideWindow(bottomBar, 200, 0, 490, 0, 405);
    SlideWindow(navBar, 700, 990, 420, 290, 420);
    SlideWindow(titleBox, 500, 200, -64, 200, 0);
  } else if (transition & kTransitionBack) {
    SlideWindow(carouselPanel, 600, -500, 70, 156, 70);
    carouselPanel->SetAnimCallback(noAction, -1);
  }
  if (SurfaceImage* shared = SharedScreenImage()) SetBackground(shared);
  return 1;
}

void GameSetupScreen::StepCarousel(int step) {
  // Adding 4 keeps the remainder from going negative: from 0 a step of -1 gives 3, and from 3 a
  // step of 1 gives 0.
  carouselIndex = (carouselIndex + step + 4) % 4;
  for (int mode = 0; mode < 4; ++mode) previews[mode]->SetVisible(mode == ShownMode());
}

void GameSetupScreen::OnSlideEnd(int data) {
  switch (data) {
    case 1:
      SwitchScreen("CHOOSE_BOT", kTransitionForward);
      break;
    // Back takes a second stage: the bars leave after the carousel, and code 3 then switches. That
    // is 600 + 200 = 800, later than the 700 of the navigation bar and title, so these are out of
    // view by then.
    case 2:
      SlideWindow(topBar, 200, 0, 72, 0, -100);
      topBar->SetAnimCallback([this](int d) { OnSlideEnd(d); }, 3);
      SlideWindow(bottomBar, 200, 0, 405, 0, 490);
      break;
    case 3:
      SwitchScreen("MAIN_MENU", kTransitionBack);
      break;
    default:
      break;
  }
}

intptr_t GameSetupScreen::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_COMMAND) {
    const bool clicked = CommandCode(wParam) == NC_CLICKED;
    auto from = [&](const UiWindow* control) { return CommandFrom(wParam, lParam, control); };
    auto callback = [this](int d) { OnSlideEnd(d); };
    if (from(rightArrow) || from(leftArrow)) {
      if (clicked) StepCarousel(from(rightArrow) ? 1 : -1);
      return 1;
    }
    if (from(nextButton)) {
      if (clicked) {
        // Stored before the slide, because the robot choice reads the mode when it is activated.
        FrontEnd().SetGameMode(ShownMode());
        // For multiplayer the setup's mode is left alone here; the robot choice sets join or host.
        if (ShownMode() != 3)
          if (GameSetup* setup = FrontEnd().Setup()) setup->SetModeSingle();
        SlideWindow(carouselPanel, 600, 156, 70, -500, 70);
        carouselPanel->SetAnimCallback(callback, 1);
      }
      return 1;
    }
    if (from(backButton)) {
      if (clicked) {
        // Back stores the mode on show too, though it starts no game.
        FrontEnd().SetGameMode(ShownMode());
        SlideWindow(navBar, 700, 290, 420, 990, 420);
        SlideWindow(titleBox, 700, 200, 0, 200, -64);
        SlideWindow(carouselPanel, 600, 156, 70, 940, 70);
        carouselPanel->SetAnimCallback(callback, 2);
      }
      return 1;
    }
    if (from(helpButton)) {
      if (clicked) SwitchScreen("GAME_HELP", SCREEN_GAME_SETUP);
      return 1;
    }
  }
  return UiWindow::WindowProc(message, wParam, lParam);
}
