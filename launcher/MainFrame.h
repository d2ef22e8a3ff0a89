// The launcher's main window: it loads a scene file, builds the window and
// the scene's elements from it, reports the elements' mouse-over, mouse-out
// and click as item messages and answers each by running the element's
// action through the action interpreter.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "launcher/Action.h"
#include "launcher/Elements.h"
#include "launcher/Picture.h"
#include "launcher/Widgets.h"

namespace launcher {

// Item message parameters: the notification and the element id (1000 and
// up; the background picture's 101 is answered by nothing).
constexpr int kFirstElementId = 1000;
constexpr int kBackgroundId = 101;
// At most this many DoAction calls are nested.
constexpr int kMaxNesting = 8;
// At most this many actions run for one mouse event or one scene build, so
// that macros calling each other many times over cannot hang the launcher.
constexpr int kActionBudget = 10000;
// At most this many scenes are loaded one after another by New without the
// user doing anything in between.
constexpr int kMaxSceneSwitches = 8;

class CMainFrame {
 public:
  // programFolder: native, ending in '/'.
  explicit CMainFrame(std::string programFolder);
  ~CMainFrame();
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // Start-up: loads "root.ini", creates the window (which builds the scene
  // and runs its StartMacro) and shows it. False when no window can be had.
  bool Start();
  // The message loop, until the window closes. Returns the exit code.
  int Run();
  // One event as the loop hands it on, then every item message it caused.
  void HandleEvent(const platform::gui::Event& e);
  // Runs the queued item messages and a requested close (tests call this
  // after posting messages themselves).
  void DispatchPosted();
  // Timed work (video pictures, tooltips); returns the next tick at which
  // there is some (0: none).
  uint32_t Tick(uint32_t now);
  bool Closed() const { return closed_; }

  // Reads a scene file into the lists; 1 when its elements were read.
  int LoadScene(const std::string& name);
  // Turns the loaded scene into the window and runs its [General] Macro.
  int BuildScene();
  void ClearScene();
  int OnItemMessage(int notification, int id);
  // The action interpreter: 1 go on, -1 stop the calling macro.
  int DoAction(int type, const ActionArgs& args);

  // Queues an item message (or a close request) behind those waiting.
  void PostItemMessage(int notification, int id);
  void PostClose();

  // The file a scene names, inside the program folder (native path); empty
  // when it is refused (absolute, "..") or missing.
  std::string ResolveFile(const std::string& nameCp1251) const;
  const std::string& ProgramFolder() const { return programFolder_; }
  Host* MainHost() const { return host_.get(); }

  // What tests look at.
  const std::vector<std::unique_ptr<CiItem>>& Elements() const { return elements_; }
  const std::vector<std::unique_ptr<CMacro>>& Macros() const { return macros_; }
  const std::vector<std::unique_ptr<CTopTextItem>>& TopTexts() const { return topTexts_; }
  CiItem* FindElement(std::string_view name) const;
  CMacro* FindMacro(std::string_view name) const;
  CTopTextItem* FindTopText(std::string_view name) const;
  const std::string& Caption() const { return caption_; }
  const std::string& SceneFilePath() const { return sceneFilePath_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool FullScreen() const { return fullScreen_; }
  bool HasBackground() const { return background_ != nullptr; }
  int Nesting() const { return nesting_; }

 private:
  int RunTopLevel(int type, const ActionArgs& args);
  void ApplySceneSwitches();
  int Perform(int type, const ActionArgs& args);
  int RunMacroArg(const std::string& name);
  int RunProgram(const ActionArgs& args);
  int RegistryAction(int type, const ActionArgs& args);
  void ReadGeneral(const Profile& file);
  void PlaceWindow(int frameLeft, int frameTop, int extraWidth, int extraHeight);
  void CloseWindow();
  void ShowAbout();

  struct Posted {
    bool close = false;
    int notification = 0;
    int id = 0;
  };

  std::string programFolder_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<BackgroundPicture> background_;

  // [General] of the current scene.
  std::string caption_ = "Gatelume";
  int x_ = -1, y_ = -1, width_ = 600, height_ = 420;
  std::string sceneFilePath_;
  int pictureUsage_ = 2;
  std::string picture_;
  std::string macro_;
  std::string startMacro_;
  bool fullScreen_ = false;

  std::vector<std::unique_ptr<CiItem>> elements_;
  std::vector<std::unique_ptr<CMacro>> macros_;
  std::vector<std::unique_ptr<CTopTextItem>> topTexts_;

  std::deque<Posted> posted_;
  int nesting_ = 0;
  int actionsThisRun_ = 0;
  bool budgetReported_ = false;
  bool running_ = false;
  std::optional<std::string> pendingScene_;
  bool closed_ = false;
};

}  // namespace launcher
