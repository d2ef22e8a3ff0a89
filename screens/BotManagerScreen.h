// The Bot Manager: the current player's stable. The robots by name, the
// selected one turning in a small view (stamped when it was destroyed in
// combat) with its record, the player's money and winnings; new robots,
// deleting one, wiping the player, and the way into the Bot Lab.
#pragma once
#include "ui/HudQuad.h"
#include "ui/controls/UiWindow.h"

class Bot;
class NewBotDialog;
class Player;
class UiButton;
class UiLabel;
class UiList;
class UiScrollBar;

class BotManagerScreen : public UiWindow {
 public:
  // The robot list's first row id, and the list's own.
  static constexpr int kFirstRowId = 460;
  static constexpr int kListId = 459;

  BotManagerScreen();
  ~BotManagerScreen() override;

  int Activate(int transition) override;
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  int Update(Image2D* surface, const Rect* destination, int extra) override;

  // The current robot (a new "Робот" when the player has none) shown.
  void ShowCurrentBot();
  void RebuildBotList();
  void UpdateDetails();
  // The seven lines of the details list for a robot.
  static std::vector<std::string> DetailLines(Bot& bot);
  // Wipes the player: a new player of the same name with one robot, saved,
  // then loaded as the current player. False (nothing changed) when it
  // could not be saved.
  bool ResetPlayer();

  Player* CurrentPlayer() const;
  Bot* CurrentBot() const;

  UiList* detailsList = nullptr;
  UiWindow* leftPanel = nullptr;
  UiWindow* rightPanel = nullptr;
  UiWindow* navBar = nullptr;
  UiWindow* titleBox = nullptr;
  UiWindow* titleText = nullptr;
  UiButton* helpButton = nullptr;
  UiButton* mainMenuButton = nullptr;
  UiButton* editButton = nullptr;
  UiLabel* nameLabel = nullptr;
  UiLabel* moneyLabel = nullptr;
  UiLabel* winningsLabel = nullptr;
  UiButton* newButton = nullptr;
  UiButton* deleteButton = nullptr;
  UiButton* resetButton = nullptr;
  UiList* robotList = nullptr;
  NewBotDialog* nameDialog = nullptr;
  bool showModel = true;
  HudQuad destroyedQuad;
  bool destroyed = false;

 private:
  void BuildControls();
  void RunNameDialog();
  // Saves the current player; says so when it cannot.
  bool SavePlayer();
  UiScrollBar* ListScrollBar(int height);
};
