// Lists: rows shown or hidden as they fit, columns as wide as their widest
// cell, row selection through the cells' checked flags, scrolling with the
// bars; and the key-bindings dialog on a robot of wheels, treads, a weapon
// and armour.
#include <gtest/gtest.h>

#include "tests/ui/UiTestSupport.h"
#include "ui/controls/ControlsDialog.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiList.h"
#include "ui/controls/UiResources.h"
#include "ui/controls/UiScrollBar.h"

using namespace uitest;

namespace {

// The lists and cells are made with plain new and belong to their parent window, so destroying the
// screen frees them.
class ListTest : public UiTest {
 protected:
  ListTest() { screen = Screen<RecordingWindow>(640, 480, log, "S"); }
  ~ListTest() override { ClearUiImageCaches(); }

  // Cells of one width and the given heights, one per row.
  std::vector<UiWindow*> Rows(UiList* list, std::initializer_list<int> heights, int width = 50) {
    std::vector<UiWindow*> cells;
    int row = 0;
    for (int h : heights) {
      UiWindow* cell = Child(list, 0, 0, width, h);
      list->SetCell(0, row++, cell);
      cells.push_back(cell);
    }
    return cells;
  }
  // A vertical bar of 10 x 10 arrows and thumb around a track of 10 x 30
  // (50 tall).
  UiScrollBar* Bar() {
    UiScrollBarPictures p;
    p.decreaseNormal = Picture("up.bmp", 10, 10, 0x808080);
    p.increaseNormal = Picture("down.bmp", 10, 10, 0x808080);
    p.thumbNormal = Picture("thumb.bmp", 10, 10, 0x404040);
    auto* bar = new UiScrollBar(0, 0, p, 1, screen.get());
    bar->Layout(10, 30);
    return bar;
  }

  Log log;
  std::unique_ptr<RecordingWindow> screen;
};

TEST_F(ListTest, RowsThatDoNotFitAreHiddenOneByOne) {
  // The list spans 10 to 60. With heights 16, 16 and 40 the third row would run from 42 to 82 and
  // is hidden; starting at row 1, it would still end at 66. A hidden row takes up no space, so the
  // row after it moves up to 26.
  const struct {
    std::initializer_list<int> heights;
    int firstRow;
    std::vector<int> shownTops;  // -1: hidden
  } cases[] = {
      {{16, 16, 40}, 0, {10, 26, -1}},
      {{16, 16, 40}, 1, {-1, 10, -1}},  // row 2 would reach past the bottom
      {{16, 40, 16}, 0, {10, -1, 26}},  // each row by itself: row 2 right below row 0
      {{60}, 0, {-1}},
  };
  for (const auto& c : cases) {
    auto* list = new UiList(10, 10, 200, 50, nullptr, nullptr, screen.get());
    const std::vector<UiWindow*> cells = Rows(list, c.heights);
    // A plain field, so nothing moves until Layout is called.
    list->firstRow = c.firstRow;
    list->Layout();
    std::vector<int> tops;
    for (UiWindow* cell : cells) tops.push_back(cell->IsVisible() ? cell->rect.top : -1);
    EXPECT_EQ(tops, c.shownTops) << "first row " << c.firstRow;
    delete list;
  }
}

TEST_F(ListTest, ColumnsTakeTheirWidestCellAndCellsPastTheEdgeHide) {
  auto* list = new UiList(0, 0, 100, 50, nullptr, nullptr, screen.get());
  UiWindow* a = Child(list, 0, 0, 30, 16);
  UiWindow* b = Child(list, 0, 0, 40, 16);
  UiWindow* wide = Child(list, 0, 0, 45, 16);
  list->SetCell(0, 0, a);
  list->SetCell(1, 0, b);
  EXPECT_EQ(b->rect.left, 30);
  EXPECT_TRUE(b->IsVisible());
  list->SetCell(0, 1, wide);  // column 0 grows to 45 and moves b along
  EXPECT_EQ(list->columnWidths, (std::vector<int>{45, 40}));
  EXPECT_EQ(b->rect.left, 45);
  UiWindow* c = Child(list, 0, 0, 20, 16);
  // Column 2 starts where column 1 ends, at 45 + 40 = 85, and the cell would reach 105 in a list
  // 100 wide.
  list->SetCell(2, 0, c);  // 85 + 20 > 100
  EXPECT_FALSE(c->IsVisible());
  // Columns before the first are hidden and give up their width: b moves to 0 and c to 40, where
  // its right edge at 60 fits again.
  list->firstColumn = 1;
  list->Layout();
  EXPECT_FALSE(a->IsVisible());
  EXPECT_EQ(b->rect.left, 0);
  EXPECT_EQ(c->rect.left, 40);
  EXPECT_TRUE(c->IsVisible());
}

TEST_F(ListTest, AClickSelectsTheWholeRowOfTheCell) {
  auto* list = new UiList(0, 0, 300, 100, nullptr, nullptr, screen.get());
  UiLabel* cells[2][2];
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) {
      cells[r][c] = new UiLabel("x", 0, 0, 100, 16, list);
      // The cells have to be check items, since the list keeps its selection in their checked
      // flags and nowhere else in this test.
      cells[r][c]->toggle = 1;
      list->SetCell(c, r, cells[r][c]);
    }
  }
  // Reads the cell's rectangle at the moment of the click, because the layout may have moved it
  // since it was made.
  auto clickOn = [&](UiLabel* cell) {
    Down(*screen, cell->rect.left + 2, cell->rect.top + 2);
    Up(*screen, cell->rect.left + 2, cell->rect.top + 2);
  };
  clickOn(cells[1][1]);
  EXPECT_EQ(list->GetCheckedRow(), 1);
  EXPECT_EQ((std::vector<int>{cells[0][0]->checked, cells[0][1]->checked, cells[1][0]->checked, cells[1][1]->checked}),
            (std::vector<int>{0, 0, 1, 1}));
  // Two cells change, but the screen hears one press and one click, those of the cell under the
  // mouse.
  EXPECT_EQ(TakeCommandCodes(log, "S"), (std::vector<int>{NC_PRESSED, NC_CLICKED})) << "the list passes clicks on";
  clickOn(cells[0][0]);
  EXPECT_EQ(list->GetCheckedRow(), 0);
  EXPECT_EQ(list->GetCheckedCell(), cells[0][0]);
  EXPECT_EQ(cells[1][1]->checked, 0);

  // Without row selection a click checks only its own cell.
  list->UncheckAll();
  list->noRowSelect = 1;
  clickOn(cells[1][0]);
  EXPECT_EQ(cells[1][0]->checked, 1);
  EXPECT_EQ(cells[1][1]->checked, 0);
  // Has no effect while row selection is off.
  list->CheckRow(0);
  EXPECT_EQ(cells[0][0]->checked, 0);
  list->noRowSelect = 0;
  // Checking one cell clears the cell left over from the click in row 1, and the row of the new
  // cell becomes the checked one.
  list->CheckOnly(cells[0][1]);
  EXPECT_EQ(list->GetCheckedRow(), 0);
  EXPECT_EQ(cells[1][0]->checked, 0);
}

TEST_F(ListTest, TheBarScrollsTheRowsAndFollowsTheRowCount) {
  UiScrollBar* bar = Bar();
  // A height of 0 with a bar means the height of the bar, 10 + 30 + 10 = 50.
  auto* list = new UiList(100, 100, 200, 0, bar, nullptr, screen.get());
  EXPECT_EQ(list->Height(), 50);
  EXPECT_EQ(bar->rect.left, 300 - 10) << "the bar at the list's top-right corner";
  EXPECT_EQ(bar->rect.top, 100);
  EXPECT_EQ(bar->Parent(), list);
  const std::vector<UiWindow*> cells = Rows(list, {16, 16, 16, 16, 16});
  // The maximum is the row count less one, so the last row can be scrolled to the top. Three rows
  // of 16 fit into 50, which hides the fourth.
  EXPECT_EQ(bar->maximum, 4);
  EXPECT_TRUE(cells[2]->IsVisible());
  EXPECT_FALSE(cells[3]->IsVisible());
  // The down arrow moves the bar; the list follows at its next frame.
  Down(*screen, bar->increaseArrow->rect.left + 2, bar->increaseArrow->rect.top + 2);
  Up(*screen, bar->increaseArrow->rect.left + 2, bar->increaseArrow->rect.top + 2);
  EXPECT_EQ(bar->Position(), 1);
  // The list reads the bar's position during its update, even when no time has passed.
  Frame(*screen, 0);
  EXPECT_EQ(list->firstRow, 1);
  EXPECT_FALSE(cells[0]->IsVisible());
  EXPECT_EQ(cells[1]->rect.top, 100);
  EXPECT_TRUE(cells[3]->IsVisible());
  // Rows removed: the bar's range shrinks with them.
  while (list->RowCount() > 0) list->RemoveRow(0);
  EXPECT_EQ(bar->minimum, 0);
  EXPECT_EQ(bar->maximum, 0);
  EXPECT_EQ(bar->Position(), 0);
}

// ---------------------------------------------------------------------------
// The key-bindings dialog

int g_actionsAlive = 0;

class FakeAction : public BindableControl {
 public:
  FakeAction(std::string name, int key) : name_(std::move(name)), key_(key) { ++g_actionsAlive; }
  ~FakeAction() override { --g_actionsAlive; }
  std::string Name() const override { return name_; }
  int Key() const override { return key_; }

 private:
  std::string name_;
  int key_;
};

// Stands in for a robot and writes each key it is given to calls as text, so one comparison checks
// the path taken, the values and the order. It does not store new keys, so its parts keep the ones
// listed here.
class FakeRobot : public BindableRobot {
 public:
  struct Part {
    std::string name;
    int type;
    std::vector<std::pair<std::string, int>> actions;
  };
  // Wheels and treads are both drives with the same first two actions; the hammer has one action
  // and the armour none. The names mean forward, back, left, right and strike, on the keys W, S,
  // A, D and H.
  std::vector<Part> parts = {
      {"Колёса", 2, {{"Вперёд", 17}, {"Назад", 31}, {"Влево", 30}, {"Вправо", 32}}},
      {"Гусеницы", 4, {{"Вперёд", 17}, {"Назад", 31}}},
      {"Молот", 1, {{"Удар", 35}}},
      {"Броня", 16, {}},
  };
  int ComponentCount() const override { return static_cast<int>(parts.size()); }
  std::string ComponentName(int i) const override { return parts[static_cast<size_t>(i)].name; }
  int ComponentTypeCode(int i) const override { return parts[static_cast<size_t>(i)].type; }
  // Hands over new actions with their ownership; those the dialog does not want are freed when it
  // drops them.
  void AppendControlActions(int i, BindableControlList& list) override {
    for (const auto& [name, key] : parts[static_cast<size_t>(i)].actions)
      list.push_back(std::make_unique<FakeAction>(name, key));
  }
  void SetControlKey(int i, int key, const BindableControl& control) override {
    calls.push_back("part " + std::to_string(i) + " " + control.Name() + " " + std::to_string(key));
  }
  // Drive keys come without a part number, unlike those of the other parts.
  void SetDriveControlKey(int key, const BindableControl& control) override {
    calls.push_back("drive " + control.Name() + " " + std::to_string(key));
  }
  std::vector<std::string> calls;
};

class ControlsTest : public ListTest {
 protected:
  ControlsTest() {
    dialog = new ControlsDialog(100, 100, Picture("controls.bmp", 480, 310, 0x303840).c_str(), screen.get());
    dialog->SetVisible(1);
    SetCaptureWindow(dialog);
    // Filled last, so each test starts with five bindings already in the list.
    dialog->Fill(&robot);
  }
  // The screen, and with it the dialog, has to go while the robot still exists: the robot belongs
  // to this class and would otherwise be destroyed before the base class's screen. It also goes
  // before the base destructor clears the image caches.
  ~ControlsTest() override { screen.reset(); }
  std::string Caption(int row, int column) const {
    // The cast holds because the dialog fills its list with labels only.
    return static_cast<UiLabel*>(dialog->list->rows[static_cast<size_t>(row)]->cells[static_cast<size_t>(column)])
        ->GetCaption();
  }
  void ClickRow(int row, int column) {
    UiWindow* cell = dialog->list->rows[static_cast<size_t>(row)]->cells[static_cast<size_t>(column)];
    Down(*screen, cell->rect.left + 3, cell->rect.top + 3);
    Up(*screen, cell->rect.left + 3, cell->rect.top + 3);
  }
  // The flags row by row with two cells per row, so row 1 is at positions 2 and 3.
  std::vector<int> Checked() const {
    std::vector<int> out;
    for (const UiListRow* r : dialog->list->rows)
      for (const UiWindow* c : r->cells) out.push_back(c->checked);
    return out;
  }

  FakeRobot robot;
  ControlsDialog* dialog = nullptr;
};

TEST_F(ControlsTest, OnlyTheFirstDriveIsListedAndTheOtherActionsAreFreed) {
  // Four wheel actions and one of the hammer. The treads are the second drive and are left out,
  // and the armour has nothing to bind.
  ASSERT_EQ(dialog->list->RowCount(), 5);
  EXPECT_EQ(Caption(0, 0), "Колёса:  Вперёд");
  EXPECT_EQ(Caption(0, 1), "W");
  EXPECT_EQ(Caption(3, 1), "D");
  EXPECT_EQ(Caption(4, 0), "Молот:  Удар");
  EXPECT_EQ(Caption(4, 1), "H");
  EXPECT_EQ(g_actionsAlive, 5) << "the treads' actions are not kept";
  EXPECT_EQ(dialog->list->rows[0]->cells[0]->rect.left, 100 + 38);
  // The list starts 38 right of and 76 below the dialog's corner, and the second row is one line
  // of 16 further down.
  EXPECT_EQ(dialog->list->rows[1]->cells[0]->rect.top, 100 + 76 + 16);
  // Filled again, then gone with the dialog: every action freed.
  dialog->Fill(&robot);
  // Still 5 and not 10: filling again frees the earlier bindings first.
  EXPECT_EQ(g_actionsAlive, 5);
  EXPECT_EQ(dialog->list->RowCount(), 5);
  // The fixture resets the screen again later, which does nothing on an empty pointer.
  screen.reset();
  EXPECT_EQ(g_actionsAlive, 0);
}

TEST_F(ControlsTest, ASelectedRowTakesTheNextKeyUnlessItIsReserved) {
  ClickRow(1, 1);  // the key cell of "back"
  EXPECT_EQ(Checked(), (std::vector<int>{0, 0, 1, 1, 0, 0, 0, 0, 0, 0}));
  // A refused key changes nothing and leaves the row selected, so another key can be pressed
  // straight away.
  for (int reserved : {59, 60, 66, 15, 1, 14}) dialog->WindowProc(WM_KEYDOWN, static_cast<uintptr_t>(reserved), 0);
  EXPECT_EQ(Caption(1, 1), "S");
  EXPECT_EQ(dialog->changed, 0);
  EXPECT_EQ(dialog->list->GetCheckedRow(), 1);
  // Enter while a row is selected does nothing.
  EXPECT_EQ(dialog->WindowProc(WM_CHAR, 28, 0), 0);
  dialog->WindowProc(WM_KEYDOWN, 16, 0);  // Q
  EXPECT_EQ(Caption(1, 1), "Q");
  // Bindings and rows share one numbering, which is how the key finds its action.
  EXPECT_EQ(dialog->bindings[1].key, 16);
  EXPECT_EQ(dialog->list->GetCheckedRow(), -1) << "the highlight goes";
  EXPECT_EQ(dialog->changed, 1);
  dialog->WindowProc(WM_KEYDOWN, 18, 0);  // no row selected: nothing
  EXPECT_EQ(Caption(1, 1), "Q");
  EXPECT_TRUE(robot.calls.empty()) << "nothing reaches the robot before OK";
}

TEST_F(ControlsTest, OkAppliesEveryKeyAndCancelNone) {
  // A click on the name selects the row just as one on the key does.
  ClickRow(4, 0);
  dialog->WindowProc(WM_KEYDOWN, 16, 0);
  // Set by hand because no dialog loop runs here; the command has to clear it to end the dialog.
  dialog->running = 1;
  dialog->WindowProc(WM_COMMAND, CommandParam(dialog->okButton->id, NC_CLICKED),
                     reinterpret_cast<intptr_t>(dialog->okButton));
  EXPECT_EQ(dialog->running, 0);
  EXPECT_EQ(dialog->result, 1);
  // Unchanged keys are sent as well. The hammer is reported as part 2, its place in the robot,
  // although its row in the list is 4.
  EXPECT_EQ(robot.calls, (std::vector<std::string>{"drive Вперёд 17", "drive Назад 31", "drive Влево 30",
                                                    "drive Вправо 32", "part 2 Удар 16"}));
  robot.calls.clear();
  // Cancelling works through the button and through key 1 alike. The result was 1 from OK, so the
  // 0 shows that each of them sets it.
  for (auto end : {std::function<void()>([&] {
                     dialog->WindowProc(WM_COMMAND, CommandParam(dialog->cancelButton->id, NC_CLICKED),
                                        reinterpret_cast<intptr_t>(dialog->cancelButton));
                   }),
                   std::function<void()>([&] { dialog->WindowProc(WM_CHAR, 1, 0); })}) {
    dialog->running = 1;
    end();
    EXPECT_EQ(dialog->running, 0);
    EXPECT_EQ(dialog->result, 0);
  }
  EXPECT_TRUE(robot.calls.empty());
  // Enter without a selection applies and ends with whether anything changed.
  dialog->Fill(&robot);
  dialog->running = 1;
  EXPECT_EQ(dialog->WindowProc(WM_CHAR, 28, 0), 1);
  EXPECT_EQ(dialog->result, 0);
  EXPECT_EQ(robot.calls.size(), 5u);
}

TEST_F(ControlsTest, ARobotWithoutPartsGivesAnEmptyList) {
  FakeRobot empty;
  empty.parts.clear();
  dialog->Fill(&empty);
  EXPECT_EQ(dialog->list->RowCount(), 0);
  // The five actions bound by the fixture are freed although the new robot brings none.
  EXPECT_EQ(g_actionsAlive, 0);
  EXPECT_EQ(dialog->scrollBar->maximum, 0);
  // Applying without any bindings is allowed and reaches no part.
  dialog->Apply();
  EXPECT_TRUE(empty.calls.empty());
}

}  // namespace
