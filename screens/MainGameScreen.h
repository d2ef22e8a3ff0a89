// The screen a fight is played on: it sets the match up when it becomes
// current, drives the match world once a frame, runs the countdown (get
// ready, begin, hide), draws the arena with the head-up display over it,
// turns the camera with the mouse, takes the match keys and the chat line,
// decides the end of the fight (knock-out, time limit, the exit dialog, a
// lost session), presents the trophy after a win and lets the player leave
// through the end-of-match dialogs, applying the result on the way out.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/HudQuad.h"
#include "ui/MatchResult.h"
#include "ui/MessagePanel.h"
#include "ui/TimedEventQueue.h"
#include "ui/controls/UiDialog.h"
#include "ui/controls/UiWindow.h"

class Bot;
class GameObject;
class UiButton;
class MatchScreenServices;
class MatchWorld;

// Play Again (MSG_LEAVE_MATCH 0) or Main Menu (1), at the bottom right.
class EndGameDialog : public UiDialog {
 public:
  EndGameDialog(const char* picturePath, UiWindow* parent);
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  UiButton* playAgainButton = nullptr;
  UiButton* mainMenuButton = nullptr;
};

// Yes (result 6) or No (7): leave the arena.
class ExitArenaDialog : public UiDialog {
 public:
  ExitArenaDialog(const char* picturePath, UiWindow* parent);
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  UiButton* yesButton = nullptr;
  UiButton* noButton = nullptr;
};

// The champion's last dialog: Main Menu only.
class FinalWinDialog : public UiDialog {
 public:
  FinalWinDialog(const char* picturePath, UiWindow* parent);
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  UiButton* mainMenuButton = nullptr;
};

class MainGameScreen : public UiWindow {
 public:
  // Match stages.
  static constexpr int kStageGetReady = 1;
  static constexpr int kStageBegin = 2;
  static constexpr int kStageHide = 3;
  static constexpr int kStageTrophy = 4;
  // Characters a chat line holds after its prefix, and lines received.
  static constexpr size_t kMaxChatText = 120;
  static constexpr size_t kMaxReceivedChat = 160;

  MainGameScreen();
  ~MainGameScreen() override;

  int Activate(int transition) override;
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  int OnMouseMove(int x, int y, uintptr_t flags) override;
  int OnLButtonDown(int, int, uintptr_t) override { return 1; }
  int OnLButtonUp(int, int, uintptr_t) override { return 1; }
  int Update(Image2D* surface, const Rect* destination, int extra) override;

  void OnTick();
  void AdvanceFrame(float dt);
  void RunMatchStage(int stage);
  // The fight's end (the result set before): see the class comment.
  void EndMatch(bool prize, bool forced);
  // Time-out: 1 the player took less damage, 2 more, 3 the same; sets the
  // damage bars' widths.
  int JudgeByDamage();
  // The decision on two damage totals: the outcome, and the widths of the
  // dealt and taken bars (the larger total gets the full 78 pixels).
  static int JudgeDamage(double playerDamage, double opponentDamage, float& dealtWidth, float& takenWidth);
  // A network fight's time-out, judged alike on every machine: the match id
  // of the one robot that took the least damage of all, 0 (a draw) when
  // several share the least. damage: match id and damage taken, per robot.
  static int32_t LeastDamaged(const std::vector<std::pair<int32_t, double>>& damage);
  void LeaveMatch(bool toMainMenu);
  // A pending result applied to the current player (also at shutdown).
  static void ApplyPendingResult();

  // Keys and chat.
  void OnMatchKey(int code);
  void SetChatOpen(bool open);
  void OnChatKey(int code);
  void AddChatLine(const std::string& text);
  void ToggleHelp();
  void OnPeerLeft(const std::string& name);
  void ToggleExitDialog();

  // The program-wide match flags.
  static bool MatchOver;
  static bool FightBegun;
  static bool EndPresentation;

  // Head-up display.
  HudQuad statusIcons[4];
  HudFlashQuad statusBars[4];
  HudBarGraph opponentBars;
  MessagePanel chatPanel, chatInputPanel, helpPanel, cameraNamePanel;
  HudClock matchClock;
  HudFadeQuad fadeQuad;
  TimedEventQueue stageQueue;
  HudQuadList resultBanner;
  HudClock fightTimeClock;
  HudMoneyCounter prizeCounter;
  HudQuad tiePicture, damageStrip, damageDealtBar, damageTakenBar;
  std::unique_ptr<GameObject> trophy;
  HudQuad trophyGlow, robotGlow;
  HudQuad readyPanel, getReadyCaption, beginCaption;
  HudQuad radioJamIcon, staticNoise;
  EndGameDialog* endGameDialog = nullptr;
  ExitArenaDialog* exitArenaDialog = nullptr;
  FinalWinDialog* finalWinDialog = nullptr;

  int previousScreen = 0;
  int playerStartHealth = 0, opponentStartHealth = 0;
  bool hasDiagnosticTransmitter = false;
  int result = 0;
  bool chatOpen = false;
  bool waitingForPeers = false;
  // The winning robot's name once the fight is decided; empty for a tie.
  std::string winnerName;
  // The set-up refused the fight (too few start points): said once, and the
  // player goes back.
  std::string setupError;

 private:
  MatchScreenServices& Game() const;
  Bot* LocalBot() const;
  Bot* OpponentBot() const;
  void SetUpHud();
  void ShowDialog(UiDialog* dialog);
  void HideDialog(UiDialog* dialog);
  void SetInterfaceCursor(bool on);
  void Schedule(int stage, float delay, float duration);
  void NotifyFightOver();
  // The fight's winner where it is not simply this program's robot or its
  // opponent (EndMatch names one of those by the result otherwise).
  void NoteWinner(const Bot* winner);
  void DrawHud();
  // The arena pass of a frame: the match world's models.
  void DrawMatchWorld(MatchWorld& match);
  float trophyAngle_ = 0.0f;
  bool setupReported_ = false;
  bool winnerNoted_ = false;
  // Every robot's health when the fight began, by match id.
  std::map<int32_t, int> startHealth_;
  // What this program proposes when a network fight's time runs out.
  int32_t TimeOutProposal() const;
};

// The create-once match screen.
MainGameScreen* GetMainGameScreen();
