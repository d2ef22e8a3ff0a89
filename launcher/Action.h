// Actions (a named operation with up to five text arguments) and macros
// (named lists of actions), as scene files write them.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

class Profile;

enum ActionType : int {
  kActNone = 0,
  kActMacro,
  kActCreate,
  kActDestroy,
  kActText,
  kActDefText,
  kActPicture,
  kActDefPicture,
  kActColor,
  kActDefColor,
  kActNew,
  kActRun,
  kActTopText,
  kActExit,
  kActMsgOK,
  kActMsgOKCancel,
  kActMsgYesNo,
  kActCheckReg,
  kActRunRegExe,
  kActRunRegDir,
  kActOpenAVI,
  kActPlayAVI,
  kActStopAVI,
  // Runs the macro Arg1 when the scene is shown in a window, Arg2 when in
  // full screen, so that a scene can say which it got.
  kActCheckFullScreen,
  kActionCount
};

using ActionArgs = std::array<std::string, 5>;

// The name of an action type as scene files write it; the type of a name
// (compared without regard to case), -1 for none.
const char* ActionName(int type);
int ActionTypeFromName(std::string_view name);

struct CAction {
  int type = kActNone;
  ActionArgs args;

  // Reads the action named by key in section: its type from the key's value
  // and its arguments from key + "Arg1" .. key + "Arg5". False (the action
  // left as it was) when the key has no value. An unknown name is reported
  // in a message box and read as None.
  bool ParseAction(std::string_view key, std::string_view section, const Profile& file);
};

struct CMacro {
  std::string name;
  std::vector<CAction> steps;

  // Every line of the section is a step named by its key, in line order,
  // except the key Type and the argument keys (ending in Arg1 .. Arg5).
  void ReadMacro(std::string_view section, const Profile& file);
};

}  // namespace launcher
