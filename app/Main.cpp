// The game program.
#include <string>

#include "app/GameApp.h"
#include "platform/Platform.h"
#include "platform/Report.h"

int main() {
  // The game reads and writes beside itself wherever it is started from, as
  // its shortcut's start folder had it; the data-file locator and the files
  // named without a folder ("Components.txt", "Brawlworks.cfg", "save") all
  // count from the current folder.
  std::string why;
  if (!platform::EnterProgramFolder(&why))
    platform::Report("Brawlworks", "staying in the current folder, the program folder cannot be entered: " + why);
  GameApp app;
  return app.Main();
}
