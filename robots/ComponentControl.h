// The controls a component offers: a label for the key-binding dialog, the
// key that works it, the owner kind's class id and the control type that
// tells the owner's controls apart. Components make them afresh on request
// (BotComponent::AppendControlActions); what persists is each component's
// key map, control type -> key. Keys are DirectInput scan codes (and the
// joystick codes 257-288).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "robots/ClassId.h"

using KeyMap = std::map<int, int>;

class ComponentControl {
 public:
  ComponentControl(int type, std::string label, const ClassGuid& owner);
  virtual ~ComponentControl();
  virtual ClassGuid OwnerClassId() const { return owner_; }
  virtual std::string Name() const { return label_; }
  // The key that works the control; the base knows none.
  virtual int Key() const { return 0; }
  virtual void SetKey(int key) { key_ = key; }
  int Type() const { return type_; }

 protected:
  ClassGuid owner_;
  int type_;
  int key_ = 0;
  std::string label_;
};

using ControlList = std::vector<std::unique_ptr<ComponentControl>>;

// The default keys of drive controls by type: W, S, Space, A, D, Z, X; 0 for others.
int DefaultDriveKey(int type);

// A drive control: its key, or the type's default key while none is set.
class DriveControl : public ComponentControl {
 public:
  using ComponentControl::ComponentControl;
  int Key() const override { return key_ ? key_ : DefaultDriveKey(type_); }
};

// A weapon control: its key, which starts as the weapon's default key.
class WeaponControl : public ComponentControl {
 public:
  WeaponControl(std::string label, int defaultKey, const ClassGuid& owner);
  WeaponControl(int type, std::string label, int defaultKey, const ClassGuid& owner);
  int Key() const override { return key_; }
};

// The named control of the jammer and the speakers (type 0): the owner's
// binding of type 0, or the default key.
class ControlAction : public ComponentControl {
 public:
  ControlAction(std::string label, int defaultKey, const KeyMap& keys, const ClassGuid& owner);
  int Key() const override { return key_; }
};
