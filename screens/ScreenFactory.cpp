#include "screens/ScreenFactory.h"

#include "screens/BotLabScreen.h"
#include "screens/BotManagerScreen.h"
#include "screens/ControlOptionsScreen.h"
#include "screens/CreditsScreen.h"
#include "screens/FrontEndScreens.h"
#include "screens/GraphicsOptionsScreen.h"
#include "screens/HelpScreen.h"
#include "screens/MainGameScreen.h"
#include "screens/MultiplayHostScreen.h"
#include "screens/MultiplayJoinScreen.h"
#include "screens/MultiplayScreen.h"
#include "screens/OptionsScreen.h"
#include "screens/PlaceholderScreen.h"
#include "screens/SoundOptionsScreen.h"
#include "ui/ScreenManager.h"

UiWindow* CreateScreen(int id) {
  if (UiWindow* frontEnd = CreateFrontEndScreen(id)) return frontEnd;
  switch (id) {
    case SCREEN_INTRO: return new IntroScreen();
    case SCREEN_OPTIONS: return new OptionsScreen();
    // The panels on their own: kept in the table, built by no activation.
    case SCREEN_OPTIONS_GRAPHICS: return new GraphicsOptionsScreen();
    case SCREEN_OPTIONS_SOUND: return new SoundOptionsScreen();
    case SCREEN_OPTIONS_CONTROLS: return new ControlOptionsScreen();
    // Every fight of the front end begins here: the match screen takes this
    // entry once it is there.
    case SCREEN_END_FIGHT: return new EndFightScreen();
    case SCREEN_GAME_HELP: return new HelpScreen();
    case SCREEN_GAME_CREDITS: return new CreditsScreen();
    case SCREEN_BOT_LAB: return new BotLabScreen();
    case SCREEN_BOT_MANAGER: return new BotManagerScreen();
    case SCREEN_MAIN_GAME: return new MainGameScreen();
    case SCREEN_MULTIPLAY: return new MultiplayScreen();
    case SCREEN_MULTIPLAY_HOST: return new MultiplayHostScreen();
    case SCREEN_MULTIPLAY_JOIN: return new MultiplayJoinScreen();
    default: break;
  }
  // Splash and none have no page of their own.
  return nullptr;
}
