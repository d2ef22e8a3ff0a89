// The match screen's services on the game object.
#pragma once

// Installs them (once); the match screen uses them from then on.
void InstallGameMatchScreenServices();
