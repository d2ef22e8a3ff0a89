// The action interpreter of the main window: DoAction and what it runs.
#include "launcher/MainFrame.h"
#include "launcher/Messages.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/Text.h"

namespace launcher {

namespace reg = platform::registry;

namespace {

constexpr const char* kNestingMessage = "DoAction(): Too many nested sub actions\nCheck INI file for recursive macro";
constexpr const char* kBudgetMessage = "DoAction(): Too many actions in one run\nCheck INI file for looping macros";

bool IsFolder(const std::string& path) { return platform::KindOf(path) == platform::FileKind::kFolder; }

// A registry path split into its root and the rest.
struct RegPath {
  reg::Root root;
  std::string sub;
  std::string key;    // the sub-path before its last backslash ("" the root)
  std::string value;  // the sub-path after it
};

// The root must stand at the very start and match in case. "HKEY_CURRENT_USER\Software\App\Dir"
// gives the sub-path "Software\App\Dir", the key "Software\App" and the value "Dir". With an
// unknown root the user sees a message and the result is empty.
std::optional<RegPath> ParseRegPath(const std::string& path) {
  static const struct {
    const char* prefix;
    reg::Root root;
  } roots[] = {{"HKEY_CLASSES_ROOT\\", reg::Root::ClassesRoot},
               {"HKEY_CURRENT_USER\\", reg::Root::CurrentUser},
               {"HKEY_LOCAL_MACHINE\\", reg::Root::LocalMachine},
               {"HKEY_USERS\\", reg::Root::Users}};
  for (const auto& r : roots) {
    if (path.rfind(r.prefix, 0) != 0) continue;
    RegPath p{r.root, path.substr(path.find('\\') + 1), "", ""};
    const size_t last = p.sub.rfind('\\');
    // With no backslash left, or only a leading one, the whole sub-path is the value and the key
    // stays empty, which means the root itself.
    if (last == std::string::npos || last == 0) {
      p.value = p.sub;
    } else {
      p.key = p.sub.substr(0, last);
      p.value = p.sub.substr(last + 1);
    }
    return p;
  }
  AppMessageBox(
      "None of these specified at start of reg key:\nHKEY_CLASSES_ROOT\\\nHKEY_CURRENT_USER\\\n"
      "HKEY_LOCAL_MACHINE\\\nHKEY_USERS\\",
      platform::MB_OK);
  return std::nullopt;
}

// The root key always opens.
bool KeyOpens(reg::Root root, const std::string& key) { return key.empty() || reg::KeyExists(root, key); }

}  // namespace

// Starts the counters afresh for one run. Calling it from inside a running action would zero the
// nesting count under the outer calls; nested actions must go through DoAction.
int CMainFrame::RunTopLevel(int type, const ActionArgs& args) {
  nesting_ = 0;
  actionsThisRun_ = 0;
  budgetReported_ = false;
  running_ = true;
  const int result = DoAction(type, args);
  running_ = false;
  return result;
}

void CMainFrame::ApplySceneSwitches() {
  int switches = 0;
  while (pendingScene_ && !closed_) {
    // New whose scene runs New again, on and on, ends here.
    if (++switches > kMaxSceneSwitches) {
      pendingScene_.reset();
      RuntimeErrorBox(kNestingMessage);
      break;
    }
    // The request is copied and cleared before the new scene is built. Cleared afterwards, it
    // would wipe out a New that the scene itself asks for while it starts.
    const std::string name = *pendingScene_;
    pendingScene_.reset();
    ClearScene();
    LoadScene(name);
    BuildScene();
  }
}

// The result -1 stops the actions around this one; other results let them go on. Two limits guard
// a run. Nesting catches macros that call each other, the budget those that fan out: a macro of
// ten steps, each running a macro of ten, and those again, reaches 1111 actions at a nesting of
// only 4. Each way out takes nesting_ back down, while the action count only grows until the next
// run.
int CMainFrame::DoAction(int type, const ActionArgs& args) {
  if (++nesting_ > kMaxNesting) {
    --nesting_;
    RuntimeErrorBox(kNestingMessage);
    return -1;
  }
  if (++actionsThisRun_ > kActionBudget) {
    --nesting_;
    // One message per run is enough, however many actions are refused after the first.
    if (!budgetReported_) RuntimeErrorBox(kBudgetMessage);
    budgetReported_ = true;
    return -1;
  }
  // The arguments are copied: nothing the action does can take them away.
  const ActionArgs own = args;
  const int result = Perform(type, own);
  --nesting_;
  return result;
}

// An empty name means that no macro is wanted and counts as success. Named macros go through
// DoAction, so they count towards both limits.
int CMainFrame::RunMacroArg(const std::string& name) {
  if (name.empty()) return 1;
  return DoAction(kActMacro, ActionArgs{name});
}

// Names are compared without case and the first match wins, so a later element of the same name is
// never found here. The pointer is borrowed from the scene's list.
CiItem* CMainFrame::FindElement(std::string_view name) const {
  for (const auto& e : elements_)
    if (platform::EqualsNoCase(e->name, name)) return e.get();
  return nullptr;
}

CMacro* CMainFrame::FindMacro(std::string_view name) const {
  for (const auto& m : macros_)
    if (platform::EqualsNoCase(m->name, name)) return m.get();
  return nullptr;
}

CTopTextItem* CMainFrame::FindTopText(std::string_view name) const {
  for (const auto& t : topTexts_)
    if (platform::EqualsNoCase(t->name, name)) return t.get();
  return nullptr;
}

// A name that is not found is passed over with 1, so one missing element does not stop the rest of
// a macro.
int CMainFrame::Perform(int type, const ActionArgs& args) {
  switch (type) {
    case kActMacro: {
      CMacro* macro = FindMacro(args[0]);
      if (!macro) return 1;
      for (size_t i = 0; i < macro->steps.size(); ++i) {
        // The step is copied and the size read anew each time round, so the loop does not depend
        // on the macro staying unchanged while a step runs.
        const CAction step = macro->steps[i];
        // A -1 is handed on, so it ends not just this macro but each one that called it.
        if (DoAction(step.type, step.args) == -1) return -1;
      }
      return 1;
    }
    case kActCreate:
      if (CiItem* e = FindElement(args[0])) e->Create(0, *this);
      return 1;
    case kActDestroy:
      if (CiItem* e = FindElement(args[0])) e->Destroy();
      return 1;
    case kActText:
    case kActDefText:
    case kActPicture:
    case kActDefPicture:
    case kActColor:
    case kActDefColor:
    case kActOpenAVI:
    case kActPlayAVI:
    case kActStopAVI:
      if (CiItem* e = FindElement(args[0])) e->DoItemAction(type, args);
      return 1;
    case kActNew:
      // The scene changes once the running actions have all returned: the
      // macro or element that asked belongs to the old scene.
      pendingScene_ = args[0];
      // Ends the whole run, so no step after New acts on the scene that is about to go.
      return -1;
    case kActRun:
      return RunProgram(args);
    case kActTopText:
      if (CTopTextItem* t = FindTopText(args[0])) t->ShowTopText();
      return 1;
    case kActExit:
      PostClose();
      return -1;
    case kActMsgOK:
      AppMessageBox(args[0], platform::MB_OK);
      return 1;
    case kActMsgOKCancel: {
      const int answer = AppMessageBox(args[0], platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION);
      // Whatever answer is not OK, such as closing the box where that is possible, runs the second
      // macro.
      return RunMacroArg(answer == platform::IDOK ? args[1] : args[2]) == -1 ? -1 : 1;
    }
    case kActMsgYesNo: {
      const int answer = AppMessageBox(args[0], platform::MB_YESNO | platform::MB_ICONQUESTION);
      return RunMacroArg(answer == platform::IDYES ? args[1] : args[2]) == -1 ? -1 : 1;
    }
    case kActCheckReg:
    case kActRunRegExe:
    case kActRunRegDir:
      return RegistryAction(type, args);
    case kActCheckFullScreen:
      // The order differs from the message boxes: the macro for the windowed case comes first.
      return RunMacroArg(fullScreen_ ? args[1] : args[0]) == -1 ? -1 : 1;
    default:
      return 1;
  }
}

// Run: file, parameters, working folder, macro on success, macro on failure.
int CMainFrame::RunProgram(const ActionArgs& args) {
  const std::string& file = args[0];
  std::string target, error;
  // A URL or an absolute path is used as written, other names are resolved by ResolveFile. Scene
  // strings are in code page 1251 and the platform calls take UTF-8, hence the conversions.
  if (!platform::UrlScheme(file).empty()) {
    target = platform::Cp1251ToUtf8(file);
  } else if (!file.empty() && file[0] == '/') {
    target = platform::Cp1251ToUtf8(file);
  } else {
    target = ResolveFile(file);
    // A bare program name is looked for on the search path as well.
    if (target.empty() && file.find_first_of("/\\") == std::string::npos)
      target = platform::FindOnPath(platform::Cp1251ToUtf8(file));
  }
  std::string workDir = programFolder_;
  // With no folder named, the program starts in the program folder.
  if (!args[2].empty()) workDir = args[2][0] == '/' ? platform::Cp1251ToUtf8(args[2]) : ResolveFile(args[2]);
  bool ok = false;
  // The checks run in order and the first that fails sets the error; nothing is started unless
  // both pass.
  if (target.empty()) {
    error = "not found (names are looked up inside the program folder)";
  } else if (!IsFolder(workDir)) {
    error = "the working folder \"" + args[2] + "\" does not exist";
  } else {
    platform::StartRequest request{target, platform::SplitCommandLine(platform::Cp1251ToUtf8(args[1])), workDir};
    ok = platform::ShellExecute(request, &error);
  }
  if (!ok) Diagnostic("Run \"" + file + "\": " + platform::Utf8ToCp1251(error));
  // A failed start does not end the calling macro; it only selects the failure macro, whose own -1
  // is still handed on.
  return RunMacroArg(ok ? args[3] : args[4]) == -1 ? -1 : 1;
}

int CMainFrame::RegistryAction(int type, const ActionArgs& args) {
  const auto path = ParseRegPath(args[0]);
  if (!path) return 1;
  if (type == kActCheckReg) {
    // The path may name a key or a value. "Software\App" counts as present if there is a key App
    // under Software or, failing that, a value App in the key Software.
    bool present = KeyOpens(path->root, path->sub);
    if (!present && KeyOpens(path->root, path->key))
      present = reg::QueryValue(path->root, path->key, path->value).has_value();
    return RunMacroArg(present ? args[2] : args[1]) == -1 ? -1 : 1;
  }

  // RunRegExe and RunRegDir: the value must be a non-empty string.
  std::optional<reg::Value> value;
  if (KeyOpens(path->root, path->key)) value = reg::QueryValue(path->root, path->key, path->value);
  // A value of another type or an empty string is treated like a missing one and runs the macro in
  // args[3].
  if (!value || (value->type != reg::ValueType::String && value->type != reg::ValueType::ExpandString) ||
      value->size == 0 || value->text.empty())
    return RunMacroArg(args[3]) == -1 ? -1 : 1;

  std::string text = value->text;
  std::string file, workDir, error;
  // A relative value is taken against the program folder.
  auto native = [&](const std::string& v) {
    return v.empty() ? std::string() : v[0] == '/' ? platform::Cp1251ToUtf8(v) : ResolveFile(v);
  };
  if (type == kActRunRegDir) {
    // Takes off one closing separator, so "/games/" becomes "/games". The length test keeps a lone
    // "/" whole.
    if (text.size() > 1 && (text.back() == '\\' || text.back() == '/')) text.pop_back();
    workDir = native(text);
    if (!IsFolder(workDir)) {
      error = "the folder \"" + text + "\" does not exist";
    } else {
      // Joined with one separator; the file may not leave the folder.
      file = platform::ResolveDataPath(workDir, args[1]);
      if (file.empty()) error = "\"" + args[1] + "\" is not a file inside \"" + text + "\"";
    }
  } else {
    file = native(text);
    if (!platform::IsRegularFile(file)) {
      error = "\"" + text + "\" is not an existing file";
      // An empty file name is the sign that a check failed; the start below is then skipped and
      // the error reported.
      file.clear();
    } else {
      // The program runs in its own folder: "/opt/app/run" gives "/opt/app". For "/run" nothing is
      // left before the slash, so the root is put in.
      workDir = file.substr(0, file.rfind('/'));
      if (workDir.empty()) workDir = "/";
    }
  }
  bool ok = false;
  if (!file.empty()) {
    platform::StartRequest request{file, platform::SplitCommandLine(platform::Cp1251ToUtf8(args[2])), workDir};
    std::string why;
    ok = platform::ShellExecute(request, &why);
    if (!ok) error = platform::Utf8ToCp1251(why);
  }
  if (!ok) {
    Diagnostic(std::string(ActionName(type)) + " \"" + args[0] + "\": " + error);
    // A value that exists but leads to no started program is only reported: args[3] is for a
    // missing value, args[4] for a successful start.
    return 1;
  }
  return RunMacroArg(args[4]) == -1 ? -1 : 1;
}

}  // namespace launcher
