// The new-player dialog of the player selection: a name box with OK and
// Cancel. OK creates the player's folder, makes the player current and
// loads it; a name that cannot be a player's, or a player that cannot be
// made, is refused with a message and the dialog stays open.
#pragma once
#include <string>

#include "ui/controls/UiDialog.h"

class UiButton;
class UiTextBox;

class NewPlayerDialog : public UiDialog {
 public:
  // What the name box holds until it is first clicked.
  static const char kPlaceholder[];
  // Shown when the name is empty or blank, when it cannot be a player's
  // name, when a player of that name exists, and when the player's folder
  // cannot be made.
  static const char kNameRefused[];
  static const char kNameInvalid[];
  static const char kNameTaken[];
  static const char kNotCreated[];

  NewPlayerDialog(int x, int y, const char* picturePath, UiWindow* parent);
  // Puts the placeholder back into the name box; 1.
  int Activate(int transition) override;
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  // Whether a typed name can be a player's: the roster's rule of names.
  static bool NameAcceptable(const std::string& name);

  int hoverSound = -1;
  int clickSound = -1;
  UiButton* okButton = nullptr;
  UiButton* cancelButton = nullptr;
  UiTextBox* nameBox = nullptr;

 private:
  // OK or Enter: 1 when the player was made, 0 when the name was refused.
  int Confirm();
};
