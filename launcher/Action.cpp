/*
 * Turns the lines of a scene section into typed actions. ReadMacro walks the keys of a section and
 * hands each step's key to ParseAction, which looks the type up by name and collects the arguments
 * from the keys built on the same name.
 */
#include "launcher/Action.h"

#include "launcher/Messages.h"
#include "launcher/Profile.h"
#include "launcher/SceneValues.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

namespace launcher {
namespace {

// Indexed by ActionType, so the order must follow the enum exactly. A name left out would shift
// those after it and leave a null pointer at the end.
const char* const kNames[kActionCount] = {
    "None",       "Macro",     "Create",      "Destroy",  "Text",        "DefText",  "Picture",  "DefPicture",
    "Color",      "DefColor",  "New",         "Run",      "TopText",     "Exit",     "MsgOK",    "MsgOKCancel",
    "MsgYesNo",   "CheckReg",  "RunRegExe",   "RunRegDir", "OpenAVI",    "PlayAVI",  "StopAVI",
    "CheckFullScreen"};

}  // namespace

const char* ActionName(int type) { return type >= 0 && type < kActionCount ? kNames[type] : ""; }

int ActionTypeFromName(std::string_view name) {
  for (int i = 0; i < kActionCount; ++i)
    if (platform::EqualsNoCase(name, kNames[i])) return i;
  return -1;
}

bool CAction::ParseAction(std::string_view key, std::string_view section, const Profile& file) {
  const std::string value = file.GetString(section, key, "");
  if (value.empty()) return false;
  type = ActionTypeFromName(value);
  if (type < 0) {
    AppMessageBox("Unknown action type\n" + value, platform::MB_OK);
    type = kActNone;
  }
  for (int n = 0; n < 5; ++n) args[n] = file.GetString(section, std::string(key) + "Arg" + std::to_string(n + 1), "");
  if (type == kActText) UnfoldEscapes(args[1]);
  if (type == kActMsgOK || type == kActMsgOKCancel || type == kActMsgYesNo) UnfoldEscapes(args[0]);
  return true;
}

void CMacro::ReadMacro(std::string_view section, const Profile& file) {
  name = std::string(section);
  steps.clear();
  for (const std::string& line : file.SectionLines(section)) {
    const std::string key = line.substr(0, line.find('='));
    if (platform::EqualsNoCase(key, "Type")) continue;
    if (key.size() >= 4) {
      const std::string_view tail = std::string_view(key).substr(key.size() - 4);
      // OpenArg2 is an argument of the step Open and is skipped; OpenArg6 would count as a step of
      // its own.
      if (platform::EqualsNoCase(tail.substr(0, 3), "Arg") && tail[3] >= '1' && tail[3] <= '5') continue;
    }
    CAction step;
    // The result is not checked: a key without a value still adds a step, of type None.
    step.ParseAction(key, section, file);
    steps.push_back(std::move(step));
  }
}

}  // namespace launcher
