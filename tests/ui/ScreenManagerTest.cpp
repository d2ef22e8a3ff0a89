// The screen manager: the name table, building every screen once, switching
// with transitions (unknown names and empty entries give the main menu),
// input routing, the picture caches, and drawing the screens and the cursor
// at known pixels.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/ScreenSwitch.h"
#include "render/Image2D.h"
#include "screens/ScreenFactory.h"
#include "tests/ui/ScreenTestSupport.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiTextBox.h"

using namespace uitest;

namespace {

bool Logged(const Log& log, const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); }

TEST(ScreenNames, ExactNamesGiveTheirIdsAndEverythingElseTheMainMenu) {
  const struct {
    const char* name;
    int id;
  } cases[] = {{"SPLASH", 0},          {"INTRO", 1},          {"MAIN_MENU", 2},         {"CHOOSE_BOT", 3},
               {"CHOOSE_ARENA", 4},    {"GAME_SETUP", 5},     {"BOT_LAB", 6},           {"MULTIPLAY", 7},
               {"MULTIPLAY_HOST", 8},  {"MULTIPLAY_JOIN", 9}, {"OPTIONS", 10},          {"OPTIONS_GRAPHICS", 11},
               {"OPTIONS_CONTROLS", 12}, {"OPTIONS_SOUND", 13}, {"MAIN_GAME", 14},      {"END_FIGHT", 15},
               {"GAME_HELP", 16},      {"GAME_CREDITS", 17},  {"WAGER_SCREEN", 19},     {"BOT_MANAGER", 20},
               {"main_menu", 2},       {"Bot_Lab", 2},        {"XYZ", 2},               {"", 2},
               {"BOT_LAB ", 2}};
  for (const auto& c : cases) EXPECT_EQ(ScreenManager::ScreenIdFromName(c.name), c.id) << '"' << c.name << '"';
  EXPECT_EQ(ScreenManager::ScreenIdFromName(nullptr), 2);
}

TEST_F(ScreenTest, InitMakesEveryScreenOnceAndShowsTheMainMenu) {
  Start();
  for (int id = 0; id < SCREEN_COUNT; ++id) {
    SCOPED_TRACE(id);
    if (id == SCREEN_SPLASH || id == SCREEN_NONE) {
      EXPECT_EQ(made.count(id), 0u);
      EXPECT_EQ(ScreenOf(id), nullptr);
    } else {
      EXPECT_EQ(made[id], 1);
      ASSERT_NE(ScreenOf(id), nullptr);
      EXPECT_EQ(ScreenOf(id)->name, ScreenManager::ScreenName(id));
    }
  }
  EXPECT_EQ(manager->CurrentScreen(), ScreenOf(SCREEN_MAIN_MENU));
  EXPECT_EQ(FocusWindow(), ScreenOf(SCREEN_MAIN_MENU));
  EXPECT_EQ(CaptureWindow(), ScreenOf(SCREEN_MAIN_MENU));
  ASSERT_NE(manager->ScreenImage(), nullptr);
  EXPECT_EQ(manager->ScreenImage()->Width(), 640);
  EXPECT_EQ(manager->ScreenImage()->Height(), 480);
  // The hover and click sounds, loaded once, are the ones the buttons get.
  EXPECT_EQ(scripted.SoundFile(UiHoverSound()), "\\sounds\\beep.wav");
  EXPECT_EQ(scripted.SoundFile(UiClickSound()), "\\sounds\\click.wav");
}

TEST_F(ScreenTest, InitFailsWhenAScreenCannotBeMade) {
  failingId = SCREEN_OPTIONS;
  Start(false);
  EXPECT_EQ(made[SCREEN_OPTIONS], 1);
  EXPECT_EQ(made.count(SCREEN_BOT_MANAGER), 0u) << "the screens after it are not made";
}

TEST_F(ScreenTest, SwitchingResetsTheButtonsFocusesAndActivatesWithTheTransition) {
  Start();
  UiWindow* bot = ScreenOf(SCREEN_CHOOSE_BOT);
  const std::string pic = Picture("b_N.bmp", 20, 10, 0x808080);
  const std::string picC = Picture("b_C.bmp", 20, 10, 0x404040);
  auto* button = new UiButton(5, 5, pic.c_str(), nullptr, picC.c_str(), nullptr, bot);
  button->SetState(UiButton::kClicked);
  ASSERT_EQ(button->ShownBand(), UiButton::kClicked);

  EXPECT_EQ(SwitchScreen("CHOOSE_BOT", kTransitionForward), 1);  // the game's call reaches the manager
  EXPECT_EQ(manager->CurrentScreen(), bot);
  EXPECT_EQ(button->ShownBand(), UiButton::kNormal);
  EXPECT_EQ(FocusWindow(), bot);
  EXPECT_EQ(CaptureWindow(), bot);
  // Focused by the switch, the screen is focused again as it is activated.
  EXPECT_EQ(log, (Log{"MAIN_MENU killfocus", "CHOOSE_BOT killfocus", "CHOOSE_BOT activate 16"}));

  // The same screen again: buttons reset, focus again, activated again.
  log.clear();
  button->SetState(UiButton::kClicked);
  manager->Switch("CHOOSE_BOT", kTransitionBack);
  EXPECT_EQ(button->ShownBand(), UiButton::kNormal);
  EXPECT_TRUE(Logged(log, "CHOOSE_BOT activate 32"));
  EXPECT_EQ(manager->CurrentScreen(), bot);

  // The help screen is given the calling screen's id.
  manager->Switch("GAME_HELP", SCREEN_CHOOSE_BOT);
  EXPECT_TRUE(Logged(log, "GAME_HELP activate 3"));
}

TEST_F(ScreenTest, UnknownNamesAndEmptyEntriesShowTheMainMenu) {
  Start();
  for (const char* name : {"XYZ", "main_menu", "SPLASH", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(name ? name : "null");
    manager->Switch("OPTIONS", 0);
    log.clear();
    manager->Switch(name, kTransitionForward);
    EXPECT_EQ(manager->CurrentScreen(), ScreenOf(SCREEN_MAIN_MENU));
    EXPECT_EQ(FocusWindow(), ScreenOf(SCREEN_MAIN_MENU));
    EXPECT_TRUE(Logged(log, "MAIN_MENU activate 16"));
    // The frame goes on: the tick reaches the main menu.
    manager->Tick();
    EXPECT_TRUE(Logged(log, "MAIN_MENU message 1024"));
  }
}

TEST_F(ScreenTest, InputGoesToTheScreenFirstAndToTheFocusOnlyWhenTheScreenDeclines) {
  Start();
  auto* screen = static_cast<RecordingScreen*>(ScreenOf(SCREEN_MAIN_MENU));
  auto* box = new UiTextBox("", 10, 10, 100, 16, screen);
  SetFocusWindow(box);
  Type('a');
  EXPECT_EQ(box->GetText(), "a");
  screen->answer = 1;  // a screen that handles the character hides it
  Type('b');
  EXPECT_EQ(box->GetText(), "a");
  screen->answer = 0;
  // Without a focus window other than the screen only the screen hears it.
  SetFocusWindow(screen);
  log.clear();
  EXPECT_EQ(manager->DispatchInput(WM_KEYDOWN, 17, 0), 0);
  EXPECT_EQ(log, (Log{"MAIN_MENU message 256"}));
}

TEST_F(ScreenTest, ButtonSetsAndCommonPicturesAreCachedOnceAndRefusedOutsideTheirTables) {
  Start();
  UiButton* first = GetButtonImages(7, 1, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetButtonImages(7, 0, 0), first);
  EXPECT_TRUE(first->Background()->GetSurface()->IsKeyed());
  EXPECT_EQ(first->hoverSound, UiHoverSound());
  EXPECT_EQ(first->clickSound, UiClickSound());
  EXPECT_NE(first->hoverSound, -1);
  for (int bad : {-1, 22}) EXPECT_EQ(GetButtonImages(bad, 1, 1), nullptr) << bad;
  for (int bad : {-1, 7}) EXPECT_EQ(GetCommonImage(bad), nullptr) << bad;
  // A missing picture is not cached: once it is there, it loads.
  EXPECT_EQ(GetCommonImage(6), nullptr);
  Picture("Graphics/Common/UI_NavBar.bmp", 40, 20, 0x123456);
  SurfaceImage* bar = GetCommonImage(6);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Width(), 40);
  EXPECT_EQ(GetCommonImage(6), bar);
}

TEST_F(ScreenTest, TheGamesScreensAndTheCursorAreDrawnAtKnownPixels) {
  Picture("Graphics/main menu/UI_MainTitle.bmp", 100, 40, 0xAA5500);
  Picture("graphics/main menu/UI_MainBackground.bmp", 640, 480, 0x1C232B);
  manager = std::make_unique<TestScreenManager>();
  manager->SetScreenFactory(CreateScreen);
  ASSERT_EQ(manager->Init(), 1);
  auto target = Target(640, 480, 0xFFFFFF);
  EXPECT_EQ(manager->DrawScreen(target.get(), nullptr, 0), 1);
  EXPECT_EQ(Pixel(*target, 5, 470), 0x1C232Bu) << "the main menu's page";
  EXPECT_EQ(Pixel(*target, 150, 50), 0xAA5500u) << "the title at (128, 32)";
  EXPECT_EQ(Pixel(*target, 128, 32), 0x1C232Bu) << "its keyed corner";
  manager->DrawCursor(target.get(), 300, 200);
  EXPECT_EQ(Pixel(*target, 304, 204), 0x00FF00u);
  EXPECT_EQ(Pixel(*target, 300, 200), 0x1C232Bu) << "the cursor's key";

  // Another screen is drawn in its place (over the picture the main menu
  // left in the shared image, without the menu's title); a drawing without
  // a target draws nothing.
  manager->Switch("OPTIONS", 0);
  manager->DrawScreen(target.get(), nullptr, 0);
  EXPECT_EQ(Pixel(*target, 5, 470), 0x1C232Bu);
  EXPECT_NE(Pixel(*target, 150, 50), 0xAA5500u);
  EXPECT_EQ(manager->DrawScreen(nullptr, nullptr, 0), 0);
}

}  // namespace
