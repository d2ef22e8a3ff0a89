// The player selection with the roster in the save folder: what may be a
// player, what a deletion may touch, the names refused, the current player
// after a deletion, and the main menu's exit when the player cannot be saved.
#include <filesystem>

#include "screens/MainMenuScreen.h"
#include "screens/PlayerSelectScreen.h"
#include "tests/screens/FrontEndTestSupport.h"
#include "ui/NewPlayerDialog.h"
#include "ui/controls/ConfirmDialog.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiList.h"
#include "ui/controls/UiTextBox.h"

namespace frontendtest {
namespace {

namespace fs = std::filesystem;

class PlayerSelectTest : public FrontEndTest {
 protected:
  MainMenuScreen* Menu() { return dynamic_cast<MainMenuScreen*>(manager->Screen(SCREEN_MAIN_MENU)); }
  PlayerSelectScreen* Open() {
    Click(Menu()->changePlayerButton);
    return Menu()->playerSelect;
  }
  UiWindow* Row(const std::string& name) {
    PlayerSelectScreen* s = Menu()->playerSelect;
    for (size_t i = 0; i < s->rowNames.size(); ++i)
      if (s->rowNames[i] == name) return s->playerList->rows[i]->cells[0];
    ADD_FAILURE() << "no row " << name;
    return nullptr;
  }
  // Checks the row and confirms its deletion.
  void Delete(const std::string& name) {
    PlayerSelectScreen* s = Menu()->playerSelect;
    Click(Row(name), 1);
    game.steps.push_back([&] { Click(s->confirmDialog->okButton, 1); });
    Click(s->deleteButton, 1);
  }
  // Types a name into the new-player box and presses OK.
  void Create(const std::string& name) {
    PlayerSelectScreen* s = Menu()->playerSelect;
    game.steps.push_back([=, this] { Click(s->newPlayerDialog->nameBox, 1); });
    game.steps.push_back([=, this] {
      Type(name);
      Type(28);
      Type(28);
    });
    game.steps.push_back([=, this] { Type(1); });  // a dialog left open by a refusal is cancelled
    Click(s->newButton, 1);
  }
};

TEST_F(PlayerSelectTest, OnlyRealPlayerFoldersAreListedAndADeletionTouchesOnlyItsOwnFileAndFolder) {
  // Beside "save" and outside it: files a deletion must never reach.
  dir.Write("player.bwp", "beside save");
  dir.Write("elsewhere/player.bwp", "outside");
  dir.Write("elsewhere/keep.txt", "outside");
  dir.Write("save/Bob/player.bwp", "");
  dir.Write("save/Cy/player.bwp", "");
  dir.Write("save/Cy/notes.txt", "mine");
  dir.Write("save/NoFile/other.txt", "");
  for (const char* hostile : {"a\\b", "C:x", "a,b", " lead", "trail ", "x=y", "..\\elsewhere"})
    dir.Write(std::string("save/") + hostile + "/player.bwp", "");
  fs::create_directory_symlink(dir.File("elsewhere"), dir.File("save/Link"));
  dir.Write("save/Plain", "a file, not a folder");
  Start();
  PlayerSelectScreen* select = Open();
  EXPECT_EQ(select->rowNames, (std::vector<std::string>{"Bob", "Cy", "Link"}));
  EXPECT_EQ(select->playerList->id, 900);
  EXPECT_EQ(select->playerList->rows[0]->cells[0]->id, 901);

  // A player folder that leads elsewhere is not deleted, nor what it leads to.
  Delete("Link");
  EXPECT_TRUE(fs::exists(dir.File("elsewhere/player.bwp")));
  EXPECT_TRUE(fs::exists(dir.File("elsewhere/keep.txt")));
  EXPECT_TRUE(fs::is_symlink(dir.File("save/Link")));
  // A folder keeps what else it holds.
  Delete("Cy");
  EXPECT_FALSE(fs::exists(dir.File("save/Cy/player.bwp")));
  EXPECT_TRUE(fs::exists(dir.File("save/Cy/notes.txt")));
  EXPECT_EQ(select->rowNames, (std::vector<std::string>{"Bob", "Link"}));
  // The current player deleted: the next one becomes current, the folder goes.
  ASSERT_EQ(game.setup.CurrentPlayerName(), "Bob");
  Delete("Bob");
  EXPECT_FALSE(fs::exists(dir.File("save/Bob")));
  EXPECT_EQ(game.player->GetName(), "Link");
  EXPECT_TRUE(fs::exists(dir.File("player.bwp")));
  for (const char* hostile : {"a\\b", "C:x", "a,b", " lead", "trail ", "x=y", "..\\elsewhere"})
    EXPECT_TRUE(fs::exists(dir.File(std::string("save/") + hostile + "/player.bwp"))) << hostile;
  EXPECT_TRUE(fs::exists(dir.File("save/Plain")));
}

TEST_F(PlayerSelectTest, DeletingTheLastPlayerMakesANewOneAndCancelKeepsTheCurrentPlayer) {
  dir.Write("save/Ann/player.bwp", "");
  Start();
  PlayerSelectScreen* select = Open();
  Delete("Ann");
  EXPECT_EQ(select->rowNames, std::vector<std::string>{"New Player"});
  EXPECT_EQ(game.player->GetName(), "New Player");
  EXPECT_TRUE(fs::exists(dir.File("save/New Player/player.bwp")));
  // Delete without a checked row asks nothing.
  select->playerList->UncheckAll();
  Click(select->deleteButton, 1);
  EXPECT_FALSE(select->confirmDialog->IsVisible());

  Create("Zoe");
  ASSERT_EQ(select->rowNames, (std::vector<std::string>{"New Player", "Zoe"}));
  Click(Row("New Player"), 1);
  const int setups = game.playerSetups;
  Click(select->cancelButton);
  EXPECT_FALSE(select->IsVisible());
  EXPECT_EQ(game.playerSetups, setups + 1) << "the menu hears of the closing";
  EXPECT_EQ(game.setup.CurrentPlayerName(), "Zoe") << "Cancel chooses nobody";
  EXPECT_STREQ(Menu()->playerNameLabel->GetCaption(), "Zoe");
  Open();
  Click(Row("New Player"), 1);
  Type(28);
  EXPECT_FALSE(select->IsVisible());
  EXPECT_STREQ(Menu()->playerNameLabel->GetCaption(), "New Player");
}

TEST_F(PlayerSelectTest, NamesThatCannotBeAPlayersAreRefusedWithAMessage) {
  dir.Write("save/Bob/player.bwp", "");
  Start();
  PlayerSelectScreen* select = Open();
  const struct {
    const char* typed;
    const char* message;
  } refused[] = {{"", NewPlayerDialog::kNameRefused},
                 {"   ", NewPlayerDialog::kNameRefused},
                 {" Bob", NewPlayerDialog::kNameInvalid},
                 {"a,b", NewPlayerDialog::kNameInvalid},
                 {"x=1", NewPlayerDialog::kNameInvalid},
                 {"Bob", NewPlayerDialog::kNameTaken},
                 {"BOB", NewPlayerDialog::kNameTaken}};
  for (const auto& r : refused) {
    Create(r.typed);
    EXPECT_EQ(TakeMessages(), Log{r.message}) << "'" << r.typed << "'";
    game.steps.clear();
  }
  EXPECT_EQ(select->rowNames, std::vector<std::string>{"Bob"});
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("save")), fs::directory_iterator()), 1);
}

TEST_F(PlayerSelectTest, AnExitWhoseSaveFailsSaysSoAndLetsThePlayerStay) {
  dir.Write("save/Bob/player.bwp", "");
  Start();
  GiveRobot();
  // The player's file cannot be replaced: a folder with something in it stands there.
  fs::remove(dir.File("save/Bob/player.bwp"));
  dir.Write("save/Bob/player.bwp/inside", "x");
  Click(Menu()->exitButton);
  EXPECT_EQ(TakeMessages(), Log{MainMenuScreen::kSaveFailed});
  EXPECT_EQ(game.quitRequests, 0) << "the box closed without an answer: the game goes on";
  // Cancel stays too; OK quits without the save.
  ScreenManager* m = manager.get();
  game.steps.push_back([&] { Click(m->GetMessageDialog()->cancelButton, 1); });
  Click(Menu()->exitButton);
  EXPECT_EQ(game.quitRequests, 0);
  game.steps.push_back([&] { Click(m->GetMessageDialog()->okButton, 1); });
  Click(Menu()->exitButton);
  EXPECT_EQ(game.quitRequests, 1);
  EXPECT_EQ(TakeMessages(), Log(2, MainMenuScreen::kSaveFailed));
  // Once the file can be written, Exit saves and quits without a word.
  fs::remove_all(dir.File("save/Bob/player.bwp"));
  Click(Menu()->exitButton);
  EXPECT_EQ(TakeMessages(), Log{});
  EXPECT_EQ(game.quitRequests, 2);
  EXPECT_EQ(Player("save\\Bob\\player.bwp").BotCount(), 1);
}

}  // namespace
}  // namespace frontendtest
