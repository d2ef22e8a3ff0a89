// The main menu: the title over the background with two spotlights, the
// player's name, and two panels of buttons that slide in: play, Bot Lab and
// change player at the bottom, options, help, credits and exit at the right.
#pragma once
#include <memory>

#include "ui/controls/UiWindow.h"

class PlayerSelectScreen;
class Texture;
class UiAnimation;
class UiButton;
class UiLabel;

class MainMenuScreen : public UiWindow {
 public:
  static const char kNeedRobot[];
  static const char kSaveFailed[];
  // The slide's end data of the two ways out.
  static constexpr int kToGameSetup = 2;
  static constexpr int kToOptions = 3;

  MainMenuScreen();
  ~MainMenuScreen() override;
  // Builds the menu on the first call; every call runs the entry slides
  // (whatever the transition) and shows the player's name. 0 when the
  // window or the name label cannot be made.
  int Activate(int transition) override;
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  // Play: on to the game setup when the player has a robot.
  void OnPlay();
  void OnSlideEnd(int data);
  // Saves the player and ends the program; a save that fails is said, and
  // the player chooses between quitting anyway and staying.
  void OnExit();
  void OpenPlayerSelect();
  // The panels slide out; the data chooses the next screen.
  void StartExitSlide(int data);
  void ShowPlayerName();

  int hoverSound = -1;
  int clickSound = -1;
  UiButton* arenaButton = nullptr;
  UiButton* botLabButton = nullptr;
  UiButton* optionsButton = nullptr;
  UiButton* helpButton = nullptr;
  UiButton* creditsButton = nullptr;
  UiButton* exitButton = nullptr;
  UiButton* changePlayerButton = nullptr;
  UiWindow* titleWindow = nullptr;
  UiWindow* gadgetPanel = nullptr;
  UiWindow* sideBox = nullptr;
  UiWindow* bladeWindow = nullptr;
  UiAnimation* leftSpotlight = nullptr;
  UiAnimation* rightSpotlight = nullptr;
  UiLabel* playerNameLabel = nullptr;
  PlayerSelectScreen* playerSelect = nullptr;
  int crowdSound = -1;

 private:
  int Build();
  // The background picture, copied into the shared screen picture on every
  // activation.
  std::unique_ptr<Texture> backgroundPicture_;
};
