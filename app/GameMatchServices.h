// What the match world takes from the game object: the settings, the local
// player, the session's network game, models, textures, the cameras and
// physics.
#pragma once

class MatchServices;

// The game's services for its match world (one for the program).
MatchServices* GameMatchServicesInstance();
