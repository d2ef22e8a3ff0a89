// Starting programs and opening documents, in place of the system shell's
// "execute" operation. Nothing goes through a command interpreter: a program
// is started with posix_spawn and an argument vector; a document, a folder or
// a web address is handed to the desktop's opener (xdg-open) as one argument.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits a parameter string into arguments by the rules Windows programs use
// for their command lines:
// - blanks and tabs outside quotes separate arguments;
// - a double quote starts or ends a quoted part (blanks inside are kept);
//   inside a quoted part two double quotes give one literal quote;
// - 2n backslashes before a quote give n backslashes and the quote keeps its
//   meaning; 2n + 1 backslashes before a quote give n backslashes and a
//   literal quote; backslashes not before a quote are literal.
// Nothing else is special: no variables, no wildcards, no redirections.
std::vector<std::string> SplitCommandLine(std::string_view params);

// The scheme of a web or mail address ("http", "https", "mailto"), lower
// case; empty when the text does not begin with a scheme and a colon (a
// one-letter scheme is a drive name, not a scheme).
std::string UrlScheme(std::string_view text);

struct StartRequest {
  std::string target;                // a native path (absolute) or an address
  std::vector<std::string> args;     // the program's arguments (not argv[0])
  std::string workDir;               // the program's working folder; empty: ours
};

// What ShellExecute would do, on Linux:
// - an address with scheme http, https or mailto goes to the opener;
//   any other scheme is refused;
// - an existing regular file with execute permission is started;
// - any other existing file or folder goes to the opener (its parameters are
//   not passed: the opener takes one argument);
// - anything else fails.
// True when the program or the opener was started; error says why not.
[[nodiscard]] bool ShellExecute(const StartRequest& request, std::string* error);

// Starts a program directly (no opener, no shell): argv[0] is the path. The
// child gets its own session, standard input from /dev/null and none of our
// other descriptors. True when it was started.
[[nodiscard]] bool SpawnProgram(const std::string& path, const std::vector<std::string>& args, const std::string& workDir,
                                std::string* error);

// The desktop opener: "xdg-open" found on PATH, unless a test set another.
std::string DesktopOpener();

// Collects finished children, so that none stays a zombie.
void ReapChildren();

// A program file found on PATH (name without a slash); empty when none.
std::string FindOnPath(const std::string& name);

}  // namespace platform
