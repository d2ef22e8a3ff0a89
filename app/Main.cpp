// The game program.
#include "app/GameApp.h"

int main() {
  GameApp app;
  return app.Main();
}
