#include "match/protocol/NetGame.h"
