/*
 * Lets the player pick an arena and the settings of the fight, then slides its panel away and
 * moves to another screen. Activate builds the controls if needed and refills them from
 * FrontEnd(), which holds match type, time limit, hazards and game mode; clicks handled in
 * WindowProc are written back there. The arena list belongs to GameSetup, and ShowArena steps it
 * and copies the current arena into the labels. To leave by a slide, WindowProc starts it and
 * gives the panel a callback, and that callback switches the screen.
 */
#include "screens/ChooseArenaScreen.h"

#include <algorithm>

#include "core/ScreenSwitch.h"
#include "robots/ArenaInfo.h"
#include "robots/Bot.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "screens/FrontEndServices.h"
#include "screens/ScreenKit.h"
#include "ui/ScreenManager.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiResources.h"
#include "ui/controls/UiScrollBar.h"
#include "ui/controls/UiToggleButton.h"

const char ChooseArenaScreen::kNoArena[] = "Нет ни одной арены: бой начать нельзя.";
const char ChooseArenaScreen::kFirstArena[] = "th1L1";

namespace {

constexpr uint32_t kSlideMs = 600;
// The resting place of the arena panel: slides in end here and slides out start here.
constexpr int kPanelX = 120, kPanelY = 65;

}  // namespace

// Steps of 5 down to 5, then of 2, stopping at 0: 10, 5, 3, 1, 0. From 1 the step gives -1, which
// is raised to 0.
int ChooseArenaScreen::ShorterTimeLimit(int minutes) {
  const int t = minutes <= 5 ? minutes - 2 : minutes - 5;
  return std::max(t, 0);
}

// Climbs the same steps that ShorterTimeLimit goes down: 0, 1, 3, 5, 10, 15, 20. At 20 it stays
// there.
int ChooseArenaScreen::LongerTimeLimit(int minutes) {
  int t;
  // Zero goes to 1 and not 2, which keeps the small values odd so that they meet 5.
  if (minutes <= 0) t = 1;
  else if (minutes < 5) t = minutes + 2;
  else t = minutes + 5;
  return std::min(t, 20);
}

int ChooseArenaScreen::Build() {
  hoverSound = UiHoverSound();
  clickSound = UiClickSound();
  titleWindow = CreateTitledScreen(this, "Choose Arena Screen", "\\graphics\\Select Arena\\UI_Title_SelectArena.bmp");
  if (!titleWindow) return 0;
  // The arena controls are children of this panel and travel with it when it slides; the
  // navigation bar belongs to the screen and stays put.
  arenaPanel = CreatePicture(this, nullptr, 35, 65, 400, 352, "\\graphics\\Select Arena\\UI_SelectArena.bmp");
  arenaNameLabel = CreateBoldLabel("Arena Name", 68, 167, 161, 18, arenaPanel);
  arenaNameLabel->textOffsetX = 3;
  arenaLeftArrow = CreateSharedButton(40, 162, 12, arenaPanel);
  arenaRightArrow = CreateSharedButton(232, 162, 13, arenaPanel);
  flagMatchRadio = CreateRadioButton(266, 123, arenaPanel);
  deathMatchRadio = CreateRadioButton(266, 106, arenaPanel);
  SetRadioPair(deathMatchRadio, flagMatchRadio);
  timeLabel = CreateBoldLabel(FrontEnd().TimeLimitText().c_str(), 296, 59, 60, 22, arenaPanel);
  if (!timeLabel->created) return 0;
  timeLabel->align = 1;
  timeLeftArrow = CreateSharedButton(265, 53, 12, arenaPanel);
  timeRightArrow = CreateSharedButton(363, 53, 13, arenaPanel);
  descriptionScrollBar = CreateTextScrollBar(238, 191, 76, false, arenaPanel);
  descriptionLabel = new UiLabel("Description", 43, 190, 192, 110, arenaPanel);
  descriptionLabel->normalFont = UiFontBlack;
  descriptionLabel->hoverFont = UiFontBlack;
  descriptionLabel->currentFont = UiFontBlack;
  descriptionLabel->textOffsetX = 2;
  descriptionLabel->wordBreak = 1;
  descriptionLabel->SetCaption("Description");
  previewLabel = new UiLabel("Preview", 43, 40, 208, 120, arenaPanel);
  hazardsCheckBox = new UiToggleButton(46, 308, "\\graphics\\Common\\UI_Checkbox_Deselect.bmp",
                                       "\\graphics\\Common\\UI_Checkbox_Deselect.bmp",
                                       "\\graphics\\Common\\UI_Checkbox_Disabled.bmp",
                                       "\\graphics\\Common\\UI_Checkbox_Select.bmp",
                                       "\\graphics\\Common\\UI_Checkbox_Select.bmp",
                                       "\\graphics\\Common\\UI_Checkbox_Disabled.bmp", arenaPanel);
  hazardsCheckBox->SetColorKey(kMagenta);
  hazardsCheckBox->SetHoverSound(hoverSound);
  hazardsCheckBox->SetClickSound(clickSound);
  UiWindow* navBar = CreateCommonPicture(290, 420, 6, this);
  helpButton = CreateSharedButton(13, 10, 16, navBar);
  backButton = CreateSharedButton(124, 10, 14, navBar);
  nextButton = CreateSharedButton(212, 10, 15, navBar);
  // Begin and Next share one spot; Activate shows one and hides the other according to the game
  // mode.
  beginButton = CreateSharedButton(212, 10, 17, navBar);
  arenaChosen = 0;
  return 1;
}

int ChooseArenaScreen::Activate(int transition) {
  if (!created && !Build()) return 0;
  // Null here means Build stopped before it reached this label, so the controls used below cannot
  // be relied on.
  if (!timeLabel) return 0;
  FrontEndServices& game = FrontEnd();
  const int type = game.MatchType();
  // Type 0 is the flag match and 1 the death match; with another value both buttons are off.
  flagMatchRadio->SetOn(type == 0);
  deathMatchRadio->SetOn(type == 1);
  switch (game.GameMode()) {
    case 0:
      SetKeyedPicture(titleWindow, "\\graphics\\Select Arena\\UI_Title_SelectArena.bmp");
      beginButton->SetVisible(1);
      nextButton->SetVisible(0);
      break;
    case 1:
      SetKeyedPicture(titleWindow, "\\graphics\\challenge\\UI_Title_ChallengeArena.bmp");
      beginButton->SetVisible(0);
      nextButton->SetVisible(1);
      break;
    case 3:
      SetKeyedPicture(titleWindow, "\\graphics\\multiplayer\\UI_Title_MultiplayerArena.bmp");
      beginButton->SetVisible(0);
      nextButton->SetVisible(1);
      break;
    // Another mode keeps the title and buttons as they were.
    default:
      break;
  }
  hazardsCheckBox->SetOn(game.HazardsEnabled() != 0);
  timeLabel->SetCaption(game.TimeLimitText().c_str());
  // Going forward the panel comes in from the right, going back from the left. With another
  // transition value it does not slide.
  if (transition == kTransitionForward) SlideWindow(arenaPanel, kSlideMs, 1200, kPanelY, kPanelX, kPanelY);
  else if (transition == kTransitionBack) SlideWindow(arenaPanel, kSlideMs, -360, kPanelY, kPanelX, kPanelY);
  if (SurfaceImage* shared = SharedScreenImage()) SetBackground(shared);
  if (GameSetup* setup = game.Setup()) {
    setup->BuildArenaList();
    // Only Begin sets arenaChosen. Until then each showing selects kFirstArena again; afterwards
    // the selection is not overridden here.
    if (!arenaChosen) setup->SelectArena(kFirstArena);
  }
  // Step 0 shows the selection without moving it. This and EnableStart come after the list is
  // built, since both read from it.
  ShowArena(0);
  EnableStart();
  return 1;
}

void ChooseArenaScreen::EnableStart() {
  GameSetup* setup = FrontEnd().Setup();
  // A missing setup counts as having no arenas.
  const int any = setup && setup->ArenaCount() > 0 ? 1 : 0;
  beginButton->SetEnabled(any);
  nextButton->SetEnabled(any);
}

void ChooseArenaScreen::ShowArena(int step) {
  GameSetup* setup = FrontEnd().Setup();
  if (!setup) return;
  setup->StepArena(step);
  const ArenaInfo* arena = setup->CurrentArena();
  // Without a current arena the labels keep their former contents.
  if (!arena) return;
  arenaNameLabel->SetCaption(arena->DisplayName().c_str());
  previewLabel->SetImage(arena->PreviewBitmap().c_str());
  descriptionLabel->SetCaption(arena->Description().c_str());
  // Read after the caption is set, because the line count belongs to the new text.
  descriptionScrollBar->maximum = descriptionLabel->lineCount;
  // Label and scroll bar are both reset: WindowProc copies the bar's position into firstLine, so
  // resetting the label alone would be undone by the next message.
  descriptionLabel->firstLine = 0;
  descriptionScrollBar->SetPosition(0);
}

bool ChooseArenaScreen::FlagCheck() {
  Player* player = FrontEnd().CurrentPlayer();
  // With no current player the match type is tested against a null robot.
  if (FitsMatchType(player ? player->GetCurrentBot() : nullptr)) return true;
  ShowMessageDialog(kNoFlagMessage, 0x10);
  return false;
}

void ChooseArenaScreen::OnTimeArrow(bool longer) {
  FrontEndServices& game = FrontEnd();
  const int t = game.TimeLimit();
  game.SetTimeLimit(longer ? LongerTimeLimit(t) : ShorterTimeLimit(t));
  // The text is fetched again from FrontEnd(), which owns the limit and its wording.
  timeLabel->SetCaption(game.TimeLimitText().c_str());
}

void ChooseArenaScreen::OnSlideEnd(int data) {
  if (data == 1) SwitchScreen("MAIN_GAME", SCREEN_CHOOSE_ARENA);
  else if (data == 2) SwitchScreen("CHOOSE_BOT", kTransitionBack);
}

void ChooseArenaScreen::OnWagerSlideEnd(int) { SwitchScreen("WAGER_SCREEN", kTransitionForward); }

void ChooseArenaScreen::OnHostSlideEnd(int) { SwitchScreen("MULTIPLAY_HOST", kTransitionForward); }

intptr_t ChooseArenaScreen::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Done ahead of the message test, so the text follows the scroll bar whatever the message is.
  descriptionLabel->firstLine = descriptionScrollBar->Position();
  if (message != WM_COMMAND) return UiWindow::WindowProc(message, wParam, lParam);
  // Below, a command from one of the screen's own controls returns 1 even when it is not a click;
  // only clicks have an effect.
  const bool clicked = CommandCode(wParam) == NC_CLICKED;
  auto from = [&](const UiWindow* control) { return CommandFrom(wParam, lParam, control); };
  FrontEndServices& game = FrontEnd();
  GameSetup* setup = game.Setup();
  const bool haveArena = setup && setup->CurrentArena();
  if (from(timeLeftArrow) || from(timeRightArrow)) {
    if (clicked) OnTimeArrow(from(timeRightArrow));
    return 1;
  }
  if (from(flagMatchRadio)) {
    if (clicked) {
      // If the other button is on, the choice really changes. If it is off, the flag match was
      // chosen already, and the button is set on again so that a second click cannot leave the
      // pair without a choice.
      if (deathMatchRadio->IsOn()) {
        deathMatchRadio->SetOn(0);
        game.SetMatchType(0);
      } else {
        flagMatchRadio->SetOn(1);
      }
    }
    return 1;
  }
  if (from(deathMatchRadio)) {
    if (clicked) {
      // Here the button's own state after the click decides: on means newly chosen, off means the
      // chosen button was clicked again and has to be put back on.
      if (deathMatchRadio->IsOn()) {
        flagMatchRadio->SetOn(0);
        game.SetMatchType(1);
      } else {
        deathMatchRadio->SetOn(1);
      }
    }
    return 1;
  }
  if (from(hazardsCheckBox)) {
    if (clicked) game.SetHazardsEnabled(hazardsCheckBox->IsOn());
    return 1;
  }
  if (from(backButton)) {
    if (clicked) {
      // Back leaves to the right and going on leaves to the left. The 2 handed to OnSlideEnd
      // selects CHOOSE_BOT.
      SlideWindow(arenaPanel, kSlideMs, kPanelX, kPanelY, 1200, kPanelY);
      arenaPanel->SetAnimCallback([this](int d) { OnSlideEnd(d); }, 2);
    }
    return 1;
  }
  if (from(helpButton)) {
    // Help switches at once, with no slide.
    if (clicked) SwitchScreen("GAME_HELP", SCREEN_CHOOSE_ARENA);
    return 1;
  }
  if (from(beginButton)) {
    if (clicked && game.GameMode() == 0) {
      // The arena is tested again at the click: EnableStart goes by the number of arenas, this by
      // whether one is current.
      if (!haveArena) ShowMessageDialog(kNoArena, 0x10);
      else if (FlagCheck()) {
        SlideWindow(arenaPanel, kSlideMs, kPanelX, kPanelY, -600, kPanelY);
        arenaPanel->SetAnimCallback([this](int d) { OnSlideEnd(d); }, 1);
        // Set only once the fight is really on its way, so a refused flag battle leaves it
        // unchanged.
        arenaChosen = 1;
      }
    }
    return 1;
  }
  if (from(nextButton)) {
    if (clicked) {
      const int mode = game.GameMode();
      if (!haveArena) {
        ShowMessageDialog(kNoArena, 0x10);
      } else if (mode == 1) {
        SlideWindow(arenaPanel, kSlideMs, kPanelX, kPanelY, -600, kPanelY);
        arenaPanel->SetAnimCallback([this](int d) { OnWagerSlideEnd(d); }, 0);
      } else if (mode == 3 && FlagCheck()) {
        // The type is taken from the radio button once more, so the host screen starts from what
        // is shown here.
        game.SetMatchType(deathMatchRadio->IsOn() ? 1 : 0);
        SlideWindow(arenaPanel, kSlideMs, kPanelX, kPanelY, -600, kPanelY);
        arenaPanel->SetAnimCallback([this](int d) { OnHostSlideEnd(d); }, 0);
      }
    }
    return 1;
  }
  if (from(arenaLeftArrow) || from(arenaRightArrow)) {
    if (clicked) ShowArena(from(arenaRightArrow) ? 1 : -1);
    return 1;
  }
  return UiWindow::WindowProc(message, wParam, lParam);
}
