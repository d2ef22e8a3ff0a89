// The services the Bot Lab and the Bot Manager take from the game object:
// the current player, the robot views' camera and drawing, the pointer.
#pragma once

// Installs them while on; off gives the screens their plain services again.
void InstallGameLabServices(bool on);
