/*
 * Shows message boxes without an owner window and writes diagnostic lines; of the two, only the
 * diagnostic text is converted to UTF-8 here before it is passed on.
 */
#include "launcher/Messages.h"

#include "platform/MessageBox.h"
#include "platform/Report.h"
#include "platform/Text.h"

namespace launcher {

int AppMessageBox(std::string_view text, unsigned type) { return platform::MessageBox(nullptr, text, kAppTitle, type); }

void RuntimeErrorBox(std::string_view text) {
  platform::MessageBox(nullptr, text, "Gatelume3 runtime error", platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void Diagnostic(std::string_view text) {
  platform::Report("gatelume3", platform::Cp1251ToUtf8(text));
}

}  // namespace launcher
