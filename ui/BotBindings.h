// A robot as the key-bindings dialog sees it: its components in order, each
// component's control actions, and the calls that bind a key, which go to
// the component (or, for the drive, to every drive part of the robot).
#pragma once
#include <memory>
#include <string>

#include "robots/ComponentControl.h"
#include "ui/controls/ControlsDialog.h"

class Bot;

// One control action of a component, as the dialog lists it.
class BindableComponentControl : public BindableControl {
 public:
  explicit BindableComponentControl(std::unique_ptr<ComponentControl> control) : control_(std::move(control)) {}
  std::string Name() const override { return control_->Name(); }
  int Key() const override { return control_->Key(); }
  const ComponentControl& Control() const { return *control_; }

 private:
  std::unique_ptr<ComponentControl> control_;
};

class BotBindings : public BindableRobot {
 public:
  // The robot must outlive the bindings.
  explicit BotBindings(Bot* bot) : bot_(bot) {}

  int ComponentCount() const override;
  std::string ComponentName(int index) const override;
  int ComponentTypeCode(int index) const override;
  void AppendControlActions(int index, BindableControlList& list) override;
  // Controls that did not come from these bindings are passed over.
  void SetControlKey(int index, int key, const BindableControl& control) override;
  void SetDriveControlKey(int key, const BindableControl& control) override;

 private:
  Bot* bot_;
};
