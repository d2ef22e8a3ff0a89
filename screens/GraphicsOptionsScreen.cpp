/*
 * Treats the panel as an edit buffer over the renderer's settings: clicks change
 * pendingGraphicsSettings and the captions, and the display stays untouched until Apply. Build
 * makes the controls and ends in Refresh, which refills the buffer and the controls from the
 * device. WindowProc sorts clicks by the button they came from and updates the buffer together
 * with what is shown. Apply compares the buffer with the device, sets the display up, and calls
 * Refresh again so that the panel shows what was really taken.
 */
#include "screens/GraphicsOptionsScreen.h"

#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "render/SceneRenderer.h"
#include "screens/OptionsScreen.h"
#include "screens/ScreenKit.h"
#include "ui/ScreenManager.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiResources.h"
#include "ui/controls/UiToggleButton.h"

namespace {

constexpr char kLabelName[] = "GraphicOptControl";
constexpr char kNoFullScreen[] =
    "Полноэкранный режим недоступен на этом компьютере. Игра остаётся в окне.";

// The three value labels get their names from a common stem and a control number: number 17 would
// give "GraphicOptControl17".
std::string LabelName() { return kLabelName + std::to_string(NextControlId()); }

}  // namespace

// Refresh and Apply both read the device through here, so the cleared path and the replaced driver
// name are the same on both sides of the comparison and do not count as a change made by the user.
GraphicsSettings GraphicsOptionsScreen::DeviceSettings(const SceneRenderer& renderer) {
  GraphicsSettings s = renderer.GetGraphicsSettings();
  s.configPath.clear();
  // With an empty driver list there is no current driver to name, so the setting keeps its name.
  if (renderer.FindDriver(s.displayDriver.c_str()) < 0 && renderer.DriverCount() > 0)
    s.displayDriver = renderer.DriverName(renderer.CurrentDriverIndex());
  return s;
}

// Returns 0 when the panel's window cannot be made; no controls exist then, and Refresh does
// nothing because driverLabel is still null.
int GraphicsOptionsScreen::Build(UiWindow* optionsScreen) {
  if (!Create("Graphics Options", WS_UI_VISIBLE | WS_UI_CHILD, 1, 90, 0, 424, 432, optionsScreen, NextControlId()))
    return 0;
  SetKeyedPicture(this, "\\graphics\\options\\UI_Options_Graphics.bmp");
  // The three value rows share one layout: left arrow at 200, label from 230 to 380, right arrow
  // at 385, with the arrows 5 pixels higher than the label.
  driverLabel = CreateValueLabel(230, 222, 150, 22, LabelName().c_str(), this);
  driverLeft = CreateSharedButton(200, 217, 12, this);
  driverRight = CreateSharedButton(385, 217, 13, this);
  modeLabel = CreateValueLabel(230, 266, 150, 22, LabelName().c_str(), this);
  modeLeft = CreateSharedButton(200, 261, 12, this);
  modeRight = CreateSharedButton(385, 261, 13, this);
  filterLabel = CreateValueLabel(230, 309, 150, 22, LabelName().c_str(), this);
  filterLeft = CreateSharedButton(200, 304, 12, this);
  filterRight = CreateSharedButton(385, 304, 13, this);
  fullScreenToggle = CreateRadioButton(300, 150, this);
  windowToggle = CreateRadioButton(300, 170, this);
  hardwareToggle = CreateRadioButton(105, 150, this);
  softwareToggle = CreateRadioButton(105, 170, this);
  tabPicture = CreatePicture(this, nullptr, 28, 90, 40, 40, "\\graphics\\options\\UI_Graphicsbutton_C.bmp");
  soundTabButton = CreateSetButton(28, 148, "\\graphics\\options\\UI_Soundbutton_N.bmp", this);
  applyButton = CreateSetButton(340, 402, "\\graphics\\Common\\UI_apply_N.bmp", this);
  backButton = CreateSetButton(265, 402, "\\graphics\\Common\\UI_smallback_N.bmp", this);
  lowDetailToggle = CreateRadioButton(205, 345, this);
  highDetailToggle = CreateRadioButton(272, 345, this);
  // Has to come after the last control is made, since it writes to the labels and all three radio
  // pairs.
  Refresh();
  return 1;
}

// Follows the pending choice, not the device: a click on full screen or window changes it before
// Apply.
void GraphicsOptionsScreen::EnableModeChoice(int flag) {
  modeLabel->SetEnabled(flag);
  modeLeft->SetEnabled(flag);
  modeRight->SetEnabled(flag);
}

// Choices not yet applied are lost here, because the pending settings are overwritten. The test of
// driverLabel, the first control made, stands for the whole set.
void GraphicsOptionsScreen::Refresh() {
  SceneRenderer* renderer = OptionsRenderer();
  if (!renderer || !driverLabel) return;
  pendingGraphicsSettings = DeviceSettings(*renderer);
  const GraphicsSettings& s = pendingGraphicsSettings;
  SetValueCaption(driverLabel, s.displayDriver);
  // The mode is found again from its size and colour depth; a negative index means no listed mode,
  // and Apply then leaves size and depth alone.
  pendingDisplayMode = renderer->FindDisplayMode(s.fs3DDisplayWidth, s.fs3DDisplayHeight, s.bitsPerPixel);
  SetValueCaption(modeLabel, renderer->DisplayModeName(pendingDisplayMode));
  SetValueCaption(filterLabel, renderer->MagMinFiltering());
  // The first toggle passed is the one shown as chosen, the second the one released.
  if (s.fullScreen) SetRadioPair(fullScreenToggle, windowToggle);
  else SetRadioPair(windowToggle, fullScreenToggle);
  EnableModeChoice(s.fullScreen ? 1 : 0);
  if (s.hardware3D) SetRadioPair(hardwareToggle, softwareToggle);
  else SetRadioPair(softwareToggle, hardwareToggle);
  if (s.gfxDetail == 0) SetRadioPair(lowDetailToggle, highDetailToggle);
  else SetRadioPair(highDetailToggle, lowDetailToggle);
}

void GraphicsOptionsScreen::Apply() {
  SceneRenderer* renderer = OptionsRenderer();
  if (!renderer) return;
  GraphicsSettings& pending = pendingGraphicsSettings;
  // Read before InitDisplay, because these settings are also the way back if the new ones fail.
  const GraphicsSettings current = DeviceSettings(*renderer);
  // The mode the panel shows is already in the pending settings; nothing
  // changed means the display stays as it is.
  if (!GraphicsSettingsDiffer(pending, current)) return;
  if (pendingDisplayMode >= 0) {
    int w = 0, h = 0, bits = 0;
    // If the index cannot be looked up, the size and depth already pending stand.
    if (renderer->GetDisplayMode(pendingDisplayMode, w, h, bits)) {
      pending.fs3DDisplayWidth = w;
      pending.fs3DDisplayHeight = h;
      pending.bitsPerPixel = bits;
    }
  }
  // The second call runs only when the first fails, so the branch is entered when both fail. If
  // the old settings succeed, the code goes on and Refresh puts them back on the panel.
  if (!renderer->InitDisplay(pending, 1) && !renderer->InitDisplay(current, 1)) {
    // Neither the new nor the old settings give a display: nothing can be
    // shown any more, as when graphics cannot start.
    platform::MessageBox(platform::Window::Main(), "Unable to Initialize Graphics - Terminating Application",
                         "Brawlworks", platform::MB_OK | platform::MB_ICONERROR);
    platform::PostQuitMessage(1);
    return;
  }
  // The new display starts with an empty screen picture.
  LoadSharedScreenPicture("\\graphics\\main menu\\UI_MainBackground.bmp");
  // Kept aside because Refresh replaces the pending value with the device's; afterwards the wish
  // could not be compared with the outcome.
  const int wantedFullScreen = pending.fullScreen;
  Refresh();
  if (wantedFullScreen && !renderer->FullScreen()) ShowMessageDialog(kNoFullScreen, 0);
}

intptr_t GraphicsOptionsScreen::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Anything but a click goes to the base window; a click handled below returns 1.
  if (message != WM_COMMAND || CommandCode(wParam) != NC_CLICKED) return UiWindow::WindowProc(message, wParam, lParam);
  auto from = [&](const UiWindow* control) { return CommandFrom(wParam, lParam, control); };
  SceneRenderer* renderer = OptionsRenderer();
  GraphicsSettings& pending = pendingGraphicsSettings;
  if (from(soundTabButton) || from(backButton)) {
    NotifyOptionsScreen(this, from(soundTabButton) ? soundTabButton : backButton);
  } else if (from(applyButton)) {
    Apply();
  } else if (from(driverLeft) || from(driverRight)) {
    if (!renderer) return 1;
    // No driver index is stored: it is looked up from the caption, stepped in place, and turned
    // back into a name.
    int index = renderer->FindDriver(driverLabel->GetCaption());
    if (from(driverLeft)) renderer->PreviousDriver(index);
    else renderer->NextDriver(index);
    pending.displayDriver = renderer->DriverName(index);
    SetValueCaption(driverLabel, pending.displayDriver);
  } else if (from(modeLeft) || from(modeRight)) {
    if (!renderer) return 1;
    if (from(modeLeft)) renderer->PreviousDisplayMode(pendingDisplayMode);
    else renderer->NextDisplayMode(pendingDisplayMode);
    SetValueCaption(modeLabel, renderer->DisplayModeName(pendingDisplayMode));
    // Size and depth go into the pending settings at once, so that Apply compares the mode the
    // label shows.
    renderer->GetDisplayMode(pendingDisplayMode, pending.fs3DDisplayWidth, pending.fs3DDisplayHeight,
                             pending.bitsPerPixel);
  } else if (from(filterLeft) || from(filterRight)) {
    // Filters are stepped by name, without the renderer, so these arrows need no check for one.
    std::string filter = filterLabel->GetCaption();
    if (from(filterLeft)) RenderDevice::PreviousTextureFilter(filter);
    else RenderDevice::NextTextureFilter(filter);
    SetValueCaption(filterLabel, filter);
    pending.magMinFiltering = filter;
  } else if (from(fullScreenToggle) || from(windowToggle)) {
    const bool full = from(fullScreenToggle);
    SetRadioPair(full ? fullScreenToggle : windowToggle, full ? windowToggle : fullScreenToggle);
    pending.fullScreen = full ? 1 : 0;
    EnableModeChoice(pending.fullScreen);
  } else if (from(hardwareToggle) || from(softwareToggle)) {
    const bool hardware = from(hardwareToggle);
    SetRadioPair(hardware ? hardwareToggle : softwareToggle, hardware ? softwareToggle : hardwareToggle);
    pending.hardware3D = hardware ? 1 : 0;
  } else if (from(lowDetailToggle) || from(highDetailToggle)) {
    const bool low = from(lowDetailToggle);
    SetRadioPair(low ? lowDetailToggle : highDetailToggle, low ? highDetailToggle : lowDetailToggle);
    // The same coding as in Refresh: 0 is low detail, and a value other than 0 is shown as high.
    pending.gfxDetail = low ? 0 : 1;
  } else {
    return UiWindow::WindowProc(message, wParam, lParam);
  }
  return 1;
}
