/*
 * Gives the match screen one global way to reach the game: the installed services object when
 * there is one, otherwise a shared neutral instance.
 */
#include "screens/MatchScreenServices.h"

#include "core/math/Random.h"
#include "robots/GameSetup.h"
#include "screens/ScreenKit.h"

std::string MatchScreenServices::CurrentPlayerFilePath() {
  GameSetup* setup = Setup();
  return setup ? setup->CurrentPlayerFilePath() : std::string();
}

int MatchScreenServices::Random() { return GameRand(); }

void MatchScreenServices::PlaySoundOnce(const char* path) { PlayInterfaceSound(path); }

namespace {
MatchScreenServices g_neutral;
MatchScreenServices* g_services = nullptr;
}  // namespace

// The pointer is kept, not owned, so the object must outlive its installation.
void SetMatchScreenServices(MatchScreenServices* services) { g_services = services; }

MatchScreenServices& MatchScreenGame() { return g_services ? *g_services : g_neutral; }
