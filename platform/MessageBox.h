// Modal system message boxes with code page 1251 texts.
#pragma once
#include <functional>
#include <string_view>

namespace platform {

class Window;

enum : unsigned { MB_OK = 0, MB_OKCANCEL = 1, MB_ICONERROR = 0x10, MB_ICONWARNING = 0x30 };
enum : int { IDOK = 1, IDCANCEL = 2 };

// Shows a box and returns the button chosen (IDOK or IDCANCEL).
// Headless, the responder answers; without one the box is written to standard
// error and answered with OK for an OK box and Cancel for an OK/Cancel box, so
// that no loop waits forever for a user.
int MessageBox(Window* parent, std::string_view textCp1251, std::string_view captionCp1251, unsigned type);

using MessageBoxResponder = std::function<int(std::string_view textCp1251, std::string_view captionCp1251, unsigned type)>;
// Installs a responder that answers every box, shown or not (tests); an empty
// function removes it.
void SetMessageBoxResponder(MessageBoxResponder responder);

}  // namespace platform
