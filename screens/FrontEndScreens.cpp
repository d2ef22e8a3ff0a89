/*
 * Maps a front-end screen id to a newly allocated screen object. Each call makes another one and
 * keeps no pointer to it, so the caller must hold on to the result.
 */
#include "screens/FrontEndScreens.h"

#include "screens/ChooseArenaScreen.h"
#include "screens/ChooseBotScreen.h"
#include "screens/GameSetupScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/WagerScreen.h"
#include "ui/ScreenManager.h"

UiWindow* CreateFrontEndScreen(int id) {
  switch (id) {
    case SCREEN_MAIN_MENU: return new MainMenuScreen();
    case SCREEN_GAME_SETUP: return new GameSetupScreen();
    case SCREEN_CHOOSE_BOT: return new ChooseBotScreen();
    case SCREEN_CHOOSE_ARENA: return new ChooseArenaScreen();
    case SCREEN_WAGER_SCREEN: return new WagerScreen();
    default: return nullptr;
  }
}
