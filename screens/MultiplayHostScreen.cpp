#include "screens/MultiplayHostScreen.h"

uint8_t MultiplayHostScreen::gameCreated = 0;
