// gatelume3: the launcher. It reads no command line: everything it shows and
// does comes from the scene files in its own folder, beginning with root.ini.
#include <string>

#include "launcher/MainFrame.h"
#include "platform/Platform.h"
#include "platform/Report.h"
#include "platform/gui/MessageWindow.h"

int main() {
  // The program folder holds the scenes and is the current folder of what they start.
  std::string why;
  if (!platform::EnterProgramFolder(&why)) {
    platform::Report("gatelume3", "the program folder cannot be entered: " + why);
    return 1;
  }
  platform::gui::UseMessageWindows();
  if (!platform::Init()) {
    platform::Report("gatelume3", platform::InitError());
    return 1;
  }
  int code = 1;
  {
    launcher::CMainFrame frame(platform::ExecutableFolder());
    if (frame.Start()) code = frame.Run();
  }
  platform::Shutdown();
  return code;
}
