// The Bot Lab's key-bindings dialog: a list of the robot's control actions
// with their keys; the player selects a row and presses the new key. The
// keys reach the robot only on OK (or Enter).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/UiDialog.h"

class UiButton;
class UiLabel;
class UiList;
class UiScrollBar;

// A control action of a robot's part as the dialog sees it: its name and the
// key that works it.
class BindableControl {
 public:
  virtual ~BindableControl() = default;
  virtual std::string Name() const = 0;
  virtual int Key() const = 0;
};
using BindableControlList = std::vector<std::unique_ptr<BindableControl>>;

// The robot whose keys the dialog edits: its parts in order, each part's
// control actions (made afresh; the caller owns them) and the calls that bind
// a key.
class BindableRobot {
 public:
  virtual ~BindableRobot() = default;
  virtual int ComponentCount() const = 0;
  virtual std::string ComponentName(int index) const = 0;
  // 1 weapon or accessory, 2 wheels, 4 treads, 8 underside wheels, 16
  // armour, 32 battery, 64 chassis.
  virtual int ComponentTypeCode(int index) const = 0;
  virtual void AppendControlActions(int index, BindableControlList& list) = 0;
  virtual void SetControlKey(int index, int key, const BindableControl& control) = 0;
  // The key on every drive part of the robot.
  virtual void SetDriveControlKey(int key, const BindableControl& control) = 0;
};

// One row of the dialog: its key cell, the key, the action and its part.
struct KeyBinding {
  UiLabel* keyLabel = nullptr;
  int key = 0;
  std::unique_ptr<BindableControl> action;
  int component = -1;
  int typeCode = 0;
};

class ControlsDialog : public UiDialog {
 public:
  ControlsDialog(int x, int y, const char* picturePath, UiWindow* parent);
  ~ControlsDialog() override;

  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // Lists the robot's actions (only the first drive part that has any; the
  // actions of later drive parts are dropped). The robot must outlive the
  // dialog's use of it.
  void Fill(BindableRobot* robot);
  // The selected row takes the key (unless it is F1, F2, F8, Tab, Escape or
  // Backspace), and the selection is cleared.
  void AssignKey(int code);
  // Every row's key to the robot.
  void Apply();

  static bool IsDriveType(int typeCode) { return typeCode == 2 || typeCode == 4 || typeCode == 8; }

  UiButton* okButton = nullptr;
  UiButton* cancelButton = nullptr;
  UiScrollBar* scrollBar = nullptr;
  UiList* list = nullptr;
  BindableRobot* bot = nullptr;
  std::vector<KeyBinding> bindings;
  uint8_t changed = 0;

 private:
  void AddRow(int component, int typeCode, const std::string& componentName, std::unique_ptr<BindableControl> action);
};
