/*
 * Gives the screens one access point to the game, falling back to a plain instance when none is
 * installed.
 */
#include "screens/FrontEndServices.h"

#include <cstdio>

#include "robots/Bot.h"
#include "ui/controls/UiWindow.h"

const char kNoFlagMessage[] = "Ты не можешь начать битву за флаги - у твоего робота нет флага!";
const char kDestroyedMessage[] = "Ты не можешь сразиться с этим роботом, он уничтожен.";

namespace {

// Not owned: the installed object must outlive its use or be replaced with null first.
FrontEndServices* g_installed = nullptr;

// Created on first use and kept, so its settings last between calls.
FrontEndServices& Plain() {
  static FrontEndServices plain;
  return plain;
}

}  // namespace

GameSetup* FrontEndServices::Setup() {
  UiServices* services = GetUiServices();
  return services ? services->Setup() : nullptr;
}

void FrontEndServices::SetupCurrentPlayer() {
  if (UiServices* services = GetUiServices()) services->SetupCurrentPlayer();
}

std::string FrontEndServices::TimeLimitText() {
  const int minutes = TimeLimit();
  if (minutes == 0) return "Нет";
  char text[40];
  std::snprintf(text, sizeof text, "%d мин.", minutes);
  return text;
}

void SetFrontEndServices(FrontEndServices* services) { g_installed = services; }

FrontEndServices& FrontEnd() { return g_installed ? *g_installed : Plain(); }

// Any match type but 0 passes, even with a null robot; in a flag battle null fails.
bool FitsMatchType(const Bot* robot) {
  return FrontEnd().MatchType() != 0 || (robot && robot->HasComponentNamed("Флаг"));
}
