// Test hooks of platform/Process.h; only tests include this header.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Points the desktop opener at a stand-in (say one that records its
// argument); empty restores "xdg-open" found on PATH.
void SetDesktopOpener(std::string program);

// Every start goes to the hook instead of running: it gets the program, its
// arguments and working folder and says whether it "started". An empty hook
// restores real starts.
using SpawnHook = std::function<bool(const std::string& path, const std::vector<std::string>& args,
                                     const std::string& workDir)>;
void SetSpawnHook(SpawnHook hook);

}  // namespace platform
