// The services the front-end screens take from the game object: the current
// player, the settings of the next fight, quitting and the robot previews.
#pragma once

// Installs them while on; off gives the screens their plain services again.
void InstallGameFrontEnd(bool on);
