// The front end as the game runs it, in memory: the screen manager with the
// game's screens (every other screen logs its activations), the generated
// data set reached from the test's own folder, a roster in that folder, and
// the game's settings and current player kept by the test's services. Modal
// boxes run scripted steps; a box with no step left records its text and
// ends at once.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ScreenSwitch.h"
#include "platform/Files.h"
#include "robots/Bot.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "screens/FrontEndServices.h"
#include "screens/ScreenFactory.h"
#include "tests/screens/LoggedScreen.h"
#include "tests/screens/MatchStandInScreen.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/ScreenManager.h"
#include "ui/controls/MessageDialog.h"
#include "ui/controls/UiLabel.h"

namespace frontendtest {

using screentest::Log;
using screentest::LoggedScreen;
using screentest::Manager;

// The interface's and the front end's services in one: the roster, the
// current player made from it as the game makes it, and the message loop.
class Services : public UiServices, public FrontEndServices {
 public:
  bool PumpPendingMessage() override {
    // The text of each message box, once while it is open.
    ScreenManager* m = ScreenManager::Active();
    MessageDialog* box = m ? m->GetMessageDialog() : nullptr;
    const bool open = box && box->running && box->textLabel;
    if (open && !boxRecorded) messages.push_back(box->textLabel->GetCaption());
    boxRecorded = open;
    // Without a step the box ends now.
    if (steps.empty()) {
      boxRecorded = false;
      return false;
    }
    auto step = std::move(steps.front());
    steps.pop_front();
    step();
    if (!box || !box->running) boxRecorded = false;
    return true;
  }
  GameSetup* Setup() override { return &setup; }
  Player* CurrentPlayer() override { return player.get(); }
  void SetupCurrentPlayer() override {
    ++playerSetups;
    const std::string path = setup.CurrentPlayerFilePath();
    if (!path.empty()) {
      player = std::make_unique<Player>(path);
      player->SetName(setup.CurrentPlayerName());
      return;
    }
    player = std::make_unique<Player>();
    player->SetName("New Player");
    (void)setup.CreatePlayer("New Player");  // as the game: the name may be on the roster already
    setup.SelectPlayer("New Player");
    player->Save(setup.CurrentPlayerFilePath());
  }
  void DrawModelInViewport(GameObject* object, int x, int y, int width, int height) override {
    drawnViews.push_back(std::to_string(x) + "," + std::to_string(y));
  }

  GameSetup setup;
  std::unique_ptr<Player> player;
  std::deque<std::function<void()>> steps;
  Log messages;
  Log drawnViews;
  int playerSetups = 0;
  bool boxRecorded = false;
};

class FrontEndTest : public uitest::UiTest {
 protected:
  FrontEndTest() {
    namespace fs = std::filesystem;
    // The data set, read where the game reads it: the current folder.
    for (const auto& entry : fs::directory_iterator(bwtest::ProgramDir())) {
      const std::string name = entry.path().filename().string();
      if (name == "save" || name == "Brawlworks.cfg" || name == "brawlworks") continue;
      fs::create_symlink(entry.path(), fs::path(dir.Path()) / name);
    }
    SetUiServices(&game);
    SetFrontEndServices(&game);
  }
  ~FrontEndTest() override {
    manager.reset();
    SetFrontEndServices(nullptr);
  }

  // The roster from the save folder, the player, the screens and the main menu.
  void Start() {
    game.setup.LoadPlayers();
    game.SetupCurrentPlayer();
    manager = std::make_unique<Manager>();
    manager->SetScreenFactory([this](int id) -> UiWindow* {
      // Where a fight begins the walks stop: the stand-in notes who started it.
      if (id == SCREEN_MAIN_GAME) return new MatchStandInScreen();
      if (UiWindow* special = makeScreen ? makeScreen(id) : nullptr) return special;
      if (UiWindow* mine = Ours(id) ? CreateScreen(id) : nullptr) return mine;
      if (id == SCREEN_SPLASH || id == SCREEN_NONE) return nullptr;
      return new LoggedScreen(log, ScreenManager::ScreenName(id));
    });
    ASSERT_EQ(manager->Init(), 1);
    Frames(20);
  }

  static bool Ours(int id) {
    switch (id) {
      case SCREEN_MAIN_MENU: case SCREEN_GAME_SETUP: case SCREEN_CHOOSE_BOT: case SCREEN_CHOOSE_ARENA:
      case SCREEN_WAGER_SCREEN: case SCREEN_MAIN_GAME:
        return true;
      default:
        return false;
    }
  }

  // A robot of the data set given to the current player (the Bot Lab's work).
  Bot* GiveRobot(const char* file = "Practice1.bot") {
    auto* bot = new Bot();
    EXPECT_TRUE(bot->LoadFile(platform::ResolveDataPath("", file), false).Ok()) << file;
    game.player->AddBot(bot, true);
    return bot;
  }

  template <class S>
  S* Current() {
    return dynamic_cast<S*>(manager->CurrentScreen());
  }
  const char* CurrentName() const {
    for (int id = 0; id < SCREEN_COUNT; ++id)
      if (manager->Screen(id) && manager->Screen(id) == manager->CurrentScreen()) return ScreenManager::ScreenName(id);
    return "";
  }
  template <class S>
  S* Show(const char* name, int transition = kTransitionForward) {
    SwitchScreen(name, transition);
    Frames(20);
    return Current<S>();
  }

  // One frame: the tick, then the screen drawn (its slides step as it is drawn).
  void Frame(uint32_t ms = 50) {
    FrameMilliseconds = static_cast<int32_t>(ms);
    manager->Tick();
    manager->DrawScreen(target.get(), nullptr, 0);
  }
  void Frames(int n, uint32_t ms = 50) {
    for (int i = 0; i < n; ++i) Frame(ms);
  }
  // A click at the middle of a control, through the manager, then enough
  // frames for the slides it starts.
  void Click(const UiWindow* control, int frames = 20) {
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->IsVisible()) << control->name;
    const int x = (control->rect.left + control->rect.right) / 2, y = (control->rect.top + control->rect.bottom) / 2;
    manager->DispatchInput(WM_MOUSEMOVE, 0, MouseParam(x, y));
    manager->DispatchInput(WM_LBUTTONDOWN, 1, MouseParam(x, y));
    manager->DispatchInput(WM_LBUTTONUP, 0, MouseParam(x, y));
    manager->DispatchInput(WM_MOUSEMOVE, 0, MouseParam(0, 0));
    Frames(frames);
  }
  void Type(unsigned char c) { manager->DispatchInput(WM_CHAR, c, 0); }
  void Type(const std::string& text) {
    for (unsigned char c : text) Type(c);
  }
  // The messages shown since the last call.
  Log TakeMessages() {
    Log m = std::move(game.messages);
    game.messages.clear();
    return m;
  }

  // Screens a test makes itself (null: the usual ones).
  std::function<UiWindow*(int id)> makeScreen;

  bwtest::ScopedChdir cd_{dir.Path()};
  Services game;
  Log log;
  std::unique_ptr<SurfaceImage> target = Target(640, 480);
  std::unique_ptr<Manager> manager;
};

}  // namespace frontendtest
