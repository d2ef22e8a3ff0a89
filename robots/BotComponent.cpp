// Stand-in until the robot parts are built.
#include "robots/BotComponent.h"

int BotComponent::LoadDescriptions() { return 1; }
