// The graphics panel of the options screen: display driver, display mode of
// the match, texture filter, full screen or window, 3D hardware or software,
// detail, and Apply, which sets the display up again with what the panel
// shows.
#pragma once
#include "render/GraphicsSettings.h"
#include "ui/controls/UiWindow.h"

class SceneRenderer;
class UiButton;
class UiLabel;
class UiToggleButton;

class GraphicsOptionsScreen : public UiWindow {
 public:
  // Makes the panel at (90, 0) on the options screen with its controls; 1.
  int Build(UiWindow* optionsScreen);
  // The panel shows the device's settings again (what it really took after
  // a set-up), and the pending settings become those.
  void Refresh();
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // Sets the display up with the pending settings unless they are the
  // device's already; a full screen that cannot be had is said.
  void Apply();

  // The device's settings as the panel compares them: no configuration
  // path, and the driver in use when the setting names none of the drivers.
  static GraphicsSettings DeviceSettings(const SceneRenderer& renderer);

  GraphicsSettings pendingGraphicsSettings;
  int pendingDisplayMode = -1;

  UiLabel* driverLabel = nullptr;
  UiButton* driverLeft = nullptr;
  UiButton* driverRight = nullptr;
  UiLabel* modeLabel = nullptr;
  UiButton* modeLeft = nullptr;
  UiButton* modeRight = nullptr;
  UiLabel* filterLabel = nullptr;
  UiButton* filterLeft = nullptr;
  UiButton* filterRight = nullptr;
  UiToggleButton* fullScreenToggle = nullptr;
  UiToggleButton* windowToggle = nullptr;
  UiToggleButton* hardwareToggle = nullptr;
  UiToggleButton* softwareToggle = nullptr;
  UiWindow* tabPicture = nullptr;
  UiButton* soundTabButton = nullptr;
  UiButton* applyButton = nullptr;
  UiButton* backButton = nullptr;
  UiToggleButton* lowDetailToggle = nullptr;
  UiToggleButton* highDetailToggle = nullptr;

 private:
  // The mode label and its arrows count only for full screen.
  void EnableModeChoice(int flag);
};
