/*
 * Starts programs without a command interpreter and collects them once they end. ShellExecute
 * sorts the target: a program goes straight to SpawnProgram, while a document, folder or accepted
 * address goes there as the argument of the desktop opener. SpawnProgram records the pid of each
 * real start, and the list shrinks only when ReapChildren is called. One mutex guards the opener,
 * the hook and that list; it is not held while a hook runs or a process is started.
 */
#include "platform/Process.h"
#include "platform/ProcessTesting.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/Files.h"

extern char** environ;

namespace platform {
namespace {

std::mutex g_mutex;
std::string g_opener;
SpawnHook g_hook;
std::vector<pid_t> g_children;

bool IsExecutableRegularFile(const std::string& path) {
  return IsRegularFile(path) && ::access(path.c_str(), X_OK) == 0;
}

std::string ErrnoText(int err) { return std::strerror(err); }

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view params) {
  std::vector<std::string> args;
  std::string current;
  bool inArg = false, quoted = false;
  size_t i = 0;
  while (i < params.size()) {
    const char c = params[i];
    if (c == '\\') {
      size_t n = 0;
      while (i < params.size() && params[i] == '\\') {
        ++n;
        ++i;
      }
      // What a run of backslashes means depends on the character after it, so the whole run is
      // read first. Three before a quote give one backslash and a literal quote; two give one
      // backslash, and the next pass treats the quote as a delimiter.
      if (i < params.size() && params[i] == '"') {
        current.append(n / 2, '\\');
        if (n % 2 == 1) {
          current.push_back('"');
          ++i;
        }
        // An even count leaves the quote to the code below.
      } else {
        current.append(n, '\\');
      }
      inArg = true;
      continue;
    }
    if (c == '"') {
      // Set even though nothing is appended, so that "" yields an empty argument instead of
      // vanishing.
      inArg = true;
      // "a""b" becomes a"b: the pair adds one quote and the quoted part goes on.
      if (quoted && i + 1 < params.size() && params[i + 1] == '"') {
        current.push_back('"');
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    if ((c == ' ' || c == '\t') && !quoted) {
      if (inArg) args.push_back(std::move(current));
      current.clear();
      inArg = false;
      ++i;
      continue;
    }
    current.push_back(c);
    inArg = true;
    ++i;
  }
  if (inArg) args.push_back(std::move(current));
  return args;
}

std::string UrlScheme(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (alpha || (i > 0 && other)) {
      ++i;
      continue;
    }
    break;
  }
  if (i < 2 || i >= text.size() || text[i] != ':') return std::string();
  std::string scheme(text.substr(0, i));
  for (auto& ch : scheme) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return scheme;
}

void SetDesktopOpener(std::string program) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_opener = std::move(program);
}

std::string DesktopOpener() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_opener.empty()) return g_opener;
  }
  return FindOnPath("xdg-open");
}

void SetSpawnHook(SpawnHook hook) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_hook = std::move(hook);
}

std::string FindOnPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return std::string();
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    // An empty entry would mean the current folder; it is not searched.
    if (!dir.empty() && dir[0] == '/') {
      std::string candidate = dir + "/" + name;
      if (IsExecutableRegularFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return std::string();
}

bool SpawnProgram(const std::string& path, const std::vector<std::string>& args, const std::string& workDir,
                  std::string* error) {
  // Copied under the lock and called after its release, because the mutex is not recursive and a
  // hook may call functions here that lock it.
  SpawnHook hook;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    hook = g_hook;
  }
  if (hook) {
    if (hook(path, args, workDir)) return true;
    if (error) *error = "refused by the test";
    return false;
  }
  // The entries point into path and args, which must stay unchanged until posix_spawn returns; the
  // null pointer ends the vector.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // File actions run in the child in the order they are added. Descriptors 1 and 2 are left alone,
  // so the child shares our standard output and error.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  // Blocked and ignored signals stay so across exec. The empty mask and the default actions keep
  // our own SIGPIPE and SIGCHLD settings from reaching the program.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (rc != 0) {
    if (error) *error = ErrnoText(rc);
    return false;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  g_children.push_back(pid);
  return true;
}

bool ShellExecute(const StartRequest& request, std::string* error) {
  const std::string& target = request.target;
  if (target.empty()) {
    if (error) *error = "no file named";
    return false;
  }
  // The scheme is tested first, so a relative name with a colon such as notes:1 is refused as an
  // unknown scheme, not as a relative path.
  const std::string scheme = UrlScheme(target);
  if (!scheme.empty()) {
    if (scheme != "http" && scheme != "https" && scheme != "mailto") {
      if (error) *error = "addresses of the kind \"" + scheme + ":\" are not opened";
      return false;
    }
  } else {
    struct stat st;
    if (target[0] != '/') {
      if (error) *error = "not an absolute path";
      return false;
    }
    if (::stat(target.c_str(), &st) != 0) {
      if (error) *error = ErrnoText(errno);
      return false;
    }
    if (S_ISREG(st.st_mode) && ::access(target.c_str(), X_OK) == 0)
      return SpawnProgram(target, request.args, request.workDir, error);
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
      if (error) *error = "neither a file nor a folder";
      return false;
    }
  }
  const std::string opener = DesktopOpener();
  if (opener.empty()) {
    if (error) *error = "no desktop opener (xdg-open) is installed";
    return false;
  }
  return SpawnProgram(opener, {target}, request.workDir, error);
}

void ReapChildren() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_children.erase(std::remove_if(g_children.begin(), g_children.end(),
                                  [](pid_t pid) {
                                    // WNOHANG gives 0 for a child still running, which keeps its
                                    // pid listed and avoids blocking under the lock. ECHILD means
                                    // there is no such child left to wait for, so that pid is
                                    // dropped too.
                                    int status = 0;
                                    const pid_t r = ::waitpid(pid, &status, WNOHANG);
                                    return r == pid || (r < 0 && errno == ECHILD);
                                  }),
                   g_children.end());
}

}  // namespace platform
