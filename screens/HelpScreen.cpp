/*
 * Shows help pages in one picture that is kept between visits. Activate notes the caller's screen
 * id, and PageCount and PageFile work out from that id how many pages there are and which bitmap
 * each one is. TurnPage moves through them and ShowPage puts the page and the arrows on screen.
 * Close uses the same id to return to the caller.
 */
#include "screens/HelpScreen.h"

#include "core/ScreenSwitch.h"
#include "screens/ScreenKit.h"
#include "ui/ScreenManager.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiResources.h"

namespace {

// The number of entries here and in kJoinPages must agree with the 5 and 2 in PageCount, which is
// the bound PageFile checks before it indexes them.
constexpr const char* kBotLabPages[] = {"\\graphics\\Help\\UI_Help_BotLab1.bmp", "\\graphics\\Help\\UI_Help_BotLab2.bmp",
                                        "\\graphics\\Help\\UI_Help_BotLab3.bmp", "\\graphics\\Help\\UI_Help_BotLab4.bmp",
                                        "\\graphics\\Help\\UI_Help_BotLab5.bmp"};
constexpr const char* kJoinPages[] = {"\\graphics\\Help\\UI_Help_MPJoin1.bmp", "\\graphics\\Help\\UI_Help_MPJoin2.bmp"};

// Null means the screen has no single page, and PageCount turns it into 0. A screen added here
// needs no other change to get help.
const char* SinglePage(int callerScreen) {
  switch (callerScreen) {
    case SCREEN_MAIN_MENU: return "\\graphics\\Help\\UI_Help_main.bmp";
    case SCREEN_CHOOSE_BOT: return "\\graphics\\Help\\UI_Help_Selectrobots.bmp";
    case SCREEN_CHOOSE_ARENA: return "\\graphics\\Help\\UI_Help_SelectArena.bmp";
    case SCREEN_GAME_SETUP: return "\\graphics\\Help\\UI_Help_SelectGame.bmp";
    case SCREEN_MULTIPLAY_HOST: return "\\graphics\\Help\\UI_Help_MPHost.bmp";
    case SCREEN_WAGER_SCREEN: return "\\graphics\\Help\\UI_Help_Wager.bmp";
    case SCREEN_BOT_MANAGER: return "\\graphics\\Help\\UI_Help_BotManager.bmp";
    default: return nullptr;
  }
}

}  // namespace

int HelpScreen::PageCount(int caller) {
  if (caller == SCREEN_BOT_LAB) return 5;
  if (caller == SCREEN_MULTIPLAY_JOIN) return 2;
  return SinglePage(caller) ? 1 : 0;
}

const char* HelpScreen::PageFile(int caller, int p) {
  // The range test protects the arrays below: the join screen has 2 pages, so page 2 gives null.
  if (p < 0 || p >= PageCount(caller)) return nullptr;
  if (caller == SCREEN_BOT_LAB) return kBotLabPages[p];
  if (caller == SCREEN_MULTIPLAY_JOIN) return kJoinPages[p];
  return SinglePage(caller);
}

int HelpScreen::Activate(int transition) {
  // The window and its controls are made on the first visit and reused; the buttons are children
  // of the picture, so their positions are relative to it.
  if (!created) {
    hoverSound = UiHoverSound();
    clickSound = UiClickSound();
    if (!CreateScreenWindow(this, "Help Screen")) return 0;
    picture = CreatePicture(this, "Credits ", 36, 24, 568, 432, nullptr);
    closeButton = CreateSharedButton(475, 380, 9, picture);
    nextButton = CreateSharedButton(505, 349, 20, picture);
    previousButton = CreateSharedButton(475, 349, 21, picture);
  }
  callerScreen = transition;
  if (PageCount(callerScreen) > 0) {
    page = 0;
    ShowPage();
  } else if (!picture->Background()) {
    // Help asked for by a screen without pages of its own, before any other:
    // the main menu's page rather than an empty frame.
    page = 0;
    SetKeyedPicture(picture, SinglePage(SCREEN_MAIN_MENU));
    nextButton->SetVisible(0);
    previousButton->SetVisible(0);
  }
  SetBackground(SharedScreenImage());
  return 1;
}

void HelpScreen::ShowPage() {
  SetKeyedPicture(picture, PageFile(callerScreen, page));
  // With a single page there is nothing to turn to, so both arrows are hidden.
  const int arrows = PageCount(callerScreen) > 1 ? 1 : 0;
  nextButton->SetVisible(arrows);
  previousButton->SetVisible(arrows);
}

void HelpScreen::TurnPage(int step) {
  const int count = PageCount(callerScreen);
  if (count < 2) return;
  // Wraps both ways. Adding count keeps the sum from going negative: back from page 0 of 5 is (0 -
  // 1 + 5) % 5 = 4, forward from page 4 is (4 + 1 + 5) % 5 = 0.
  page = (page + step + count) % count;
  ShowPage();
}

intptr_t HelpScreen::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_COMMAND) {
    const bool close = CommandFrom(wParam, lParam, closeButton);
    const bool next = CommandFrom(wParam, lParam, nextButton);
    const bool previous = CommandFrom(wParam, lParam, previousButton);
    if (close || next || previous) {
      // Other notifications from these three buttons are taken as handled and do nothing.
      if (CommandCode(wParam) != NC_CLICKED) return 1;
      if (close) {
        // Back to the screen that asked; a caller without help pages (none
        // of the game's screens) gets the main menu rather than no way out.
        SwitchScreen(PageCount(callerScreen) > 0 ? ScreenManager::ScreenName(callerScreen) : "MAIN_MENU",
                     kTransitionNone);
      } else {
        TurnPage(next ? 1 : -1);
      }
      return 1;
    }
  }
  return UiWindow::WindowProc(message, wParam, lParam);
}
