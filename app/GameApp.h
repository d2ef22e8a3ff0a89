// The game program: start-up, the message loop and the exit processing.
#pragma once

class CMainFrame;

class GameApp {
 public:
  GameApp() = default;
  virtual ~GameApp();

  // Nonzero when the program may run.
  virtual int InitInstance();
  // The message loop; returns the exit code of ExitInstance.
  virtual int Run();
  virtual int ExitInstance();

  CMainFrame* MainFrame() const { return frame_; }
  // Runs the whole program as the system would: start, loop, exit.
  int Main();

  static GameApp* Current();

 private:
  CMainFrame* frame_ = nullptr;
  int exitCode_ = 0;
  bool exited_ = false;
};

// Handles at most one waiting message, then runs one frame; the interface's
// modal waits call it on every pass.
void PumpPendingMessage();
// 1 when the required data file is found, 0 when the user gives up.
int CheckRequiredFile();
