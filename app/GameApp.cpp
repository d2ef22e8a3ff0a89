#include "app/GameApp.h"

#include "core/DataFileLocator.h"
#include "app/Game.h"
#include "app/MainFrame.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/Window.h"

namespace {
GameApp* g_app = nullptr;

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
  FindDataFile("\\Graphics\\cursor.bmp", &found);
  while (!found) {
    platform::Window* window = g_app && g_app->MainFrame() ? g_app->MainFrame()->Window() : nullptr;
    int answer = platform::MessageBox(window,
                                      "The program could not find an application required file.\n"
                                      "Please insert the Brawlworks CD-ROM and click \"OK\"",
                                      "Brawlworks", platform::MB_OKCANCEL | platform::MB_ICONWARNING);
    if (answer == platform::IDCANCEL) return 0;
    FindDataFile("\\Graphics\\cursor.bmp", &found);
  }
  return 1;
}

int GameApp::InitInstance() {
  g_app = this;
  if (!platform::Init()) return 0;
  frame_ = new CMainFrame();
  if (!frame_->Create()) return 0;
  frame_->SetWindowMode(0, 640, 480);
  GetDataFileLocator();
  ConfigureDataFileLocator("SOFTWARE\\Vantorel\\Brawlworks", "INSTALLTYPE", "FULLINSTALLPATH",
                           "MINIMALINSTALLPATH", "", 0);
  if (!CheckRequiredFile()) return 0;
  Game& game = Game::Instance();
  game.SetClientSize(640, 480);
  game.SetMainWindow(frame_->Window());
  return game.Init() ? 1 : 0;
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
