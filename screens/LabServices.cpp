/*
 * Chooses the services the lab screens talk to, installed ones or a plain default, and saves the
 * player through whichever is in use.
 */
#include "screens/LabServices.h"

#include <string>

#include "platform/Report.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "ui/controls/UiWindow.h"

namespace {

// Not owned: nothing here deletes it, so whoever installs services keeps them alive until they are
// replaced.
LabServices* g_installed = nullptr;

LabServices& Plain() {
  static LabServices plain;
  return plain;
}

}  // namespace

GameSetup* LabServices::Setup() {
  UiServices* services = GetUiServices();
  return services ? services->Setup() : nullptr;
}

void LabServices::SetupCurrentPlayer() {
  if (UiServices* services = GetUiServices()) services->SetupCurrentPlayer();
}

const char kSaveFailedText[] = "Не удалось сохранить игрока! Изменения не записаны.";

bool SavePlayerFile(Player* player) {
  GameSetup* setup = Lab().Setup();
  // Without a setup the path stays empty, which fails the next test before Save is reached.
  const std::string path = setup ? setup->CurrentPlayerFilePath() : std::string();
  if (!player || path.empty() || !player->Save(path)) {
    platform::Report("Brawlworks", "the player file \"" + path + "\" could not be written");
    return false;
  }
  return true;
}

void SetLabServices(LabServices* services) { g_installed = services; }

LabServices& Lab() { return g_installed ? *g_installed : Plain(); }
