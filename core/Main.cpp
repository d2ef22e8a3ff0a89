// The game program.
#include "core/GameApp.h"

int main() {
  GameApp app;
  return app.Main();
}
