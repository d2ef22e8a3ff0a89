// The multiplayer host screen: opens a network game whenever none is open,
// shows this machine's address, the game's settings, the players who have
// joined and a log with a chat line; Begin Game starts the match on every
// machine, Back closes the game.
#pragma once
#include <cstdint>
#include <string>

#include "screens/MultiplayKit.h"

class UiLabel;
class UiList;
class UiScrollBar;

class MultiplayHostScreen : public MultiplayPanelScreen {
 public:
  static const char kUnavailableText[];

  // Set once the host has created a game; the game object clears it whenever
  // it ends a session.
  static uint8_t gameCreated;
  // For scripted starts: when this many players (the host included) are in
  // the game, Begin Game runs by itself, once. 0: never.
  static int autoBeginPlayers;

  MultiplayHostScreen();

  int Activate(int transition) override;
  void OnNavHelp() override;
  void OnNavNext() override { StartGame(); }
  void OnNavBack() override { CloseGame(); }

  void ShowGameSettings();
  void CreateGame();
  void StartGame();
  void CloseGame();
  void OnSlideOutDone(int data);
  void SendChatLine();
  void RefreshPlayerList();

  UiLabel* addressLabel = nullptr;
  UiLabel* arenaLabel = nullptr;
  UiLabel* timeLabel = nullptr;
  UiLabel* matchTypeLabel = nullptr;
  UiList* playerList = nullptr;
  ChatInputBox* chatLine = nullptr;
  UiLabel* logLabel = nullptr;
  UiScrollBar* logScrollBar = nullptr;

 private:
  int Build();
  intptr_t Handle(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& toBase) override;
};
