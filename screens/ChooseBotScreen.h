// The robot choice: the player's robot on the left, turning in 3D with its
// name and status; on the right what the mode needs: the opponent in
// practice and challenge, the ladder step in the tournament, the join/host
// and protocol choice in multiplayer. Next leads to the arena choice (or the
// join screen); Begin starts a tournament fight at once.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ui/controls/UiWindow.h"

class Bot;
class UiButton;
class UiLabel;
class UiScrollBar;
class UiTextBox;
class UiToggleButton;

// A computer opponent of challenge, tournament and multiplayer mode.
struct OpponentRow {
  const char* file;
  const char* arena;
  int prize;
};
inline constexpr int kOpponentRows = 7;
extern const OpponentRow OpponentTable[kOpponentRows];
inline constexpr int kPracticeOpponents = 6;

// The row of the ladder level (1 to 7; a level out of range is brought into it).
const OpponentRow& LadderRow(int level);

class ChooseBotScreen : public UiWindow {
 public:
  static const char kNeedParts[];
  // "%s": the opponent's file.
  static const char kOpponentMissing[];
  static const char kOpponentBroken[];
  static const char kRobotName[];

  ChooseBotScreen();
  ~ChooseBotScreen() override;

  int Activate(int transition) override;
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // The screen, then the turning robots (and an open dialog over them).
  int Update(Image2D* surface, const Rect* destination, int extra) override;

  // Steps through the player's robots, passing over destroyed ones; with
  // none left (or none at all) a new empty robot is made current.
  void ShowOwnBot(int step);
  // Chooses the opponent (an index, or a step from the current one), loads
  // it and shows it.
  void SelectOpponent(int value, bool absolute);
  void ShowTournamentPicture();
  void BuildMultiplayerPanel();
  // The radio pairs; true when the command was one of them.
  bool OnRadioCommand(uintptr_t wParam, intptr_t lParam);
  void OnOwnPanelArrived(int data);
  // 1 arena choice; 2 back to the game setup; 3 the tournament fight; 4 the
  // join screen.
  void OnSlideEnd(int data);
  void OnNext();
  void OnBegin();
  // Why the opponent loaded last cannot fight (a message), empty when it can.
  const std::string& OpponentProblem() const { return opponentProblem_; }

  int hoverSound = -1;
  int clickSound = -1;
  UiButton* helpButton = nullptr;
  UiButton* nextButton = nullptr;
  UiButton* beginButton = nullptr;
  UiButton* backButton = nullptr;
  UiScrollBar* ownScrollBar = nullptr;
  UiScrollBar* opponentScrollBar = nullptr;
  UiWindow* ownPanel = nullptr;
  UiLabel* ownNameLabel = nullptr;
  UiLabel* opponentNameLabel = nullptr;
  UiButton* ownLeftArrow = nullptr;
  UiButton* ownRightArrow = nullptr;
  UiLabel* ownDescription = nullptr;
  UiWindow* opponentPanel = nullptr;
  UiButton* opponentLeftArrow = nullptr;
  UiButton* opponentRightArrow = nullptr;
  UiLabel* opponentDescription = nullptr;
  UiWindow* tournamentFrame = nullptr;
  UiLabel* tournamentPicture = nullptr;
  UiWindow* multiplayerPanel = nullptr;
  UiToggleButton* hostRadio = nullptr;
  UiToggleButton* joinRadio = nullptr;
  UiToggleButton* ipxRadio = nullptr;
  UiToggleButton* tcpIpRadio = nullptr;
  UiTextBox* gameNameBox = nullptr;
  UiWindow* titleWindow = nullptr;
  // 1 join, 2 host.
  int multiplayerRole = 1;
  // 0 IPX, 1 TCP/IP.
  int protocol = 0;
  std::unique_ptr<Bot> opponentBot;
  int opponentIndex = 0;
  std::string opponentFile;
  int modelsShown = 0;
  uint32_t spinClock = 0;

 private:
  int Build();
  void ShowText(UiLabel* label, UiScrollBar* bar, const std::string& text);
  // Shows the message with the error sound; false.
  bool Refuse(const char* text);
  // The right-hand window of the mode (null in no mode).
  UiWindow* ModeWindow(int mode) const;

  std::string opponentProblem_;
};
