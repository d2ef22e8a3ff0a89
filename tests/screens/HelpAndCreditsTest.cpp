// The help screen's pages for each screen that asks for help, its paging and
// its way back; the credits; the intro, end-fight and control options
// screens with their Back buttons.
#include <gtest/gtest.h>

#include "render/BitmapReader.h"
#include "screens/CreditsScreen.h"
#include "screens/HelpScreen.h"
#include "screens/PlaceholderScreen.h"
#include "tests/render/SurfaceTestUtil.h"
#include "tests/screens/FrontEndFixture.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiLabel.h"

namespace frontend {
namespace {

// Opens the help, credits and placeholder screens in a running front end and checks which picture
// each shows and where its button leads. SetUp starts the front end before each test, which also
// leaves the log empty. For help, the caller's id travels in the transition argument of Show, and
// the screen picks its pages and its way back from it. Screens not built by the fixture log their
// name and transition when activated, so a log entry proves where a button led; a built screen
// such as the options has to be compared by pointer.
class HelpTest : public FrontEndTest {
 protected:
  void SetUp() override { Start(); }

  // Whether the window shows the picture file, pixel for pixel.
  static ::testing::AssertionResult Shows(const UiWindow* window, const std::string& file) {
    bmp::DecodedBitmap decoded;
    std::string name = file;
    // Game paths use backslashes and begin with one, so after the change the name can be appended
    // directly to the program folder.
    for (char& c : name)
      if (c == '\\') c = '/';
    if (!bmp::Decode(bwtest::ReadFileBytes(bwtest::ProgramDir() + name), decoded))
      return ::testing::AssertionFailure() << file << " does not decode";
    // A window without a background or surface counts as a failed comparison, so it is reported
    // instead of dereferenced.
    const Surface* s = window->Background() ? window->Background()->GetSurface() : nullptr;
    if (!s || s->Width() != decoded.image.width || s->Height() != decoded.image.height)
      return ::testing::AssertionFailure() << "not the size of " << file;
    // Every third pixel of every third row is compared, about one in nine, which keeps the many
    // page checks quick. The mask drops the top byte of the surface's pixel, leaving the 24 colour
    // bits to compare with the file.
    for (int y = 0; y < decoded.image.height; y += 3)
      for (int x = 0; x < decoded.image.width; x += 3)
        if ((rendertest::Get(*s, x, y) & 0xFFFFFF) != decoded.image.At(x, y))
          return ::testing::AssertionFailure() << "differs from " << file << " at " << x << ", " << y;
    return ::testing::AssertionSuccess();
  }
  static std::string Page(const char* name) { return std::string("\\Graphics\\Help\\UI_Help_") + name + ".bmp"; }
};

TEST_F(HelpTest, EachScreenHasItsPagesAndTheArrowsCycleThem) {
  // The pages stand in the order in which Next must show them, and the first is the one help opens
  // with.
  const struct {
    int caller;
    std::vector<std::string> pages;
  } cases[] = {
      {SCREEN_MAIN_MENU, {Page("main")}},
      {SCREEN_CHOOSE_BOT, {Page("Selectrobots")}},
      {SCREEN_CHOOSE_ARENA, {Page("SelectArena")}},
      {SCREEN_GAME_SETUP, {Page("SelectGame")}},
      {SCREEN_BOT_LAB, {Page("BotLab1"), Page("BotLab2"), Page("BotLab3"), Page("BotLab4"), Page("BotLab5")}},
      {SCREEN_MULTIPLAY_HOST, {Page("MPHost")}},
      {SCREEN_MULTIPLAY_JOIN, {Page("MPJoin1"), Page("MPJoin2")}},
      {SCREEN_WAGER_SCREEN, {Page("Wager")}},
      {SCREEN_BOT_MANAGER, {Page("BotManager")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ScreenManager::ScreenName(c.caller));
    auto* help = Show<HelpScreen>("GAME_HELP", c.caller);
    ASSERT_NE(help, nullptr);
    const int n = static_cast<int>(c.pages.size());
    EXPECT_TRUE(Shows(help->picture, c.pages[0]));
    EXPECT_EQ(help->nextButton->IsVisible(), n > 1);
    EXPECT_EQ(help->previousButton->IsVisible(), n > 1);
    // With a single page both arrows are hidden, and Click fails on a hidden control.
    if (n == 1) continue;
    // Next through every page and round to the first; Previous from the
    // first to the last.
    for (int i = 1; i <= n; ++i) {
      Click(help->nextButton);
      EXPECT_TRUE(Shows(help->picture, c.pages[i % n])) << "after " << i << " x Next";
    }
    // The loop ended on the first page, because its last round has i equal to n and i % n is 0.
    // With five pages, the fifth Next is back at page 0, and Previous then has to wrap to page 4.
    Click(help->previousButton);
    EXPECT_TRUE(Shows(help->picture, c.pages[n - 1])) << "Previous from the first page";
    // Asked again, help starts at the first page.
    help = Show<HelpScreen>("GAME_HELP", c.caller);
    // The last page was showing just before, so this fails if the page number survives from the
    // earlier visit.
    EXPECT_TRUE(Shows(help->picture, c.pages[0]));
  }
  // The picture is drawn where the screen shows it.
  const bmp::RgbImage shown = Picture();
  auto* help = dynamic_cast<HelpScreen*>(manager->CurrentScreen());
  // The picture's top left corner is at 36, 24 on the screen, so its pixel 300, 30 must appear at
  // 336, 54 of the whole frame.
  EXPECT_EQ(shown.At(36 + 300, 24 + 30), rendertest::Get(*help->picture->Background()->GetSurface(), 300, 30) & 0xFFFFFF);
}

TEST_F(HelpTest, CloseReturnsToTheScreenThatAskedWithoutAnEntryAnimation) {
  for (int caller : {SCREEN_MAIN_MENU, SCREEN_CHOOSE_BOT, SCREEN_CHOOSE_ARENA, SCREEN_GAME_SETUP, SCREEN_BOT_LAB,
                     SCREEN_MULTIPLAY_HOST, SCREEN_MULTIPLAY_JOIN, SCREEN_WAGER_SCREEN, SCREEN_BOT_MANAGER}) {
    // Each round must see only its own entry, as the close of the round before was logged too.
    log.clear();
    auto* help = Show<HelpScreen>("GAME_HELP", caller);
    Click(help->closeButton);
    // The 0 after the name is the transition, so the caller appears in place without sliding in.
    EXPECT_EQ(log, Log({std::string(ScreenManager::ScreenName(caller)) + " 0"}));
    EXPECT_EQ(manager->CurrentScreen(), manager->Screen(caller));
  }
}

TEST_F(HelpTest, AScreenWithoutHelpKeepsThePageShownAndClosesToTheMainMenu) {
  // Asked first by a screen without pages: the main menu's page, not an empty frame.
  auto* help = Show<HelpScreen>("GAME_HELP", SCREEN_MULTIPLAY);
  EXPECT_TRUE(Shows(help->picture, Page("main")));
  Show<HelpScreen>("GAME_HELP", SCREEN_BOT_LAB);
  // One step to the second page makes the next check meaningful: a reset to the first page or to
  // the main menu's would show.
  Click(help->nextButton);
  help = Show<HelpScreen>("GAME_HELP", 99);
  EXPECT_TRUE(Shows(help->picture, Page("BotLab2"))) << "the picture stays";
  EXPECT_TRUE(help->nextButton->IsVisible());
  // The arrow is still visible from the lab's five pages, but the unknown caller 99 has none, so
  // the click must leave the picture alone.
  Click(help->nextButton);
  EXPECT_TRUE(Shows(help->picture, Page("BotLab2"))) << "no pages to turn";
  log.clear();
  Click(help->closeButton);
  EXPECT_EQ(log, Log({"MAIN_MENU 0"}));
}

TEST_F(HelpTest, CreditsAndThePlaceholderScreensGoBackWhereTheyShould) {
  auto* credits = Show<CreditsScreen>("GAME_CREDITS");
  ASSERT_NE(credits, nullptr);
  EXPECT_TRUE(Shows(credits->picture, "\\Graphics\\Credits\\UI_Credits.bmp"));
  // The edges are written as position plus size: 488 wide and 400 high, ending at 564, 480.
  EXPECT_EQ(credits->picture->rect, (Rect{76, 80, 76 + 488, 80 + 400}));
  Click(credits->closeButton);
  EXPECT_EQ(log, Log({"MAIN_MENU 0"}));

  // A null back entry stands for a return to the options screen, which is built here and therefore
  // writes nothing to the log.
  const struct {
    const char* screen;
    const char* caption;
    const char* back;
  } cases[] = {{"INTRO", "Intro Screen", "GAME_SETUP 0"},
               {"END_FIGHT", "End Fight Screen", "GAME_SETUP 0"},
               {"OPTIONS_CONTROLS", "Control Options Screen", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    log.clear();
    auto* screen = Show<PlaceholderScreen>(c.screen);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(std::string(screen->captionLabel->GetCaption()), c.caption);
    EXPECT_EQ(screen->name, c.caption);
    // The caption is clicked before the Back button, while the screen is still current and a wrong
    // reaction would be seen as a change of screen.
    Click(screen->captionLabel);
    EXPECT_EQ(manager->CurrentScreen(), screen) << "the caption is no button";
    Click(screen->backButton);
    if (c.back) EXPECT_EQ(log, Log({c.back}));
    else EXPECT_EQ(manager->CurrentScreen(), manager->Screen(SCREEN_OPTIONS));
  }
}

}  // namespace
}  // namespace frontend
