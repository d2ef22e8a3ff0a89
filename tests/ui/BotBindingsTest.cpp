// A robot's keys rebound through the key-bindings dialog: OK gives the new
// key to the component (the drive's to every drive part), Cancel to none.
#include <gtest/gtest.h>

#include "robots/Bot.h"
#include "robots/BotComponent.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/BotBindings.h"
#include "ui/controls/ControlsDialog.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiList.h"

namespace uitest {
namespace {

class BotBindingsTest : public UiTest {
 protected:
  BotBindingsTest() {
    EXPECT_TRUE(bot.LoadFile(bwtest::ProgramDir() + "/Practice4.bot", false).Ok());
    dialog = new ControlsDialog(100, 100, Picture("controls.bmp", 480, 310, 0x303840).c_str(), screen.get());
    dialog->SetVisible(1);
  }
  ~BotBindingsTest() override { screen.reset(); }

  // The dialog's row of a component kind's action (type code), -1 for none.
  int RowOf(int typeCode, const std::string& action = "") const {
    for (size_t i = 0; i < dialog->bindings.size(); ++i) {
      const KeyBinding& b = dialog->bindings[i];
      if (b.typeCode == typeCode && (action.empty() || b.action->Name() == action)) return static_cast<int>(i);
    }
    return -1;
  }
  // The key the robot now has for that row's action.
  int KeyOnRobot(int row) {
    const KeyBinding& b = dialog->bindings[static_cast<size_t>(row)];
    BindableControlList actions;
    BotBindings(&bot).AppendControlActions(b.component, actions);
    for (const auto& a : actions)
      if (a->Name() == b.action->Name()) return a->Key();
    return -1;
  }
  void Rebind(int row, int key) {
    dialog->list->CheckRow(row);
    dialog->WindowProc(WM_KEYDOWN, static_cast<uintptr_t>(key), 0);
  }
  void Press(UiButton* button) {
    dialog->running = 1;
    dialog->WindowProc(WM_COMMAND, CommandParam(button->id, NC_CLICKED), reinterpret_cast<intptr_t>(button));
  }

  Bot bot;
  std::unique_ptr<UiWindow> screen = Screen(640, 480);
  ControlsDialog* dialog = nullptr;
};

TEST_F(BotBindingsTest, OkRebindsTheComponentAndTheDriveAndCancelLeavesThemAlone) {
  BotBindings bindings(&bot);
  dialog->Fill(&bindings);
  const int weapon = RowOf(1);
  const int forward = RowOf(4);
  ASSERT_GE(weapon, 0) << "the hammer lists its action";
  ASSERT_GE(forward, 0) << "the treads list theirs";
  EXPECT_EQ(dialog->bindings[static_cast<size_t>(weapon)].action->Key(), KeyOnRobot(weapon));
  const int weaponKey = KeyOnRobot(weapon), forwardKey = KeyOnRobot(forward);

  // Rebound and cancelled: the robot keeps its keys.
  Rebind(weapon, 16);
  Rebind(forward, 18);
  Press(dialog->cancelButton);
  EXPECT_EQ(dialog->result, 0);
  EXPECT_EQ(KeyOnRobot(weapon), weaponKey);
  EXPECT_EQ(KeyOnRobot(forward), forwardKey);

  // Rebound and confirmed: the keys work the parts.
  dialog->Fill(&bindings);
  Rebind(weapon, 16);
  Rebind(forward, 18);
  Press(dialog->okButton);
  EXPECT_EQ(dialog->result, 1);
  EXPECT_EQ(KeyOnRobot(weapon), 16);
  EXPECT_EQ(KeyOnRobot(forward), 18);
  const BotComponent* hammer = bot.Component(dialog->bindings[static_cast<size_t>(weapon)].component);
  EXPECT_EQ(bot.FindComponentWithAction(16), hammer);
  ASSERT_NE(bot.FindComponentWithAction(18), nullptr);
  EXPECT_EQ(bot.FindComponentWithAction(18)->TypeCode(), 4);
  // Listed again, the dialog shows the robot's new keys.
  dialog->Fill(&bindings);
  EXPECT_EQ(dialog->bindings[static_cast<size_t>(weapon)].key, 16);
}

}  // namespace
}  // namespace uitest
