/*
 * Builds the sound panel as a child of the options screen and turns its controls' messages into
 * calls on the sound manager. Build creates the controls and then sets them from the manager's
 * current state; from there on WindowProc carries each change straight to the manager. The manager
 * is fetched again for each message and may be null: the controls then still answer, but nothing
 * is applied. The graphics tab, Apply and Back are passed on to the options screen. Build has to
 * run before messages arrive, since WindowProc reads the slider's id.
 */
#include "screens/SoundOptionsScreen.h"

#include <string>

#include "core/sound/SoundManager.h"
#include "screens/OptionsScreen.h"
#include "screens/ScreenKit.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiResources.h"
#include "ui/controls/UiScrollBar.h"
#include "ui/controls/UiToggleButton.h"

int SoundOptionsScreen::Build(UiWindow* optionsScreen) {
  if (!Create("Sound Options", WS_UI_VISIBLE | WS_UI_CHILD, 1, 90, 0, 424, 432, optionsScreen, NextControlId()))
    return 0;
  SetKeyedPicture(this, "\\graphics\\options\\UI_Options_Sound.bmp");
  SoundManager* sound = OptionsSound();
  tabPicture = CreatePicture(this, nullptr, 28, 148, 40, 40, "\\graphics\\options\\UI_Soundbutton_C.bmp");
  // This number is drawn for the name alone; the label is not handed it as an id.
  const std::string labelName = "SndOptControl" + std::to_string(NextControlId());
  driverLabel = CreateValueLabel(230, 205, 150, 22, labelName.c_str(), this);
  driverLeft = CreateSharedButton(202, 200, 12, this);
  driverRight = CreateSharedButton(387, 200, 13, this);
  effectsBox = CreateCheckBox(115, 140, this);
  musicBox = CreateCheckBox(115, 166, this);
  sixteenBitToggle = CreateRadioButton(115, 269, this);
  eightBitToggle = CreateRadioButton(115, 294, this);
  UiScrollBarPictures slider;
  slider.thumbNormal = "\\graphics\\Options\\UI_SliderB.bmp";
  slider.trackNormal = "\\graphics\\Options\\UI_SliderBarB.bmp";
  volumeSlider = new UiScrollBar(110, 365, slider, 0, this);
  volumeSlider->SetColorKey(kMagenta);
  volumeSlider->SetHoverSound(UiHoverSound());
  volumeSlider->SetClickSound(UiClickSound());
  graphicsTabButton = CreateSetButton(28, 90, "\\graphics\\options\\UI_Graphicsbutton_N.bmp", this);
  applyButton = CreateSetButton(340, 402, "\\graphics\\Common\\UI_apply_N.bmp", this);
  backButton = CreateSetButton(265, 402, "\\graphics\\Common\\UI_smallback_N.bmp", this);
  // Apply starts hidden, yet WindowProc still forwards its click.
  applyButton->SetVisible(0);

  SetValueCaption(driverLabel, sound ? sound->CurrentDriverName() : std::string("No Drivers Available"));
  effectsBox->SetOn(sound && sound->SoundOn() ? 1 : 0);
  musicBox->SetOn(sound && sound->MusicOn() ? 1 : 0);
  // Only a quality of exactly 8 selects the 8-bit button; any other value, or no manager, selects
  // 16-bit.
  if (sound && sound->SoundQuality() == 8) SetRadioPair(eightBitToggle, sixteenBitToggle);
  else SetRadioPair(sixteenBitToggle, eightBitToggle);
  // From 30 decibels down to full volume, 1 decibel a step: 30 steps in all.
  volumeSlider->minimum = kQuietest;
  volumeSlider->maximum = 0;
  volumeSlider->step = kVolumeStep;
  // The slider shows the volume in use (a start at full volume would show a
  // setting the player does not hear).
  volumeSlider->SetPosition(sound ? sound->Volume() : 0);
  return 1;
}

intptr_t SoundOptionsScreen::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  SoundManager* sound = OptionsSound();
  // lParam is tested before it is read as a pointer to the header. Other notifications fall
  // through to the next test, which gives them to the base class.
  if (message == WM_NOTIFY && wParam == static_cast<uintptr_t>(volumeSlider->id) && lParam) {
    const auto* header = reinterpret_cast<const UiNotifyHeader*>(lParam);
    if (header->sender == volumeSlider && header->code == NC_THUMB_DRAGGED) {
      if (sound) sound->SetVolume(volumeSlider->Position());
      return 1;
    }
  }
  if (message != WM_COMMAND || CommandCode(wParam) != NC_CLICKED) return UiWindow::WindowProc(message, wParam, lParam);
  auto from = [&](const UiWindow* control) { return CommandFrom(wParam, lParam, control); };
  if (from(graphicsTabButton) || from(applyButton) || from(backButton)) {
    NotifyOptionsScreen(this, from(graphicsTabButton) ? graphicsTabButton : from(applyButton) ? applyButton
                                                                                             : backButton);
  } else if (from(driverLeft) || from(driverRight)) {
    const int count = sound ? sound->DriverCount() : 0;
    // Also catches a missing manager, whose count is 0, so sound can be used freely below. With no
    // drivers the click is used up and the index stays.
    if (count <= 0) return 1;
    soundDriverIndex += from(driverLeft) ? -1 : 1;
    // The index wraps at both ends: with 3 drivers, left from 0 gives -1 and then 2, right from 2
    // gives 3 and then 0.
    if (soundDriverIndex < 0) soundDriverIndex = count - 1;
    if (soundDriverIndex >= count) soundDriverIndex = 0;
    SetValueCaption(driverLabel, sound->DriverName(soundDriverIndex));
    sound->SelectDriver(soundDriverIndex);
  } else if (from(effectsBox)) {
    if (sound) sound->SetSoundOn(effectsBox->IsOn());
  } else if (from(musicBox)) {
    if (sound) sound->SetMusicOn(musicBox->IsOn());
  } else if (from(sixteenBitToggle) || from(eightBitToggle)) {
    const bool sixteen = from(sixteenBitToggle);
    // Both buttons are set on each click, so clicking the one already chosen leaves it on.
    SetRadioPair(sixteen ? sixteenBitToggle : eightBitToggle, sixteen ? eightBitToggle : sixteenBitToggle);
    if (sound) sound->SetQuality(sixteen ? 16 : 8);
  } else {
    return UiWindow::WindowProc(message, wParam, lParam);
  }
  return 1;
}
