/*
 * Passes the dialog's calls on to the robot, looking the component up by index each time and
 * answering 0, an empty name or nothing at all when the robot or the component is null.
 */
#include "ui/BotBindings.h"

#include "robots/Bot.h"
#include "robots/BotComponent.h"

namespace {

// Null for a control of another class, which both key setters test for. The pointer reaches into
// the control and must not outlive it.
const ComponentControl* Unwrap(const BindableControl& control) {
  const auto* own = dynamic_cast<const BindableComponentControl*>(&control);
  return own ? &own->Control() : nullptr;
}

}  // namespace

int BotBindings::ComponentCount() const { return bot_ ? bot_->ComponentCount() : 0; }

std::string BotBindings::ComponentName(int index) const {
  const BotComponent* c = bot_ ? bot_->Component(index) : nullptr;
  return c ? c->DisplayName() : std::string();
}

int BotBindings::ComponentTypeCode(int index) const {
  const BotComponent* c = bot_ ? bot_->Component(index) : nullptr;
  return c ? c->TypeCode() : 0;
}

void BotBindings::AppendControlActions(int index, BindableControlList& list) {
  BotComponent* c = bot_ ? bot_->Component(index) : nullptr;
  if (!c) return;
  ControlList controls;
  c->AppendControlActions(controls);
  // Null entries are dropped, because BindableComponentControl dereferences its pointer without a
  // test.
  for (auto& control : controls)
    if (control) list.push_back(std::make_unique<BindableComponentControl>(std::move(control)));
}

void BotBindings::SetControlKey(int index, int key, const BindableControl& control) {
  BotComponent* c = bot_ ? bot_->Component(index) : nullptr;
  if (const ComponentControl* own = Unwrap(control); c && own) c->SetControlKey(key, *own);
}

void BotBindings::SetDriveControlKey(int key, const BindableControl& control) {
  if (const ComponentControl* own = Unwrap(control); bot_ && own) bot_->SetDriveControlKey(key, *own);
}
