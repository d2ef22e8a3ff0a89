/*
 * Puts the fight set up in the front end into words and shows them in a label. Activate builds the
 * window on first use, then writes the caption anew from the front end's services, with "?" where
 * the robot, the opponent or the arena is not set. WindowProc takes a released left button or a
 * typed character as the way out and leaves other messages to UiWindow.
 */
#include "tests/screens/MatchStandInScreen.h"

#include "core/ScreenSwitch.h"
#include "robots/Bot.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "screens/FrontEndServices.h"
#include "screens/ScreenKit.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiResources.h"

int MatchStandInScreen::Activate(int transition) {
  if (!created) {
    if (!CreateScreenWindow(this, "Main Game Screen")) return 0;
    fightLabel = CreateBoldLabel("", 40, 200, 560, 120, this);
    fightLabel->align = 1;
    fightLabel->wordBreak = 1;
    UiLabel* hint = CreateBoldLabel("Щёлкни мышью или нажми клавишу, чтобы вернуться в главное меню.", 40, 330, 560, 20,
                                    this);
    hint->align = 1;
  }
  startedFrom = transition;
  if (SurfaceImage* shared = SharedScreenImage()) SetBackground(shared);
  FrontEndServices& game = FrontEnd();
  GameSetup* setup = game.Setup();
  Player* player = game.CurrentPlayer();
  Bot* own = player ? player->GetCurrentBot() : nullptr;
  const char* modes[] = {"Тренировка", "Вызов", "Турнир", "Сетевая игра"};
  const int mode = game.GameMode();
  // The range check keeps a mode outside 0 to 3 from reading past the four names; it shows as "?"
  // instead.
  std::string text = std::string("БОЙ: ") + (mode >= 0 && mode < 4 ? modes[mode] : "?") + ". ";
  text += (own ? own->Name() : std::string("?")) + " против ";
  text += setup && setup->Opponent() ? setup->Opponent()->Name() : std::string("?");
  text += ". Арена: " + (setup && setup->CurrentArena() ? setup->CurrentArena()->DisplayName() : std::string("?"));
  // The time limit's text ends with its own point ("5 мин.") or is "Нет".
  text += ". Время: " + game.TimeLimitText();
  // Only mode 1, the challenge, is fought for a stake.
  if (mode == 1 && setup) text += " Ставка: " + setup->WagerText() + ".";
  fightLabel->SetCaption(text.c_str());
  return 1;
}

intptr_t MatchStandInScreen::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_LBUTTONUP || message == WM_CHAR) {
    SwitchScreen("MAIN_MENU", 0);
    return 1;
  }
  return UiWindow::WindowProc(message, wParam, lParam);
}
