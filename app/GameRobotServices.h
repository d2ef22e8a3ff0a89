// The services the robots take from the game object (models, textures, the
// physics world, the game parameters, the session's mode).
#pragma once

// Installs them while on; off restores the robots' neutral services.
void InstallGameRobotServices(bool on);
