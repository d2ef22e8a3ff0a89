#include "app/GameApp.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/Game.h"
#include "app/MainFrame.h"
#include "core/DataFileLocator.h"
#include "platform/Events.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "platform/gui/MessageWindow.h"

namespace {
GameApp* g_app = nullptr;
const char kCaption[] = "Brawlworks";

platform::Window* MainWindow() { return g_app && g_app->MainFrame() ? g_app->MainFrame()->Window() : nullptr; }

void Report(const std::string& textCp1251, unsigned icon) {
  platform::MessageBox(MainWindow(), textCp1251, kCaption, platform::MB_OK | icon);
}

// Frames are held to the display's refresh rate where the buffer swap does
// not wait for it; 60 Hz when the display does not say.
int FrameRateFor(const platform::Window* window) {
  const int rate = window ? window->RefreshRate() : 0;
  return rate >= 24 ? rate : 60;
}

// Handles one message: ours go to the main frame, the quit message is the caller's.
void Dispatch(const platform::Message& m) {
  if (g_app && g_app->MainFrame()) g_app->MainFrame()->WindowProc(m);
  else platform::DefaultWindowProc(m);
}
}  // namespace

GameApp* GameApp::Current() { return g_app; }

GameApp::~GameApp() {
  delete frame_;
  if (g_app == this) g_app = nullptr;
}

int CheckRequiredFile() {
  int found = 0;
  std::string path = FindDataFile("\\Graphics\\cursor.bmp", &found);
  while (!found) {
    int answer = platform::MessageBox(MainWindow(),
                                      "The program could not find an application required file.\n"
                                      "Please insert the Brawlworks CD-ROM and click \"OK\"",
                                      kCaption, platform::MB_OKCANCEL | platform::MB_ICONWARNING);
    if (answer == platform::IDCANCEL) return 0;
    path = FindDataFile("\\Graphics\\cursor.bmp", &found);
  }
  // Found is not enough: a file that cannot be read would leave the game
  // without a cursor, and no disc would help.
  std::string why;
  if (std::FILE* f = platform::OpenRegularFile(path, &why)) {
    std::fclose(f);
    return 1;
  }
  Report("The program could not read an application required file:\n" + platform::ShownPath(path) + "\n(" +
             platform::Utf8ToCp1251(why) + ")",
         platform::MB_ICONERROR);
  return 0;
}

int GameApp::InitInstance() {
  g_app = this;
  platform::gui::UseMessageWindows();
  if (!platform::Init()) {
    Report(platform::Utf8ToCp1251(platform::InitError()), platform::MB_ICONERROR);
    return 0;
  }
  frame_ = new CMainFrame();
  if (!frame_->Create()) {
    Report("Unable to Create the Main Window - Terminating Application", platform::MB_ICONERROR);
    return 0;
  }
  frame_->SetWindowMode(0, 640, 480);
  GetDataFileLocator();
  ConfigureDataFileLocator("SOFTWARE\\Vantorel\\Brawlworks", "INSTALLTYPE", "FULLINSTALLPATH",
                           "MINIMALINSTALLPATH", "", 0);
  if (!CheckRequiredFile()) return 0;
  // The settings, the players and the screenshots are written to the
  // current folder (the program folder); a player is told at once when that
  // cannot work, not after a session whose settings are then lost.
  if (int error = platform::FolderWriteError(".")) {
    Report("Brawlworks cannot write to its folder\n" + platform::ShownPath(".") + "\n(" +
               platform::Utf8ToCp1251(std::strerror(error)) +
               ").\nSettings, players and screenshots will not be saved.",
           platform::MB_ICONWARNING);
  }
  Game& game = Game::Instance();
  game.SetClientSize(640, 480);
  game.SetMainWindow(frame_->Window());
  if (!game.Init()) return 0;
  game.SetFrameRateLimit(FrameRateFor(frame_->Window()));
  return 1;
}

int GameApp::Run() {
  for (;;) {
    // Every waiting message is handled before the frame, so that a backlog
    // built up while the window was inactive never delays reactivation.
    bool quit = false;
    while (platform::PeekMessage()) {
      platform::Message m;
      if (!platform::GetMessage(m)) {
        exitCode_ = static_cast<int>(m.wParam);
        quit = true;
        break;
      }
      Dispatch(m);
    }
    if (quit) break;
    Game::Instance().Tick();
  }
  return ExitInstance();
}

int GameApp::ExitInstance() {
  if (exited_) return exitCode_;
  exited_ = true;
  // Only a game object that exists is shut down: making one here, after a
  // failed start, would write default settings over the player's.
  if (Game* game = Game::Existing()) game->Shutdown();
  DeleteDataFileLocator();
  delete frame_;
  frame_ = nullptr;
  platform::Shutdown();
  return exitCode_;
}

int GameApp::Main() {
  if (!InitInstance()) {
    if (frame_) frame_->DestroyWindow();
    ExitInstance();
    return 1;
  }
  return Run();
}

void PumpPendingMessage() {
  if (platform::PeekMessage()) {
    platform::Message m;
    if (!platform::GetMessage(m)) {
      // Quit inside a modal wait: close every dialog and let the outer loop see it too.
      if (Game* game = Game::Existing()) game->CloseModalDialogs();
      platform::PostMessage(m);
    } else {
      Dispatch(m);
    }
  }
  if (Game* game = Game::Existing()) game->Tick();
}
