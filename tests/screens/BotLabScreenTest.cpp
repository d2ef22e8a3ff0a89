// The Bot Lab and the Bot Manager as a player uses them: a robot built from
// nothing with the mouse (parts dragged from the catalogue onto the robot in
// its view), named, saved and found again after a restart; a save that
// fails; Revert and Reset while the dial holds a part of the old robot; the
// information box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "robots/Bot.h"
#include "robots/ComponentCatalogue.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "robots/components/AccessoryKinds.h"
#include "robots/components/ChassisKinds.h"
#include "robots/components/DriveKinds.h"
#include "robots/components/PowerSourceKinds.h"
#include "robots/components/WeaponKinds.h"
#include "screens/BotLabInfoDialog.h"
#include "screens/BotLabScreen.h"
#include "screens/BotManagerScreen.h"
#include "screens/LabServices.h"
#include "tests/robots/RobotTestSupport.h"
#include "tests/screens/FrontEndFixture.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiList.h"
#include "ui/controls/UiScrollBar.h"
#include "ui/controls/NewBotDialog.h"
#include "ui/controls/UiTextBox.h"

namespace frontend {
namespace {

namespace fs = std::filesystem;

class LabTest;

// The game's lab services over the test's renderer, roster and player.
class TestLab : public LabServices {
 public:
  explicit TestLab(LabTest& test) : test_(test) {}
  Player* CurrentPlayer() override;
  GameSetup* Setup() override;
  void SetupCurrentPlayer() override;
  void SetUpView(float eyeX, float eyeY, float eyeZ, float pitch, float yaw, float roll) override;
  void DrawModelInViewport(GameObject* object, int x, int y, int width, int height, int) override;
  void RenderScene() override;
  int WorldToScreen(const Vector3& point, Vector3& out, float width, float height) override;
  int LoadTexture(const char* name) override;

 private:
  LabTest& test_;
};

class LabTest : public FrontEndTest {
  friend class TestLab;

 protected:
  LabTest() : lab(*this) {
    alsoBuilt = {SCREEN_BOT_LAB, SCREEN_BOT_MANAGER};
    for (const char* name : {"Models", "sounds", "Components.txt", "attachment_descriptions.txt"})
      fs::create_symlink(fs::path(bwtest::ProgramDir()) / name, fs::path(dir.Path()) / name);
    ComponentCatalogue::Shared().Clear();
    EXPECT_TRUE(ComponentCatalogue::Shared().LoadFile("Components.txt"));
    EXPECT_EQ(BotComponent::LoadDescriptions("attachment_descriptions.txt"), 1);
    // A new player, as the game makes one: saved at once with its money.
    EXPECT_TRUE(setup.CreatePlayer("Tester"));
    setup.SelectPlayer("Tester");
    Player fresh;
    fresh.SetName("Tester");
    EXPECT_EQ(fresh.Save(setup.CurrentPlayerFilePath()), 1);
    LoadPlayer();
    SetLabServices(&lab);
  }
  ~LabTest() override {
    Stop();
    SetLabServices(nullptr);
    player.reset();
    BotComponent::SetDescriptions("");
    ComponentCatalogue::Shared().Clear();
  }

  // The roster's current player read from its file, the old one deleted.
  void LoadPlayer() {
    auto next = std::make_unique<Player>(setup.CurrentPlayerFilePath());
    next->SetName(setup.CurrentPlayerName());
    player = std::move(next);
  }

  BotLabScreen* OpenLab() {
    auto* screen = Show<BotLabScreen>("BOT_LAB");
    EXPECT_NE(screen, nullptr);
    Frames(2);
    return screen;
  }

  // The pointer where the game would read it, and the move it makes.
  void Move(int x, int y, bool down) {
    lab.mouseX = x;
    lab.mouseY = y;
    MoveTo(x, y, down);
  }
  void Press(int x, int y) {
    Move(x, y, false);
    manager->DispatchInput(WM_LBUTTONDOWN, 1, MouseParam(x, y));
  }
  void Release() { manager->DispatchInput(WM_LBUTTONUP, 0, MouseParam(lab.mouseX, lab.mouseY)); }

  // The catalogue row of the kind under the category's tab.
  template <class Kind>
  UiWindow* CatalogueRow(BotLabScreen& screen, int category) {
    Click(screen.tabs[category]);
    for (UiWindow* row : screen.partList->Children())
      if (row->userData && typeid(*static_cast<BotComponent*>(row->userData)) == typeid(Kind)) return row;
    ADD_FAILURE() << "no catalogue row for " << typeid(Kind).name();
    return nullptr;
  }

  // Picks the part up from its row and drags it over the robot: a part for
  // the robot as a whole to its middle, any other over the free points that
  // take it until one faces the viewer and rings. The robot turns that
  // point to the viewer with the pointer on it, and the part is let go.
  template <class Kind>
  void DragOnto(BotLabScreen& screen, int category) {
    UiWindow* row = CatalogueRow<Kind>(screen, category);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->IsVisible());
    const int fromX = row->rect.left + 60, fromY = row->rect.top + 30;
    Press(fromX, fromY);
    const Rect& view = screen.viewport;
    const int midX = (view.left + view.right) / 2, midY = (view.top + view.bottom) / 2;
    // Into the view by steps, as a hand moves.
    for (int step = 1; step <= 4; ++step) {
      Move(fromX + (midX - fromX) * step / 4, fromY + (midY - fromY) * step / 4, true);
      Frame();
    }
    const int type = static_cast<BotComponent*>(row->userData)->TypeCode();
    Bot* bot = screen.CurrentBot();
    const bool wholeRobot = type == BotWorkshop::kChassis || type == BotWorkshop::kBattery ||
                            type == BotWorkshop::kArmour;
    for (int i = 0; !wholeRobot && bot && i < bot->AttachmentPointCount(); ++i) {
      int x = 0, y = 0;
      if (bot->PointOccupied(i) || !bot->TestAttachmentPoint(i, static_cast<uint32_t>(type)) ||
          !screen.PointScreenPosition(i, x, y))
        continue;
      Move(x, y, true);
      Frame();
      if (screen.cursorState == kCursorOverTarget) break;
    }
    ASSERT_EQ(screen.cursorState, kCursorOverTarget) << "no place rings for the part";
    // The turn waits half a second and takes 0.3 s; the pointer follows.
    for (int i = 0; i < 30; ++i) Frame(50);
    Move(lab.mouseX, lab.mouseY, true);
    Release();
    Frames(2);
  }

  // Answers the next message box with the button and keeps its text.
  void AnswerNextBox(std::string& said, bool ok = true) {
    services.steps.push_back([this, &said, ok] {
      MessageDialog* box = manager->GetMessageDialog();
      said = box->textLabel->GetCaption();
      Click(ok ? box->okButton : box->cancelButton);
    });
  }

  robottest::FakeServices robots;
  GameSetup setup;
  std::unique_ptr<Player> player;
  TestLab lab;
};

Player* TestLab::CurrentPlayer() { return test_.player.get(); }
GameSetup* TestLab::Setup() { return &test_.setup; }
void TestLab::SetupCurrentPlayer() { test_.LoadPlayer(); }
void TestLab::SetUpView(float eyeX, float eyeY, float eyeZ, float pitch, float yaw, float roll) {
  test_.renderer->SetCameraPosition(eyeX, eyeY, eyeZ);
  test_.renderer->SetCameraAngles(pitch, yaw, roll);
}
void TestLab::DrawModelInViewport(GameObject* object, int x, int y, int width, int height, int) {
  test_.renderer->DrawModelInViewport(object, x, y, width, height);
}
void TestLab::RenderScene() { test_.renderer->DrawBuckets(); }
int TestLab::WorldToScreen(const Vector3& point, Vector3& out, float width, float height) {
  return test_.renderer->WorldToScreen(out, point, width, height);
}
int TestLab::LoadTexture(const char* name) { return test_.renderer->FindOrLoadTexture(name, 0); }

template <class Kind>
int CountOf(const Bot& bot) {
  int n = 0;
  for (int i = 0; i < bot.ComponentCount(); ++i) n += typeid(*bot.Component(i)) == typeid(Kind);
  return n;
}

TEST_F(LabTest, ARobotBuiltWithTheMouseFromNothingIsSavedAndFoundAfterARestart) {
  Start();
  BotLabScreen* screen = OpenLab();
  ASSERT_NE(screen->CurrentBot(), nullptr);
  EXPECT_EQ(screen->CurrentBot()->ComponentCount(), 0) << "a new player's robot is bare";
  EXPECT_EQ(screen->workshop.money, 1000);

  DragOnto<Box1Chassis>(*screen, kCategoryChassis);
  Bot* bot = screen->CurrentBot();
  ASSERT_NE(bot->FindChassis(), nullptr) << "the chassis was bought by dragging it onto the view";
  EXPECT_GT(bot->AttachmentPointCount(), 0);

  DragOnto<TankTreads>(*screen, kCategoryMobility);
  EXPECT_EQ(CountOf<TankTreads>(*bot), 2) << "treads go on every drive point";

  DragOnto<BasicBattery>(*screen, kCategoryAccessories);
  EXPECT_EQ(CountOf<BasicBattery>(*bot), 1);

  DragOnto<AirRam>(*screen, kCategoryWeapons);
  ASSERT_EQ(CountOf<AirRam>(*bot), 1);
  EXPECT_EQ(screen->dialComponent, bot->Component(bot->ComponentCount() - 1)) << "the new weapon is on the dial";
  const int ramPoint = screen->dialComponent->attachmentPoint;

  EXPECT_EQ(screen->workshop.money, 1000 - 400 - 2 * 110 - 70 - 160);
  EXPECT_TRUE(screen->Modified());
  EXPECT_LE(bot->TotalWeight(), BotWorkshop::kMaxWeight);

  // Named in the box, then saved.
  Click(screen->nameBox);
  for (char c : std::string("Basher")) manager->DispatchInput(WM_CHAR, static_cast<unsigned char>(c), 0);
  EXPECT_EQ(bot->Name(), "Basher");
  Click(screen->sideButtons.Get(BotLabScreen::kSave));
  EXPECT_FALSE(screen->Modified());
  EXPECT_EQ(screen->workshop.spent, 0);

  // The game again from the start: the player and the robot from the file.
  Stop();
  player.reset();
  LoadPlayer();
  ASSERT_EQ(player->BotCount(), 1);
  Bot* saved = player->GetCurrentBot();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->Name(), "Basher");
  EXPECT_EQ(player->GetMoney(), 150);
  EXPECT_EQ(CountOf<Box1Chassis>(*saved), 1);
  EXPECT_EQ(CountOf<TankTreads>(*saved), 2);
  EXPECT_EQ(CountOf<BasicBattery>(*saved), 1);
  ASSERT_EQ(CountOf<AirRam>(*saved), 1);
  for (int i = 0; i < saved->ComponentCount(); ++i) {
    const BotComponent* c = saved->Component(i);
    EXPECT_TRUE(c->used) << "saved parts are used parts";
    if (typeid(*c) == typeid(AirRam)) {
      EXPECT_EQ(c->attachmentPoint, ramPoint);
    }
  }
  Start();
  screen = OpenLab();
  EXPECT_EQ(screen->CurrentBot()->ComponentCount(), 5);
  EXPECT_EQ(screen->workshop.money, 150);
  EXPECT_FALSE(screen->Modified());
}

TEST_F(LabTest, AFailedSaveKeepsTheRobotChangedAndSaysSo) {
  Start();
  BotLabScreen* screen = OpenLab();
  DragOnto<Box1Chassis>(*screen, kCategoryChassis);
  ASSERT_TRUE(screen->Modified());
  // The player's file cannot be written: a folder stands in its place.
  std::string file = setup.CurrentPlayerFilePath();
  std::replace(file.begin(), file.end(), '\\', '/');
  fs::remove(file);
  fs::create_directory(file);

  std::string said;
  AnswerNextBox(said);
  EXPECT_FALSE(screen->Save());
  EXPECT_EQ(said, kSaveFailedText);
  EXPECT_TRUE(screen->Modified()) << "the robot is still unsaved";
  EXPECT_EQ(screen->workshop.spent, 400);
  EXPECT_EQ(screen->moneyAtStart, 1000);
  EXPECT_FALSE(screen->CurrentBot()->FindChassis()->used) << "an unsaved part sells for its full price";

  // Once the file can be written, the same robot is saved.
  fs::remove(file);
  EXPECT_TRUE(screen->Save());
  EXPECT_FALSE(screen->Modified());
  EXPECT_TRUE(screen->CurrentBot()->FindChassis()->used);
}

TEST_F(LabTest, RevertAndResetLeaveNothingPointingIntoTheOldRobot) {
  Start();
  BotLabScreen* screen = OpenLab();
  DragOnto<Box1Chassis>(*screen, kCategoryChassis);
  Click(screen->sideButtons.Get(BotLabScreen::kSave));
  DragOnto<AirRam>(*screen, kCategoryWeapons);
  ASSERT_NE(screen->dialComponent, nullptr) << "the ram is on the dial";

  std::string said;
  AnswerNextBox(said);
  Click(screen->sideButtons.Get(BotLabScreen::kRevert));
  EXPECT_EQ(said, "Отменить изменения и загрузить робота?");
  EXPECT_EQ(screen->dialComponent, nullptr);
  EXPECT_FALSE(screen->dial.visible);
  EXPECT_EQ(screen->workshop.bot, screen->CurrentBot());
  EXPECT_EQ(screen->CurrentBot()->ComponentCount(), 1) << "the robot as saved";
  EXPECT_EQ(screen->workshop.money, 600);
  EXPECT_FALSE(screen->Modified());
  // Frames and a press where the dial was touch only the new robot (the
  // sanitizer sees any use of the old one).
  Frames(3);
  Press((screen->viewport.left + screen->viewport.right) / 2, (screen->viewport.top + screen->viewport.bottom) / 2);
  Release();
  Frames(2);

  // The ram again, then the whole player wiped from the Bot Manager.
  DragOnto<AirRam>(*screen, kCategoryWeapons);
  ASSERT_NE(screen->dialComponent, nullptr);
  Click(screen->sideButtons.Get(BotLabScreen::kSave));
  auto* stable = Show<BotManagerScreen>("BOT_MANAGER");
  ASSERT_NE(stable, nullptr);
  Frames(2);
  AnswerNextBox(said);
  Click(stable->resetButton);
  EXPECT_EQ(said, "Точно стереть всех роботов и начать сначала?");
  ASSERT_EQ(player->BotCount(), 1);
  EXPECT_EQ(player->GetCurrentBot()->ComponentCount(), 0);
  EXPECT_EQ(player->GetMoney(), 1000);
  Frames(2);
  Click(stable->editButton);
  screen = dynamic_cast<BotLabScreen*>(manager->CurrentScreen());
  ASSERT_NE(screen, nullptr);
  Frames(3);
  EXPECT_EQ(screen->dialComponent, nullptr);
  EXPECT_EQ(screen->workshop.bot, player->GetCurrentBot());
  EXPECT_EQ(screen->workshop.money, 1000);
}

TEST_F(LabTest, TheInformationBoxShowsThePartsDescriptionOrSaysThereIsNone) {
  Start();
  BotLabScreen* screen = OpenLab();
  UiWindow* row = CatalogueRow<Box1Chassis>(*screen, kCategoryChassis);
  ASSERT_NE(row, nullptr);
  auto* part = static_cast<BotComponent*>(row->userData);
  UiWindow* icon = nullptr;
  for (UiWindow* w : row->Children())
    if (w->name == "Info Icon Button" && w->userData == part) icon = w;
  ASSERT_NE(icon, nullptr);
  Click(icon);
  BotLabInfoDialog* box = screen->infoDialog;
  ASSERT_TRUE(box->IsVisible());
  const std::string described = box->description->GetCaption();
  EXPECT_EQ(described, BotComponent::GetDescription(part->DisplayName()));
  EXPECT_NE(described, "No details on file.");
  EXPECT_GT(box->description->lineCount, 1) << "the description is wrapped into lines";
  Click(box->closeButton);
  EXPECT_FALSE(box->IsVisible());

  // A table without the part's entry.
  BotComponent::SetDescriptions("SOMETHING ELSE\nits text\n");
  screen->ShowPartInfo(part);
  EXPECT_EQ(std::string(box->description->GetCaption()), "No details on file.");
  EXPECT_EQ(box->scrollBar->maximum, 0);
  manager->DispatchInput(WM_CHAR, 1, 0);
  EXPECT_FALSE(box->IsVisible()) << "Escape closes it";
}

TEST_F(LabTest, TheStableMakesNamesAndDeletesRobotsAndKeepsDestroyedOnesOutOfTheLab) {
  Start();
  auto* stable = Show<BotManagerScreen>("BOT_MANAGER");
  ASSERT_NE(stable, nullptr);
  Frames(2);
  // The right panel is drawn over the left one: the left panel's buttons end before it.
  for (UiWindow* control : stable->leftPanel->Children())
    EXPECT_LE(control->rect.right, stable->rightPanel->rect.left) << control->name;
  ASSERT_EQ(player->BotCount(), 1);
  const std::vector<std::string> details = BotManagerScreen::DetailLines(*player->GetCurrentBot());
  ASSERT_EQ(details.size(), 7u);
  EXPECT_EQ(details[5], "Вес: 0 фнт");
  EXPECT_EQ(details[6], "Цена: $0");

  // A new robot named in the dialog becomes current and is saved.
  services.steps.push_back([this, stable] {
    stable->nameDialog->nameBox->SetCaption("Crusher");
    Click(stable->nameDialog->okButton);
  });
  Click(stable->newButton);
  ASSERT_EQ(player->BotCount(), 2);
  EXPECT_EQ(player->GetCurrentBot()->Name(), "Crusher");
  EXPECT_EQ(Player(setup.CurrentPlayerFilePath()).BotCount(), 2) << "saved";

  // Deleting robot after robot always leaves one, "Робот", saved.
  for (int i = 0; i < 2; ++i) {
    services.steps.push_back([this, stable] { Click(stable->nameDialog->okButton); });
    Click(stable->deleteButton);
  }
  ASSERT_EQ(player->BotCount(), 1);
  EXPECT_EQ(player->GetCurrentBot()->Name(), "Робот");
  Player reread(setup.CurrentPlayerFilePath());
  ASSERT_EQ(reread.BotCount(), 1);
  EXPECT_EQ(reread.GetCurrentBot()->Name(), "Робот");

  // A robot destroyed in combat stays out of the lab.
  player->GetCurrentBot()->SetFlag(true);
  std::string said;
  AnswerNextBox(said);
  Click(stable->editButton);
  EXPECT_EQ(said, "Ты не можешь взять этого робота в Лабораторию, он уничтожен.");
  EXPECT_EQ(manager->CurrentScreen(), stable);
  player->GetCurrentBot()->SetFlag(false);
  Click(stable->editButton);
  EXPECT_NE(dynamic_cast<BotLabScreen*>(manager->CurrentScreen()), nullptr);
}

}  // namespace
}  // namespace frontend
