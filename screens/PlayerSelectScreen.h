// The player selection: a panel of the main menu listing the roster's
// players, in which one is chosen as the current player, a new one made or
// one deleted. The main menu opens it without waiting and learns of its
// closing through MSG_PLAYER_SELECT_CLOSED.
#pragma once
#include <string>
#include <vector>

#include "ui/controls/UiDialog.h"

class ConfirmDialog;
class NewPlayerDialog;
class UiButton;
class UiList;

class PlayerSelectScreen : public UiDialog {
 public:
  // The list's id; its rows are 901, 902, ...
  static constexpr int kListId = 900;

  PlayerSelectScreen(int x, int y, const char* picturePath, UiWindow* parent);

  // Reads the roster again and lists it; 1.
  int Activate(int transition) override;
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  // The list made again from the roster, the current player first.
  void RebuildList();
  // Deletes the player of the checked row (its file and its then empty folder).
  void DeleteCheckedPlayer();
  // The checked row's name, empty for none.
  std::string CheckedName() const;

  int hoverSound = -1;
  int clickSound = -1;
  UiButton* okButton = nullptr;
  UiButton* cancelButton = nullptr;
  UiButton* newButton = nullptr;
  UiButton* deleteButton = nullptr;
  UiList* playerList = nullptr;
  NewPlayerDialog* newPlayerDialog = nullptr;
  ConfirmDialog* confirmDialog = nullptr;
  // The names of the rows, in order.
  std::vector<std::string> rowNames;

 private:
  // Tells the parent and hides the panel.
  void Close();
  // OK or Enter: the checked player becomes current, then Close.
  void Choose();
  void OnDeleteConfirmed();
};
