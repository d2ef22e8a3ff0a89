// What the launcher tells its user (message boxes) and its developer
// (diagnostic lines on standard error).
#pragma once
#include <string>
#include <string_view>

namespace launcher {

// The application's title, the caption of its own message boxes.
constexpr const char* kAppTitle = "Gatelume3";

// A message box with the application's caption; returns the button chosen.
int AppMessageBox(std::string_view textCp1251, unsigned type);
// The interpreter's runtime error box (no owner window, exclamation icon).
void RuntimeErrorBox(std::string_view textCp1251);
// One line "gatelume3: ..." on standard error (code page 1251 text converted).
void Diagnostic(std::string_view textCp1251);

}  // namespace launcher
