// A screen with the common navigation bar at its bottom: Help, Back, and
// Next or a Begin Game button that can be greyed out. Clicks on them become
// OnNavHelp, OnNavBack and OnNavNext, which the screens override.
#pragma once
#include <memory>

#include "ui/controls/UiWindow.h"

class UiButton;

class NavButtonPanel : public UiWindow {
 public:
  NavButtonPanel();
  ~NavButtonPanel() override;

  // Builds the bar at (290, 420) with its buttons; with beginGameFlag (its
  // low byte) Next is the Begin Game button with a greyed stand-in.
  void CreateNavBar(int beginGameFlag);
  // The base activation, then the screen manager's hover and click sounds
  // for the three buttons; 1.
  int Activate(int transition) override;
  // Clicks of the three buttons are consumed and become the calls below;
  // everything else goes to the base.
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // Enables Next (or Begin Game); with a greyed stand-in, shows the live
  // button only while enabled and the greyed one otherwise.
  void EnableBeginGame(int flag);

  virtual void OnNavHelp() {}
  virtual void OnNavNext() {}
  virtual void OnNavBack() {}

  int hoverSound = -1;
  int clickSound = -1;
  UiWindow* navBar = nullptr;
  UiButton* backButton = nullptr;
  UiButton* helpButton = nullptr;
  UiButton* nextButton = nullptr;
  UiButton* greyedBeginButton = nullptr;

 private:
  // The greyed button's prototype: every band the disabled Begin Game
  // picture. The panel keeps it for as long as it lives.
  UiButton* CreateGreyedBeginButton();
  std::unique_ptr<UiButton> greyedPrototype_;
};
