#include "launcher/Messages.h"

#include <cstdio>

#include "platform/MessageBox.h"
#include "platform/Text.h"

namespace launcher {

int AppMessageBox(std::string_view text, unsigned type) { return platform::MessageBox(nullptr, text, kAppTitle, type); }

void RuntimeErrorBox(std::string_view text) {
  platform::MessageBox(nullptr, text, "Gatelume3 runtime error", platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void Diagnostic(std::string_view text) {
  const std::string line = platform::Cp1251ToUtf8(text);
  std::fprintf(stderr, "gatelume3: %s\n", line.c_str());
}

}  // namespace launcher
