/*
 * Runs the wager step: Activate builds the window once, slides the panel in and refreshes money
 * and wager, and WindowProc answers the buttons. The wager itself lives in the GameSetup; SetWager
 * clamps it, stores it there and shows it. Begin and Back do not switch screens directly: they
 * slide the panel out and leave a number with the slide's callback, and OnSlideEnd picks the next
 * screen by it.
 */
#include "screens/WagerScreen.h"

#include "core/ScreenSwitch.h"
#include "robots/Bot.h"
#include "robots/GameSetup.h"
#include "robots/MoneyAmount.h"
#include "robots/Player.h"
#include "screens/FrontEndServices.h"
#include "screens/ScreenKit.h"
#include "ui/ScreenManager.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiResources.h"

const char WagerScreen::kNoMoney[] = "У тебя не хватает денег на это соревнование.";

namespace {

constexpr uint32_t kSlideMs = 600;
constexpr int kMinWager = 100, kMaxWager = 10000;

}  // namespace

int ClampWager(int money, int wager) {
  if (money <= 0) return 0;
  // Too high wraps to the bottom and too low to the top: 10500 becomes 100, and 0 becomes 10000.
  if (wager > kMaxWager || wager > money) wager = kMinWager;
  else if (wager < kMinWager) wager = kMaxWager;
  if (wager <= money) return wager;
  // Reached when the end wrapped to is more than the money. Integer division rounds down: 2750
  // gives 2500, 750 gives 700, and exactly 1000 takes the finer step and stays 1000. With 50 the
  // result is 0, so the whole 50 is staked.
  const int r = money > 1000 ? money / 500 * 500 : money / 100 * 100;
  return r < kMinWager ? money : r;
}

int WagerScreen::Build() {
  hoverSound = UiHoverSound();
  clickSound = UiClickSound();
  if (!CreateScreenWindow(this, "Wager Screen")) return 0;
  topBar = CreateCommonPicture(0, 72, 0, this);
  bottomBar = CreateCommonPicture(0, 405, 0, this);
  titleBox = CreateCommonPicture(200, 0, 5, this);
  titleWindow = CreatePicture(titleBox, nullptr, 12, 32, 208, 24, "\\graphics\\Challenge\\UI_Title_Wager.bmp");
  wagerPanel = CreatePicture(this, "Wager", 160, 68, 328, 344, "\\graphics\\Challenge\\UI_Wager.bmp");
  // This caption is only a filler; Activate writes the real amount over it.
  moneyLabel = CreateBoldLabel("$50,000", 185, 183, 119, 22, wagerPanel);
  if (!moneyLabel->created) return 0;
  plusButton = CreateSetButton(290, 136, "\\graphics\\Challenge\\UI_Plus_N.bmp", wagerPanel);
  minusButton = CreateSetButton(180, 136, "\\graphics\\Challenge\\UI_Minus_N.bmp", wagerPanel);
  wagerLabel = CreateBoldLabel("", 210, 140, 70, 18, wagerPanel);
  if (!wagerLabel->created) return 0;
  wagerLabel->name = "100";
  if (GameSetup* setup = FrontEnd().Setup()) wagerLabel->SetCaption(setup->WagerText().c_str());
  navBar = CreateCommonPicture(290, 420, 6, this);
  helpButton = CreateSharedButton(13, 10, 16, navBar);
  backButton = CreateSharedButton(124, 10, 14, navBar);
  beginButton = CreateSharedButton(212, 10, 17, navBar);
  return 1;
}

int WagerScreen::Activate(int transition) {
  if (!created && !Build()) return 0;
  // A Build that stopped half way can leave the window created, and the next activation then skips
  // Build; this test catches the labels it never reached.
  if (!moneyLabel || !wagerLabel) return 0;
  // Going forward the panel comes in from the right, going back from the left. It is 328 wide, so
  // at x = -360 it ends at -32, fully out of view. Any other transition leaves it where it is.
  if (transition == kTransitionForward) SlideWindow(wagerPanel, kSlideMs, 1100, 68, 160, 68);
  else if (transition == kTransitionBack) SlideWindow(wagerPanel, kSlideMs, -360, 68, 160, 68);
  if (SurfaceImage* shared = SharedScreenImage()) SetBackground(shared);
  Player* player = FrontEnd().CurrentPlayer();
  moneyLabel->SetCaption(MoneyAmount(player ? player->GetMoney() : 0).ToString().c_str());
  // The stored wager goes through the clamp again, so it fits the money the player has now.
  if (GameSetup* setup = FrontEnd().Setup()) SetWager(setup->Wager());
  return 1;
}

void WagerScreen::SetWager(int wager) {
  GameSetup* setup = FrontEnd().Setup();
  if (!setup) return;
  Player* player = FrontEnd().CurrentPlayer();
  // Stored before the label is written, because the label's text is read back from the setup.
  setup->SetWager(ClampWager(player ? player->GetMoney() : 0, wager));
  wagerLabel->SetCaption(setup->WagerText().c_str());
}

void WagerScreen::OnSlideEnd(int data) {
  if (data == 1) SwitchScreen("MAIN_GAME", SCREEN_WAGER_SCREEN);
  else if (data == 2) SwitchScreen("CHOOSE_ARENA", kTransitionBack);
}

void WagerScreen::OnBegin() {
  FrontEndServices& game = FrontEnd();
  Player* player = game.CurrentPlayer();
  Bot* own = player ? player->GetCurrentBot() : nullptr;
  GameSetup* setup = game.Setup();
  if (!player || !setup) return;
  // The checks run in this order and the first that fails shows its message and ends the attempt,
  // with the panel still in place.
  if (!FitsMatchType(own)) {
    ShowMessageDialog(kNoFlagMessage, 0x10);
    return;
  }
  if (own && own->Flag()) {
    ShowMessageDialog(kDestroyedMessage, 0x10);
    return;
  }
  // A player in debt stakes 0, which is more than they have.
  if (setup->Wager() > player->GetMoney()) {
    ShowMessageDialog(kNoMoney, 0x10);
    return;
  }
  SlideWindow(wagerPanel, kSlideMs, 160, 68, -360, 68);
  wagerPanel->SetAnimCallback([this](int d) { OnSlideEnd(d); }, 1);
}

intptr_t WagerScreen::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message != WM_COMMAND) return UiWindow::WindowProc(message, wParam, lParam);
  const bool clicked = CommandCode(wParam) == NC_CLICKED;
  auto from = [&](const UiWindow* control) { return CommandFrom(wParam, lParam, control); };
  GameSetup* setup = FrontEnd().Setup();
  if (from(plusButton) || from(minusButton)) {
    if (clicked && setup) {
      const int w = setup->Wager();
      SetWager(from(plusButton) ? RaisedWager(w) : LoweredWager(w));
    }
    // Other notifications from the buttons are used up as well, without effect; only a click acts.
    return 1;
  }
  if (from(backButton)) {
    if (clicked) {
      SlideWindow(wagerPanel, kSlideMs, 160, 68, 1100, 68);
      wagerPanel->SetAnimCallback([this](int d) { OnSlideEnd(d); }, 2);
    }
    return 1;
  }
  if (from(helpButton)) {
    // Help switches at once, without a slide, so the panel keeps its place.
    if (clicked) SwitchScreen("GAME_HELP", SCREEN_WAGER_SCREEN);
    return 1;
  }
  if (from(beginButton)) {
    if (clicked) OnBegin();
    return 1;
  }
  return UiWindow::WindowProc(message, wParam, lParam);
}
