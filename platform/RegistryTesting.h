// Test hooks of platform/Registry.h; only tests include this header.
#pragma once
#include <string>

namespace platform::registry {

// Points the stand-in at a file of the test's own; empty restores the default.
void SetFilePath(std::string path);

}  // namespace platform::registry
