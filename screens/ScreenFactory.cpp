#include "screens/ScreenFactory.h"

#include "screens/PlaceholderScreen.h"
#include "ui/ScreenManager.h"

UiWindow* CreateScreen(int id) {
  if (id < 0 || id >= SCREEN_COUNT || id == SCREEN_SPLASH || id == SCREEN_NONE) return nullptr;
  // Until each screen's own page is built, a plain page of its own colour.
  const uint32_t colour = id == SCREEN_MAIN_MENU ? 0x1C232B : 0x20262E + static_cast<uint32_t>(id) * 0x020100;
  return new PlaceholderScreen(ScreenManager::ScreenName(id), colour);
}
