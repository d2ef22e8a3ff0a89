// The sound panel of the options screen: sound driver, sound effects and
// music on or off, 8- or 16-bit quality and the volume, each applied at
// once.
#pragma once
#include "ui/controls/UiWindow.h"

class UiButton;
class UiLabel;
class UiScrollBar;
class UiToggleButton;

class SoundOptionsScreen : public UiWindow {
 public:
  static constexpr int kQuietest = -3000;  // hundredths of a decibel
  static constexpr int kVolumeStep = 100;

  // Makes the panel at (90, 0) on the options screen with its controls,
  // showing the sound manager's settings; 1.
  int Build(UiWindow* optionsScreen);
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  UiWindow* tabPicture = nullptr;
  UiLabel* driverLabel = nullptr;
  UiButton* driverLeft = nullptr;
  UiButton* driverRight = nullptr;
  UiToggleButton* effectsBox = nullptr;
  UiToggleButton* musicBox = nullptr;
  UiToggleButton* sixteenBitToggle = nullptr;
  UiToggleButton* eightBitToggle = nullptr;
  UiScrollBar* volumeSlider = nullptr;
  UiButton* graphicsTabButton = nullptr;
  UiButton* applyButton = nullptr;
  UiButton* backButton = nullptr;
  // The driver the arrows step from: the first, whatever driver is in use.
  int soundDriverIndex = 0;
};
