// gatelume3: the launcher. It reads no command line: everything it shows and
// does comes from the scene files in its own folder, beginning with root.ini.
#include <unistd.h>

#include <cstdio>

#include "launcher/MainFrame.h"
#include "platform/Platform.h"

int main() {
  if (!platform::Init()) {
    std::fprintf(stderr, "gatelume3: no display can be used\n");
    return 1;
  }
  // The program's folder holds the scenes and is the programs' current folder.
  const std::string folder = platform::ExecutableFolder();
  if (chdir(folder.c_str()) != 0) std::perror("gatelume3: chdir");
  int code = 1;
  {
    launcher::CMainFrame frame(folder);
    if (frame.Start()) code = frame.Run();
  }
  platform::Shutdown();
  return code;
}
