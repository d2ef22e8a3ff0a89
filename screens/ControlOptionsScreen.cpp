/*
 * Loads the shared picture only after the placeholder base has activated.
 */
#include "screens/ControlOptionsScreen.h"

#include "screens/ScreenKit.h"

int ControlOptionsScreen::Activate(int transition) {
  if (!PlaceholderScreen::Activate(transition)) return 0;
  LoadSharedScreenPicture("Main Menu.bmp");
  return 1;
}
