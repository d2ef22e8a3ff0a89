// Modal dialogs inside the game's frame: the message box's buttons and
// results, its sounds, a box over another dialog, a screen switch and a quit
// while dialogs are open, and the confirmation, robot-name and new-player
// dialogs.
#include <gtest/gtest.h>

#include <filesystem>

#include "robots/GameSetup.h"
#include "tests/ui/ScreenTestSupport.h"
#include "ui/NewPlayerDialog.h"
#include "ui/controls/ConfirmDialog.h"
#include "ui/controls/MessageDialog.h"
#include "ui/controls/NewBotDialog.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiTextBox.h"

using namespace uitest;

namespace {

// The message box at (148, 136), 344 wide, with 48-pixel buttons at y 246.
constexpr int kButtonY = 136 + 110 + 5;

// A modal call returns only when its dialog has ended, so a test queues its input first and then
// opens the dialog; each pass of the wait runs one step from the front of the queue. The members
// are public because the steps in the table below reach them through a DialogTest reference.
class DialogTest : public ScreenTest {
 public:
  DialogTest() { Start(); }
  UiWindow* Menu() const { return ScreenOf(SCREEN_MAIN_MENU); }
  MessageDialog* Box() const { return manager->GetMessageDialog(); }
  // A step after those already in the script.
  void Then(std::function<void()> step) { scripted.steps.push_back(std::move(step)); }
  // A step for the very next pass (a wait opened inside a step).
  void Next(std::function<void()> step) { scripted.steps.push_front(std::move(step)); }
  // A dialog of a plain picture under the main menu.
  UiDialog* PlainDialog(int x, int y) {
    return new UiDialog(x, y, Picture("plain.bmp", 120, 80, 0x506070).c_str(), Menu());
  }
};

// The low bits of the flags choose the buttons: 0 is OK, 1 is OK and Cancel, 3 is Yes, No and
// Cancel. The results are 1 for OK, 2 for Cancel, 6 for Yes and 7 for No. Each row of buttons is
// centred on x 320: one starts at 296, two at 260 and 332, three at 236, 296 and 356. The 5 added
// to each puts the click inside the button.
TEST_F(DialogTest, TheMessageBoxEndsWithTheResultOfItsKeyOrButton) {
  const struct {
    int flags;
    const char* visible;  // OK, Cancel, Yes, No
    std::function<void(DialogTest&)> answer;
    int result;
    const char* what;
  } cases[] = {
      {0, "1000", [](DialogTest& t) { t.Type(28); }, 1, "Enter with OK"},
      {0, "1000", [](DialogTest& t) { t.Click(296 + 5, kButtonY); }, 1, "OK centred"},
      {1, "1100", [](DialogTest& t) { t.Type(1); }, 2, "Escape"},
      {1, "1100", [](DialogTest& t) { t.Type(28); }, 1, "Enter"},
      {1, "1100", [](DialogTest& t) { t.Click(332 + 5, kButtonY); }, 2, "Cancel"},
      {1, "1100", [](DialogTest& t) { t.Click(260 + 5, kButtonY); }, 1, "OK"},
      {3, "0111", [](DialogTest& t) { t.Type(28); }, 6, "Enter without OK"},
      {3, "0111", [](DialogTest& t) { t.Click(296 + 5, kButtonY); }, 7, "No"},
      {3, "0111", [](DialogTest& t) { t.Click(236 + 5, kButtonY); }, 6, "Yes"},
      {3, "0111", [](DialogTest& t) { t.Click(356 + 5, kButtonY); }, 2, "Cancel of three"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string shown;
    // The box has to be inspected in a step of its own before the answer, because it is hidden
    // again by the time the call returns.
    Then([&] {
      for (UiButton* b : {Box()->okButton, Box()->cancelButton, Box()->yesButton, Box()->noButton})
        shown += b->IsVisible() ? '1' : '0';
      EXPECT_EQ(FocusWindow(), Box());
      EXPECT_EQ(CaptureWindow(), Box());
    });
    Then([&] { c.answer(*this); });
    // Both steps run inside this call, so what they capture by reference is still alive.
    EXPECT_EQ(ShowMessageDialog("Текст", c.flags), c.result);
    EXPECT_EQ(shown, c.visible);
    EXPECT_EQ(Box()->IsVisible(), 0);
    EXPECT_EQ(FocusWindow(), Menu()) << "focus back where it was";
    EXPECT_EQ(std::string(Box()->textLabel->GetCaption()), "Текст");
  }
}

TEST_F(DialogTest, TheBoxPlaysItsSoundLoadedOnceAndReleasedWithTheManager) {
  const size_t loadedAtStart = scripted.loaded.size();
  // The 16 bit selects the error sound and is independent of the button bits: 0x11 is the error
  // sound with OK and Cancel. Each sound comes up twice, so the second use shows that it is not
  // loaded again.
  for (int flags : {16, 0, 0x11, 0}) {
    Then([&] { Type(28); });
    ShowMessageDialog("x", flags);
    ASSERT_FALSE(scripted.played.empty());
    EXPECT_EQ(scripted.SoundFile(scripted.played.back()), (flags & 16) ? "sounds\\Error.wav" : "sounds\\Alert.wav");
  }
  EXPECT_EQ(scripted.loaded.size(), loadedAtStart + 2) << "the error and alert sounds, once each";
  // Copied before the manager goes, to be compared with what its destruction releases.
  const std::vector<std::string> loaded = scripted.loaded;
  manager.reset();
  std::vector<int> released = scripted.released;
  // The order of release does not matter, only that each sound appears exactly once, so the list
  // is sorted before the comparison.
  std::sort(released.begin(), released.end());
  std::vector<int> expected;
  // The scripted services number sounds from 100 in the order they are loaded.
  for (size_t i = 0; i < loaded.size(); ++i) expected.push_back(static_cast<int>(i) + 100);
  EXPECT_EQ(released, expected) << "every sound the interface loaded, released once";
}

TEST_F(DialogTest, ABoxOverAnotherDialogGivesTheFocusBackToThatDialog) {
  UiDialog* outer = PlainDialog(50, 50);
  auto* box = new UiTextBox("", 10, 10, 80, 16, outer);
  int inner = -1;
  Then([&] {
    SetFocusWindow(box);  // the player typing in the outer dialog
    // Put at the front, the Enter is what the inner wait takes next. Queued at the back, it would
    // come after the EndDialog(5) step, which would then run while the message box is still open.
    Next([&] { Type(28); });
    inner = ShowMessageDialog("Внимание", 0);
    EXPECT_EQ(FocusWindow(), box);
    // Focus and capture are restored separately: the focus to the text box within the outer
    // dialog, the capture to the dialog itself.
    EXPECT_EQ(CaptureWindow(), outer);
  });
  Then([&] { outer->EndDialog(5); });
  EXPECT_EQ(RunModalDialog(outer, Menu()), 5);
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(FocusWindow(), Menu());
  EXPECT_EQ(CaptureWindow(), Menu());
}

// The second box opens from a step of the first one's wait. Enter answers it with Yes, 6, and only
// then does Escape reach the first and give 2. The first box still has its own caption afterwards,
// so the second did not write over it.
TEST_F(DialogTest, ABoxOverABoxGetsABoxOfItsOwn) {
  int inner = -1;
  Then([&] {
    Next([&] { Type(28); });
    inner = ShowMessageDialog("second", 3);
  });
  Then([&] { Type(1); });
  EXPECT_EQ(ShowMessageDialog("first", 1), 2);
  EXPECT_EQ(inner, 6);
  EXPECT_EQ(std::string(Box()->textLabel->GetCaption()), "first");
}

TEST_F(DialogTest, AScreenSwitchClosesTheOpenDialogsAndKeepsItsFocus) {
  UiDialog* outer = PlainDialog(50, 50);
  int inner = -1;
  Then([&] {
    Next([&] { manager->Switch("OPTIONS", kTransitionForward); });
    inner = ShowMessageDialog("x", 1);
  });
  // A switch ends both waits with 0, which is none of the button results, so callers can tell it
  // from an answer.
  EXPECT_EQ(RunModalDialog(outer, Menu()), 0);
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(outer->IsVisible(), 0);
  EXPECT_EQ(Box()->IsVisible(), 0);
  UiWindow* options = ScreenOf(SCREEN_OPTIONS);
  EXPECT_EQ(manager->CurrentScreen(), options);
  // Normally a closing dialog returns the focus to where it was, here the main menu. After a
  // switch that would take it from the new screen, so the old focus must not be restored.
  EXPECT_EQ(FocusWindow(), options);
  EXPECT_EQ(CaptureWindow(), options);
  EXPECT_EQ(manager->GetOpenDialog(), nullptr);
}

TEST_F(DialogTest, AQuitInsideTheWaitsEndsEveryDialogWithZero) {
  UiDialog* outer = PlainDialog(50, 50);
  int inner = -1;
  Then([&] {
    Next([&] { manager->CloseModalDialogs(); });  // what the game does when asked to quit
    inner = ShowMessageDialog("x", 0);
  });
  EXPECT_EQ(RunModalDialog(outer, Menu()), 0);
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(outer->running, 0);
  // No other screen has taken over in this case, so focus and capture do go back to the menu.
  EXPECT_EQ(FocusWindow(), Menu());
  EXPECT_EQ(CaptureWindow(), Menu());
  // A wait that cannot pump ends its dialog at once.
  EXPECT_EQ(RunModalDialog(outer, Menu()), 0);
  EXPECT_EQ(outer->running, 0);
}

TEST_F(DialogTest, TheScreenKeepsTickingAndDrawingBehindTheBox) {
  auto target = Target(640, 480);
  Then([&] {
    manager->Tick();
    EXPECT_EQ(manager->DrawScreen(target.get(), nullptr, 0), 1);
    Click(10, 10);  // outside the box: the screen's own handlers, nothing else
  });
  Then([&] { Type(28); });
  // Cleared before the wait begins, so the message looked for below must have been logged while
  // the box was open.
  log.clear();
  EXPECT_EQ(ShowMessageDialog("x", 0), 1);
  EXPECT_NE(std::find(log.begin(), log.end(), "MAIN_MENU message 1024"), log.end());
  // The target was drawn by the first step, while the box was open; the call itself draws nothing
  // into it.
  EXPECT_EQ(Pixel(*target, 148 + 20, 136 + 20), 0xC0C0C0u) << "the box is drawn over the screen";
}

// ---------------------------------------------------------------------------

class SmallDialogTest : public DialogTest {
 protected:
  SmallDialogTest() { parent = static_cast<RecordingScreen*>(Menu()); }
  std::vector<int> ParentHeard() {
    std::vector<int> out;
    for (const std::string& l : log)
      if (l.rfind("MAIN_MENU message 10", 0) == 0) out.push_back(std::stoi(l.substr(18)));
    log.clear();
    return out;
  }
  RecordingScreen* parent;
};

// One dialog object is run four times, so each run must also leave it ready to be opened again.
// Cancel and Escape are silent here: the parent learns of a refusal only by hearing nothing.
TEST_F(SmallDialogTest, ConfirmationTellsTheParentOnlyOnOk) {
  auto* dialog = new ConfirmDialog(100, 100, Picture("c.bmp", 220, 110, 0x888888).c_str(), parent);
  Then([&] { Click(100 + 140 + 5, 100 + 70 + 5); });
  RunModalDialog(dialog, parent);
  EXPECT_EQ(ParentHeard(), std::vector<int>{MSG_DIALOG_CONFIRMED});
  // The two lambdas have different types; wrapping both in std::function lets them share one list.
  for (auto cancel : {std::function<void()>([&] { Click(100 + 70 + 5, 100 + 75); }), std::function<void()>([&] { Type(1); })}) {
    Then(cancel);
    RunModalDialog(dialog, parent);
    EXPECT_EQ(dialog->running, 0);
    EXPECT_EQ(ParentHeard(), std::vector<int>{});
  }
  Then([&] { Type(28); });
  RunModalDialog(dialog, parent);
  EXPECT_EQ(ParentHeard(), std::vector<int>{MSG_DIALOG_CONFIRMED});
}

TEST_F(SmallDialogTest, TheRobotNameDialogNamesOrConfirmsADeletion) {
  Picture("Graphics/Bot Manager/UI_NewRobotName.bmp", 290, 106, 0x808080);
  Picture("Graphics/Bot Manager/UI_ConfirmDeleteBot.bmp", 290, 106, 0x606060);
  auto* dialog = new NewBotDialog(100, 100, "Graphics\\Bot Manager\\UI_NewRobotName.bmp", parent);
  EXPECT_EQ(dialog->GetBotName(), "Bot1");
  // Name mode: the click into the box keeps a typed name; Enter in the box
  // only gives the keys back, the next Enter names the robot.
  Then([&] { Click(100 + 42 + 5, 100 + 44 + 5); });
  Then([&] { Type('X'); });
  Then([&] { Type(28); });
  Then([&] { Type(28); });
  RunModalDialog(dialog, parent);
  EXPECT_EQ(dialog->GetBotName(), "Bot1X");
  EXPECT_EQ(ParentHeard(), std::vector<int>{MSG_NAME_ENTERED});

  dialog->SetConfirmDeleteMode(1);
  dialog->SetBotName("Grinder");
  // Delete mode moves the box to (36, 11) within the dialog, which stands at (100, 100). Name mode
  // has it at x 42, which is why 142 is expected again below.
  EXPECT_EQ(dialog->nameBox->rect.left, 136);
  EXPECT_EQ(dialog->nameBox->rect.top, 111);
  Then([&] { Click(100 + 36 + 5, 100 + 11 + 5); });  // the box is disabled: no focus
  Then([&] { Type('Z'); });
  // One Enter is enough here, since the disabled box never took the focus and the key goes to the
  // dialog.
  Then([&] { Type(28); });
  RunModalDialog(dialog, parent);
  EXPECT_EQ(dialog->GetBotName(), "Grinder");
  EXPECT_EQ(ParentHeard(), std::vector<int>{MSG_DIALOG_CONFIRMED});
  Then([&] { Type(1); });
  RunModalDialog(dialog, parent);
  // In delete mode Escape sends a message of its own, so the parent can tell a refusal from
  // silence.
  EXPECT_EQ(ParentHeard(), std::vector<int>{MSG_DIALOG_CANCELLED});

  dialog->SetConfirmDeleteMode(0);
  EXPECT_EQ(dialog->nameBox->rect.left, 142);
  EXPECT_EQ(dialog->nameBox->IsEnabled(), 1);
  EXPECT_EQ(dialog->nameBox->checked, 0);
}

// The first run tries a name of two blanks, is refused and ends with Escape, leaving neither a
// folder nor a player. The second types a name with forbidden characters among the allowed ones
// and must create the player under the filtered name.
TEST_F(SmallDialogTest, TheNewPlayerBoxTakesOnlyFolderSafeCharactersAndRefusesABlankName) {
  GameSetup setup;
  scripted.setup = &setup;
  auto* dialog = new NewPlayerDialog(100, 100, Picture("p.bmp", 296, 106, 0x808080).c_str(), parent);
  UiTextBox* box = dialog->nameBox;
  // A blank name: the refusal is shown and the dialog stays open.
  Then([&] { Click(100 + 48 + 5, 100 + 43 + 5); });
  Then([&] {
    EXPECT_EQ(box->GetText(), "") << "the placeholder goes at the first click";
    Type(' ');
    Type(' ');
    Type(28);
  });
  Then([&] {
    EXPECT_EQ(FocusWindow(), dialog);
    // The first Enter only took the focus out of the box; this one submits the blank name and
    // brings up the refusal, so the next step runs with the message box on top.
    Type(28);
  });
  Then([&] {
    EXPECT_EQ(std::string(Box()->textLabel->GetCaption()), NewPlayerDialog::kNameRefused);
    EXPECT_EQ(scripted.SoundFile(scripted.played.back()), "sounds\\Error.wav");
    Type(28);  // the message box
  });
  Then([&] {
    EXPECT_EQ(dialog->running, 1);
    EXPECT_EQ(FocusWindow(), dialog);
    Type(1);
  });
  EXPECT_EQ(RunModalDialog(dialog, parent), 0);
  EXPECT_EQ(scripted.playerSetups, 0);
  EXPECT_FALSE(std::filesystem::exists("save/  "));

  // A name: ". " and "~" are not typed; a second click keeps what was typed.
  Then([&] { Click(100 + 48 + 5, 100 + 43 + 5); });
  Then([&] {
    // Of these characters the dot, tilde, both slashes and the colon are dropped, while letters,
    // the space and the digit stay, leaving "Bob 7".
    for (unsigned char c : std::string("Bo.b~ 7\\/:")) Type(c);
    Type(28);
  });
  Then([&] { Click(100 + 48 + 5, 100 + 43 + 5); });
  Then([&] {
    EXPECT_EQ(box->GetText(), "Bob 7");
    Type(28);
  });
  Then([&] { Type(28); });
  EXPECT_EQ(RunModalDialog(dialog, parent), 1);
  // This is the first look at the log in this test, so the single message also shows that the
  // refused and cancelled run told the parent nothing.
  EXPECT_EQ(ParentHeard(), std::vector<int>{MSG_NAME_ENTERED});
  EXPECT_TRUE(std::filesystem::exists("save/Bob 7/player.bwp"));
  EXPECT_EQ(setup.CurrentPlayerName(), "Bob 7");
  EXPECT_EQ(scripted.playerSetups, 1);
  // Opened again, the box shows the placeholder.
  Then([&] { Type(1); });
  RunModalDialog(dialog, parent);
  EXPECT_EQ(box->GetText(), NewPlayerDialog::kPlaceholder);
}

}  // namespace
