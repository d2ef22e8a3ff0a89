// What the front-end screens ask of the game around them: the roster and the
// current player, the game's settings for the next fight (mode, match type,
// time limit, hazards), quitting, and the 3D previews of robots. The program
// installs one that forwards to the game object; without one the screens
// use a plain instance that keeps the settings itself and draws nothing.
#pragma once
#include <string>

class Bot;
class GameObject;
class GameSetup;
class NetGame;
class NetSession;
class Player;

class FrontEndServices {
 public:
  virtual ~FrontEndServices() = default;

  // The interface's roster (UiServices::Setup) and its current player.
  virtual GameSetup* Setup();
  virtual Player* CurrentPlayer() { return nullptr; }
  // Loads the roster's current player as the game's current player.
  virtual void SetupCurrentPlayer();

  // Game mode: 0 practice, 1 challenge, 2 tournament, 3 multiplayer.
  virtual int GameMode() { return gameMode_; }
  virtual void SetGameMode(int mode) { gameMode_ = mode; }
  // 0 flag battle, 1 to the death.
  virtual int MatchType() { return matchType_; }
  virtual void SetMatchType(int type) { matchType_ = type; }
  // Minutes, 0 for none.
  virtual int TimeLimit() { return timeLimit_; }
  virtual void SetTimeLimit(int minutes) { timeLimit_ = minutes; }
  virtual int HazardsEnabled() { return hazardsEnabled_; }
  virtual void SetHazardsEnabled(int on) { hazardsEnabled_ = on; }
  // "%d мин." with the minutes, "Нет" for none.
  std::string TimeLimitText();

  // The network game: the game's session (made on first use; null where
  // there is none to make), whether one exists, its game-side handler
  // (null without a session), and its end (every player reported gone).
  virtual NetSession* Session() { return nullptr; }
  virtual bool HasSession() { return false; }
  virtual NetGame* Net() { return nullptr; }
  virtual void EndNetSession() {}

  // Ends the program through its message loop.
  virtual void Quit() { ++quitRequests; }

  // The robot previews: the camera and light of the front end with the
  // physics stopped; an object's model drawn in a viewport of the screen;
  // the queued models drawn (so that the next viewport starts clean).
  virtual void SetUpPreviewView() {}
  virtual void DrawModelInViewport(GameObject* object, int x, int y, int width, int height) {}
  virtual void RenderScene() {}

  int quitRequests = 0;

 private:
  int gameMode_ = 0;
  int matchType_ = 1;
  int timeLimit_ = 5;
  int hazardsEnabled_ = 1;
};

// Shown when a flag battle would begin with a robot that carries no flag,
// and when the player's robot is destroyed.
extern const char kNoFlagMessage[];
extern const char kDestroyedMessage[];
// Whether the robot can go into a fight of the chosen match type: a flag
// battle needs a part named "Флаг".
bool FitsMatchType(const Bot* robot);

// The installed services (null: a plain instance again); the services in use.
void SetFrontEndServices(FrontEndServices* services);
FrontEndServices& FrontEnd();
